#pragma once
// The sound pack updater: a thread that, for the life of the program, keeps
// the configuration folder's "soundpack/" in step with the game's web host.
// A lock file keeps two clients sharing one folder from updating together.
#include "net/manifest_updater.h"

#include <string>
#include <vector>

struct soundpack_updater_settings {
    std::string folder; // the configuration folder + "/soundpack"
    std::string host;
    int port = 80;
    // Injectable for tests; the thread sleeps through this.
    void (*sleep)(int milliseconds) = nullptr;
    // How many cycles to run; negative: for ever (the client).
    int cycles = -1;
    // What one cycle may take in; tests shrink them.
    mzu_limits limits;
};

constexpr int soundpack_first_pause_ms = 3000;
constexpr int soundpack_failure_pause_ms = 600000;
constexpr int soundpack_success_pause_ms = 21600000;

// The remote names the updater may never write: its own files and folders,
// and the player's overrides.
std::vector<std::string> soundpack_reserved_names();

// One cycle under the lock: 1 success, 0 failure, -1 another holder has the lock.
int soundpack_update_once(const soundpack_updater_settings& settings);

// The thread's body: sleep 3 s, update, sleep 10 minutes after a failure or
// 6 hours after a success, again.
void soundpack_updater_loop(const soundpack_updater_settings& settings);

// Starts the detached updater thread (xirr_soundpack::start_updater).
bool soundpack_start_updater(const soundpack_updater_settings& settings);
