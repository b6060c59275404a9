#pragma once
// Large memory blocks straight from the system, aligned to their own size and
// backed by huge pages where the system allows. Blocks of 2 MB are prepared
// one ahead by a thread of their own while they are being taken.
#include <cstddef>

// A mapping of `size` bytes (a power of two) aligned to `size`; nullptr when
// the system refuses. Give it back with xirr_unmap_block(block, size).
char* xirr_map_aligned_block(size_t size);
// A plain anonymous mapping of `size` bytes (null when it fails): it lies
// among the other mappings, not in the heap.
char* xirr_map_block(size_t size);
void xirr_unmap_block(char* block, size_t size);
// Gives back the block prepared ahead, once the flood that used them is over.
void xirr_release_prepared_block();
// Gives the whole pages in [from, to) of a mapping back to the system; they
// read as zeros when next touched. For the unused end of a block being filled.
void xirr_release_pages(char* from, char* to);

// Hands the allocator's free pages back to the system (after a burst of
// traffic the heap keeps what it no longer uses); does nothing where the
// allocator cannot.
void xirr_release_free_memory();
