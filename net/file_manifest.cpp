/*
 * Parses, stores and writes the updater's file manifests, and decides where a manifest name may
 * land on disk. mzu_parse_manifest_line turns one "hash size name" line into an entry. load_file
 * feeds each line of a file through it and merges the results, and save_file writes the same
 * format back. Entries live in a std::list so that index_, a hash table keyed on the name, can
 * hold pointers to them; each change to the list is mirrored in the index.
 */
#include "net/file_manifest.h"

#include "foundation/disk_names.h"
#include "foundation/log.h"

#include <cstdio>
#include <cstring>

namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

bool is_lower_hex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

bool same_ignoring_ascii_case(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// Logs the problem and then the offending line, and returns -1 so the parser can return it
// directly.
int syntax_error(const char* source, const char* problem, const std::string& line) {
    log_channel((std::string("Syntax error in ") + source + " - " + problem).c_str(),
                LOG_MANIFEST_SYNTAX);
    log_channel(line.c_str(), LOG_MANIFEST_SYNTAX);
    return -1;
}

// The index stores entry pointers but is searched with a std::string key, so item and key need
// separate hash functions that agree on the same name.
uint32_t entry_hash(const void* item) {
    return string_hash(static_cast<const mzu_manifest_entry*>(item)->name.c_str());
}
uint32_t key_hash(const void* key) {
    return string_hash(static_cast<const std::string*>(key)->c_str());
}
bool entry_matches(const void* item, const void* key) {
    return static_cast<const mzu_manifest_entry*>(item)->name ==
           *static_cast<const std::string*>(key);
}

} // namespace

// out is written only when 1 is returned; a line that fails leaves it untouched.
int mzu_parse_manifest_line(const std::string& line, const char* source, mzu_manifest_entry* out) {
    size_t at = 0;
    const size_t n = line.size();
    while (at < n && is_blank(line[at]))
        ++at;
    if (at == n || line[at] == '#') return 0;

    size_t hash_start = at;
    // The hash must begin with ten lowercase hex digits. Any non-blank characters after them are
    // kept as part of it, so "0123456789abXYZ" is accepted whole.
    for (int i = 0; i < 10; ++i, ++at)
        if (at >= n || !is_lower_hex(line[at]))
            return syntax_error(source, "bad or missing hash field for line:", line);
    while (at < n && !is_blank(line[at]))
        ++at;
    std::string hash = line.substr(hash_start, at - hash_start);

    while (at < n && is_blank(line[at]))
        ++at;
    size_t size_start = at;
    // A size starts with a digit, a '+', or a '-' followed by a digit. The rest of that word after
    // the digits is skipped, so "12kb" reads as 12.
    bool number = at < n && (is_digit(line[at]) || line[at] == '+' ||
                             (line[at] == '-' && at + 1 < n && is_digit(line[at + 1])));
    if (!number) return syntax_error(source, "bad or missing file size for line:", line);
    long long size = 0;
    bool negative = line[at] == '-';
    if (line[at] == '+' || line[at] == '-') ++at;
    while (at < n && is_digit(line[at])) {
        // Sizes beyond an int are clamped rather than wrapped.
        if (size < 0x7fffffff) size = size * 10 + (line[at] - '0');
        ++at;
    }
    if (size > 0x7fffffff) size = 0x7fffffff;
    (void)size_start;
    while (at < n && !is_blank(line[at]))
        ++at;

    while (at < n && is_blank(line[at]))
        ++at;
    if (at == n) return syntax_error(source, "missing file name for line:", line);
    out->hash = hash;
    out->size = static_cast<int>(negative ? -size : size);
    out->name = line.substr(at);
    return 1;
}

std::optional<std::string> mzu_disk_name(const std::string& name) {
    // Only one slash is removed: "/a/b" becomes "a/b", while "//a" is checked as "/a".
    std::string disk = !name.empty() && name[0] == '/' ? name.substr(1) : name;
    if (!disk_name_is_safe(disk)) return std::nullopt;
    return disk;
}

bool mzu_is_reserved_name(const std::string& disk_name, const std::vector<std::string>& reserved) {
    const std::vector<std::string> parts = disk_name_components(disk_name);
    for (const std::string& r : reserved) {
        const std::vector<std::string> prefix = disk_name_components(r);
        // An empty reserved entry is skipped, since it would otherwise match every name. Reserved
        // "Sounds" matches "sounds" and "SOUNDS/x.wav", but not "soundsx/a.wav".
        if (prefix.empty() || prefix.size() > parts.size()) continue;
        bool same = true;
        for (size_t i = 0; same && i < prefix.size(); ++i)
            same = same_ignoring_ascii_case(parts[i], prefix[i]);
        if (same) return true;
    }
    return false;
}

