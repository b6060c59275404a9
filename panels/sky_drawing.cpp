/*
 * Paints the sky strip and the status bar into a pixel view. The sky is black with grey edges when
 * hidden. Otherwise it takes a daylight colour for the current minute, adds optional sunrise and
 * sunset gradients, then stars, sun and moon discs, and finally white edges. The status bar draws
 * ping and time text when glyphs are given, plus the scroll-lock and indicator pictures. Both
 * functions return at once for an invalid view.
 */
#include "panels/sky_drawing.h"

#include <climits>

namespace {

const xirr_color black(0, 0, 0);
const xirr_color white(255, 255, 255);

// A disc whose centre lies far off the raster is skipped before the primitive
// sees it, so a hostile minute cannot push its span arithmetic past int.
void sky_disc(const pixel_view& view, int64_t cx, int cy, int r, const xirr_color& c) {
    // Example: r = 10 on a 200-wide view draws only for cx from -11 to 211. The int cast happens
    // after this check.
    if (cx < -int64_t(r) - 1 || cx > int64_t(view.width) + r + 1) return;
    raster_fill_circle(view, int(cx), cy, r, c);
}

} // namespace

void draw_sky(const pixel_view& view, const sky_state& sky, const std::vector<sky_star>& stars) {
    if (!view.valid()) return;
    const int W = view.width, H = view.height;
    const int m = sky.current_minute;
    if (!sky.sky_visible) {
        raster_clear(view, black);
        const xirr_color edge(160, 160, 160);
        raster_draw_line(view, 0, 0, 0, H, edge);
        raster_draw_line(view, W - 1, 0, W - 1, H, edge);
        return;
    }
    const bool dim = sky_dim(sky);
    const int top = sky_top(dim);
    const int d = sky_daylight(m, dim);
    const xirr_color S = sky_colour(d);
    raster_clear(view, S);

    int l = 0;
    if (sunrise_glow(m, &l))
        raster_x_gradient_rectangle(view, 0, 0, W / 8, H, glow_colour(l, S), S);
    if (sunset_glow(m, &l))
        raster_x_gradient_rectangle(view, W - W / 8, 0, W - 1, H, S, glow_colour(l, S));

    const int b = star_brightness(d, dim);
    for (const sky_star& star : stars) {
        const int64_t x = star_x(W, m, star.fx);
        // Stars whose column falls outside the view are skipped, and the cast to int follows this
        // check.
        if (x >= W || x < 0) continue;
        const xirr_color c = star_colour(star, b, top, S);
        raster_set_pixel(view, int(x), star_y(H, star.fy), c.r, c.g, c.b);
    }

    // The disc radius follows the height. With H = 40, R = 9 around row 20; the inner disc of R-1
    // leaves a 1-pixel rim, and the moon is drawn over the sun where they overlap.
    const int R = H / 5 + 1, cy = H / 2;
    const int64_t sx = sun_x(W, m), mx = moon_x(W, m);
    sky_disc(view, sx, cy, R, dim ? xirr_color(208, 208, 208) : xirr_color(255, 255, 0));
    sky_disc(view, sx, cy, R - 1, dim ? xirr_color(224, 224, 224) : white);
    sky_disc(view, mx, cy, R, dim ? xirr_color(128, 128, 128) : xirr_color(192, 192, 192));
    sky_disc(view, mx, cy, R - 1, dim ? xirr_color(192, 192, 192) : white);

    // The edges are drawn last, over any disc that reaches them.
    raster_draw_line(view, 0, 0, 0, H, white);
    raster_draw_line(view, W - 1, 0, W - 1, H, white);
}

void draw_status_bar(const pixel_view& view, const glyph_set* glyphs,
                     const xirr_status_bar_values& values, const status_bar_layout& layout,
                     bool main_live, const status_bar_pictures& pictures) {
    if (!view.valid()) return;
    raster_clear(view, black);
    if (glyphs) {
        // Ping text appears only once a sample has arrived.
        if (values.sample_count > 0)
            raster_draw_text_transparent(view, *glyphs, ping_text(values.ping_average).c_str(),
                                         layout.ping_x, layout.text_y, xirr_color(0, 255, 0));
        int tw = 0, th = 0;
        glyph_text_extent(*glyphs, values.time_text.c_str(), -1, &tw, &th);
        // The time is right-aligned. For example, time_right 300 and a 40-pixel text width start
        // it at 260.
        raster_draw_text_transparent(view, *glyphs, values.time_text.c_str(),
                                     layout.time_right - tw, layout.text_y, values.time_color);
    }
    // The scroll-lock picture shows only while the main display is not live, and pictures are
    // drawn even without glyphs.
    if (!main_live && pictures.scroll_lock.valid())
        raster_blit_nuke_alpha(view, pictures.scroll_lock, layout.lock_x, 0);
    // An indicator appears only for a value of exactly 1 with a valid picture.
    for (int i = 0; i < indicator_count; ++i)
        if (values.indicator[i] == 1 && pictures.indicator[i].valid())
            raster_blit_nuke_alpha(view, pictures.indicator[i], indicator_x(i), 2);
}
