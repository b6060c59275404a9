#pragma once
// The sound pack's manifests: one line per file ("hash size name"), the local
// list of what the updater installed, the exclude list, and the check that a
// name from the web host stays inside the folder before it reaches the disk.
#include "foundation/hash_table.h"

#include <list>
#include <optional>
#include <string>
#include <vector>

struct mzu_manifest_entry {
    std::string name; // may hold blanks and "/"
    std::string hash;
    int size = 0;
};

// 1 an entry, 0 no entry (blank or comment), -1 a syntax error, reported to
// the log channel with source ("file manifest" or "downloaded data").
int mzu_parse_manifest_line(const std::string& line, const char* source, mzu_manifest_entry* out);

// Where a manifest name lands below the destination: one leading "/" dropped
// (the file's address is built with it), the rest under the shared rule of
// disk_name_is_safe. Nothing when the name may not reach the disk.
std::optional<std::string> mzu_disk_name(const std::string& name);

// Whether a disk name is one of the reserved names or lies below one, compared
// component by component ignoring ASCII case ("." and empty components skipped).
bool mzu_is_reserved_name(const std::string& disk_name, const std::vector<std::string>& reserved);

class mzu_file_manifest {
  public:
    mzu_file_manifest();
    mzu_file_manifest(const mzu_file_manifest&) = delete;
    mzu_file_manifest& operator=(const mzu_file_manifest&) = delete;

    // Entries in file order; a line that does not parse is reported and
    // skipped. The number loaded, or -1 when the file cannot be read.
    int load_file(const char* path);
    bool save_file(const char* path) const;

    const mzu_manifest_entry* find(const std::string& name) const;
    // Updates the entry of that name, or puts a new one at the front.
    void set(const std::string& name, const std::string& hash, int size);
    bool remove(const std::string& name);
    void clear();

    int count() const { return static_cast<int>(entries_.size()); }
    const std::list<mzu_manifest_entry>& entries() const { return entries_; }

  private:
    void append(const mzu_manifest_entry& entry);

    std::list<mzu_manifest_entry> entries_; // stable addresses for the index
    VoidPointerHashTable index_;
};

// One name per line; blanks and tabs in front skipped, empty and "#" lines
// ignored. false (and nothing loaded) when the file is missing.
bool mzu_load_exclude_list(const char* path, std::vector<std::string>* names);