mzu_file_manifest::mzu_file_manifest() : index_(entry_hash, key_hash, entry_matches) {}

void mzu_file_manifest::clear() {
    // The index is emptied before the list, so it never points at erased entries.
    index_.clear();
    entries_.clear();
}

const mzu_manifest_entry* mzu_file_manifest::find(const std::string& name) const {
    return static_cast<const mzu_manifest_entry*>(index_.lookup(&name));
}

void mzu_file_manifest::append(const mzu_manifest_entry& entry) {
    // A repeated name overwrites the earlier entry in place and keeps its position, so the last
    // line for a name wins.
    if (mzu_manifest_entry* old = const_cast<mzu_manifest_entry*>(find(entry.name))) {
        *old = entry;
        return;
    }
    entries_.push_back(entry);
    // List nodes do not move, so this pointer stays valid until remove or clear.
    index_.add(&entries_.back());
}

void mzu_file_manifest::set(const std::string& name, const std::string& hash, int size) {
    if (mzu_manifest_entry* old = const_cast<mzu_manifest_entry*>(find(name))) {
        old->hash = hash;
        old->size = size;
        return;
    }
    entries_.push_front(mzu_manifest_entry{name, hash, size});
    index_.add(&entries_.front());
}

bool mzu_file_manifest::remove(const std::string& name) {
    // The index gives the entry but not its list position, so this is a linear search. The pointer
    // leaves the index before its node is freed.
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->name != name) continue;
        index_.remove(&*it);
        entries_.erase(it);
        return true;
    }
    return false;
}

// Adds to whatever the manifest already holds. The count includes every line that parsed, so a
// repeated name counts twice but leaves one entry.
int mzu_file_manifest::load_file(const char* path) {
    FILE* file = path ? fopen(path, "rb") : nullptr;
    if (!file) return -1;
    int loaded = 0;
    std::string line;
    int c;
    auto take_line = [&]() {
        mzu_manifest_entry entry;
        if (mzu_parse_manifest_line(line, "file manifest", &entry) == 1) {
            append(entry);
            ++loaded;
        }
        line.clear();
    };
    while ((c = fgetc(file)) != EOF) {
        if (c == '\n')
            take_line();
        else
            line += static_cast<char>(c);
    }
    // A last line without a closing newline is still taken.
    if (!line.empty()) take_line();
    fclose(file);
    return loaded;
}

bool mzu_file_manifest::save_file(const char* path) const {
    FILE* file = path ? fopen(path, "wb") : nullptr;
    if (!file) {
        log_channel(
            (std::string("Error in mzu_file_manifest::save_file() - unable to save file '") +
             (path ? path : "") + "'.")
                .c_str(),
            LOG_MANIFEST_SYNTAX);
        return false;
    }
    fputs("# This is an automatically generated file - do not modify\n"
          "# It contains a list of the files currently managed by the\n"
          "# updater.  Changing or deleting it may cause your next\n"
          "# update to download far more things than it needs.\n"
          "\n",
          file);
    for (const mzu_manifest_entry& e : entries_) {
        if (e.hash.size() < 20)
            log_channel(("Error in mzu_file_manifest::save_file(), file '" + e.name +
                         "' had short hash len of " + std::to_string(e.hash.size()) + ".\n")
                            .c_str(),
                        LOG_MANIFEST_SAVE);
        // The size is right-aligned in ten columns. The parser skips that padding, so the file
        // reads back as written. A short hash is logged but still written.
        fprintf(file, "%s %10d %s\n", e.hash.c_str(), e.size, e.name.c_str());
    }
    // A manifest that did not reach the disk whole is not saved.
    bool ok = !ferror(file);
    if (fclose(file) != 0) ok = false;
    if (!ok)
        log_channel(
            (std::string("Error in mzu_file_manifest::save_file() - unable to save file '") + path +
             "'.")
                .c_str(),
            LOG_MANIFEST_SYNTAX);
    return ok;
}

bool mzu_load_exclude_list(const char* path, std::vector<std::string>* names) {
    FILE* file = path ? fopen(path, "rb") : nullptr;
    if (!file) return false;
    char buffer[1024];
    // Trailing line breaks are stripped and leading blanks skipped; trailing blanks stay in the
    // name. Names are appended to *names without clearing it.
    while (fgets(buffer, sizeof buffer, file)) {
        size_t length = strlen(buffer);
        while (length > 0 && (buffer[length - 1] == '\n' || buffer[length - 1] == '\r'))
            buffer[--length] = 0;
        const char* p = buffer;
        while (is_blank(*p))
            ++p;
        if (*p == 0 || *p == '#') continue;
        names->push_back(p);
    }
    fclose(file);
    return true;
}
