/*
 * Keeps one process-wide debug log in a lazily built state record. The setters only store a name,
 * and the first message, name query or failure query opens the file: an explicit name is opened as
 * given, while an auto-open name is tried in each fallback folder in turn. Each message is
 * formatted, escaped so control bytes cannot split lines, written and flushed, and then the file
 * is rotated once it passes the size cap. A failed open is remembered, so messages return at once
 * until a setter or close forgets the names.
 */
#include "foundation/log.h"

#include "foundation/platform_paths.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

// Starts at 1, so only level-1 messages pass XIRR_LOG until something raises it.
int xirr_debug_level = 1;

namespace {

// Each setter clears both names and the failure flag before storing its one name.
struct log_state {
    std::string file_name; // empty = none
    std::string autoopen_name;
    bool have_file_name = false;
    bool have_autoopen_name = false;
    // Checked before any retry, so a log that cannot open costs one attempt rather than one per
    // message.
    bool open_failed = false;
    FILE* file = nullptr;
    long max_bytes = xirr_debug_log_default_max_bytes;
};

// A function-local static is built on first use, so logging works even from other static
// initializers.
log_state& state() {
    static log_state s;
    return s;
}

void forget_names(log_state& s) {
    s.file_name.clear();
    s.autoopen_name.clear();
    s.have_file_name = false;
    s.have_autoopen_name = false;
    s.open_failed = false;
}

// Opens the log on demand: the named file, or the auto-open name placed in
// the first fallback folder that takes it.
void open_on_demand() {
    log_state& s = state();
    if (s.file || s.open_failed) return;
    if (s.have_file_name) {
        // The open call records its own failure in open_failed.
        xirr_client_try_open_debug_logfile();
        return;
    }
    if (!s.have_autoopen_name) return;
    // Set before the loop and cleared only on success, so when every folder refuses, or there are
    // none, the log stays failed and file_name keeps the last path tried.
    s.open_failed = true;
    for (const std::string& folder : xirr_log_fallback_folders()) {
        s.file_name = folder + s.autoopen_name;
        s.have_file_name = true;
        s.file = xirr_open_private_append(s.file_name);
        if (s.file) {
            s.open_failed = false;
            log_channel(
                ("xirr_client_try_open_debug_logfile() opened logfile '" + s.file_name + "'")
                    .c_str(),
                LOG_VERBOSE);
            return;
        }
    }
}

} // namespace

// A server controls much of what is logged (names, payloads): control bytes are
// written as escapes so one message stays one line. Trailing line feeds are the
// message's own line ends and stay as they are.
std::string xirr_escape_log_text(const char* text, size_t length) {
    // For "a\x01b\n\n" (length 5), end stops at 3: the body becomes "a\x01b" with the byte written
    // as an escape, and the two line feeds are appended raw.
    size_t end = length;
    while (end > 0 && text[end - 1] == '\n')
        --end;
    std::string out;
    out.reserve(length + 8);
    for (size_t i = 0; i < end; ++i) {
        unsigned char c = (unsigned char)text[i];
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == 0x1b) {
            out += "\\x1b";
        } else if (c < 32) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        } else {
            out += (char)c;
        }
    }
    out.append(text + end, length - end);
    return out;
}

namespace {

// Past the size cap the log moves aside once to "<name>.old" and starts again,
// so a chatty server cannot fill the disk.
void rotate_if_full(log_state& s) {
    // A negative ftell skips rotation; otherwise a message that carries the size past the cap
    // triggers it right after, so one message can overshoot.
    long size = std::ftell(s.file);
    if (size < 0 || size < s.max_bytes) return;
    std::fclose(s.file);
    std::string old_name = s.file_name + ".old";
    // On this platform rename replaces an older ".old", so at most two files are kept.
    std::rename(s.file_name.c_str(), old_name.c_str());
    s.file = xirr_open_private_append(s.file_name);
    // With open_failed set, later messages return at once.
    if (!s.file) s.open_failed = true;
}

} // namespace

void xirr_client_log(const char* format, ...) {
    log_state& s = state();
    if (!s.file) {
        if (s.open_failed) return;
        open_on_demand();
        if (!s.file) return;
    }
    char small[1024];
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    // vsnprintf returns the full length needed. A 3000-character message gives n = 3000, so it is
    // formatted again from the copied list into a 3001-byte buffer; the va_copy is needed because
    // the first pass consumed args.
    int n = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    std::string text;
    // A negative result is a formatting error, and the message is dropped.
    if (n < 0) {
        va_end(again);
        return;
    }
    if ((size_t)n < sizeof small) {
        text = xirr_escape_log_text(small, (size_t)n);
    } else {
        std::vector<char> big((size_t)n + 1);
        std::vsnprintf(big.data(), big.size(), format, again);
        text = xirr_escape_log_text(big.data(), (size_t)n);
    }
    va_end(again);
    // One write followed by a flush puts each message in the file whole.
    std::fwrite(text.data(), 1, text.size(), s.file);
    std::fflush(s.file);
    rotate_if_full(s);
}

void xirr_client_set_debug_log_max_bytes(long max_bytes) {
    // Zero or a negative value restores the 64 MiB default.
    state().max_bytes = max_bytes > 0 ? max_bytes : xirr_debug_log_default_max_bytes;
}

// "trace.txt" becomes the first folder plus "trace.txt", while "../x", "a/b", "." or "" give ""
// and so cannot leave that folder.
std::string xirr_client_debug_logfile_path_for(const char* name) {
    if (!name || !*name) return "";
    std::string plain(name);
    if (plain == "." || plain == ".." || plain.find('/') != std::string::npos ||
        plain.find('\\') != std::string::npos)
        return "";
    std::vector<std::string> folders = xirr_log_fallback_folders();
    return folders.empty() ? std::string() : folders.front() + plain;
}

void xirr_client_set_autoopen_debug_logfile_name(const char* name) {
    log_state& s = state();
    // The name cannot change while the log is open; the call only logs an error.
    if (s.file) {
        XIRR_LOG(1,
                 "Error in xirr_client_set_autoopen_debug_logfile_name(), logfile already open.\n");
        return;
    }
    forget_names(s);
    // A null name leaves both names cleared, so nothing opens on demand.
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
    // Never through a link and never someone else's file, whichever folder the name is in.
    s.file = s.have_file_name ? xirr_open_private_append(s.file_name) : nullptr;
    s.open_failed = !s.file;
    std::string message = s.file ? "xirr_client_try_open_debug_logfile() opened logfile '"
                                 : "xirr_client_try_open_debug_logfile() failed to open logfile '";
    // On success this goes through XIRR_LOG into the new file itself; on failure xirr_client_log
    // sees open_failed and drops it.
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
    // With the names forgotten, no later message reopens the log until a name is set again.
    forget_names(s);
}

int xirr_client_debug_logfile_failed() {
    // Both queries try to open first, so the answer reflects the configured name.
    open_on_demand();
    return state().open_failed ? 1 : 0;
}

const char* xirr_client_debug_logfile_name() {
    open_on_demand();
    // Points into the state's string, so it stays valid only until the name next changes.
    return state().file_name.c_str();
}

int xirr_client_debug_logfile_is_open() {
    return state().file != nullptr;
}

void log_channel(const char* message, int category) {
    // The channel suppresses no category, so only a message with no category bit is dropped.
    if (category == 0) return;
    XIRR_LOG((category & LOG_VERBOSE) ? 3 : 1, "%s\n", message ? message : "(null)");
}
