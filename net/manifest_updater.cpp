/*
 * Runs one update cycle of a folder mirrored from a web host. http_fetch_remote_manifest_data
 * streams the compressed list through remote_fetch, which inflates each chunk and splits it into
 * lines parsed into entries, under bounds on bytes, line length and entry count.
 * manifest_updater::compare_and_update keeps the entries whose name, size or hash call for a
 * download. update_pass downloads each of them into the temporary file, moves it into place
 * through a folder descriptor opened without following links, and records it in the manifest. The
 * manifest is saved at most every ten seconds while changed, and again at the end.
 * mzu_run_update_cycle checks the paths, loads the manifest and exclude list, and wires the
 * callbacks before calling compare_and_update.
 */
#include "net/manifest_updater.h"

#include "foundation/directories.h"
#include "foundation/disk_names.h"
#include "foundation/log.h"
#include "foundation/threads.h"
#include "net/http_downloader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>

namespace {

// ---------------------------------------------------------------- remote list

struct remote_fetch {
    // Inflate state carried across data callbacks; it is set up by inflateInit2 in
    // http_fetch_remote_manifest_data before any data arrives.
    z_stream z{};
    // Where parsed entries go; it belongs to the caller of http_fetch_remote_manifest_data.
    std::vector<mzu_manifest_entry>* entries = nullptr;
    // The partial line carried from one inflated chunk to the next until its LF arrives.
    std::string line;
    // Running total of inflated bytes, checked against mzu_remote_list_max_bytes after every
    // inflate call.
    long long inflated = 0;
    // Set once inflate reports Z_STREAM_END; a fetch that ends without it is rejected as damaged.
    bool stream_end = false;
    // Once set, take refuses all further input, so the emptied list stays empty.
    bool failed = false; // the list was thrown away

    // Only logs; the caller still calls throw_away to drop the list.
    void fail_list(const char* problem) {
        log_channel(
            (std::string("Error in http_fetch_remote_manifest_data::download_data_callback(), ") +
             problem)
                .c_str(),
            LOG_FAILURE);
    }

    // Returns false so callers can write "return throw_away();" and pass the failure up in one
    // step.
    bool throw_away() {
        entries->clear();
        failed = true;
        return false;
    }

    // Splits inflated bytes into lines; a line that does not parse (or a list
    // beyond its bounds) throws away everything fetched so far.
    bool take(const char* bytes, size_t length) {
        // After a failure nothing more is parsed, even the "\n" fed by progress or by the final
        // flush.
        if (failed) return false;
        for (size_t i = 0; i < length; ++i) {
            if (bytes[i] != '\n') {
                // Checked before appending, so a line holds at most mzu_remote_line_max
                // characters; one more non-LF byte fails the whole list.
                if (line.size() >= static_cast<size_t>(mzu_remote_line_max)) {
                    fail_list("line too long.");
                    return throw_away();
                }
                line += bytes[i];
                continue;
            }
            mzu_manifest_entry entry;
            // A negative result discards the whole list, 1 adds an entry, and any other result
            // adds nothing.
            int result = mzu_parse_manifest_line(line, "downloaded data", &entry);
            // Cleared before the result is checked, so the next line starts empty on every path.
            line.clear();
            if (result < 0) return throw_away();
            if (result == 1) {
                // With a bound of 100000, the 100001st accepted entry throws the list away, not
                // just that entry.
                if (static_cast<int>(entries->size()) >= mzu_remote_max_entries) {
                    fail_list("too many entries.");
                    return throw_away();
                }
                entries->push_back(entry);
            }
        }
        return true;
    }

