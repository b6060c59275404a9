#pragma once
// Fixed-size records for the display's line structures, shared by every
// control (GUI thread only). Freed records go on a free list; new ones are
// carved one at a time from the untouched rest of the newest block, so a
// block's pages are touched only as records are used. The first block is a
// small plain one, so a small display stays small; a scrollback that keeps
// growing gets huge-page blocks, a page fault per 2 MB instead of per 4 KB.
// Blocks live for the whole run.
#include <cstddef>
#include <cstring>

class xirr_record_pool {
  public:
    // `record_size` is a multiple of the records' alignment and at least a
    // pointer (the free list link lives in a free record).
    xirr_record_pool(size_t record_size, size_t first_block_bytes)
        : size_(record_size), first_block_bytes_(first_block_bytes) {}
    xirr_record_pool(const xirr_record_pool&) = delete;
    xirr_record_pool& operator=(const xirr_record_pool&) = delete;

    void* take() {
        if (free_) {
            void* record = free_;
            std::memcpy(&free_, record, sizeof free_);
            return record;
        }
        if (size_t(carve_end_ - carve_next_) < size_) refill();
        void* record = carve_next_;
        carve_next_ += size_;
        return record;
    }
    void give(void* record) {
        std::memcpy(record, &free_, sizeof free_);
        free_ = record;
    }

    size_t record_size() const { return size_; }

  private:
    void refill();

    size_t size_;
    size_t first_block_bytes_;
    void* free_ = nullptr;
    char* carve_next_ = nullptr;
    char* carve_end_ = nullptr;
    int refills_ = 0;
};
