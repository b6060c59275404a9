#pragma once
// An allocator for the display's deques: their fixed-size nodes come from a
// record pool, everything else from the heap. A long scrollback's nodes then
// cost no allocator call each and a page fault per 2 MB, not per 4 KB.
#include "display/record_pool.h"

#include <cstddef>
#include <memory>

// The pool of 512-byte pieces, the node size of a deque of small records
// (GUI thread only).
xirr_record_pool& xirr_node_pool();

template <class T> struct xirr_pooled_allocator {
    using value_type = T;
    static constexpr size_t node_bytes = 512;

    xirr_pooled_allocator() = default;
    template <class U> xirr_pooled_allocator(const xirr_pooled_allocator<U>&) {}

    T* allocate(size_t n) {
        if (n * sizeof(T) == node_bytes) return static_cast<T*>(xirr_node_pool().take());
        return std::allocator<T>().allocate(n);
    }
    void deallocate(T* p, size_t n) {
        if (n * sizeof(T) == node_bytes)
            xirr_node_pool().give(p);
        else
            std::allocator<T>().deallocate(p, n);
    }

    template <class U> bool operator==(const xirr_pooled_allocator<U>&) const { return true; }
    template <class U> bool operator!=(const xirr_pooled_allocator<U>&) const { return false; }
};