    // Inflates one received chunk, possibly in several passes of a 64 KiB output buffer, and hands
    // each pass's output to take.
    static bool download_data_callback(void* user, const char* bytes, int length) {
        remote_fetch* f = static_cast<remote_fetch*>(user);
        // Bytes after the end of the compressed stream are accepted but never inflated or parsed.
        if (f->stream_end) return true; // anything after the compressed stream is ignored
        unsigned char out[65536];
        f->z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes));
        f->z.avail_in = static_cast<uInt>(length);
        while (true) {
            f->z.next_out = out;
            f->z.avail_out = sizeof out;
            int result = inflate(&f->z, Z_NO_FLUSH);
            // Z_BUF_ERROR is not treated as a failure: zlib returns it when no progress was
            // possible, such as when the input ran out mid-stream.
            if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) {
                f->fail_list("ZLip inflate failed?");
                return f->throw_away();
            }
            size_t produced = sizeof out - f->z.avail_out;
            f->inflated += static_cast<long long>(produced);
            // Checked per pass, so a list stops as soon as its inflated size passes the bound,
            // before its lines are parsed.
            if (f->inflated > mzu_remote_list_max_bytes) {
                f->fail_list("list too large.");
                return f->throw_away();
            }
            if (!f->take(reinterpret_cast<const char*>(out), produced)) return false;
            if (result == Z_STREAM_END) {
                f->stream_end = true;
                return true;
            }
            // Return for more input once inflate can make no progress, or has used all input
            // without filling the buffer. A full buffer loops again, since more output may still
            // be pending.
            if (result == Z_BUF_ERROR || (f->z.avail_in == 0 && f->z.avail_out != 0)) return true;
        }
    }

    // When the whole announced body has arrived, a "\n" ends a last line that lacked LF.
    static void progress(void* user, long long received, long long expected) {
        remote_fetch* f = static_cast<remote_fetch*>(user);
        if (received == expected) f->take("\n", 1);
    }
};

// ---------------------------------------------------------------- the folder

// Opens the folder that holds disk_name's last component below root, walking
// one component at a time without following links, and creating missing
// folders when asked. The descriptor (leaf set), or -1.
int open_parent_folder(const std::string& root, const std::string& disk_name, bool create,
                       std::string* leaf) {
    // Names that fail disk_name_is_safe are refused before any folder is opened.
    if (!disk_name_is_safe(disk_name)) return -1;
    int dir = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return -1;
    std::vector<std::string> parts = disk_name_components(disk_name);
    // Stops before the last component, which is the leaf. For "a/b/c.ogg", a and then b are
    // opened, and the leaf is "c.ogg".
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        // The result of mkdirat is ignored, so an existing folder is fine; the openat that follows
        // decides whether the step succeeds.
        if (create) mkdirat(dir, parts[i].c_str(), 0700);
        // O_NOFOLLOW makes a component that is a symbolic link fail the walk instead of leading
        // outside root.
        int next = openat(dir, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // Each step closes the folder it came from, so only one descriptor stays open; the
        // returned one is the caller's to close.
        close(dir);
        if (next < 0) return -1;
        dir = next;
    }
    *leaf = parts.back();
    return dir;
}

bool regular_file_below(const std::string& root, const std::string& name) {
    std::optional<std::string> disk = mzu_disk_name(name);
    std::string leaf;
    int dir = disk ? open_parent_folder(root, *disk, false, &leaf) : -1;
    if (dir < 0) return false;
    struct stat st;
    // AT_SYMLINK_NOFOLLOW means a link at the leaf counts as not found, even if it points at a
    // regular file.
    bool found = fstatat(dir, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
    close(dir);
    return found;
}

// True only for an existing folder the process may both create entries in (W_OK) and enter (X_OK).
bool writeable_folder(const std::string& path) {
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
           access(path.c_str(), W_OK | X_OK) == 0;
}

// Opening with "wb" creates or truncates the file, so a successful check leaves it empty.
bool writeable_file(const std::string& path) {
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) return false;
    fclose(file);
    return true;
}

// Plain function adaptor: the downloader takes a function pointer, and this forwards to the
// updater passed as user.
void file_progress_relay(void* user, long long received, long long expected) {
    static_cast<manifest_updater*>(user)->progress_relay(received, expected);
}

// ---------------------------------------------------------------- the client's callbacks

void log_message(void*, const char* text) {
    XIRR_LOG(3, "%s\n", text);
}

void verbose_file_progress(void*, long long received, long long expected) {
    // Verbose mode prints one dot per progress report and ends the line when the file is complete.
    XIRR_LOG(3, "%s", received == expected ? ".\n" : ".");
}

