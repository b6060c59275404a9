#pragma once
// One update cycle of a folder of files kept in step with a web host: fetch the
// host's compressed list, compare it with the local manifest, download what is
// missing or changed through a temporary file, and record each installed file.
// Names and sizes from the host are untrusted: only names that stay inside the
// destination are written, never through a link, and no body passes its
// listed size.
#include "net/file_manifest.h"
#include "net/http_downloader.h"

#include <chrono>
#include <string>
#include <vector>

// Bounds on what the host may send: the list, compressed and inflated, its
// lines and entries.
constexpr long long mzu_remote_list_max_bytes = 16ll * 1024 * 1024;
constexpr int mzu_remote_line_max = 8192;
constexpr int mzu_remote_max_entries = 100000;

// Bounds on the files of one cycle. A file's body may not pass its listed
// size, so the listed sizes bound what a cycle takes in.
struct mzu_limits {
    long long file_max_bytes = 64ll * 1024 * 1024;
    long long cycle_max_bytes = 1024ll * 1024 * 1024;
    int stall_timeout_ms = xirr_http_downloader::default_stall_timeout_ms;
};

// Fetches path from server:port and parses the gzip (or zlib) compressed list
// into entries, in order. The number of entries, or -1 (entries emptied).
int http_fetch_remote_manifest_data(
    const char* server, int port, const char* path, std::vector<mzu_manifest_entry>* entries,
    int stall_timeout_ms = xirr_http_downloader::default_stall_timeout_ms);

using mzu_message_fn = void (*)(void* user, const char* text);
using mzu_file_progress_fn = void (*)(void* user, long long received, long long expected);
using mzu_overall_progress_fn = void (*)(void* user, double done, double total);

struct manifest_updater {
    enum : int {
        result_ok = 0,
        no_temporary_file = 1,
        no_destination = 2,
        no_manifest_file = 3,
        no_remote_list = 4,
        not_writeable = 5,
        manifest_not_saved = 6,
    };

    mzu_file_manifest manifest;
    std::vector<std::string> exclude;
    std::string destination;
    std::string temporary_file;
    std::string manifest_file;
    std::string server;
    int port = 80;
    std::string root_path;
    // Names the host may not write: the updater's own files and folders
    // (each also as a folder prefix), compared ignoring ASCII case.
    std::vector<std::string> reserved;
    mzu_limits limits;
    bool verbose = false;
    int pause_ms = 0;

    mzu_message_fn message_fn = nullptr;
    mzu_file_progress_fn file_progress_fn = nullptr;
    mzu_overall_progress_fn overall_progress_fn = nullptr;
    void* user = nullptr;

    int entries_loaded = 0;
    int entries_remaining = 0;
    int remote_records = 0;
    int files_skipped = 0;
    int files_to_update = 0;
    int files_updated = 0;
    int download_failures = 0;
    int other_failures = 0;
    double bytes_to_fetch = 0;
    double bytes_fetched = 0;
    double bytes_current = 0;
    double bytes_installed = 0;
    std::chrono::steady_clock::time_point last_save = std::chrono::steady_clock::now();
    bool dirty = false;
    bool save_failed = false;

    std::vector<mzu_manifest_entry> remote;
    std::vector<const mzu_manifest_entry*> updates;

    void message(const std::string& text);
    bool is_reserved(const std::string& disk_name) const;
    // Drops entries whose files are gone (or whose names are not plain).
    void drop_missing_files();
    // Comparison and updates: one of the codes above.
    int compare_and_update(const std::string& remote_list);
    int update_pass();
    void periodic_save_and_progress();
    void progress_relay(long long received, long long expected);
};

struct mzu_update_paths {
    std::string server;
    int port = 80;
    std::string root_path;   // "/soundpack"
    std::string remote_list; // "file_manifest_audio.txt.gz"
    std::string destination;
    std::string manifest_file;
    std::string exclude_file; // empty: none
    std::string temporary_file;
    std::vector<std::string> reserved; // see manifest_updater::reserved
    mzu_limits limits;
};

// The whole cycle; true on success.
bool mzu_run_update_cycle(const mzu_update_paths& paths, bool verbose = false);
