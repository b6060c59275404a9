// The sky and the status bar drawn into memory, checked against the drawing
// rules: sky colour, glows as gradients, stars, sun and moon discs, edges; the
// status bar's texts, scroll-lock picture and indicators.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "panels/sky_drawing.h"
#include "tests/unit/panels_sky_raster.h"

namespace {

const xirr_color white(255, 255, 255), black(0, 0, 0);

std::vector<sky_star> fresh_stars() {
    xirr_random generator;
    return make_sky_stars(generator);
}

// Column x of an x-gradient from c1 to c2 over columns x1..x2 (unclipped).
xirr_color gradient_column(const xirr_color& c1, const xirr_color& c2, int x1, int x2, int x) {
    const int n = x2 - x1 + 2, k = x - x1 + 1;
    auto ch = [&](int a, int b) { return (a * 256 + k * ((b * 256 - a * 256) / n)) >> 8; };
    return xirr_color(ch(c1.r, c2.r), ch(c1.g, c2.g), ch(c1.b, c2.b));
}

TEST(SkyDrawing, ClearNoonOnTwoHundredPixels) {
    memory_raster sky(200, 19);
    draw_sky(sky.view, {1, 1, 0, 3, 720}, fresh_stars());
    // Full daylight: the stars vanish into the sky colour.
    EXPECT_EQ(sky.at(40, 3), xirr_color(85, 170, 255));
    EXPECT_EQ(sky.at(150, 17), xirr_color(85, 170, 255));
    // Sun centred at x 85, y 19 / 2; R = 19 / 5 + 1 = 4: yellow ring, white core.
    EXPECT_EQ(sky.at(85, 9), white);
    EXPECT_EQ(sky.at(85 + 3, 9), white);
    EXPECT_EQ(sky.at(85 + 4, 9), xirr_color(255, 255, 0));
    EXPECT_EQ(sky.at(85 - 4, 9), xirr_color(255, 255, 0));
    EXPECT_EQ(sky.at(85 + 5, 9), xirr_color(85, 170, 255));
    EXPECT_EQ(sky.at(85, 9 - 4), xirr_color(255, 255, 0));
    // White edges.
    for (int y : {0, 9, 18}) {
        EXPECT_EQ(sky.at(0, y), white);
        EXPECT_EQ(sky.at(199, y), white);
    }
}

TEST(SkyDrawing, OvercastDimsSkyAndSun) {
    memory_raster sky(200, 19);
    draw_sky(sky.view, {1, 1, 1, 0, 720}, {});
    EXPECT_EQ(sky.at(40, 3), xirr_color(69, 138, 208));
    EXPECT_EQ(sky.at(85, 9), xirr_color(224, 224, 224));
    EXPECT_EQ(sky.at(89, 9), xirr_color(208, 208, 208));
}

TEST(SkyDrawing, SunriseGlows) {
    struct glow_case {
        int minute;
        int l;
    };
    for (glow_case c : {glow_case{405, 255}, glow_case{359, 98}}) {
        SCOPED_TRACE(c.minute);
        memory_raster sky(200, 19);
        draw_sky(sky.view, {1, 1, 0, 0, c.minute}, {});
        const int d = c.minute < 360 ? 0 : 255 * (c.minute - 360) / 75;
        const xirr_color S(d / 3, 2 * d / 3, d);
        const xirr_color G(std::max(c.l, S.r), std::max(c.l / 2, S.g), std::max(c.l / 3, S.b));
        for (int x = 1; x <= 25; ++x)
            EXPECT_EQ(sky.at(x, 4), gradient_column(G, S, 0, 25, x)) << x;
        EXPECT_EQ(sky.at(26, 4), S);
    }
    // Pinned by hand at 359: G = (98,49,32), step -98 x 256 / 27 = -929, so
    // column 1 has (98 x 256 - 2 x 929) >> 8 = 90.
    memory_raster sky(200, 19);
    draw_sky(sky.view, {1, 1, 0, 0, 359}, {});
    EXPECT_EQ(sky.at(1, 4).r, 90);
}

TEST(SkyDrawing, SunsetGlowOnTheRight) {
    memory_raster sky(200, 19);
    draw_sky(sky.view, {1, 1, 0, 0, 1140}, {});
    // Daylight 255 x (1200 - 1140) / 75 = 204; l = 90 x 510 / 180 = 255.
    const xirr_color S(68, 136, 204);
    const xirr_color G(255, 136, 204);
    for (int x = 175; x <= 198; ++x)
        EXPECT_EQ(sky.at(x, 2), gradient_column(S, G, 175, 199, x)) << x;
}

TEST(SkyDrawing, StarsAtNight) {
    std::vector<sky_star> stars(2);
    stars[0].fx = 0.25f, stars[0].fy = 0.25f;
    stars[0].red = 200, stars[0].green = 210, stars[0].blue = 220;
    // This one lands at x = 2 x 200 x 0.75 = 300: off the bar.
    stars[1] = stars[0];
    stars[1].fx = 0.75f;
    memory_raster clear(200, 19);
    draw_sky(clear.view, {1, 1, 0, 0, 0}, stars);
    EXPECT_EQ(clear.at(100, 9), xirr_color(200, 210, 220));
    EXPECT_EQ(clear.at(101, 9), black);
    // Dim: brightness 208 / 2 = 104 of 208.
    memory_raster dim(200, 19);
    draw_sky(dim.view, {0, 1, 0, 0, 0}, stars);
    EXPECT_EQ(dim.at(100, 9), xirr_color(100, 105, 110));
    // At minute 1439 the band has drifted by 399: the star wraps to 100 + 399 - 400.
    memory_raster late(200, 19);
    draw_sky(late.view, {1, 1, 0, 0, 1439}, stars);
    EXPECT_EQ(late.at(99, 9), xirr_color(200, 210, 220));
}

TEST(SkyDrawing, HiddenSkyAndHostileMinutes) {
    memory_raster sky(50, 19);
    draw_sky(sky.view, {1, 0, 0, 0, 720}, {});
    EXPECT_EQ(sky.at(20, 5), black);
    EXPECT_EQ(sky.at(0, 5), xirr_color(160, 160, 160));
    EXPECT_EQ(sky.at(49, 5), xirr_color(160, 160, 160));
    for (int minute : {INT32_MAX, INT32_MIN, -1, 1440 * 1000}) {
        memory_raster any(50, 19);
        draw_sky(any.view, {1, 1, 0, 0, minute}, fresh_stars());
        EXPECT_EQ(any.at(0, 5), white);
    }
}

TEST(StatusBarDrawing, TextsPicturesAndIndicators) {
    test_glyphs g;
    const int W = 600, H = 21;
    memory_raster bar(W, H);
    status_bar_layout l = status_bar_layout_for(W, H, &g.set);
    xirr_status_bar_values v;
    sky_state sky;
    v.apply_skystate("110 3 720 12:00 pm", &sky);
    v.add_ping_time(100);
    v.set_icons("10001");

    std::vector<uint8_t> lock_pixels(21 * 21 * 4), icon_pixels(17 * 17 * 4);
    for (size_t i = 0; i < lock_pixels.size(); i += 4) {
        lock_pixels[i] = 200, lock_pixels[i + 1] = 100, lock_pixels[i + 2] = 50;
        lock_pixels[i + 3] = 128;
    }
    for (size_t i = 0; i < icon_pixels.size(); i += 4) {
        icon_pixels[i] = 255, icon_pixels[i + 1] = 0, icon_pixels[i + 2] = 255;
        icon_pixels[i + 3] = 255;
    }
    status_bar_pictures pictures;
    pictures.scroll_lock = {lock_pixels.data(), 21, 21, 21 * 4};
    for (pixel_view& icon : pictures.indicator)
        icon = {icon_pixels.data(), 17, 17, 17 * 4};

    // Live: no lock picture.
    draw_status_bar(bar.view, &g.set, v, l, true, pictures);
    // Full coverage gives colour x 255 / 256.
    const int tw = test_glyphs::text_width("12:00 pm");
    EXPECT_EQ(bar.at(l.time_right - tw, l.text_y), xirr_color(191, 191, 191));
    EXPECT_EQ(bar.at(l.time_right - 1, l.text_y + 5), xirr_color(191, 191, 191));
    EXPECT_EQ(bar.at(l.time_right, l.text_y), black);
    EXPECT_EQ(bar.at(l.time_right - tw - 1, l.text_y), black);
    // "  100 ms": two blanks first (drawn as full glyphs in this font).
    EXPECT_EQ(bar.at(l.ping_x, l.text_y), xirr_color(0, 254, 0));
    EXPECT_EQ(bar.at(l.ping_x + test_glyphs::text_width("  100 ms") - 1, l.text_y),
              xirr_color(0, 254, 0));
    EXPECT_EQ(bar.at(l.lock_x + 5, 5), black);
    // Indicators 0 and 4 at (2 + 18 i, 2), 255 x 255 / 256 = 254.
    EXPECT_EQ(bar.at(2, 2), xirr_color(254, 0, 254));
    EXPECT_EQ(bar.at(18, 18), xirr_color(254, 0, 254));
    EXPECT_EQ(bar.at(19, 2), black);
    EXPECT_EQ(bar.at(20, 2), black); // indicator 1 is off
    EXPECT_EQ(bar.at(2 + 18 * 4, 2), xirr_color(254, 0, 254));

    // Scrolled back: the lock picture multiplied by its alpha.
    draw_status_bar(bar.view, &g.set, v, l, false, pictures);
    EXPECT_EQ(bar.at(l.lock_x, 0), xirr_color(100, 50, 25));
    EXPECT_EQ(bar.at(l.lock_x + 20, 20), xirr_color(100, 50, 25));

    // No samples: no ping text.
    v.reset();
    draw_status_bar(bar.view, &g.set, v, l, true, pictures);
    EXPECT_EQ(bar.at(l.ping_x, l.text_y), black);
    EXPECT_EQ(bar.at(2, 2), black);
}

} // namespace
