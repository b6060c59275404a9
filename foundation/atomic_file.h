#pragma once
// Saving a whole file so that a crash at any moment leaves either the old contents
// or the new ones on disk, never a mix and never nothing.
#include <string>

enum class atomic_write_result { done, open_failed, write_failed };

// Writes data to path through xirr_atomic_temp_path(path) in the same folder:
// create, write, fsync, rename over the old file (which is never deleted first),
// fsync the folder. On failure the old file stays and the temporary file is
// removed. The new file gets mode (settings are private by default). Saves into
// one folder are serialised across processes, so two clients never share a
// temporary file.
atomic_write_result xirr_atomic_write_file(const std::string& path, const std::string& data,
                                           unsigned mode = 0600);

// Like xirr_atomic_write_file, but a file that already holds exactly data is left
// as it is (only its mode is set), which spares the disk a write and two fsyncs.
// A leftover temporary file is removed either way.
atomic_write_result xirr_atomic_update_file(const std::string& path, const std::string& data,
                                            unsigned mode = 0600);

// The temporary file beside path. A leftover from an interrupted save is never
// read; the next save of path replaces it.
std::string xirr_atomic_temp_path(const std::string& path);

// Fault injection for tests: the writer stops after the given step, either as a
// killed process would (nothing cleaned up) or as if that step had failed.
enum class atomic_write_step {
    created,       // empty temporary file exists
    half_written,  // the first half of the data is in it
    written,       // all data is in it, not yet on disk
    synced,        // the temporary file is on disk
    renamed,       // it has replaced the old file
    folder_synced, // the rename is on disk
};
constexpr int atomic_write_step_count = 6;

struct atomic_write_fault {
    atomic_write_step after;
    bool as_crash;
};

// nullptr clears. Applies to every later write until cleared.
void xirr_atomic_write_inject_fault(const atomic_write_fault* fault);
