/*
 * Gathers journal records in a block on the calling thread and writes them from a thread of the
 * file's own. hand_over moves a filled block into queue_ under mutex_, and run() pops it.
 * write_block then fills in the checksums and writes it, and the block goes back to a process-wide
 * pool. A write failure sets failed_ on the writer thread. The calling thread learns of it at its
 * next hand_over through failed_seen_, and from then on is_open() is false.
 */
#include "journal/journal_writer.h"

#include "foundation/log.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include <vector>

namespace {

// Retries interrupted and short writes; a zero-byte write counts as failure so the loop cannot
// spin.
bool write_all(int fd, const char* bytes, size_t length) {
    size_t done = 0;
    while (done < length) {
        ssize_t n = ::write(fd, bytes + done, length - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

uint32_t get_le32(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return uint32_t(u[0]) | uint32_t(u[1]) << 8 | uint32_t(u[2]) << 16 | uint32_t(u[3]) << 24;
}

void put_le32(char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<char>((v >> (8 * i)) & 0xff);
}

// The blocks every writer shares, under their own lock (the GUI thread takes,
// the writer threads give back).
struct block_pool {
    std::mutex mutex;
    std::vector<journal_block> blocks;
    bool filled = false;
};

block_pool& pool() {
    static block_pool p;
    return p;
}

// Made and touched now, so that a flood later fills memory that is there already.
journal_block touched_block() {
    journal_block block;
    block.data.reset(new char[journal_writer::block_size]);
    std::memset(block.data.get(), 0, journal_writer::block_size);
    return block;
}

journal_block take_block() {
    block_pool& p = pool();
    {
        std::lock_guard<std::mutex> lock(p.mutex);
        // The pool is stocked with blocks_kept_quiet blocks on the first take.
        if (!p.filled) {
            p.filled = true;
            for (size_t i = 0; i < journal_writer::blocks_kept_quiet; ++i)
                p.blocks.push_back(touched_block());
        }
        if (!p.blocks.empty()) {
            journal_block block = std::move(p.blocks.back());
            p.blocks.pop_back();
            block.size = 0;
            return block;
        }
    }
    return touched_block();
}

void give_block(journal_block&& block) {
    if (!block.data) return;
    block_pool& p = pool();
    std::lock_guard<std::mutex> lock(p.mutex);
    // Once the pool holds blocks_kept_busy blocks, a returned block is freed as it goes out of
    // scope.
    if (p.blocks.size() < journal_writer::blocks_kept_busy) p.blocks.push_back(std::move(block));
}

} // namespace

void journal_writer::release_spare_blocks() {
    block_pool& p = pool();
    std::lock_guard<std::mutex> lock(p.mutex);
    if (p.blocks.size() > blocks_kept_quiet) {
        p.blocks.resize(blocks_kept_quiet);
        p.blocks.shrink_to_fit();
    }
}

bool journal_writer::open(const std::string& path, int64_t start_ms) {
    close();
    // O_EXCL makes an existing path fail with EEXIST, which the recorder uses to pick another
    // name.
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd_ < 0) return false;
    const std::string header = journal_header(start_ms);
    if (!write_all(fd_, header.data(), header.size())) {
        // errno is saved across close so the caller sees the write's error.
        const int saved = errno;
        ::close(fd_);
        fd_ = -1;
        errno = saved;
        return false;
    }
    path_ = path;
    size_ = header.size();
    block_ = take_block();
    stop_ = false;
    failed_ = false;
    failed_seen_ = false;
    // The thread captures this, so the writer must not move while open; the flags above are reset
    // before it starts.
    thread_ = std::thread([this] { run(); });
    return true;
}

char* journal_writer::record_room(uint32_t capacity) {
    if (!is_open()) return nullptr;
    if (capacity > record_limit) capacity = record_limit;
    // block_size is buffer_limit plus a capped record with its head and tail, so a block below
    // buffer_limit still fits any record; one that does not fit goes into a fresh block.
    if (block_.size + journal_format::record_head_size + capacity +
            journal_format::record_tail_size >
        block_size)
        hand_over(false);
    return block_.data.get() + block_.size + journal_format::record_head_size;
}

void journal_writer::commit_record(journal_record_type type, uint32_t ms, uint32_t length) {
    if (!is_open()) return;
    char* head = block_.data.get() + block_.size;
    put_le32(head, length);
    head[4] = static_cast<char>(type);
    put_le32(head + 5, ms);
    const size_t whole =
        journal_format::record_head_size + length + journal_format::record_tail_size;
    // The checksum slot is zeroed here and filled by write_block on the writer thread.
    std::memset(head + whole - journal_format::record_tail_size, 0,
                journal_format::record_tail_size);
    block_.size += whole;
    size_ += whole;
    // size_ also counts bytes still in memory, so the recorder's size checks see records before
    // they are written.
    if (block_.size >= buffer_limit) hand_over(false);
}

void journal_writer::append(journal_record_type type, uint32_t ms, const char* payload,
                            uint32_t length) {
    if (length > record_limit) length = record_limit;
    char* room = record_room(length);
    if (!room) return;
    if (length) std::memcpy(room, payload, length);
    commit_record(type, ms, length);
}

void journal_writer::flush() {
    if (fd_ >= 0 && block_.size > 0) hand_over(true);
}

void journal_writer::hand_over(bool wake) {
    bool failed = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        failed = failed_;
        // After a failure the block is not queued; its records are dropped and its memory is
        // reused.
        if (block_.size > 0 && !failed) queue_.push_back(std::move(block_));
        // Each wake of the writer thread may cost the GUI thread its core on
        // a busy machine: under a flood it is woken every few blocks.
        wake = wake || queue_.size() >= blocks_per_wake;
    }
    failed_seen_ = failed;
    if (wake) work_.notify_one();
    // A moved-out block has no data, so a new one is taken; a kept block is just emptied.
    if (!block_.data) block_ = take_block();
    block_.size = 0;
}

void journal_writer::wait_written() {
    if (fd_ < 0) return;
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return (queue_.empty() && !writing_) || failed_; });
}