void quiet_file_progress(void*, long long, long long) {}

// Throttling state for overall_progress, shared through the updater's user pointer.
struct overall_report {
    bool verbose = false;
    std::chrono::steady_clock::time_point last{};
    bool reported = false;
};

void overall_progress(void* user, double done, double total) {
    overall_report* r = static_cast<overall_report*>(user);
    // Verbose runs skip the percentage, since they already log per file.
    if (!r || r->verbose) return;
    auto now = std::chrono::steady_clock::now();
    // At most one line per second. For example, reports at 0.2 s, 0.7 s and 1.3 s print at 0.2 s
    // and 1.3 s only.
    if (r->reported && now - r->last < std::chrono::seconds(1)) return;
    r->reported = true;
    r->last = now;
    // Avoids dividing by zero before any byte count is planned.
    if (total <= 0) total = 1;
    XIRR_LOG(3, "Soundpack %5.1f%% complete.\n", 100.0 * done / total);
}

} // namespace

int http_fetch_remote_manifest_data(const char* server, int port, const char* path,
                                    std::vector<mzu_manifest_entry>* entries,
                                    int stall_timeout_ms) {
    // Emptied first, so on every failure path the caller sees no entries.
    entries->clear();
    remote_fetch fetch;
    fetch.entries = entries;
    // A window of 15 + 32 tells zlib to detect gzip or zlib headers automatically.
    if (inflateInit2(&fetch.z, 15 + 32) != Z_OK) return -1;
    xirr_http_downloader downloader;
    downloader.set_data_callback(remote_fetch::download_data_callback, &fetch);
    downloader.set_progress_callback(remote_fetch::progress, &fetch);
    // A list compresses well: more than its inflated bound is not a list.
    downloader.set_body_limit(mzu_remote_list_max_bytes);
    downloader.set_stall_timeout_ms(stall_timeout_ms);
    // The data callback parses the list during download, so on return the entries are already
    // filled.
    bool ok = downloader.set_connection(server, port, false) && downloader.download(server, path);
    // A last line without LF counts even when the length was not announced;
    // a list whose compressed stream never ended is damaged.
    if (ok && !fetch.line.empty()) ok = fetch.take("\n", 1);
    // A parse failure inside the callbacks counts even if the download itself reported success.
    if (fetch.failed) ok = false;
    if (ok && !fetch.stream_end) {
        fetch.fail_list("list ends early.");
        ok = false;
    }
    // Reached on every path after a successful inflateInit2, so the inflate state is always
    // released.
    inflateEnd(&fetch.z);
    if (!ok) {
        entries->clear();
        return -1;
    }
    return static_cast<int>(entries->size());
}

void manifest_updater::message(const std::string& text) {
    if (message_fn) message_fn(user, text.c_str());
}

// Compared against the reserved list; see manifest_updater::reserved for the matching rules.
bool manifest_updater::is_reserved(const std::string& disk_name) const {
    return mzu_is_reserved_name(disk_name, reserved);
}

void manifest_updater::drop_missing_files() {
    // Names are collected first and removed afterwards, so the manifest is not changed while it is
    // walked.
    std::vector<std::string> gone;
    for (const mzu_manifest_entry& e : manifest.entries())
        if (!regular_file_below(destination, e.name)) gone.push_back(e.name);
    for (const std::string& name : gone)
        manifest.remove(name);
    // Whether files were dropped or not, entries_remaining is reset to the manifest count here.
    entries_remaining = manifest.count();
    if (verbose && !gone.empty())
        message("Some files were deleted.  Only " + std::to_string(entries_remaining) +
                " entries remain.");
}

