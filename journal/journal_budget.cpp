/*
 * Finds the journal files one folder below a root, orders them oldest first by modification time
 * and deletes the oldest until their total size fits a budget, sparing one given path.
 * enforce_journal_budget works from the list that list_journal_files builds. journal_folder_name
 * separately turns an outside name into a single folder name.
 */
#include "journal/journal_budget.h"

#include "foundation/disk_names.h"
#include "foundation/log.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace {

// Requires n > 4, so at least one byte must come before ".vxj": a file named just ".vxj" is not
// counted.
bool has_journal_suffix(const char* name) {
    const size_t n = std::strlen(name);
    return n > 4 && std::strcmp(name + n - 4, ".vxj") == 0;
}

// An unopenable folder gives an empty list, so a missing root yields no files and a total of 0.
// Names come in readdir's order, unsorted.
std::vector<std::string> entries(const std::string& folder) {
    std::vector<std::string> names;
    DIR* d = opendir(folder.c_str());
    if (!d) return names;
    while (dirent* e = readdir(d)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        names.push_back(e->d_name);
    }
    closedir(d);
    return names;
}

} // namespace

std::vector<journal_file_info> list_journal_files(const std::string& root) {
    std::vector<journal_file_info> files;
    for (const std::string& folder : entries(root)) {
        const std::string dir = root + "/" + folder;
        struct stat st;
        // lstat does not follow symbolic links, so a link to a folder is skipped here, and a link
        // to a file is skipped below.
        if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
        for (const std::string& name : entries(dir)) {
            if (!has_journal_suffix(name.c_str())) continue;
            journal_file_info f;
            f.path = dir + "/" + name;
            if (lstat(f.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
            f.size = static_cast<uint64_t>(st.st_size);
            f.modified_ns = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
            files.push_back(f);
        }
    }
    std::sort(
        files.begin(), files.end(), [](const journal_file_info& a, const journal_file_info& b) {
            // Equal modification times fall back to the path, so the order does not depend on
            // readdir.
            return a.modified_ns != b.modified_ns ? a.modified_ns < b.modified_ns : a.path < b.path;
        });
    return files;
}

uint64_t enforce_journal_budget(const std::string& root, uint64_t budget, const std::string& keep) {
    std::vector<journal_file_info> files = list_journal_files(root);
    uint64_t total = 0;
    for (const journal_file_info& f : files)
        total += f.size;
    // Example: files of 40, 30 and 50 bytes, oldest first, with a budget of 70. The total of 120
    // drops to 80, then to 50, and the loop stops and returns 50. A failed unlink or the kept file
    // leaves its size in the total.
    for (const journal_file_info& f : files) {
        if (total <= budget) break;
        if (f.path == keep) continue;
        if (unlink(f.path.c_str()) == 0) {
            total -= f.size;
            XIRR_LOG(2, "enforce_journal_budget() - removed '%s' to keep the journals in budget.\n",
                     f.path.c_str());
        }
    }
    return total;
}

std::string journal_folder_name(const std::string& name) {
    std::string out;
    // Cuts to 64 bytes before mapping, so "a/b:c" becomes "a_b_c".
    for (unsigned char c : name.substr(0, 64))
        out.push_back(c < 0x20 || c == 0x7f || c == '/' || c == '\\' || c == ':' ? '_' : char(c));
    if (out.empty() || out == "." || out == "..") out = "_";
    // The same rule as every outsider's name that reaches the disk.
    if (!disk_name_is_safe(out)) out = "_";
    return out;
}
