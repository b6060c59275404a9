/*
 * Paints a text control's lines into a pixel view. repaint_internal clears the view, takes the
 * model's lock and picks a layout: it draws top-down from the view line when the model is
 * top-anchored, or bottom-up through draw_bottom_up, once or on each side of a split divider.
 * draw_bottom_up fetches the find matches for the rows it will cover into the shared pieces vector
 * and hands each line its slice as row_marks. draw_line then walks the line's chunks byte by byte,
 * with find marks drawn over the selection and the selection over plain text. The origins let one
 * call paint only a strip of the control.
 */
#include "display/textctrl_painting.h"

#include "display/textctrl_model.h"
#include "foundation/log.h"

#include <algorithm>
#include <mutex>

#include "display/color_schemes.h"

const xirr_color split_divider_color(128, 128, 128);

void set_find_mark_colors(xirr_find_marks& marks, const uint32_t* scheme) {
    marks.match_background = xirr_color::from_packed(scheme[scheme_cyan + scheme_normal]);
    marks.current_background = xirr_color::from_packed(scheme[scheme_yellow + scheme_bold]);
    marks.match_foreground = marks.current_foreground = xirr_color(0, 0, 0);
}

namespace {

// Background behind selected characters; a find mark takes precedence over it in draw_line.
const xirr_color selection_background(64, 64, 64);

// The marked pieces of one row: [first, last) of the paint's pieces.
struct row_marks {
    const xirr_text_find::row_piece* first = nullptr;
    const xirr_text_find::row_piece* last = nullptr;
    const xirr_find_marks* colors = nullptr;