int manifest_updater::compare_and_update(const std::string& remote_list) {
    if (manifest_file.empty()) {
        message("No manifest filename set.");
        return no_manifest_file;
    }
    if (temporary_file.empty()) {
        message("No temporary download filename set.");
        return no_temporary_file;
    }
    if (destination.empty()) {
        message("No destination path set to store downloaded files.");
        return no_destination;
    }
    // The list is fetched from "<root_path>/<remote_list>". For example, "/soundpack" and
    // "file_manifest_audio.txt.gz" give "/soundpack/file_manifest_audio.txt.gz".
    std::string path = root_path + "/" + remote_list;
    int records = http_fetch_remote_manifest_data(server.c_str(), port, path.c_str(), &remote,
                                                  limits.stall_timeout_ms);
    if (records < 0) {
        message("Error fetching update file '" + remote_list +
                "' from remote server, aborting update.");
        return no_remote_list;
    }
    remote_records = records;
    if (verbose) message("Retrieved " + std::to_string(records) + " records from remote server.");

    // updates holds pointers into remote, which stays unchanged for the rest of this cycle.
    updates.clear();
    for (const mzu_manifest_entry& e : remote) {
        // Exclusions match the exact name as listed by the host.
        if (std::find(exclude.begin(), exclude.end(), e.name) != exclude.end()) {
            message("Skipping file '" + e.name + "'.");
            ++files_skipped;
            continue;
        }
        // Names from the host never leave the destination folder.
        std::optional<std::string> disk = mzu_disk_name(e.name);
        if (!disk || is_reserved(*disk)) {
            message("Skipping file '" + e.name + "' - name not allowed.");
            ++files_skipped;
            continue;
        }
        // Zero and negative sizes are refused as well, so every planned body has at least one
        // byte.
        if (e.size <= 0 || e.size > limits.file_max_bytes) {
            message("Skipping file '" + e.name + "' - size " + std::to_string(e.size) +
                    " not allowed.");
            ++files_skipped;
            continue;
        }
        const mzu_manifest_entry* local = manifest.find(e.name);
        // An entry counts as current only when both size and hash match; a match on either alone
        // still downloads.
        if (local && local->size == e.size && local->hash == e.hash) continue;
        if (verbose) {
            if (!local) {
                message("File '" + e.name + "' missing, should update.");
            } else {
                char line[64];
                snprintf(line, sizeof line, "Expected %8d, ", e.size);
                message(line + e.hash);
                snprintf(line, sizeof line, "Previous %8d, ", local->size);
                message(line + local->hash + " - file '" + e.name + "'");
            }
        }
        updates.push_back(&e);
    }
    files_to_update = static_cast<int>(updates.size());
    if (updates.empty()) {
        if (verbose) message("Everything appears to be up to date already.");
        return result_ok;
    }
    message(files_to_update == 1 ? std::string("One file to update.")
                                 : std::to_string(files_to_update) + " files to update.");
    // update_pass repeats the temporary-file and destination checks and also tests that both are
    // writeable.
    return update_pass();
}

