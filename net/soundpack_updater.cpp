/*
 * Keeps a sound pack folder updated from a background thread. soundpack_start_updater hands a heap
 * copy of the settings to the thread, which runs soundpack_updater_loop. Each cycle in
 * soundpack_update_once takes the folder's lock file, fills mzu_update_paths with fixed remote
 * names and files inside the folder, runs mzu_run_update_cycle and releases the lock.
 */
#include "net/soundpack_updater.h"

#include "foundation/directories.h"
#include "foundation/lock_file.h"
#include "foundation/log.h"
#include "foundation/threads.h"
#include "net/manifest_updater.h"

std::vector<std::string> soundpack_reserved_names() {
    // Each name here is also passed on as the updater's reserved list, so a host entry matching
    // one is skipped.
    return {"download.lck", "update_manifest.lst", "update_exclude.lst", "tmp", "custom"};
}

int soundpack_update_once(const soundpack_updater_settings& s) {
    if (!xirr_create_and_check_writeable_directory(s.folder.c_str(), 0700, nullptr)) {
        XIRR_LOG(1, "Unable to create soundpack directory '%s'.\n", s.folder.c_str());
        return 0;
    }
    int lock = lock_file_acquire((s.folder + "/download.lck").c_str());
    // Another holder of the lock makes this cycle do nothing; the loop then waits the failure
    // pause, since only 1 counts as success.
    if (lock == lock_file_none) {
        XIRR_LOG(2, "Soundpack update already in progress, doing nothing.\n");
        return -1;
    }
    mzu_update_paths paths;
    paths.server = s.host;
    paths.port = s.port;
    paths.root_path = "/soundpack";
    paths.remote_list = "file_manifest_audio.txt.gz";
    paths.destination = s.folder;
    paths.manifest_file = s.folder + "/update_manifest.lst";
    paths.exclude_file = s.folder + "/update_exclude.lst";
    // The temporary file lives in "tmp", a reserved name, so no listed file can overwrite it.
    paths.temporary_file = s.folder + "/tmp/update.tmp";
    paths.reserved = soundpack_reserved_names();
    paths.limits = s.limits;
    bool ok = mzu_run_update_cycle(paths);
    if (ok)
        XIRR_LOG(3, "Soundpack update success, sleeping six hours.\n");
    else
        XIRR_LOG(1, "Soundpack update failed?  Trying again in ten minutes.\n");
    lock_file_release(lock);
    return ok ? 1 : 0;
}

void soundpack_updater_loop(const soundpack_updater_settings& s) {
    void (*sleep)(int) = s.sleep ? s.sleep : xirr_sleep;
    // A negative count runs for ever. For example, with 2 cycles: sleep 3 s, update, then sleep 10
    // minutes or 6 hours, twice.
    for (int cycle = 0; s.cycles < 0 || cycle < s.cycles; ++cycle) {
        sleep(soundpack_first_pause_ms);
        int pause = soundpack_failure_pause_ms;
        if (soundpack_update_once(s) == 1) pause = soundpack_success_pause_ms;
        sleep(pause);
    }
}

namespace {

void updater_thread(void* argument) {
    // The settings are the thread's own for the life of the program.
    auto* settings = static_cast<soundpack_updater_settings*>(argument);
    soundpack_updater_loop(*settings);
    // Reached only when the cycle count is finite; the thread owns the copy and frees it here.
    delete settings;
}

} // namespace

bool soundpack_start_updater(const soundpack_updater_settings& settings) {
    auto* copy = new soundpack_updater_settings(settings);
    if (!xirr_thread_create("soundpack updater", updater_thread, copy)) {
        // The thread never started, so the copy is still owned here and must be freed.
        delete copy;
        XIRR_LOG(1,
                 "Error in xirr_soundpack::start_updater(), unable to create downloader thread.\n");
        return false;
    }
    return true;
}
