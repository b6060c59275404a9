#pragma once
// Shared pieces of the display tests: a fixed-pitch width table, a log
// capture, and the model's content written as "[rrggbb]text" runs.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "display/textctrl_model.h"
#include "foundation/log.h"
#include "tests/support/log_capture.h"

namespace display_test {

constexpr int char_width = 7;
constexpr int line_height = 10;

// Captures the debug log at level 3 for the life of the object.
struct log_lines {
    ::log_capture file;
    bool saw(const std::string& line) const { return file.saw(line); }
};

// Printable characters are char_width wide, everything else 0.
inline void fixed_pitch(xirr_textctrl_model& m, int visible_lines = 20, int columns = 100) {
    int widths[256] = {0};
    for (int c = 32; c <= 126; ++c)
        widths[c] = char_width;
    m.set_metrics(widths, line_height);
    m.set_client_size(columns * char_width, visible_lines * line_height);
}

// The masters as appended, a "[rrggbb]" mark before each colour change.
inline std::string colored_text(const xirr_textctrl_model& m) {
    std::string out;
    long long last = -1;
    for (const xirr_textctrl_master& r : m.runs()) {
        if (r.length == 0) continue;
        if (r.color != last) {
            char mark[16];
            std::snprintf(mark, sizeof mark, "[%06x]", r.color);
            out += mark;
            last = r.color;
        }
        out.append(r.text, size_t(r.length));
    }
    return out;
}

} // namespace display_test
