#pragma once
// The journals' disk budget: every journal file under the root (one folder
// per character or server), oldest first, and removing whole files until the
// rest fit.
#include <cstdint>
#include <string>
#include <vector>

struct journal_file_info {
    std::string path;
    uint64_t size = 0;
    int64_t modified_ns = 0;
};

// Every "*.vxj" in the root's folders, oldest (last written) first.
std::vector<journal_file_info> list_journal_files(const std::string& root);

// Removes the oldest files until all of them together take at most budget
// bytes; `keep` (the file being written) is never removed. The total left.
uint64_t enforce_journal_budget(const std::string& root, uint64_t budget, const std::string& keep);

// A character's or server's name as a folder name: the plain-file-name rule
// of character files (no separator, no drive colon, not "." or ".."), bytes
// from 0x20 up, at most 64 bytes; anything else becomes "_".
std::string journal_folder_name(const std::string& name);
