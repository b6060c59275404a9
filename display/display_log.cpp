/*
 * Formats a debug line into a fixed 1024-byte buffer and hands it to the client log.
 */
#include "display/display_log.h"

#include "foundation/log.h"

#include <cstdarg>
#include <cstdio>

void display_log(const char* format, ...) {
    char line[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    // Output past 1023 characters is cut. The line is passed through "%s" so that any percent
    // signs in it are not read as a format again.
    xirr_client_log("%s", line);
}
