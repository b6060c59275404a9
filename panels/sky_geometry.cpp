/*
 * Lays out the status bar from right to left, decides what a mouse event over it does, and
 * supplies the sky bar's maths: star generation, the daylight curve, the dawn and dusk glows, and
 * the drift of sun, moon and stars. The layout puts the scroll-lock slot at the right edge, then
 * the ping text, then the time text, 10 pixels apart, and gives what is left between x 100 and the
 * time text to the sky. Sky positions lie on a band two widths wide that drifts one full band per
 * 1440-minute day.
 */
#include "panels/sky_geometry.h"

#include <algorithm>
#include <cstdio>

// Example: width 400 with ping and time both 60 wide gives lock_x 379, ping 309..369, time
// 239..299 and a sky 129 wide. With width 200, r is 29, so s = 21 − (29 − 100) = 92 and everything
// from the time text rightwards moves 92 pixels, up to lock_x 271 and usable_width 292.
status_bar_layout compute_status_bar_layout(int width, int height, int ping_width, int ping_height,
                                            int time_width) {
    status_bar_layout l;
    l.usable_width = width;
    l.lock_x = width - status_bar_lock_width;
    // Only the ping height centres the text row, and the time text shares that row.
    l.text_y = (height - ping_height) / 2;
    l.ping_right = l.lock_x - 10;
    l.ping_x = l.ping_right - ping_width;
    l.time_right = l.ping_x - 10;
    l.time_x = l.time_right - time_width;
    int r = l.time_x - 10;
    if (r - status_bar_sky_x < status_bar_min_sky_width) {
        // Too narrow: the sky keeps its minimum and the texts move right,
        // past the window edge if need be.
        const int s = status_bar_min_sky_width - (r - status_bar_sky_x);
        r = status_bar_sky_x + status_bar_min_sky_width;
        l.time_right += s;
        l.time_x += s;
        l.ping_right += s;
        l.ping_x += s;
        l.usable_width += s;
        l.lock_x += s;
    }
    l.sky_x = status_bar_sky_x;
    l.sky_y = 1;
    l.sky_width = r - status_bar_sky_x;
    // sky_y 1 and height − 2 leave one pixel above and below the sky.
    l.sky_height = height - 2;
    return l;
}

status_bar_layout status_bar_layout_for(int width, int height, const glyph_set* glyphs) {
    // With no glyphs every width stays 0, so the slots shrink to their 10-pixel gaps.
    int ping_w = 0, ping_h = 0, time_w = 0, time_h = 0;
    if (glyphs) {
        // The template matches the "%5d ms" ping text, so a ping of up to five digits fits the
        // slot.
        glyph_text_extent(*glyphs, "00000 ms", -1, &ping_w, &ping_h);
        glyph_text_extent(*glyphs, "00:00 pm", -1, &time_w, &time_h);
    }
    return compute_status_bar_layout(width, height, ping_w, ping_h, time_w);
}

status_bar_mouse status_bar_mouse_at(const status_bar_layout& l,
                                     const int indicator[indicator_count], bool main_live,
                                     bool left_down, int x) {
    status_bar_mouse m;
    // Unlocking needs the main display to be scrolled back, the left button pressed and x inside
    // the lock slot, bounds included; it is checked before the indicators.
    if (!main_live && left_down && l.lock_x <= x && x <= l.usable_width) {
        m.unlock = true;
        return m;
    }
    for (int i = 0; i < indicator_count; ++i) {
        // Each slot spans 18 pixels with both ends included (i = 0: 2..19, i = 1: 20..37). A hit
        // returns even when the flag is off, and the tooltip then stays null, which removes it.
        if (indicator_x(i) <= x && x <= indicator_x(i) + 17) {
            if (indicator[i] == 1) m.tooltip = indicator_tooltip(i);
            return m;
        }
    }
    if (l.ping_x <= x && x <= l.ping_right)
        m.tooltip = "This is the round trip server ping time.\nValues above 500 ms indicate "
                    "network lag.";
    else if (l.time_x <= x && x <= l.time_right)
        m.tooltip = "This is the in-game time of day.";
    else if (main_live || x < l.lock_x || x > l.usable_width)
        m.tooltip = nullptr;
    else
        m.tooltip = "Scrolling is locked (click to unlock).";
    return m;
}

std::string ping_text(int32_t average) {
    char text[32];
    // Larger values only widen the text; 32 bytes hold any int32 with the suffix.
    std::snprintf(text, sizeof text, "%5d ms", average);
    return text;
}

