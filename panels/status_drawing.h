#pragma once
// Drawing of the main status display into a raw pixel view, with the primitives
// every panel uses. Headless, so the whole picture is testable without a display.
#include "graphics/color.h"
#include "graphics/raster.h"
#include "panels/status_geometry.h"
#include "panels/status_values.h"

// Edge mask bits of the status panels.
enum status_edge : int {
    edge_top = 1,
    edge_right = 2,
    edge_bottom = 4,
    edge_left = 8,
    edge_all = edge_top | edge_right | edge_bottom | edge_left,
};

// The edges of a status panel over its full client size. While a flash runs the
// top edge is added and every edge takes the flash phase colour (white on odd
// remaining steps, black on even). Nothing when the mask is 0.
void draw_panel_edges(const pixel_view& view, int edge_mask, bool flash_running,
                      int flash_remaining);

struct status_gauge_colors {
    xirr_color bright; // fill
    xirr_color dark;   // fill edges
};
extern const status_gauge_colors hp_gauge_colors;
extern const status_gauge_colors mana_gauge_colors;
extern const status_gauge_colors move_gauge_colors;
extern const status_gauge_colors enemy_gauge_colors;

void draw_gauge(const pixel_view& view, int x0, int y0, int w, int h, int fill,
                const status_gauge_colors& colors);
void draw_gauge_frame(const pixel_view& view, int x0, int y0, int w, int h);

// Everything after the clear and the edges: texts, gauges, marks and the
// experience stack. `glyphs` may be null (then no text is drawn).
void draw_status_contents(const pixel_view& view, const glyph_set* glyphs,
                          const xirr_status_values& values, const status_show_flags& flags,
                          const status_layout& layout);
