#pragma once
// The button bars' logic without windows: the server's "b"+n and "bf"+n button
// definitions, the function-key label split, the direction table with its exit
// bits, and the three layouts. Every parser takes any bytes.
#include <functional>
#include <string>

constexpr int hint_button_count = 12;
constexpr int fkey_button_count = 8;
constexpr int direction_button_count = 11;
constexpr int button_text_limit = 400;

// The decimal number after `prefix` in a tag name: digits only, saturating at a
// value above every button number; 0 when no digit follows. `after` receives the
// position just past the digits (or nullptr).
int button_tag_number(const char* tag, const char* prefix, const char** after);

// A hint button definition ("b" + n).
struct hint_button_definition {
    enum outcome { bogus_number, ignored, define, empty } result = ignored;
    int number = 0;
    std::string caption; // at most 400 characters
    std::string command; // at most 400 characters; empty for `empty`
};
hint_button_definition parse_hint_button(const char* tag, const char* data);

// A function-key button definition ("bf" + n).
struct fkey_button_definition {
    enum outcome { bogus_number, ignored, define, reset } result = ignored;
    int number = 0;
    std::string label; // the first line, at most 400 characters
};
fkey_button_definition parse_fkey_button(const char* tag, const char* data);

// The width in pixels of the first `count` characters of `text`.
using text_measure = std::function<int(const char* text, int count)>;

// The largest count of leading characters, 1..254 and at most the text's length,
// whose width is at most width - 2; at least 1 (0 only for an empty text).
int fit_count(const char* text, int length, int width, const text_measure& measure);

struct fkey_label_lines {
    std::string first;
    std::string second;
};
fkey_label_lines split_fkey_label(const std::string& label, int width, const text_measure& measure);

// "f01".."f08".
std::string fkey_button_command(int number);

// Direction buttons in creation order.
struct direction_button_entry {
    const char* caption;
    const char* command;
    int exit_bit; // -1: not in the exits mask (Out)
};
const direction_button_entry& direction_button(int index);
// Whether the button at `index` is lit for the exits mask (Out always is).
bool direction_lit(int index, int exits_mask);

struct button_rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Direction buttons from the container's origin, by creation index.
button_rect direction_button_rect(int index, int x, int y);

// Hint buttons: y of each shown button (index 0..11 for buttons 1..12); hidden
// buttons get -1.
void hint_button_positions(const bool shown[hint_button_count], int y,
                           int out_y[hint_button_count]);

// Function-key button i (0..7) in a bar at (x, y) of height h.
button_rect fkey_button_rect(int index, int x, int y, int height);
inline int fkey_bar_preferred_width(int height) {
    return 8 * height - 10;
}
