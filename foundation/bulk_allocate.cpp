/*
 * Carves one malloc'd block into equal, rounded objects chained into a free list through their
 * first bytes, and counts every block in two program-wide totals. The size rule in
 * xirr_bulk_object_size is shared by the allocator and its callers. The link helpers copy
 * bytewise, so an object need not be pointer-aligned.
 */
#include "foundation/bulk_allocate.h"

#include "foundation/log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

long long xirr_bulk_allocated_bytes = 0;
int xirr_bulk_allocated_blocks = 0;

int xirr_bulk_object_size(int object_size) {
    // The free list link lives in each object, so an object is never smaller than a pointer.
    int size = object_size < 1 ? 1 : object_size;
    if (size < static_cast<int>(sizeof(void*))) size = sizeof(void*);
    // Rounds up to a multiple of 4: with an 8-byte pointer, 10 becomes 12.
    return (size + 3) & ~3;
}

void* xirr_free_list_next(const void* object) {
    void* next;
    std::memcpy(&next, object, sizeof next);
    return next;
}

void xirr_free_list_set_next(void* object, void* next) {
    std::memcpy(object, &next, sizeof next);
}

void* xirr_bulk_allocate(int object_size, const char* type_name, int block_bytes) {
    const char* type = type_name ? type_name : "(null)";
    int size = xirr_bulk_object_size(object_size);
    // For example, 1000-byte blocks of 12-byte objects give 83 objects and 996 bytes; a block
    // smaller than one object still gets one.
    int count = block_bytes / size;
    if (count < 1) count = 1;
    int total = count * size;

    char message[400];
    std::snprintf(message, sizeof message,
                  "Allocating %6d objects of size %6d (%9d bytes), type '%s'", count, size, total,
                  type);
    log_channel(message, LOG_VERBOSE);

    char* block = static_cast<char*>(std::malloc(total));
    if (!block) {
        std::snprintf(message, sizeof message,
                      "Error in xirr_bulk_allocate(), malloc failed for %6d objects of size %6d "
                      "(%9d bytes), type '%s'.  Trying single object.",
                      count, size, total, type);
        log_channel(message, LOG_CONSTRUCTION);
        // The fallback is a single object, so the caller still gets a list of length one.
        block = static_cast<char*>(std::malloc(size));
        if (!block) {
            std::snprintf(message, sizeof message,
                          "Error in xirr_bulk_allocate(), malloc failed for %6d objects of size "
                          "%6d (%9d bytes), type '%s'.  Failing and exiting.",
                          count, size, total, type);
            log_channel(message, LOG_CONSTRUCTION);
            std::exit(1);
        }
        count = 1;
        total = size;
    }

    xirr_bulk_allocated_bytes += total;
    ++xirr_bulk_allocated_blocks;

    // Each object points at the one after it, and the last ends the list with nullptr.
    for (int i = 0; i < count; ++i)
        xirr_free_list_set_next(block + i * size, i + 1 < count ? block + (i + 1) * size : nullptr);
    return block;
}
