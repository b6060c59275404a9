// The real client against a scripted server: after "skystate", "icons", a
// "vxpong" and a "group" tag the screen shows the sky colour and the sun disc,
// the indicator pictures, the ping text and the group's gauges where the
// drawing rules put them.
#include "tests/support/client_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

x11_rgb rgb_of(int r, int g, int b) {
    x11_rgb p;
    p.r = r, p.g = g, p.b = b;
    return p;
}

TEST(PanelsSession, SkyIconsPingAndGroupOnScreen) {
    // No automap column, so the group display gets the 160-pixel column of layout 2.
    client_session s(login_dialogue() +
                         "expect-prefix vxlstatus \n"
                         "send ;sskystate;110 3 720 12:00 pm;eskystate;;sicons;11111;eicons;"
                         ";sevent;vxpong;eevent;;sgroup;30 40 10 10 20 20 Tester\\n;egroup;\n"
                         "expect done\n"
                         "close\n",
                     {},
                     "  <current_layout>2</current_layout>\n"
                     "  <automap_display>0</automap_display>");
    ASSERT_NE(s.window, 0u) << s.client->report(s.t / "client.txt");
    ASSERT_TRUE(s.log_in()) << s.server_log();

    const x11_rgb sky_blue = rgb_of(85, 170, 255), white = rgb_of(255, 255, 255),
                  yellow = rgb_of(255, 255, 0), black = rgb_of(0, 0, 0);
    const x11_rgb frame_blue = rgb_of(48, 48, 192);
    int w = 0, h = 0;
    std::vector<x11_rgb> img;
    // Until the sky and the group display are both drawn.
    ASSERT_TRUE(poll_until(
        [&] {
            img = s.capture(&w, &h);
            bool sky = false, group = false;
            for (size_t i = 0; i + 1 < img.size() && !sky; ++i)
                sky = img[i] == white && img[i + 1] == sky_blue;
            for (int py = 0; py < h && !group; ++py)
                group = img[static_cast<size_t>(py) * w + 2] == frame_blue;
            return sky && group;
        },
        20000))
        << s.server_log();
    auto at = [&](int px, int py) { return img[static_cast<size_t>(py) * w + px]; };

    // The sky bar: find its left edge by the sky colour next to a white line.
    int sky_x = -1, sky_y = -1;
    for (int py = h - 1; py > h / 2 && sky_x < 0; --py)
        for (int px = 1; px + 2 < w && sky_x < 0; ++px)
            if (at(px, py) == white && at(px + 1, py) == sky_blue && at(px + 2, py) == sky_blue)
                sky_x = px, sky_y = py;
    ASSERT_GE(sky_x, 0) << "no sky on screen";
    // The sky's rows: sky colour next to its left edge (no star shows at noon).
    int top = sky_y, bottom = sky_y;
    while (top > 0 && at(sky_x + 1, top - 1) == sky_blue)
        --top;
    while (bottom + 1 < h && at(sky_x + 1, bottom + 1) == sky_blue)
        ++bottom;
    int right = sky_x + 1;
    while (right < w && !(at(right, top + 1) == white))
        ++right;
    const int W = right - sky_x + 1, H = bottom - top + 1, sky_top = top;
    ASSERT_GE(W, 21);
    ASSERT_GT(H, 5);
    // Sun: 2W x 1026 / 1440 + drift 2W x 720 / 1440, wrapped once.
    long sun = 2L * W * 1026 / 1440 + 2L * W * 720 / 1440;
    if (sun > 2L * W) sun -= 2L * W;
    const int R = H / 5 + 1, cy = H / 2;
    ASSERT_LT(sun + R + 1, W - 1);
    EXPECT_EQ(at(sky_x + int(sun), sky_top + cy), white) << "sun centre";
    EXPECT_EQ(at(sky_x + int(sun) + R, sky_top + cy), yellow) << "sun rim";
    EXPECT_EQ(at(sky_x + int(sun) + R + 1, sky_top + cy), sky_blue);
    // The status bar starts 100 pixels left of the sky, one row above it.
    const int bar_x = sky_x - 100, bar_y = top - 1;
    for (int i = 0; i < 5; ++i) {
        int lit = 0;
        for (int py = bar_y + 2; py < bar_y + 19; ++py)
            for (int px = bar_x + 2 + 18 * i; px < bar_x + 19 + 18 * i; ++px)
                lit += !(at(px, py) == black);
        EXPECT_GT(lit, 10) << "indicator " << i;
    }
    // The time text in grey, then the ping text in green, right of the sky.
    int grey = 0, green = 0;
    for (int py = bar_y + 1; py < bar_y + 20; ++py)
        for (int px = right + 1; px < std::min(w, right + 250); ++px) {
            x11_rgb p = at(px, py);
            if (p.r > 60 && p.r <= 192 && p.r == p.g && p.g == p.b) ++grey;
            if (p.g > 60 && p.r == 0 && p.b == 0) ++green;
        }
    EXPECT_GT(grey, 20);
    EXPECT_GT(green, 20);

    // The group display: its frame in the blue theme's colour 1 in column 2,
    // stacked inverted gauges 64 wide at x 2 + 1 + 3; hp 30 of 40 fills 48,
    // so the missing part is coloured from column 3 + 48 on.
    int group_top = -1;
    for (int py = 0; py < h && group_top < 0; ++py)
        if (at(2, py) == frame_blue) group_top = py - 1;
    ASSERT_GE(group_top, 0) << "no group display";
    const int hp_row = group_top + 4, gauge_x = 2 + 4;
    EXPECT_EQ(at(gauge_x - 1 + 48 + 1, hp_row), rgb_of(160, 0, 0));
    EXPECT_EQ(at(gauge_x - 1 + 64 - 1, hp_row), rgb_of(160, 0, 0));
    EXPECT_EQ(at(gauge_x - 1 + 48 - 1, hp_row), black);

    s.type("done");
    s.key("Return");
    EXPECT_EQ(s.finish(20000), 0) << s.server_log();
}

} // namespace