int manifest_updater::update_pass() {
    if (temporary_file.empty()) {
        message("No temporary download filename set.");
        return no_temporary_file;
    }
    if (!writeable_file(temporary_file)) {
        message("Temporary file unwriteable.");
        return not_writeable;
    }
    if (destination.empty()) {
        message("No destination path set to store downloaded files.");
        return no_destination;
    }
    if (!writeable_folder(destination)) {
        message("Download base path appears to be unwriteable.");
        return not_writeable;
    }
    // Each body is bounded by its listed size, so the sizes bound the cycle;
    // what does not fit waits for the next cycle.
    long long planned = 0;
    size_t fit = 0;
    // Compared as size <= limit - planned, so planned + size is never formed. With a limit of 100
    // and sizes 40, 50, 30: 40 and 50 fit (planned 90), 30 > 10 stops. Later files wait even if
    // they are smaller.
    while (fit < updates.size() && updates[fit]->size <= limits.cycle_max_bytes - planned)
        planned += updates[fit++]->size;
    if (fit < updates.size()) {
        message("Unable to update file '" + updates[fit]->name + "' - the cycle's limit of " +
                std::to_string(limits.cycle_max_bytes) + " bytes is reached, " +
                std::to_string(updates.size() - fit) + " files left for the next cycle.");
        // Only the files before the first misfit are kept; the rest come back in a later cycle's
        // comparison.
        updates.resize(fit);
    }
    bytes_to_fetch = static_cast<double>(planned);

    for (const mzu_manifest_entry* e : updates) {
        const std::string& name = e->name;
        std::string leaf;
        std::optional<std::string> disk = mzu_disk_name(name);
        // Missing folders are created here, one component at a time, and links are refused as in
        // regular_file_below.
        int dir = disk ? open_parent_folder(destination, *disk, true, &leaf) : -1;
        if (dir < 0) {
            message("Unable to update file '" + name + "' - cannot create directory.");
            ++other_failures;
            continue;
        }
        // A slash is added only when the name lacks one: "x.ogg" gives "/soundpack/x.ogg", while
        // "/x.ogg" is used as is.
        std::string url = root_path + (name[0] == '/' ? "" : "/") + name;
        if (verbose) {
            message("Updating file '" + name + "'.");
            message("Starting download of file '" + url + "'.");
        }
        // Reset so overall progress counts only this file's partial bytes on top of bytes_fetched.
        bytes_current = 0;
        xirr_http_downloader downloader;
        downloader.set_progress_callback(file_progress_relay, this);
        // The downloader may take no more than the listed size, which is what keeps the cycle
        // bound of update_pass true.
        downloader.set_body_limit(e->size);
        downloader.set_stall_timeout_ms(limits.stall_timeout_ms);
        bool ok = downloader.set_connection(server.c_str(), port, false) &&
                  downloader.download(server.c_str(), url.c_str(), temporary_file.c_str());
        // Counted whether the download succeeded or not, so overall progress still reaches the
        // planned total.
        bytes_fetched += e->size;
        bytes_current = 0;
        if (ok) {
            // The old file is removed first; ENOENT is accepted, which covers a file installed for
            // the first time.
            if (unlinkat(dir, leaf.c_str(), 0) != 0 && errno != ENOENT) {
                message("Unable to update file '" + name + "' - cannot remove old version.");
                ++other_failures;
            } else if (renameat(AT_FDCWD, temporary_file.c_str(), dir, leaf.c_str()) != 0) {
                message("Unable to update file '" + name + "' - cannot write new version.");
                ++other_failures;
            } else {
                // The manifest records a file only once it is in place, so a failed move leaves
                // the old entry or none.
                manifest.set(name, e->hash, e->size);
                bytes_installed += e->size;
                ++files_updated;
                dirty = true;
                periodic_save_and_progress();
            }
        } else {
            // Whatever arrived is no file of the pack.
            unlink(temporary_file.c_str());
            message("Unable to update file '" + name + "' - download failed.");
            ++download_failures;
        }
        close(dir);
        // A failed periodic save ends the pass after the current file, and the cycle returns
        // failure.
        if (save_failed) return manifest_not_saved;
        // pause_ms spaces the downloads; mzu_run_update_cycle sets it to 0.
        xirr_sleep(pause_ms);
    }
    if (dirty) {
        if (verbose) message("Saving file manifest due to completion.");
        if (!manifest.save_file(manifest_file.c_str())) {
            message("Error - unable to save manifest file.  Bailing out.");
            save_failed = true;
            return manifest_not_saved;
        }
        dirty = false;
    }
    return result_ok;
}

void manifest_updater::periodic_save_and_progress() {
    auto now = std::chrono::steady_clock::now();
    // The save waits until more than ten seconds have passed since last_save, the last moment the
    // manifest was unchanged.
    if (dirty && now - last_save > std::chrono::seconds(10)) {
        if (verbose) message("Saving file manifest.");
        if (!manifest.save_file(manifest_file.c_str())) {
            // The cycle ends as a failure and is tried again later; the game goes on.
            message("Error - unable to save manifest file.  Bailing out.");
            // dirty stays set and last_save is not moved, so the next call retries the save.
            save_failed = true;
        } else {
            dirty = false;
        }
    }
    // While nothing is pending, the ten-second clock keeps restarting, so a save comes ten seconds
    // after the first unsaved change.
    if (!dirty) last_save = now;
    if (overall_progress_fn)
        overall_progress_fn(user, bytes_fetched + bytes_current, bytes_to_fetch);
}

