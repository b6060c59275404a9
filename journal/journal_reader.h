#pragma once
// Reading a journal back: the header, then one record at a time, stopping at
// the first record that is not whole and sound. What was read before it is
// good; where and why reading stopped is reported.
#include "journal/journal_format.h"

#include <cstdint>
#include <string>

enum class journal_read_result {
    record,  // a record was read
    end,     // the file ends after a whole record
    torn,    // the file ends inside a record (a client killed mid-write)
    corrupt, // a record with a bad length, type or checksum
    foreign, // no journal header of a version this reader knows
};

struct journal_record {
    journal_record_type type;
    uint32_t ms = 0;
    const char* payload = nullptr; // into the reader's bytes; valid until the next read
    uint32_t length = 0;
};

class journal_reader {
  public:
    // Reads over bytes the caller keeps alive.
    journal_reader(const char* bytes, size_t length);

    // The header's verdict: record when it is a journal, else foreign or torn
    // (a file shorter than its header).
    journal_read_result header_result() const { return header_result_; }
    int64_t start_ms() const { return start_ms_; }

    journal_read_result next(journal_record& out);
    // Where the next record starts, or where reading stopped.
    size_t offset() const { return offset_; }

  private:
    const unsigned char* bytes_;
    size_t length_;
    size_t offset_ = 0;
    int64_t start_ms_ = 0;
    journal_read_result header_result_ = journal_read_result::record;
    journal_read_result stopped_ = journal_read_result::record;
};

// The whole of a file; false (with errno set) when it cannot be read.
bool journal_read_file(const std::string& path, std::string& out);

// One line for the player: "FILE: journal ends in a torn record at offset N" and the like;
// empty for record and end.
std::string journal_problem(const std::string& path, journal_read_result result, size_t offset);