    // The piece that covers byte k, or null; k only grows along a row, and
    // the pieces are in order, so each is passed once.
    const xirr_text_find::row_piece* at(long long k) {
        // Pieces ending at or before k are dropped for good, since `to` is exclusive, while a gap
        // keeps the next piece. Example: pieces [2,5) and [8,9): k=5 drops the first and returns
        // null, and k=8 returns the second.
        while (first != last && first->to <= k)
            ++first;
        return first != last && k >= first->from ? first : nullptr;
    }
};

// The line's first character lands at x0 (1 less the view's left edge).
void draw_line(const xirr_textctrl_model& model, const pixel_view& view, const glyph_set& glyphs,
               int index, int x0, int y, row_marks marks) {
    const xirr_textctrl_line* line = model.get_line(index);
    if (!line) return;
    // Which characters of this line are selected: [from, to], both inclusive.
    long long from = 1, to = 0;
    model.selection().selected_range(index, &from, &to);
    const int* widths = model.char_widths();
    const int h = model.line_height();
    int x = x0;
    long long k = 0;
    for (xirr_line_chunks c(line); c && x < view.width; ++c) {
        const xirr_color fg = c->foreground();
        // Unsigned bytes index widths[] from 0 to 255; a byte of 128 or more has no glyph but
        // still advances x by its width.
        const unsigned char* p = reinterpret_cast<const unsigned char*>(c->text);
        for (int i = 0; i < c->length; ++i, ++k) {
            const unsigned char ch = p[i];
            if (x >= view.width) break;
            const pixel_view* glyph = ch < 128 ? glyphs.find(ch) : nullptr;
            const xirr_text_find::row_piece* mark =
                marks.first != marks.last ? marks.at(k) : nullptr;
            // A find mark wins over the selection, so a marked, selected byte is drawn in mark
            // colours only.
            if (mark) {
                const xirr_find_marks& m = *marks.colors;
                const xirr_color& bg = mark->current ? m.current_background : m.match_background;
                const xirr_color& ink = mark->current ? m.current_foreground : m.match_foreground;
                if (widths[ch] > 0)
                    raster_fill_rectangle(view, x, y, x + widths[ch] - 1, y + h - 1, bg);
                if (glyph) raster_draw_glyph_transparent(view, *glyph, x, y, ink);
                x += widths[ch];
                continue;
            }
            // k counts bytes from the start of the line across all chunks, so a `to` of LLONG_MAX
            // selects through the line's end.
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

// Lines bottom-up from `bottom_line`, the last drawn at `y`, while they
// reach below `top` (the region's upper edge); lines below the view are passed.
void draw_bottom_up(const xirr_textctrl_model& model, const pixel_view& view,
                    const glyph_set& glyphs, int bottom_line, int x0, int y, int top,
                    xirr_find_marks* marks) {
    const int h = model.line_height();
    const int last = model.get_line_count();
    // Lines whose top lies at or below the view are skipped arithmetically. Example: h=16, view
    // height 100, y=130: below = 30/16+1 = 2, so two lines are dropped and y becomes 98.
    if (y >= view.height) {
        const int below = (y - view.height) / h + 1;
        bottom_line -= below;
        y -= below * h;
    }
    // Counts the rows from y up to top, so the matches fetched cover only lines that can show;
    // y=98, top=0 and h=16 give 7.
    const int rows = (y - top) / h + 1;
    if (marks && marks->find)
        marks->find->visible_matches(bottom_line - rows, bottom_line, marks->pieces);
    // A line is drawn while its bottom row, y+h-1, is at or below top, so a partly covered top
    // line is still drawn.
    for (int i = bottom_line; y > top - h && i >= 0; y -= h, --i) {
        // Indexes past the line count still use up a row, leaving it blank.
        if (i > last) continue;
        row_marks row;
        if (marks && marks->find) {
            auto& pieces = marks->pieces;
            // lower_bound needs the pieces sorted by row; together with the loop below it yields
            // the pieces of row i.
            auto begin = std::lower_bound(
                pieces.begin(), pieces.end(), i,
                [](const xirr_text_find::row_piece& p, int r) { return p.row < r; });
            auto end = begin;
            while (end != pieces.end() && end->row == i)
                ++end;
            row = {pieces.data() + (begin - pieces.begin()), pieces.data() + (end - pieces.begin()),
                   marks};
        }
        // Without find marks, row stays empty and draw_line skips its mark lookup.
        draw_line(model, view, glyphs, i, x0, y, row);
    }
}

} // namespace

void repaint_internal(const xirr_textctrl_model& model, const pixel_view& view,
                      const glyph_set& glyphs, xirr_find_marks* marks, int origin_x, int origin_y) {
    // The view is cleared before the height check, so a bad font height leaves it blank.
    raster_clear(view, model.background());
    const int h = model.line_height();
    if (h <= 0) {
        XIRR_LOG(1, "Error in xirr_textctrl::repaint_internal(), font height %d.\n", h);
        return;
    }
    // Control rows less origin_y are view rows.
    const int height = model.client_height();
    // One pixel of left margin, shifted by the strip's horizontal origin.
    const int x0 = 1 - origin_x;
    // From here on, the line count, the view line and the lines themselves are read under the
    // model's lock.
    std::lock_guard<std::recursive_mutex> guard(model.lock());
    const int last = model.get_line_count();
    const int view_line = model.view_line();
    if (model.is_top_anchored()) {
        // Top-anchored text is drawn down from the view line (no lower than 0) and gets no find
        // marks.
        for (int y = 0, i = std::max(view_line, 0); y < height && i <= last; y += h, ++i) {
            if (y - origin_y >= view.height) break;
            // Rows wholly above the strip are passed. With h=16 and origin_y=32, the row at y=16
            // ends at strip row -1 and is skipped.
            if (y - origin_y + h > 0)
                draw_line(model, view, glyphs, i, x0, y - origin_y, row_marks{});
        }
        return;
    }
    const int split = model.split_height();
    if (split <= 0) {
        // The view line's row spans height-h-1 to height-2; for height 480 and h 16 that is rows
        // 463 to 478.
        draw_bottom_up(model, view, glyphs, view_line, x0, height - h - 1 - origin_y, 0, marks);
        return;
    }
    // The newest lines below the divider, then the lines the view names above
    // it, each part clipped to its own rows.
    const int upper = std::max(height - split, 0);
    // Example: height 480, split 200: upper=280, the divider covers rows 280 to 282, and
    // below=283.
    const int below = std::min(upper + split_divider_height, height);
    const int lower_top = std::max(below - origin_y, 0);
    pixel_view lower = view;
    // The lower part starts under the divider, in strip coordinates. With origin_y 0 and view
    // height 480, lower_top is 283 and lower.height is 197, and the newest line's y becomes
    // 480-16-1-283 = 180 inside that part.
    lower.data = view.row(std::min(lower_top, view.height));
    lower.height = std::min(height - origin_y, view.height) - lower_top;
    if (lower.height > 0)
        draw_bottom_up(model, lower, glyphs, last, x0, height - h - 1 - (lower_top + origin_y), 0,
                       marks);
    raster_fill_rectangle(view, 0, upper - origin_y, view.width - 1, below - 1 - origin_y,
                          split_divider_color);
    pixel_view above = view;
    // The upper part keeps the strip's start and stops at the divider; each part refills the same
    // pieces vector for its own rows.
    above.height = std::min(upper - origin_y, view.height);
    if (above.height > 0)
        draw_bottom_up(model, above, glyphs, view_line, x0, upper - h - 1 - origin_y, 0, marks);
}
