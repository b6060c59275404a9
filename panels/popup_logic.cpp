/*
 * Parses a server's "window_create" payload and does the pure arithmetic behind popup windows:
 * turning a size in characters into pixels, pulling an opened window back from the display's
 * edges, and placing the button row. take_line feeds parse_window_create one line at a time from a
 * moving cursor. The payload only succeeds once name, title, size and command each end in a line
 * feed. None of these functions keep state, so they can be called in any order.
 */
#include "panels/popup_logic.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/text.h"

namespace {

// One line of the payload: up to its line feed, cut at 5999 characters.
// False when the payload ends before a line feed.
bool take_line(const char*& at, const char* end, std::string* line) {
    // The line is assigned even when no line feed follows, so a final options line without one
    // still reaches the caller.
    const char* start = at;
    while (at < end && *at != '\n')
        ++at;
    // The cut keeps one character under bounded_text::capacity; the cursor still runs to the line
    // feed, so the next line starts at the right place.
    line->assign(start, std::min<size_t>(at - start, bounded_text::capacity - 1));
    if (at == end) return false;
    ++at;
    return true;
}

} // namespace

window_create_error parse_window_create(const char* data, int length, window_create_payload* out) {
    window_create_payload p;
    const char* at = data ? data : "";
    // A null pointer or a length of zero or less gives an empty range, so the first take_line
    // fails and the result is no_name.
    const char* end = at + (data && length > 0 ? length : 0);
    std::string size, options;
    if (!take_line(at, end, &p.name)) return window_create_error::no_name;
    if (!take_line(at, end, &p.title)) return window_create_error::no_title;
    if (!take_line(at, end, &size)) return window_create_error::no_size;
    if (!take_line(at, end, &p.command)) return window_create_error::no_command;
    // The options line's result is ignored: it may be empty, missing or unterminated. For example,
    // "a\nb\n80 24\ncmd\n" parses with no options.
    take_line(at, end, &options);
    // The empty-name check comes after all lines are read, so a missing line is reported ahead of
    // an empty name.
    if (p.name.empty()) return window_create_error::empty_name;
    p.command.resize(std::min<size_t>(p.command.size(), popup_command_max));
    parse_int(size.c_str(), &p.width_chars);
    // The height comes from the argument that next_arg finds after the width; with no second value
    // it stays 0.
    if (const char* second = next_arg(size.c_str())) parse_int(second, &p.height_chars);
    // Each word of the options line is tested against the three flags in turn; words that match
    // none are ignored.
    for (const char* word = options.c_str(); word && *word; word = next_arg(word)) {
        while (*word == ' ')
            ++word;
        if (match_word(word, "noscroll")) p.noscroll = true;
        if (match_word(word, "nowrap")) p.nowrap = true;
        if (match_word(word, "menuonly")) p.menuonly = true;
    }
    // The caller's payload is written only on success, and out may be null to just validate.
    if (out) *out = p;
    return window_create_error::none;
}

const char* window_create_error_message(window_create_error error) {
    switch (error) {
    case window_create_error::no_name:
        return "Error in xirr_popup_manager::create_window(), no name.\n";
    case window_create_error::no_title:
        return "Error in xirr_popup_manager::create_window(), no title.\n";
    case window_create_error::no_size:
        return "Error in xirr_popup_manager::create_window(), no size.\n";
    case window_create_error::no_command:
        return "Error in xirr_popup_manager::create_window(), no command.\n";
    case window_create_error::empty_name:
        return "Error in xirr_popup_manager::create_window(), empty name.\n";
    case window_create_error::none:
        break;
    }
    return "";
}

popup_size popup_client_size(int width_chars, int height_chars, int char_width, int line_height) {
    // A hostile size may not make a window larger than any screen; the
    // display size clamps it again when it opens.
    const int most = 100000;
    // Each count is clamped to 1..100000 before multiplying in long. Example: 80 × 24 characters
    // in an 8 × 16 font give 640 wide and 24 × 16 + 8 = 392 high.
    long w = (long)char_width * std::clamp(width_chars, 1, most);
    long h = (long)std::clamp(height_chars, 1, most) * line_height + line_height / 2;
    return {(int)std::min(w, (long)most), (int)std::min(h, (long)most)};
}

popup_position popup_keep_on_display(int x, int y, int width, int display_width,
                                     int display_height) {
    popup_position p{x, y, false, false};
    // The window may hang about half its width off either side. For example, width 400 on a 1024
    // display keeps x from -199 to 823; x = 900 comes back to 48.
    if (x < 1 - width / 2 || x >= display_width - width / 2) {
        p.x = 48;
        p.x_reset = true;
    }
    // y must be at least 0 and more than 20 pixels above the bottom; on a 768-high display, y =
    // 748 resets.
    if (y < 0 || y >= display_height - 20) {
        p.y = 48;
        p.y_reset = true;
    }
    return p;
}

std::vector<popup_rect> popup_row_layout(int x, int y, int height, int buttons) {
    std::vector<popup_rect> row;
    // Buttons are square, 7 pixels shorter than the row, and at least 1. With height 27 they are
    // 20 pixels at x+4, x+28, x+52, each 4 below y.
    int side = std::max(height - 7, 1);
    for (int i = 0, a = x + 4; i < buttons; ++i, a += side + 4)
        row.push_back({a, y + 4, side, side});
    return row;
}
