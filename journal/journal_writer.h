#pragma once
// One journal file being written: private to the user, records gathered in
// memory and handed to the system in whole records, so a process killed at
// any instant leaves at most a torn last record behind.
#include "journal/journal_format.h"

#include <cstdint>
#include <string>

class journal_writer {
  public:
    journal_writer() = default;
    ~journal_writer() { close(); }
    journal_writer(const journal_writer&) = delete;
    journal_writer& operator=(const journal_writer&) = delete;

    // Creates path (which must not exist: never follows a link, mode 0600)
    // and writes the header. false when it cannot.
    bool open(const std::string& path, int64_t start_ms);
    bool is_open() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }

    void append(journal_record_type type, uint32_t ms, const char* payload, uint32_t length);
    // Buffered bytes to the system; false (and the file closed) when the
    // write fails, e.g. a full disk.
    bool flush();
    bool has_pending() const { return !buffer_.empty(); }
    // Bytes in the file, written or waiting.
    uint64_t size() const { return written_ + buffer_.size(); }
    // Flushes and closes.
    void close();

    // Past this many buffered bytes, append flushes at once.
    static constexpr size_t buffer_limit = 256 * 1024;

  private:
    int fd_ = -1;
    std::string path_;
    std::string buffer_;
    uint64_t written_ = 0;
};
