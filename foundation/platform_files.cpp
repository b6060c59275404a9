/*
 * Flushes a stdio file through to disk before closing it, and puts one file in place of another by
 * rename.
 */
#include "foundation/platform_files.h"

#include <unistd.h>

bool xirr_sync_and_close(FILE* file) {
    if (!file) return false;
    bool ok = fflush(file) == 0 && !ferror(file) && fsync(fileno(file)) == 0;
    if (fclose(file) != 0) ok = false;
    return ok;
}

bool xirr_replace_file(const char* from, const char* to) {
    return from && to && rename(from, to) == 0;
}
