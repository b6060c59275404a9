#pragma once
#include <string>
// The debug log: one process-wide text file, gated by xirr_debug_level, opened
// on the first message that passes a gate. No lock: lines from different
// threads may interleave, each message is one write plus a flush.

// 0 nothing, 1 errors, 2 warnings and traces, 3 verbose. Every call site tests it.
extern int xirr_debug_level;

void xirr_client_log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// What the log writes for a text: control bytes as \n, \r, \x1b or \xNN, but
// the trailing line feeds, which end the message.
std::string xirr_escape_log_text(const char* text, size_t length);
inline std::string xirr_escape_log_text(const std::string& text) {
    return xirr_escape_log_text(text.data(), text.size());
}

// The one logging call: the level is tested at the call site, so a message that
// is off costs one comparison and its arguments are never evaluated.
#define XIRR_LOG(level, ...)                                                                       \
    do {                                                                                           \
        if (xirr_debug_level >= (level)) xirr_client_log(__VA_ARGS__);                             \
    } while (0)

// The log moves aside to "<name>.old" once it reaches this size.
constexpr long xirr_debug_log_default_max_bytes = 64L * 1024 * 1024;
void xirr_client_set_debug_log_max_bytes(long max_bytes); // <= 0: the default

// Where "//debugfilename NAME" puts the log: a plain file name (no separator,
// not "." or "..") in the log folder; "" for any other name.
std::string xirr_client_debug_logfile_path_for(const char* name);

void xirr_client_set_autoopen_debug_logfile_name(const char* name);
void xirr_client_set_debug_logfile_name(const char* name);
void xirr_client_try_open_debug_logfile();
void xirr_client_debug_logfile_close();

int xirr_client_debug_logfile_failed();       // tries to open first
const char* xirr_client_debug_logfile_name(); // tries to open first; "" when none
int xirr_client_debug_logfile_is_open();      // no open attempt

// Categories of the log channel, one bit each; only verbose is treated specially.
enum log_category : int {
    LOG_CONSTRUCTION = 0x1,     // an object or resource could not be set up
    LOG_FAILURE = 0x2,          // an operation failed (allocation, transfer, queue)
    LOG_CALLER = 0x4,           // a caller passed something unusable
    LOG_OVERLOAD = 0x8,         // a container grew past what it was sized for
    LOG_MANIFEST_SYNTAX = 0x10, // a manifest line could not be read
    LOG_MANIFEST_SAVE = 0x20,   // a manifest could not be written as it should
    LOG_CONTENT = 0x40,         // stored or received content is damaged
    LOG_DECLARATION = 0x80,     // a declaration or header is questionable
    LOG_VERBOSE = 0x100,        // traces, written only at the highest level
};

// Writes message + "\n": verbose at level 3 and above, any other category at 1 and above.
void log_channel(const char* message, int category);
