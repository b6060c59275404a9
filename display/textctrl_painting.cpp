#include "display/textctrl_painting.h"

#include "display/textctrl_model.h"
#include "foundation/log.h"

#include <algorithm>
#include <mutex>

namespace {

const xirr_color selection_background(64, 64, 64);

void draw_line(const xirr_textctrl_model& model, const pixel_view& view, const glyph_set& glyphs,
               int index, int y) {
    const xirr_textctrl_line* line = model.get_line(index);
    if (!line) return;
    // Which characters of this line are selected: [from, to], both inclusive.
    long long from = 1, to = 0;
    model.selection().selected_range(index, &from, &to);
    const int* widths = model.char_widths();
    const int h = model.line_height();
    int x = 1;
    long long k = 0;
    for (const xirr_textctrl_chunk* c = line->first(); c && x < view.width; c = c->next) {
        const xirr_color fg = c->foreground();
        const unsigned char* p = reinterpret_cast<const unsigned char*>(c->text);
        for (int i = 0; i < c->length; ++i, ++k) {
            const unsigned char ch = p[i];
            if (x >= view.width) break;
            const pixel_view* glyph = ch < 128 ? glyphs.find(ch) : nullptr;
            bool selected = k >= from && k <= to;
            if (glyph) {
                if (selected)
                    raster_draw_glyph(view, *glyph, x, y, fg, selection_background);
                else
                    raster_draw_glyph_transparent(view, *glyph, x, y, fg);
            } else if (selected && widths[ch] > 0) {
                raster_fill_rectangle(view, x, y, x + widths[ch] - 1, y + h - 1,
                                      selection_background);
            }
            x += widths[ch];
        }
    }
}

} // namespace

void repaint_internal(const xirr_textctrl_model& model, const pixel_view& view,
                      const glyph_set& glyphs) {
    raster_clear(view, model.background());
    const int h = model.line_height();
    if (h <= 0) {
        XIRR_LOG(1, "Error in xirr_textctrl::repaint_internal(), font height %d.\n", h);
        return;
    }
    const int height = model.client_height();
    std::lock_guard<std::recursive_mutex> guard(model.lock());
    const int last = model.get_line_count();
    const int view_line = model.view_line();
    if (model.is_top_anchored()) {
        for (int y = 0, i = std::max(view_line, 0); y < height && i <= last; y += h, ++i)
            draw_line(model, view, glyphs, i, y);
    } else {
        for (int y = height - h - 1, i = view_line; y > -h && i >= 0; y -= h, --i)
            if (i <= last) draw_line(model, view, glyphs, i, y);
    }
}
