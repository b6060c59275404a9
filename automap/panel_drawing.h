#pragma once
// The automap panel around the view: its size for a view size, and the title
// strip with the frame, drawn over a raw raster. The view itself paints the
// V x V window at (1, 22).
#include "graphics/raster.h"

#include <string>

struct automap_panel_size {
    int width, height;
};
inline automap_panel_size automap_panel_size_for(int view_size) {
    return {view_size + 2, view_size + 23};
}
constexpr int automap_view_left = 1;
constexpr int automap_view_top = 22;

enum class automap_title { not_logged_in, combat, area };

// The frame colour: the theme's colour, or white/black while a flash runs.
xirr_color automap_frame_colour(const xirr_color& theme, bool flashing, int remaining);

// Title strip and frame over a panel of the raster's size. `large_font` may
// be null (no text).
void automap_draw_panel(const pixel_view& v, const glyph_set* large_font, automap_title title,
                        const std::string& area_name, const xirr_color& frame);
