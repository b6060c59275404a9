#include "foundation/platform_memory.h"

#include <sys/mman.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cstdint>

char* xirr_map_aligned_block(size_t size) {
    // Map twice the size and trim both ends, which leaves one aligned block.
    size_t span = 2 * size;
    void* m = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) return nullptr;
    uintptr_t base = reinterpret_cast<uintptr_t>(m);
    uintptr_t aligned = (base + size - 1) & ~uintptr_t(size - 1);
    if (aligned > base) munmap(m, aligned - base);
    if (aligned + size < base + span)
        munmap(reinterpret_cast<void*>(aligned + size), base + span - aligned - size);
    madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
    return reinterpret_cast<char*>(aligned);
}

void xirr_unmap_block(char* block, size_t size) {
    if (block) munmap(block, size);
}

void xirr_release_free_memory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}
