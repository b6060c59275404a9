#pragma once
// Drawing of the group display into a raw pixel view: rows, the follower
// separator, the frame and the gauges in both row modes, both styles and
// inverted. Headless, so the whole picture is testable without a display.
#include "graphics/color.h"
#include "graphics/raster.h"
#include "panels/group_geometry.h"

#include <vector>

struct group_gauge_colors {
    xirr_color fill;
    xirr_color top;
};
extern const group_gauge_colors group_hp_colors;
extern const group_gauge_colors group_mana_colors;
extern const group_gauge_colors group_move_colors;

// One gauge w x h at (x, y). Mode 2 anchors the value at the right; inverted
// colours the missing part from the other end.
void draw_group_gauge(const pixel_view& view, int x, int y, int w, int h, int32_t value,
                      int32_t max, const group_gauge_colors& colors, int mode, bool inverted,
                      group_gauge_style style);

struct group_draw_settings {
    int row_mode = 1;       // 1 side panel, 2 over the text
    int setting = 1;        // group_status_display
    bool inverted = false;  // group_status_inverted_bars
    xirr_color line_colour; // the button theme's colour 1
};

// The whole panel; `glyphs` may be null (then no names are drawn).
void draw_group_display(const pixel_view& view, const glyph_set* glyphs,
                        const std::vector<xirr_group_member>& members, const group_metrics& metrics,
                        const group_draw_settings& settings);
