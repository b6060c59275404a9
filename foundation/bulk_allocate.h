#pragma once
// Blocks of small objects handed out as a free list; blocks are never freed.

// Program-wide totals over every block, updated without a lock.
extern long long xirr_bulk_allocated_bytes;
extern int xirr_bulk_allocated_blocks;

// Allocates block_bytes worth of objects (at least one) and returns the first,
// each linked to the next through its first word, the last to nullptr. The
// object size is rounded up to a multiple of 4 and is at least a pointer.
// Ends the program when not even one object can be had.
void* xirr_bulk_allocate(int object_size, const char* type_name, int block_bytes);

// The rounded size of one object.
int xirr_bulk_object_size(int object_size);

// The free list link stored in an object's first word (objects may be only
// 4-byte aligned, so the link is read and written bytewise).
void* xirr_free_list_next(const void* object);
void xirr_free_list_set_next(void* object, void* next);
