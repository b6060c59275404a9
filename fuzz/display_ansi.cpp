// Server bytes through the stream decoder into a real ANSI display (its logic
// and line model, without a window). The first bytes pick the control's size,
// wrap and anchoring and where reads split; afterwards the display is
// rerendered, rewrapped, scrolled, painted with synthetic glyphs, selected,
// and exported. Nothing may crash, and the line structures stay consistent.
#include "display/ansi_display_core.h"
#include "display/color_flash.h"
#include "display/textctrl_model.h"
#include "display/textctrl_painting.h"
#include "fuzz/display_checks.h"
#include "fuzz/fuzz_support.h"
#include "link/stream_decoder.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Takes the decoder's output: server text goes to the display, and of the tagged data only
// "colorflash" is used. display and model are dereferenced without a check, so both must be set
// before the first process call.
struct display_sink : xirr_stream_sink {
    xirr_ansi_display_core* display = nullptr;
    xirr_textctrl_model* model = nullptr;
    xirr_color_flash flash;
    void server_text(const char* text, int length) override {
        display->display_socket_data(text, length);
    }
    void tagged_data(const char* name, const char* data, int length) override {
        if (std::strcmp(name, "colorflash") != 0) return;
        int steps = flash.parse_colorflash(data);
        // Runs at most 64 blending steps per flash, each one written as the model's background. A
        // flash asking for 200 steps gets 64 here, and a refused one (0 steps) gets none.
        for (int i = 0; i < steps && i < 64; ++i)
            model->set_background(flash.blend_flashes(model->resting_background()));
    }
    bool warnings_wanted() const override { return false; }
};

// Opened once onto /dev/null and shared by every run, so the log exports at the end are exercised
// without growing a file.
FILE* sink_file = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    sink_file = std::fopen("/dev/null", "wb");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The three header bytes choose the layout, so a shorter input has nothing to run.
    if (size < 3) return 0;
    static fuzz_glyphs glyphs;
    // 128 % 64 and 128 % 16 are 0, so the high bits used for top and wrap never change columns or
    // rows. For example, data[0] = 0x85 gives 6 columns and top anchoring.
    const int columns = 1 + data[0] % 64;
    const int rows = 1 + data[1] % 16;
    const int split = 1 + data[2] % 97;
    const bool top = data[0] & 0x80;
    const bool wrap = !(data[1] & 0x80);
    data += 3;
    size -= 3;

    xirr_textctrl_model model;
    set_synthetic_metrics(model, columns, rows);
    model.set_top_anchored(top);
    model.set_word_wrap(wrap);
    xirr_ansi_display_core display(model);
    display_sink sink;
    sink.display = &display;
    sink.model = &model;
    xirr_stream_decoder decoder;

    const char* bytes = reinterpret_cast<const char*>(data);
    // The last piece may be shorter: with size 10 and split 4 the pieces are 4, 4 and 2 bytes, so
    // sequences cut across process calls get tested.
    for (size_t at = 0; at < size; at += size_t(split)) {
        size_t n = size - at < size_t(split) ? size - at : size_t(split);
        decoder.process(bytes + at, int(n), sink);
    }
    check_lines(model);

    // Sized at 5 by 12 pixels per cell with 4 bytes per pixel; the stride has no padding.
    std::vector<uint8_t> pixels(size_t(columns * 5) * size_t(rows * 12) * 4);
    pixel_view view{pixels.data(), columns * 5, rows * 12, columns * 5 * 4};
    repaint_internal(model, view, glyphs.set);

    display.lock_scrolling();
    display.page_up();
    display.scroll_up(3);
    display.scroll_to_position(int(size % 7));
    auto& s = model.selection();
    s.anchor_line = 0;
    s.anchor_offset = int(size % 5);
    int line = 0, offset = 0;
    s.translate_xy_to_line_and_offset(columns * 2, rows * 6, &line, &offset);
    s.current_line = line;
    s.current_offset = offset;
    s.normalize();
    s.has_selection = 1;
    std::string copied;
    s.selection_text(&copied);
    std::string url;
    s.select_address_at(line, offset, &url);
    repaint_internal(model, view, glyphs.set);

    // Rerendering and then narrowing the client to 3 pixels per column plus 1 forces a rewrap, and
    // check_lines verifies the line structures again afterwards.
    display.rerender();
    model.set_client_size(columns * 3 + 1, rows * 12);
    check_lines(model);
    display.page_down();
    display.unlock_scrolling();
    repaint_internal(model, view, glyphs.set);

    // Both exports go to the null stream, and then the display is cleared.
    display.write_text_log(sink_file);
    display.write_html_log(sink_file);
    display.clear_display();
    return 0;
}
