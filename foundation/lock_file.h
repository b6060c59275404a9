#pragma once
// A lock file that keeps a second holder out: the first 256 bytes are locked
// for writing. The lock belongs to the handle, so a second acquire is refused
// whether it comes from another process or from this one.

constexpr int lock_file_none = -1;

// Creates (or empties) the file and locks it; lock_file_none when someone else holds it.
int lock_file_acquire(const char* path);

// Unlocks and closes; the file stays on disk. lock_file_none is ignored.
void lock_file_release(int handle);
