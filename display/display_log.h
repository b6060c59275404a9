#pragma once
// Debug log lines of the text display. Each call site tests the level; the
// line then goes to the debug log.

// Lines are formatted printf-style and passed whole.
void display_log(const char* format, ...) __attribute__((format(printf, 1, 2)));
