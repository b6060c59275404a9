#pragma once
// One journal file being written: private to the user, records gathered in
// memory on the GUI thread and handed, in whole records, to a writer thread
// of the file's own, which adds their checksums and writes them. The link
// reads server pieces straight into that memory, so ingest pays for no copy;
// a process killed at any instant leaves at most a torn last record behind.
#include "journal/journal_format.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

// A fixed piece of memory that records are gathered in.
struct journal_block {
    std::unique_ptr<char[]> data;
    size_t size = 0;
};

class journal_writer {
  public:
    journal_writer() = default;
    ~journal_writer() { close(); }
    journal_writer(const journal_writer&) = delete;
    journal_writer& operator=(const journal_writer&) = delete;

    // Creates path (which must not exist: never follows a link, mode 0600),
    // writes the header and starts the writer thread. false when it cannot.
    bool open(const std::string& path, int64_t start_ms);
    // False also once a write failed (a full disk): the file is given up.
    bool is_open() const { return fd_ >= 0 && !failed_seen_; }
    const std::string& path() const { return path_; }

    // A payload longer than record_limit is cut there.
    void append(journal_record_type type, uint32_t ms, const char* payload, uint32_t length);
    // Room for the payload of one record of up to capacity bytes (at most
    // record_limit), for a read straight into it; commit_record makes it a
    // record. The room stays valid until the next append, room or flush.
    char* record_room(uint32_t capacity);
    void commit_record(journal_record_type type, uint32_t ms, uint32_t length);

    // Hands what waits in memory to the writer thread.
    void flush();
    bool has_pending() const { return block_.size > 0; }
    // Bytes in the file, written or on their way.
    uint64_t size() const { return size_; }
    // Waits until everything handed over is written (an orderly end, tests).
    void wait_written();
    // Flushes, waits for the writes and closes.
    void close();

    // Past this many bytes in memory, the block goes to the writer thread.
    static constexpr size_t buffer_limit = 128 * 1024;
    // The longest payload this writer keeps (a read is 10000 bytes).
    static constexpr uint32_t record_limit = 32 * 1024;
    static constexpr size_t block_size = buffer_limit + record_limit +
                                         journal_format::record_head_size +
                                         journal_format::record_tail_size;
    // Blocks are kept for reuse by every file of the process: fresh memory
    // costs a page fault per page, which under a flood would be most of what
    // recording costs. A few are made with the first file; more only while a
    // writer thread falls behind, and those go again when all is quiet.
    static constexpr size_t blocks_kept_quiet = 3;
    static constexpr size_t blocks_kept_busy = 64;
    static constexpr size_t blocks_per_wake = 4;
    // Frees the blocks beyond blocks_kept_quiet (after a flood).
    static void release_spare_blocks();

  private:
    // Queues the block in memory; wake: the writer thread starts on the queue now.
    void hand_over(bool wake);
    void run();
    // The records' checksums filled in, then the bytes to the file.
    bool write_block(journal_block& block);

    int fd_ = -1;
    std::string path_;
    journal_block block_;
    uint64_t size_ = 0;
    // The writer thread's failure as the GUI thread last saw it.
    bool failed_seen_ = false;

    // Shared with the writer thread, under mutex_.
    mutable std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable done_;
    std::deque<journal_block> queue_;
    bool writing_ = false;
    bool stop_ = false;
    bool failed_ = false;
    std::thread thread_;
};
