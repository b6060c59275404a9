#pragma once
// Append-only storage for display text: bytes are packed into large blocks, so
// a run of text costs its bytes and nothing per run. Runs stay contiguous; the
// open run (the one still growing) moves to a fresh block when it outgrows the
// current one. Everything is freed at once by clear(); a scrollback over its
// memory budget gives up its oldest blocks whole (drop_oldest_block).
#include "foundation/platform_memory.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

class xirr_text_store {
  public:
    // Full-size blocks are huge-page aligned: a long evening's text then
    // costs a few page faults instead of one per 4 KB.
    static constexpr size_t block_size = 2 * 1024 * 1024;
    static constexpr size_t first_block_size = 4096;

    // Stores a closed run and returns where it lives.
    const char* store(const char* text, size_t length) {
        char* at = reserve(length, 0);
        if (length) std::memcpy(at, text, length);
        used_ += length;
        return at;
    }

    // Writes into the space reserved for a closed run of at most `max_length`
    // bytes; commit() then keeps the bytes actually written.
    char* begin_store(size_t max_length) { return reserve(max_length, 0); }
    void commit(size_t length) { used_ += length; }

    // The open run: appended to in pieces, contiguous, closed by close_open().
    void append_open(const char* text, size_t length) {
        reserve(length, open_length_);
        std::memcpy(block_ + used_ + open_length_, text, length);
        open_length_ += length;
    }
    const char* open_text() const { return block_ ? block_ + used_ : ""; }
    // Whether `extra` more bytes fit behind the open run without moving it.
    bool open_fits(size_t extra) const {
        return block_ && used_ + open_length_ + extra <= capacity_;
    }
    size_t open_length() const { return open_length_; }
    // Ends the open run; its text stays where open_text() pointed.
    const char* close_open() {
        const char* at = open_text();
        used_ += open_length_;
        open_length_ = 0;
        return at;
    }
    void discard_open() { open_length_ = 0; }

    void clear() {
        blocks_.clear();
        sizes_.clear();
        block_ = nullptr;
        capacity_ = used_ = open_length_ = 0;
        held_ = 0;
    }

    // A block_size mapping aligned to block_size and backed by huge pages
    // where the system allows; null when the mapping fails.
    static char* huge_block() { return xirr_map_aligned_block(block_size); }

    // Gives back the pages of the block being filled past the open run: a
    // full-size block is made whole ahead of the text (huge pages, prepared
    // in the background), which an idle display need not hold.
    void release_unused() {
        if (block_) xirr_release_pages(block_ + used_ + open_length_, block_ + capacity_);
    }

    // Bytes of blocks held (for memory statistics and the scrollback budget).
    size_t bytes_held() const { return held_; }

    size_t block_count() const { return blocks_.size(); }
    bool contains(const char* at) const {
        for (size_t i = 0; i < blocks_.size(); ++i)
            if (at >= blocks_[i].get() && at < blocks_[i].get() + sizes_[i]) return true;
        return false;
    }
    // Whether `at` lies in the oldest block (its end excluded).
    bool in_oldest_block(const char* at) const {
        if (blocks_.empty()) return false;
        const char* begin = blocks_.front().get();
        return at >= begin && at < begin + sizes_.front();
    }
    // Frees the oldest block; never the one being filled. False when there is
    // nothing older than it.
    bool drop_oldest_block() {
        if (blocks_.size() < 2) return false;
        held_ -= sizes_.front();
        blocks_.erase(blocks_.begin());
        sizes_.erase(sizes_.begin());
        return true;
    }

  private:
    // Makes room for `extra` bytes after the `keep` bytes of the open run.
    char* reserve(size_t extra, size_t keep) {
        if (block_ && used_ + keep + extra <= capacity_) return block_ + used_ + keep;
        size_t need = keep + extra;
        // Blocks grow with the text held, so a small display stays small.
        size_t size = held_ < first_block_size ? first_block_size : held_;
        if (size > block_size) size = block_size;
        if (need > size) size = need + need / 2;
        block_ptr fresh = allocate_block(size);
        if (keep) std::memcpy(fresh.get(), block_ + used_, keep);
        // A block that only held the open run is no longer needed.
        if (block_ && used_ == 0 && !blocks_.empty()) {
            held_ -= capacity_;
            blocks_.pop_back();
            sizes_.pop_back();
        }
        block_ = fresh.get();
        capacity_ = size;
        used_ = 0;
        held_ += size;
        blocks_.push_back(std::move(fresh));
        sizes_.push_back(size);
        return block_ + keep;
    }

    // A block: a mapping of its own, huge-page aligned when full size. Every
    // block then lies among the record pool's, within reach of a line
    // record's 32-bit offset (display/textctrl_model.h).
    struct block_free {
        size_t mapped = 0;
        void operator()(char* p) const { xirr_unmap_block(p, mapped); }
    };
    using block_ptr = std::unique_ptr<char, block_free>;

    static block_ptr allocate_block(size_t size) {
        char* p = size == block_size ? huge_block() : nullptr;
        if (!p) p = xirr_map_block(size);
        if (!p) throw std::bad_alloc();
        return block_ptr(p, block_free{size});
    }

    // Oldest first; blocks are few (2 MB each), so dropping the front is cheap.
    std::vector<block_ptr> blocks_;
    std::vector<size_t> sizes_;
    char* block_ = nullptr;
    size_t capacity_ = 0;
    size_t used_ = 0;
    size_t open_length_ = 0;
    size_t held_ = 0;
};
