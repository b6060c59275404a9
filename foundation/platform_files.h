#pragma once
// Durable file replacement on this platform: flush to the disk, then put the
// new file in place of the old in one step.
#include <cstdio>

// Flushes `file` through to the disk and closes it; false when writing,
// flushing or closing failed (the file is closed either way).
bool xirr_sync_and_close(FILE* file);

// Renames `from` over `to` in one step; false (errno set) when refused.
bool xirr_replace_file(const char* from, const char* to);
