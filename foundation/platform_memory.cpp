#include "foundation/platform_memory.h"

#include <sys/mman.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

char* map_aligned(size_t size) {
    // Map twice the size and trim both ends, which leaves one aligned block.
    size_t span = 2 * size;
    char* m = xirr_map_block(span);
    if (!m) return nullptr;
    uintptr_t base = reinterpret_cast<uintptr_t>(m);
    uintptr_t aligned = (base + size - 1) & ~uintptr_t(size - 1);
    if (aligned > base) munmap(m, aligned - base);
    if (aligned + size < base + span)
        munmap(reinterpret_cast<void*>(aligned + size), base + span - aligned - size);
    madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
    return reinterpret_cast<char*>(aligned);
}

// Touching a fresh mapping costs page faults and the kernel's zeroing, which on
// a virtual machine is most of what filling it costs. While a block is being
// filled, a thread of its own maps and touches the next one, so a flood of
// text finds its next block ready.
class prepared_blocks {
  public:
    explicit prepared_blocks(size_t size) : size_(size) {}

    char* take() {
        char* block;
        {
            std::lock_guard<std::mutex> hold(lock_);
            block = ready_;
            ready_ = nullptr;
            wanted_ = true;
            if (!started_) {
                started_ = true;
                try {
                    std::thread([this] { run(); }).detach();
                } catch (const std::system_error&) {
                    // No thread to spare: every block is then mapped when asked for.
                }
            }
        }
        wake_.notify_one();
        return block ? block : map_aligned(size_);
    }

    void release() {
        char* block;
        {
            std::lock_guard<std::mutex> hold(lock_);
            block = ready_;
            ready_ = nullptr;
            wanted_ = false;
            ++releases_;
        }
        if (block) munmap(block, size_);
    }

  private:
    void run() {
        std::unique_lock<std::mutex> hold(lock_);
        for (;;) {
            wake_.wait(hold, [this] { return wanted_ && !ready_; });
            wanted_ = false;
            const unsigned releases = releases_;
            hold.unlock();
            char* block = map_aligned(size_);
            if (block)
                for (size_t at = 0; at < size_; at += 4096)
                    static_cast<volatile char*>(block)[at] = 0;
            hold.lock();
            // Released while it was being made: nobody is waiting for it.
            if (block && releases != releases_) {
                munmap(block, size_);
                block = nullptr;
            }
            ready_ = block;
        }
    }

    const size_t size_;
    std::mutex lock_;
    std::condition_variable wake_;
    char* ready_ = nullptr;
    bool wanted_ = false;
    bool started_ = false;
    unsigned releases_ = 0;
};

constexpr size_t prepared_size = 2 * 1024 * 1024;

// Lives, with its thread, for the whole run.
prepared_blocks& prepared() {
    static prepared_blocks* blocks = new prepared_blocks(prepared_size);
    return *blocks;
}

} // namespace

char* xirr_map_aligned_block(size_t size) {
    if (size != prepared_size) return map_aligned(size);
    return prepared().take();
}

char* xirr_map_block(size_t size) {
    void* m = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return m == MAP_FAILED ? nullptr : static_cast<char*>(m);
}

void xirr_release_prepared_block() {
    prepared().release();
}

void xirr_release_pages(char* from, char* to) {
    const uintptr_t page = 4096;
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(from) + page - 1) & ~(page - 1);
    const uintptr_t end = reinterpret_cast<uintptr_t>(to) & ~(page - 1);
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
}

void xirr_unmap_block(char* block, size_t size) {
    if (block) munmap(block, size);
}

void xirr_release_free_memory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}
