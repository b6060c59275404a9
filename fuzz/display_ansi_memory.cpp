// The scrollback's memory per input byte: server bytes through the stream
// decoder into an ANSI display, counted by the display's own accounting
// (render list and line model), never by the process's resident size. Any
// input must stay under a fixed number of bytes held per byte in; a small
// budget, picked by the first bytes, makes the oldest lines go as the input
// grows, and the line structures stay consistent through every drop. Two
// displays share the budget, as the main window and a channel do.
#include "display/ansi_display_core.h"
#include "display/textctrl_model.h"
#include "fuzz/display_checks.h"
#include "link/stream_decoder.h"
#include "tests/support/display_text_sink.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The worst byte: a tab on a control one narrow character wide becomes eight
// one-blank lines (a line record, a chunk and its bytes each); a full reset
// makes 2 x 16 + 1 empty lines for its two bytes. Both stay below this.
constexpr size_t bound_per_byte = 512;
// What an empty display holds: the first block of each text store and the
// first line pages.
constexpr size_t empty_display_bound = 16 * 1024;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const int columns = 1 + data[0] % 64;
    const int rows = 1 + data[1] % 16;
    const int split = 1 + data[2] % 97;
    const bool wrap = !(data[1] & 0x80);
    const bool small_budget = data[2] & 0x80;
    const bool top = data[0] & 0x80;
    data += 3;
    size -= 3;

    xirr_ansi_display_core::set_scrollback_budget(
        small_budget ? 24 * 1024 : xirr_ansi_display_core::default_scrollback_budget);
    xirr_textctrl_model model;
    set_synthetic_metrics(model, columns, rows);
    model.set_word_wrap(wrap);
    model.set_top_anchored(top);
    xirr_ansi_display_core display(model);
    display_text_sink sink;
    sink.display = &display;
    xirr_stream_decoder decoder;
    // A second display (a channel, wrapped the other way) gets every other
    // piece as well: the two share the budget.
    xirr_textctrl_model other_model;
    set_synthetic_metrics(other_model, columns, rows);
    other_model.set_word_wrap(!wrap);
    xirr_ansi_display_core other(other_model);
    display_text_sink other_sink;
    other_sink.display = &other;
    xirr_stream_decoder other_decoder;
    auto held = [&] { return display.bytes_held() + other.bytes_held(); };

    const char* bytes = reinterpret_cast<const char*>(data);
    size_t fed = 0;
    for (size_t at = 0, piece = 0; at < size; at += size_t(split), ++piece) {
        size_t n = size - at < size_t(split) ? size - at : size_t(split);
        decoder.process(bytes + at, int(n), sink);
        fed += n;
        if (piece % 2) {
            other_decoder.process(bytes + at, int(n), other_sink);
            fed += n;
        }
        if (held() > 2 * empty_display_bound + bound_per_byte * fed) {
            std::fprintf(stderr, "%zu bytes held after %zu bytes in\n", held(), fed);
            std::abort();
        }
    }
    check_lines(model);
    check_lines(other_model);
    // What is kept still rerenders and selects.
    display.rerender();
    check_lines(model);
    auto& s = model.selection();
    s.anchor_line = 0;
    s.current_line = model.get_line_count();
    s.current_offset = 1;
    s.normalize();
    s.has_selection = 1;
    std::string copied;
    s.selection_text(&copied);
    if (held() > 2 * empty_display_bound + bound_per_byte * fed) std::abort();
    xirr_ansi_display_core::set_scrollback_budget(
        xirr_ansi_display_core::default_scrollback_budget);
    return 0;
}
