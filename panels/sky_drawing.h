#pragma once
// Drawing of the status bar and of the sky bar into raw pixel views. Headless,
// so both pictures are testable without a display.
#include "graphics/raster.h"
#include "panels/sky_geometry.h"
#include "panels/status_bar_values.h"

#include <vector>

// The whole sky for a W x H view (the sky bar has no border).
void draw_sky(const pixel_view& view, const sky_state& sky, const std::vector<sky_star>& stars);

// The pictures the status bar shows; a view that is not valid is not drawn.
struct status_bar_pictures {
    pixel_view scroll_lock;
    pixel_view indicator[indicator_count];
};

// The status bar without its edges: clear, ping, time, the scroll-lock picture
// while the main display is scrolled back, the indicators. `glyphs` may be
// null (then no text is drawn).
void draw_status_bar(const pixel_view& view, const glyph_set* glyphs,
                     const xirr_status_bar_values& values, const status_bar_layout& layout,
                     bool main_live, const status_bar_pictures& pictures);
