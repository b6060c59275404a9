/*
 * Points the client's debug log at a file in the object's own temporary folder and puts the
 * earlier level back on destruction; take closes the file so its contents are complete, reads
 * them, then starts over with an empty file.
 */
#include "tests/support/log_capture.h"

#include <cstdio>

log_capture::log_capture(int level) : saved_level_(xirr_debug_level) {
    xirr_debug_level = level;
    restart();
}

log_capture::~log_capture() {
    if (xirr_client_debug_logfile_is_open()) xirr_client_debug_logfile_close();
    xirr_debug_level = saved_level_;
}

std::string log_capture::take() {
    if (xirr_client_debug_logfile_is_open()) xirr_client_debug_logfile_close();
    std::string logged = text();
    restart();
    return logged;
}

std::string log_capture::text() const {
    return file_exists(path()) ? read_file(path()) : std::string();
}

// The open file is closed before it is deleted, so the captured text starts empty under the same
// name.
void log_capture::restart() {
    if (xirr_client_debug_logfile_is_open()) xirr_client_debug_logfile_close();
    std::remove(path().c_str());
    xirr_client_set_debug_logfile_name(path().c_str());
}

std::string without_open_line(const std::string& log) {
    std::string out;
    size_t start = 0;
    while (start < log.size()) {
        size_t end = log.find('\n', start);
        end = end == std::string::npos ? log.size() : end + 1;
        std::string line = log.substr(start, end - start);
        // rfind at position 0 tests for a prefix; each kept line keeps its own line feed, and a
        // last line without one is kept as it is.
        if (line.rfind("xirr_client_try_open_debug_logfile()", 0) != 0) out += line;
        start = end;
    }
    return out;
}
