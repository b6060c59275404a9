#include "display/display_log.h"

#include "foundation/log.h"

#include <cstdarg>
#include <cstdio>

void (*xirr_display_log_hook)(const char* line) = nullptr;

void display_log(const char* format, ...) {
    char line[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (xirr_display_log_hook)
        xirr_display_log_hook(line);
    else
        xirr_client_log("%s", line);
}