void manifest_updater::progress_relay(long long received, long long expected) {
    if (file_progress_fn) file_progress_fn(user, received, expected);
    if (verbose) {
        char line[64];
        snprintf(line, sizeof line, "Received %10.0f / %10.0f bytes.", (double)received,
                 (double)expected);
        message(line);
    }
    // A finished file drops its partial count, since update_pass adds the listed size to
    // bytes_fetched right after.
    if (received == expected) {
        bytes_current = 0;
    } else {
        bytes_current = static_cast<double>(received);
        // Partial progress also drives the periodic save, so a long download still saves earlier
        // installs on time.
        periodic_save_and_progress();
    }
}

bool mzu_run_update_cycle(const mzu_update_paths& paths, bool verbose) {
    if (verbose) {
        XIRR_LOG(3, "Filesystem updater -------\n");
        XIRR_LOG(3, "Server name:       %s\n", paths.server.c_str());
        XIRR_LOG(3, "Root path:         %s\n", paths.root_path.c_str());
        XIRR_LOG(3, "Remote file list:  %s\n", paths.remote_list.c_str());
        XIRR_LOG(3, "Destination path:  %s\n", paths.destination.c_str());
        XIRR_LOG(3, "Local manifest:    %s\n", paths.manifest_file.c_str());
        XIRR_LOG(3, "Local ignore list: %s\n", paths.exclude_file.c_str());
        XIRR_LOG(3, "Temporary file:    %s\n", paths.temporary_file.c_str());
    }
    // The same report pointer is later the user value passed to every callback: log_message and
    // the file progress functions ignore it, and overall_progress reads it.
    auto u = std::make_unique<manifest_updater>();
    overall_report report;
    report.verbose = verbose;
    u->verbose = verbose;
    u->message_fn = log_message;
    u->user = &report;
    u->pause_ms = 0;
    u->server = paths.server;
    u->port = paths.port;
    u->root_path = paths.root_path;
    u->manifest_file = paths.manifest_file;
    u->reserved = paths.reserved;
    u->limits = paths.limits;

    u->destination = paths.destination;
    if (!writeable_folder(u->destination)) {
        XIRR_LOG(3, "Unable to access destination directory '%s', aborting update.\n",
                 paths.destination.c_str());
        return false;
    }
    u->temporary_file = paths.temporary_file;
    // xirr_recursive_mkdir is asked for the temporary file's path, and the writeable_file check
    // then creates that file empty.
    if (paths.temporary_file.empty() ||
        !xirr_recursive_mkdir(paths.temporary_file.c_str(), 0700, nullptr) ||
        !writeable_file(paths.temporary_file)) {
        XIRR_LOG(3, "Unable to access temporary download file '%s', aborting update.\n",
                 paths.temporary_file.c_str());
        return false;
    }

    u->entries_loaded = u->manifest.load_file(paths.manifest_file.c_str());
    // An unreadable manifest starts the cycle from an empty one, so every listed file downloads
    // again.
    if (u->entries_loaded < 0) {
        XIRR_LOG(3, "Error loading manifest file '%s', creating new.\n",
                 paths.manifest_file.c_str());
        u->entries_loaded = 0;
    } else {
        if (verbose)
            u->message("Loaded " + std::to_string(u->entries_loaded) +
                       " entries from current manifest file '" + paths.manifest_file + "'.");
        // Only a loaded manifest is checked against the disk; a new one has no entries to check.
        u->drop_missing_files();
    }
    if (!paths.exclude_file.empty() &&
        mzu_load_exclude_list(paths.exclude_file.c_str(), &u->exclude) && verbose)
        u->message("Loaded " + std::to_string(u->exclude.size()) +
                   " entries from current exclude manifest file '" + paths.exclude_file + "'.");

    u->file_progress_fn = verbose ? verbose_file_progress : quiet_file_progress;
    u->overall_progress_fn = overall_progress;
    // Starts the ten-second save clock at the start of the cycle.
    u->last_save = std::chrono::steady_clock::now();

    int code = u->compare_and_update(paths.remote_list);
    // A nonzero code fails the cycle, but individual download failures alone still return true.
    if (code != manifest_updater::result_ok) return false;
    if (u->files_to_update > 0)
        XIRR_LOG(3, "%d/%d files successfully updated.\n", u->files_updated, u->files_to_update);
    return true;
}
