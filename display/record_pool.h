#pragma once
// Fixed-size records for the display's line structures, shared by every
// control (GUI thread only). Freed records go on the pool's free list; new
// ones are carved, one at a time, from the untouched rest of a block that all
// pools share, so a block's pages are touched only as records are used and
// only one block is ever partly filled. The first block is a small plain one,
// so a small display stays small; a scrollback that keeps growing gets
// huge-page blocks, a page fault per 2 MB instead of per 4 KB. Blocks live for
// the whole run.
#include <cstddef>
#include <cstring>

class xirr_record_pool {
  public:
    // `record_size` is a multiple of 8 and at least a pointer (the free list
    // link lives in a free record).
    explicit xirr_record_pool(size_t record_size) : size_(record_size) {}
    xirr_record_pool(const xirr_record_pool&) = delete;
    xirr_record_pool& operator=(const xirr_record_pool&) = delete;

    void* take() {
        if (free_) {
            void* record = free_;
            std::memcpy(&free_, record, sizeof free_);
            return record;
        }
        return carve(size_);
    }
    // Gives back the pages of the shared block not carved yet (after a burst).
    static void release_uncarved();

    void give(void* record) {
        std::memcpy(record, &free_, sizeof free_);
        free_ = record;
    }

  private:
    // `bytes` fresh bytes from the shared block.
    static void* carve(size_t bytes);

    size_t size_;
    void* free_ = nullptr;
};