void journal_writer::close() {
    if (fd_ < 0) return;
    flush();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // run() exits only when stop_ is set and the queue is empty, so the join below waits until
        // every handed-over block is written or skipped.
        stop_ = true;
    }
    work_.notify_one();
    if (thread_.joinable()) thread_.join();
    ::close(fd_);
    fd_ = -1;
    give_block(std::move(block_));
    block_ = journal_block();
    queue_.clear();
}

void journal_writer::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        work_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        if (queue_.empty()) break; // stopped with nothing left
        journal_block block = std::move(queue_.front());
        queue_.pop_front();
        writing_ = true;
        // Once failed, later blocks are skipped unwritten but still returned to the pool.
        const bool skip = failed_;
        // The lock is released during the write so the calling thread can keep queueing.
        lock.unlock();
        const bool ok = skip || write_block(block);
        give_block(std::move(block));
        lock.lock();
        writing_ = false;
        if (!ok && !failed_) {
            failed_ = true;
            XIRR_LOG(1, "Error in journal_writer::run(), cannot write '%s', journal stopped.\n",
                     path_.c_str());
        }
        done_.notify_all();
    }
}

bool journal_writer::write_block(journal_block& block) {
    using namespace journal_format;
    char* bytes = block.data.get();
    // Whole records only: each one's checksum goes in the four bytes left for it.
    for (size_t at = 0; at + record_head_size + record_tail_size <= block.size;) {
        // Walks the block record by record using each stored payload length; the checksum covers
        // head and payload.
        const size_t summed = record_head_size + get_le32(bytes + at);
        put_le32(bytes + at + summed, journal_crc(bytes + at, summed));
        at += summed + record_tail_size;
    }
    return write_all(fd_, bytes, block.size);
}
