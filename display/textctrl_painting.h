#pragma once
// Painting the scrollback: the visible lines of a line model, with its
// selection, into a raw pixel view with pre-rendered glyphs. While the find
// bar is open its matches are marked; with a split, the newest lines show
// below a divider under the lines the view names.
#include "display/text_find.h"
#include "graphics/color.h"
#include "graphics/raster.h"

#include <cstdint>
#include <vector>

class xirr_textctrl_model;

// The find bar's matches to mark, in colours of the active colour scheme.
struct xirr_find_marks {
    xirr_text_find* find = nullptr;
    xirr_color match_background, match_foreground;
    xirr_color current_background, current_foreground;
    std::vector<xirr_text_find::row_piece> pieces; // reused between paints
};

// Marks in the colours of a scheme table (24 entries): every match on the
// scheme's normal cyan, the current one on its bold yellow, both in black ink,
// which reads on each of the four schemes whatever colour the text had.
void set_find_mark_colors(xirr_find_marks& marks, const uint32_t* scheme);

// The divider's height in pixels, and its colour.
constexpr int split_divider_height = 3;
extern const xirr_color split_divider_color;

// Clears the view with the model's background and draws the lines the view
// line names, bottom-up or top-down by the model's anchoring. The view shows
// the control's pixels from (origin_x, origin_y) on: a paint can draw one
// strip of the control at a time.
void repaint_internal(const xirr_textctrl_model& model, const pixel_view& view,
                      const glyph_set& glyphs, xirr_find_marks* marks = nullptr, int origin_x = 0,
                      int origin_y = 0);