namespace {

float float_draw(xirr_random& g) {
    // Halving the draw and dividing by 2^31 scales it to the unit interval.
    return static_cast<float>(g.draw() >> 1) / 2147483648.0f;
}

} // namespace

std::vector<sky_star> make_sky_stars(xirr_random& g) {
    std::vector<sky_star> stars(sky_star_count);
    for (sky_star& s : stars) {
        s.fx = float_draw(g);
        s.fy = float_draw(g);
        const int c = 192 + g.uniform(64);
        const uint32_t d = g.draw();
        // A draw whose two low bits are not both zero makes a bluish star; otherwise the star is
        // reddish.
        if (d & 3) {
            s.blue = c;
            // Each following channel is three quarters of the one before plus a quarter of a
            // random part of it. Example: c 200 and a draw of 100 give green (600 + 100) >> 2 =
            // 175.
            s.green = (3 * c + g.uniform(c)) >> 2;
            s.red = (3 * s.green + g.uniform(s.green)) >> 2;
        } else {
            s.red = c;
            s.green = (3 * g.uniform(c) + c) >> 2;
            s.blue = (3 * g.uniform(s.green) + s.green) >> 2;
        }
    }
    return stars;
}

// Daylight rises linearly over minutes 360..435, holds at top until 1125 and falls to 0 by 1200.
// Example: minute 400, not dim: 255·40/75 = 136. Minutes outside the day give 0.
int sky_daylight(int m, bool dim) {
    const int top = sky_top(dim);
    if (m < 360) return 0;
    if (m < 435) return top * (m - 360) / 75;
    if (m < 1125) return top;
    if (m < 1200) return top * (1200 - m) / 75;
    return 0;
}

xirr_color sky_colour(int d) {
    // Example: d 255 gives (85, 170, 255).
    return xirr_color(d / 3, 2 * d / 3, d);
}

namespace {

int fold(int l) {
    // Reflects values above 255, so a 0..510 ramp rises to 255 and falls back to 0.
    return l > 255 ? 510 - l : l;
}

} // namespace

bool sunrise_glow(int m, int* l) {
    if (m < 330 || m >= 480) return false;
    // Peaks at 255 at minute 405. Example: minute 450 gives 120·510/150 = 408, folded to 102.
    if (l) *l = fold((m - 330) * 510 / 150);
    return true;
}

bool sunset_glow(int m, int* l) {
    if (m < 1050 || m >= 1230) return false;
    // Counted back from 1230 and peaking at minute 1140. Minute 1050 gives 510, which folds to 0.
    if (l) *l = fold((1230 - m) * 510 / 180);
    return true;
}

xirr_color glow_colour(int l, const xirr_color& s) {
    // Each channel is only raised, never lowered below the sky.
    return xirr_color(std::max(l, s.r), std::max(l / 2, s.g), std::max(l / 3, s.b));
}

int64_t sky_drift(int width, int minute) {
    // Example: W 100 at minute 720 drifts 100, half the band.
    return int64_t(2) * width * minute / 1440;
}

int64_t sky_wrap(int64_t v, int width) {
    // Subtracts at most once, and only when v is strictly above 2W.
    if (v > int64_t(2) * width) v -= int64_t(2) * width;
    return v;
}

int64_t sun_x(int width, int minute) {
    // The sun starts 1026/1440 of the band along and the moon 306/1440, so they stay 720 minutes,
    // one width, apart.
    return sky_wrap(int64_t(2) * width * 1026 / 1440 + sky_drift(width, minute), width);
}

int64_t moon_x(int width, int minute) {
    return sky_wrap(int64_t(2) * width * 306 / 1440 + sky_drift(width, minute), width);
}

int64_t star_x(int width, int minute, float fx) {
    return sky_wrap(int64_t(width * fx * 2) + sky_drift(width, minute), width);
}

int star_y(int height, float fy) {
    // Spans twice the height, so only stars with fy below one half fall within the bar.
    return int(height * fy * 2);
}

int star_brightness(int daylight, bool dim) {
    // Stars fade as daylight grows and vanish at full daylight. Example: a dim night gives (208 −
    // 0)/2 = 104.
    int b = sky_top(dim) - daylight;
    return dim ? b / 2 : b;
}

xirr_color star_colour(const sky_star& star, int b, int top, const xirr_color& sky) {
    // Example: red 200 at brightness 104 with top 208 gives 100, unless the sky's red is higher.
    return xirr_color(std::max(star.red * b / top, sky.r), std::max(star.green * b / top, sky.g),
                      std::max(star.blue * b / top, sky.b));
}
