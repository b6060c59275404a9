/*
 * Paints the panel around the automap view: a black title strip with its text, the outer frame and
 * a rule under the title, in a frame colour that flips between white and black during a flash.
 */
#include "automap/panel_drawing.h"

namespace {
const xirr_color black(0, 0, 0);
const xirr_color white(255, 255, 255);
} // namespace

xirr_color automap_frame_colour(const xirr_color& theme, bool flashing, int remaining) {
    if (!flashing) return theme;
    // Odd counts show white and even ones black, so the colour changes each time remaining changes
    // by one.
    return (remaining & 1) ? white : black;
}

void automap_draw_panel(const pixel_view& v, const glyph_set* font, automap_title title,
                        const std::string& area_name, const xirr_color& frame) {
    const int w = v.width, h = v.height;
    raster_fill_rectangle(v, 1, 1, w - 2, 20, black);
    if (font) {
        // "Combat!" sets the measure for every title, so the text does not
        // jump between the states.
        int tw = 0, th = 0;
        glyph_text_extent(*font, "Combat!", -1, &tw, &th);
        // Centred vertically in the 20-pixel strip; the horizontal start is never under 5, while
        // an area name is left-aligned at 4 instead.
        const int ty = (20 - th) / 2 + 1;
        int tx = w / 2 - tw / 2;
        if (tx < 5) tx = 5;
        switch (title) {
        case automap_title::not_logged_in:
            raster_draw_text_transparent(v, *font, "  Map  ", tx, ty, white);
            break;
        case automap_title::combat:
            raster_draw_text_transparent(v, *font, "Combat!", tx, ty, xirr_color(255, 128, 128));
            break;
        case automap_title::area:
            raster_draw_text_transparent(v, *font, area_name.c_str(), 4, ty, white);
            break;
        }
    }
    raster_draw_line(v, 0, 0, w - 1, 0, frame);
    raster_draw_line(v, 0, 0, 0, h - 1, frame);
    raster_draw_line(v, 0, h - 1, w - 1, h - 1, frame);
    raster_draw_line(v, w - 1, 0, w - 1, h - 1, frame);
    // This rule separates the title strip from the view, which starts at row 22.
    raster_draw_line(v, 0, 21, w - 1, 21, frame);
    raster_set_pixel(v, 0, 0, 0, 0, 0);
    raster_set_pixel(v, w - 1, 0, 0, 0, 0);
    raster_set_pixel(v, 0, h - 1, 0, 0, 0);
    raster_set_pixel(v, w - 1, h - 1, 0, 0, 0);
}
