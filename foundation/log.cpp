#include "foundation/log.h"

#include "foundation/platform_paths.h"

#include <cstdarg>
#include <cstdio>
#include <string>

int xirr_debug_level = 1;

namespace {

struct log_state {
    std::string file_name;  // empty = none
    std::string autoopen_name;
    bool have_file_name = false;
    bool have_autoopen_name = false;
    int open_failed = 0;
    FILE* file = nullptr;
    int channel_switch = 1;
    int channel_mask = 0;
};

log_state& state() {
    static log_state s;
    return s;
}

void forget_names(log_state& s) {
    s.file_name.clear();
    s.autoopen_name.clear();
    s.have_file_name = false;
    s.have_autoopen_name = false;
    s.open_failed = 0;
}

// Opens the log on demand: the named file, or the auto-open name placed in
// the first fallback folder that takes it.
void open_on_demand() {
    log_state& s = state();
    if (s.file || s.open_failed) return;
    if (s.have_file_name) {
        xirr_client_try_open_debug_logfile();
        return;
    }
    if (!s.have_autoopen_name) return;
    s.open_failed = 1;
    for (const std::string& folder : xirr_log_fallback_folders()) {
        s.file_name = folder + s.autoopen_name;
        s.have_file_name = true;
        s.file = xirr_open_private_append(s.file_name);
        if (s.file) {
            s.open_failed = 0;
            log_channel(("xirr_client_try_open_debug_logfile() opened logfile '" + s.file_name + "'")
                            .c_str(),
                        LOG_VERBOSE);
            return;
        }
    }
}

}  // namespace

void xirr_client_log(const char* format, ...) {
    log_state& s = state();
    if (!s.file) {
        if (s.open_failed) return;
        open_on_demand();
        if (!s.file) return;
    }
    va_list args;
    va_start(args, format);
    vfprintf(s.file, format, args);
    va_end(args);
    fflush(s.file);
}

void xirr_client_set_autoopen_debug_logfile_name(const char* name) {
    log_state& s = state();
    if (s.file) {
        XIRR_LOG(1,
                 "Error in xirr_client_set_autoopen_debug_logfile_name(), logfile already open.\n");
        return;
    }
    forget_names(s);
    if (name) {
        s.autoopen_name = name;
        s.have_autoopen_name = true;
    }
}

void xirr_client_set_debug_logfile_name(const char* name) {
    log_state& s = state();
    if (s.file) {
        XIRR_LOG(1, "Error in xirr_client_set_debug_logfile_name(), logfile already open.\n");
        return;
    }
    forget_names(s);
    if (name) {
        s.file_name = name;
        s.have_file_name = true;
    }
}

void xirr_client_try_open_debug_logfile() {
    log_state& s = state();
    if (s.file) {
        XIRR_LOG(1, "Error in xirr_client_try_open_debug_logfile(), logfile already open.\n");
        return;
    }
    // A name the player gave is opened as given; only the fallback folders,
    // which may be shared, need the private open.
    s.file = s.have_file_name ? std::fopen(s.file_name.c_str(), "ab") : nullptr;
    s.open_failed = s.file ? 0 : 1;
    std::string message = s.file ? "xirr_client_try_open_debug_logfile() opened logfile '"
                                 : "xirr_client_try_open_debug_logfile() failed to open logfile '";
    log_channel((message + s.file_name + "'").c_str(), LOG_VERBOSE);
}

void xirr_client_debug_logfile_close() {
    log_state& s = state();
    if (!s.file) {
        XIRR_LOG(1, "Error in xirr_client_debug_logfile_close(), no logfile open.\n");
        return;
    }
    std::fclose(s.file);
    s.file = nullptr;
    forget_names(s);
}

int xirr_client_debug_logfile_failed() {
    open_on_demand();
    return state().open_failed;
}

const char* xirr_client_debug_logfile_name() {
    open_on_demand();
    return state().file_name.c_str();
}

int xirr_client_debug_logfile_is_open() { return state().file != nullptr; }

void log_channel(const char* message, int category) {
    log_state& s = state();
    if (s.channel_switch != 1 || (category & ~s.channel_mask) == 0) return;
    int needed = (category & LOG_VERBOSE) ? 3 : 1;
    XIRR_LOG(needed, "%s\n", message ? message : "(null)");
}
