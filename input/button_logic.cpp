/*
 * Window-free rules for the button bars: parsing the server's "b"+n and "bf"+n tags and data,
 * fitting and splitting function-key labels with a measure the caller supplies, the direction
 * table with its exit bits, and the pixel layouts of all three bars. The parsers share
 * button_tag_number and cap texts at button_text_limit, and split_fkey_label builds on fit_count.
 */
#include "input/button_logic.h"

#include <cstdio>
#include <cstring>

namespace {

// Larger than any button number, so a long run of digits stays out of range.
constexpr int number_ceiling = 1000000;

bool is_break(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

std::string blanks_for_breaks(const char* text, int count) {
    std::string out(text, static_cast<size_t>(count));
    for (char& c : out)
        if (c == '\t' || c == '\n') c = ' ';
    return out;
}

} // namespace

// *after starts at tag, so callers get a pointer even when the prefix does not match. Example:
// "b12t" with prefix "b" gives 12 with after at 't', while "b" alone gives 0.
int button_tag_number(const char* tag, const char* prefix, const char** after) {
    if (after) *after = tag;
    if (!tag || !prefix) return 0;
    size_t prefix_length = std::strlen(prefix);
    if (std::strncmp(tag, prefix, prefix_length) != 0) return 0;
    const char* p = tag + prefix_length;
    int value = 0;
    while (*p >= '0' && *p <= '9') {
        // Digits are added only while value is below the ceiling, so value*10+9 stays under ten
        // million and the int cannot overflow; longer runs stop at number_ceiling.
        if (value < number_ceiling) value = value * 10 + (*p - '0');
        if (value > number_ceiling) value = number_ceiling;
        ++p;
    }
    if (after) *after = p;
    return value;
}

hint_button_definition parse_hint_button(const char* tag, const char* data) {
    hint_button_definition def;
    const char* after = nullptr;
    def.number = button_tag_number(tag, "b", &after);
    if (def.number < 1 || def.number > hint_button_count) {
        def.result = hint_button_definition::bogus_number;
        return def;
    }
    if (*after == 't') {
        def.result = hint_button_definition::ignored;
        return def;
    }
    if (!data) data = "";
    const char* line_end = std::strchr(data, '\n');
    size_t caption_length = line_end ? static_cast<size_t>(line_end - data) : std::strlen(data);
    const char* rest = line_end ? line_end + 1 : nullptr;
    // A definition needs text after the first newline. Example: "Look\nlook around" gives caption
    // "Look" and command "look around", while "Look" or "Look\n" gives empty; any later newlines
    // stay in the command.
    if (rest && *rest) {
        def.result = hint_button_definition::define;
        def.caption.assign(data,
                           caption_length < button_text_limit ? caption_length : button_text_limit);
        size_t rest_length = std::strlen(rest);
        def.command.assign(rest, rest_length < button_text_limit ? rest_length : button_text_limit);
    } else {
        def.result = hint_button_definition::empty;
    }
    return def;
}

fkey_button_definition parse_fkey_button(const char* tag, const char* data) {
    fkey_button_definition def;
    def.number = button_tag_number(tag, "bf", nullptr);
    // Numbers 9 to 12 are ignored before the range check, so they are never reported as bogus.
    if (def.number >= 9 && def.number <= 12) {
        def.result = fkey_button_definition::ignored;
        return def;
    }
    if (def.number < 1 || def.number > fkey_button_count) {
        def.result = fkey_button_definition::bogus_number;
        return def;
    }
    if (!data) data = "";
    // Leading newlines are skipped, and data made only of newlines, or none at all, resets the
    // button.
    while (*data == '\n')
        ++data;
    if (!*data) {
        def.result = fkey_button_definition::reset;
        return def;
    }
    const char* line_end = std::strchr(data, '\n');
    size_t length = line_end ? static_cast<size_t>(line_end - data) : std::strlen(data);
    def.label.assign(data, length < button_text_limit ? length : button_text_limit);
    def.result = fkey_button_definition::define;
    return def;
}

int fit_count(const char* text, int length, int width, const text_measure& measure) {
    if (!text || length <= 0) return 0;
    // At most 254 characters are tried, and a single character always counts as fitting.
    int limit = length < 254 ? length : 254;
    int best = 1;
    // Widths only grow with the count, so the first count that no longer fits ends it.
    for (int count = 2; count <= limit; ++count) {
        if (measure(text, count) > width - 2) break;
        best = count;
    }
    return best;
}

fkey_label_lines split_fkey_label(const std::string& label, int width,
                                  const text_measure& measure) {
    fkey_label_lines lines;
    const char* text = label.c_str();
    int length = static_cast<int>(label.size());
    if (length == 0) return lines;

    int first_word = 0;
    while (first_word < length && !is_break(text[first_word]))
        ++first_word;

    int k = fit_count(text, length, width, measure);
    int second_start = length;
    // Example: "Disconnect now" with five characters fitting gives k = 5, less than first_word =
    // 10, so the first line is "Disco" and the second starts at "now".
    if (k < first_word) {
        // A first word too long for the button is cut; the second line is the second word on.
        second_start = first_word;
        while (second_start < length && is_break(text[second_start]))
            ++second_start;
    } else if (k < length) {
        // Otherwise the first line is cut back to the last break at or before k, dropping any
        // breaks before it. Example: "Open door" with six fitting characters backs from 6 to the
        // space at 4, giving "Open" and then "door".
        int at = k;
        while (at > 0 && !is_break(text[at]))
            --at;
        while (at > 0 && is_break(text[at - 1]))
            --at;
        k = at;
        second_start = at;
    }
    lines.first = blanks_for_breaks(text, k);

    const char* rest = text + second_start;
    while (*rest && is_break(*rest))
        ++rest;
    int rest_length = static_cast<int>(std::strlen(rest));
    int take = fit_count(rest, rest_length, width, measure);
    // The second line is held to 98 characters and then loses up to three trailing blanks.
    if (take > 98) take = 98;
    lines.second = blanks_for_breaks(rest, take);
    for (int i = 0; i < 3 && !lines.second.empty() && lines.second.back() == ' '; ++i)
        lines.second.pop_back();
    return lines;
}

std::string fkey_button_command(int number) {
    char text[16];
    std::snprintf(text, sizeof text, "f%02d", number);
    return text;
}

const direction_button_entry& direction_button(int index) {
    static const direction_button_entry table[direction_button_count] = {
        {"NW", "nwest", 7}, {"N", "north", 0}, {"NE", "neast", 1},  {"W", "west", 6},
        {"Out", "out", -1}, {"E", "east", 2},  {"SW", "swest", 5},  {"S", "south", 4},
        {"SE", "seast", 3}, {"Up", "up", 8},   {"Down", "down", 9},
    };
    // An out-of-range index falls back to entry 4, Out.
    if (index < 0 || index >= direction_button_count) index = 4;
    return table[index];
}

bool direction_lit(int index, int exits_mask) {
    int bit = direction_button(index).exit_bit;
    if (bit < 0) return true;
    return (exits_mask >> bit) & 1;
}

button_rect direction_button_rect(int index, int x, int y) {
    if (index == 10) return {x, y, 48, 31};     // Down
    if (index == 9) return {x + 49, y, 48, 31}; // Up
    if (index < 0 || index > 8) return {x, y, 0, 0};
    int column = index % 3;
    int row = index / 3;
    // Indices 0..8 form a 3x3 grid of 31-pixel squares on a 33-pixel step below the Up/Down row.
    // Example: index 5 (E) is column 2, row 1, at (x+66, y+66).
    return {x + column * 33, y + 33 + row * 33, 31, 31};
}

void hint_button_positions(const bool shown[hint_button_count], int y,
                           int out_y[hint_button_count]) {
    bool previous_shown = false;
    for (int i = 0; i < hint_button_count; ++i) {
        if (!shown[i]) {
            out_y[i] = -1;
            previous_shown = false;
            continue;
        }
        // Each run of shown buttons starts 16 pixels lower, and hidden buttons take no space.
        // Example from y = 0 with buttons 1, 2 and 4 shown: 16, 49, -1, 98.
        if (!previous_shown) y += 16;
        out_y[i] = y;
        y += 33;
        previous_shown = true;
    }
}

button_rect fkey_button_rect(int index, int x, int y, int height) {
    // Buttons are squares of side height - 5 with 3-pixel gaps. Example: height 30 gives side 25
    // and x offsets 3, 31, 59 and so on.
    int s = height - 5;
    return {x + 3 + index * (s + 3), y + 3, s, s};
}
