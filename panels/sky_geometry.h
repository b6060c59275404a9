#pragma once
// Geometry and colour maths of the status bar and its sky: the text slots and
// the sky bar's place, the mouse handler's decision, the 200 stars, the
// daylight curve, the sunrise and sunset glows and the drifting sun and moon.
// Headless; text is measured with the glyphs of the large button font (a null
// glyph set measures every text as 0 x 0).
#include "foundation/random.h"
#include "graphics/color.h"
#include "graphics/raster.h"
#include "panels/status_bar_values.h"

#include <cstdint>
#include <vector>

// ---- status bar ----

constexpr int status_bar_lock_width = 21; // the scroll-lock picture
constexpr int status_bar_sky_x = 100;     // the sky bar's left edge
constexpr int status_bar_min_sky_width = 21;

struct status_bar_layout {
    int usable_width = 0; // W
    int text_y = 0;
    int ping_x = 0, ping_right = 0;
    int time_x = 0, time_right = 0;
    int lock_x = 0;
    // The sky bar's rectangle inside the status bar.
    int sky_x = status_bar_sky_x, sky_y = 1, sky_width = 0, sky_height = 0;
};

// The layout for a W x H client area from the measured texts: "00000 ms"
// (ping_width x ping_height) and "00:00 pm" (time_width).
status_bar_layout compute_status_bar_layout(int width, int height, int ping_width, int ping_height,
                                            int time_width);
// The same, measuring the texts with the glyphs.
status_bar_layout status_bar_layout_for(int width, int height, const glyph_set* glyphs);

// Left edge of indicator picture i.
inline int indicator_x(int i) {
    return 2 + 18 * i;
}

// What one mouse event over the status bar does: unlock the main display, or
// set the tooltip (null: remove it).
struct status_bar_mouse {
    bool unlock = false;
    const char* tooltip = nullptr;
};
status_bar_mouse status_bar_mouse_at(const status_bar_layout& layout,
                                     const int indicator[indicator_count], bool main_live,
                                     bool left_down, int x);

// The ping text "%5d ms".
std::string ping_text(int32_t average);

// ---- sky ----

constexpr int sky_star_count = 200;

struct sky_star {
    float fx = 0, fy = 0; // [0, 1)
    int red = 0, green = 0, blue = 0;
};

// The 200 stars, drawn from the generator in a fixed order per star.
std::vector<sky_star> make_sky_stars(xirr_random& generator);

// overcast or not outdoors
inline bool sky_dim(const sky_state& s) {
    return s.overcast || !s.outdoors;
}
inline int sky_top(bool dim) {
    return dim ? 208 : 255;
}
// Daylight 0..top for a minute of the day.
int sky_daylight(int minute, bool dim);
// The sky colour (d/3, 2d/3, d).
xirr_color sky_colour(int daylight);
// Glow strength l (0..255) for the sunrise (330 <= m < 480) and the sunset
// (1050 <= m < 1230); false outside those minutes.
bool sunrise_glow(int minute, int* l);
bool sunset_glow(int minute, int* l);
// G = (max(l, S.r), max(l/2, S.g), max(l/3, S.b)).
xirr_color glow_colour(int l, const xirr_color& sky);

// Horizontal positions on the band two widths wide. They are kept wide so a
// minute far outside the day cannot overflow; values off the bar are simply
// not drawn.
int64_t sky_drift(int width, int minute); // 2W·m / 1440
int64_t sky_wrap(int64_t v, int width);   // v > 2W: v − 2W (once)
int64_t sun_x(int width, int minute);
int64_t moon_x(int width, int minute);
int64_t star_x(int width, int minute, float fx);
int star_y(int height, float fy);
// A star's colour at brightness b, raised to the sky colour.
xirr_color star_colour(const sky_star& star, int brightness, int top, const xirr_color& sky);
// Brightness top − d, halved when dim.
int star_brightness(int daylight, bool dim);
