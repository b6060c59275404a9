// Button definitions from the server ("b"+n and "bf"+n tags): the input is a tag
// name, a NUL, then the data. The records stay within their bounds and the label
// split never yields a line break or more than 254 and 98 characters.
#include "input/button_bars.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int mono(const char*, int count) {
    return 6 * count;
}

void check_line(const std::string& line, size_t limit) {
    if (line.size() > limit) std::abort();
    for (char c : line)
        if (c == '\n' || c == '\t') std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string in(reinterpret_cast<const char*>(data), size);
    size_t split = in.find('\0');
    std::string tag = in.substr(0, split);
    std::string body = split == std::string::npos ? std::string() : in.substr(split + 1);

    xirr_hint_bar_model hints;
    hints.setup_button(tag.c_str(), body.c_str());
    for (int i = 0; i < hint_button_count; ++i) {
        if (hints.button(i).caption.size() > button_text_limit) std::abort();
        if (hints.button(i).command.size() > button_text_limit) std::abort();
    }

    xirr_fkey_bar_model keys;
    int changed = keys.setup_button(tag.c_str(), body.c_str());
    if (changed < 0 || changed > fkey_button_count) std::abort();
    for (int i = 0; i < fkey_button_count; ++i) {
        const std::string& label = keys.button(i).label;
        if (label.size() > button_text_limit) std::abort();
        int width = size ? data[0] : 40;
        fkey_label_lines lines = split_fkey_label(label, width, mono);
        check_line(lines.first, 254);
        check_line(lines.second, 98);
    }
    return 0;
}
