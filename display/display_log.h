#pragma once
// Debug log lines of the text display. Each call site tests the level; the
// line then goes to the debug log, or to a hook that tests install.

// Lines are formatted printf-style and passed whole.
void display_log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// When set, receives every line instead of the debug log file.
extern void (*xirr_display_log_hook)(const char* line);
