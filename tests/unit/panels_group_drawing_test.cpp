// Group display pixels: each gauge variant (row mode 1 and 2, framed and
// track, inverted or not) probed where the drawing rule puts fill, top line,
// black marks and frame; and a whole panel with a member, the separator and a
// follower.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panels/group_drawing.h"
#include "tests/unit/panels_sky_raster.h"

namespace {

const xirr_color black(0, 0, 0);
const xirr_color A(160, 0, 0), B(255, 64, 128); // hp fill and top line
const xirr_color framed(64, 64, 64), track(128, 128, 128);

struct probe {
    int x, y;
    xirr_color colour;
};

struct gauge_case {
    const char* what;
    int mode;
    bool inverted;
    group_gauge_style style;
    int32_t value, max;
    std::vector<probe> probes;
};

TEST(GroupDrawing, GaugeVariants) {
    // Gauge at (10, 5), 20 x 6: fill rows 6..9, top line row 5, bottom row 10.
    const int x = 10, y = 5, w = 20, h = 6;
    const gauge_case cases[] = {
        {"mode 1, half",
         1,
         false,
         gauge_framed,
         5,
         10,
         // f = 10: fill columns 10..19, black mark at the fill's end on the top line.
         {{10, 6, A},
          {19, 9, A},
          {20, 7, black},
          {10, y, B},
          {18, y, B},
          {19, y, black},
          {9, 4, framed},
          {9, 10, framed},
          {10, 10, framed},
          {28, 10, framed},
          {29, 10, black}}},
        {"mode 1, zero keeps a sliver",
         1,
         false,
         gauge_framed,
         0,
         10,
         {{10, 6, A}, {10, 9, A}, {11, 6, black}, {9, 6, framed}}},
        {"mode 1, above max",
         1,
         false,
         gauge_framed,
         50,
         10,
         {{29, 6, A}, {29, y, black}, {28, y, B}}},
        {"mode 1, max 0 counts as 1", 1, false, gauge_framed, 1, 0, {{29, 6, A}}},
        {"mode 1, inverted",
         1,
         true,
         gauge_framed,
         5,
         10,
         // a = 19, b = 29: the missing part from the right, the right frame over it.
         {{18, 6, black},
          {19, 6, A},
          {28, 9, A},
          {29, 6, framed},
          {19, y, black},
          {20, y, B},
          {29, 10, framed},
          {9, 6, black}}},
        {"mode 1, inverted full",
         1,
         true,
         gauge_framed,
         10,
         10,
         // The right frame line covers the black mark at b.
         {{20, 6, black}, {29, y, framed}, {29, 8, framed}}},
        {"mode 2, half",
         2,
         false,
         gauge_framed,
         5,
         10,
         // From the right: columns 20..29, frame at 30.
         {{19, 6, black},
          {20, 6, A},
          {29, 9, A},
          {20, y, black},
          {21, y, B},
          {29, y, B},
          {30, 4, framed},
          {30, 10, framed},
          {11, 10, framed},
          {10, 10, black}}},
        {"mode 2, zero keeps a sliver",
         2,
         false,
         gauge_framed,
         0,
         10,
         {{29, 6, A}, {28, 6, black}, {30, 6, framed}}},
        {"mode 2, inverted",
         2,
         true,
         gauge_framed,
         5,
         10,
         // c = 20: the missing part from the left, columns 10..20.
         {{10, 6, A},
          {20, 9, A},
          {21, 6, black},
          {20, y, black},
          {19, y, B},
          {9, 5, framed},
          {9, 10, framed},
          {29, 10, framed}}},
        {"mode 1, track",
         1,
         false,
         gauge_track,
         5,
         10,
         // The middle line first, the fill over it; marks on the top and
         // second-last rows; end lines at x - 1 and x - 1 + w.
         {{15, 8, A},
          {19, y, black},
          {19, 9, black},
          {22, 7, track},
          {11, 7, A},
          {28, 7, track},
          {9, 4, track},
          {9, 10, track},
          {29, 6, track},
          {28, 10, black}}},
        {"mode 1, inverted track",
         1,
         true,
         gauge_track,
         5,
         10,
         {{20, 6, A}, {19, y, black}, {29, 8, track}, {9, 6, track}, {15, 7, track}}},
        {"mode 2, track",
         2,
         false,
         gauge_track,
         5,
         10,
         {{20, 6, A},
          {20, 9, black},
          {20, y, black},
          {10, 6, track},
          {30, 6, track},
          {15, 7, track}}},
        {"mode 2, inverted track",
         2,
         true,
         gauge_track,
         5,
         10,
         {{11, 6, A}, {10, 9, track}, {20, y, black}, {30, 6, track}, {25, 7, track}}},
    };
    for (const gauge_case& c : cases) {
        SCOPED_TRACE(c.what);
        memory_raster r(40, 20);
        draw_group_gauge(r.view, x, y, w, h, c.value, c.max, group_hp_colors, c.mode, c.inverted,
                         c.style);
        for (const probe& p : c.probes)
            EXPECT_EQ(r.at(p.x, p.y), p.colour) << "at " << p.x << "," << p.y;
    }
}

TEST(GroupDrawing, MemberSeparatorAndFollower) {
    const std::string payload = "10 10 5 5 8 8 Aldric\n3 4 0 0 2 2 -Fido-\n";
    std::vector<xirr_group_member> list = parse_group_payload(payload.c_str(), int(payload.size()));
    ASSERT_EQ(list.size(), 2u);
    group_metrics m;
    const int W = 160, H = group_needed_height(list, m);
    ASSERT_EQ(H, 46);
    memory_raster r(W, H);
    const xirr_color line(48, 48, 192);
    group_draw_settings s{1, 2, false, line};
    draw_group_display(r.view, nullptr, list, m, s);

    // Frame with cut corners.
    EXPECT_EQ(r.at(0, 0), black);
    EXPECT_EQ(r.at(0, 1), line);
    EXPECT_EQ(r.at(W - 1, H - 2), line);
    EXPECT_EQ(r.at(80, 0), line);
    EXPECT_EQ(r.at(80, H - 1), line);
    EXPECT_EQ(r.at(W - 1, H - 1), black);
    // The member row at y 1 (24 high), then y 26 + 1 = 27 carries the separator.
    EXPECT_EQ(r.at(2, 27), line);
    EXPECT_EQ(r.at(W - 3, 27), line);
    EXPECT_EQ(r.at(1, 27), black);
    EXPECT_EQ(r.at(W - 2, 27), black);
    // Member gauges in a row: bw = (158 - 3) / 3 - 3 = 48, bh = 6, at y = 1 + 24 - 9.
    EXPECT_EQ(r.at(4, 17), group_hp_colors.fill);
    EXPECT_EQ(r.at(1 + 6 + 48, 17), group_mana_colors.fill);
    EXPECT_EQ(r.at(1 + 9 + 96, 17), group_move_colors.fill);
    // The follower at y 30 (13 high): hp and move stacked, bh 5; hp 3 of 4 fills 36.
    EXPECT_EQ(r.at(4, 32), group_hp_colors.fill);
    EXPECT_EQ(r.at(4 + 35, 32), group_hp_colors.fill);
    EXPECT_EQ(r.at(4 + 36, 32), black);
    EXPECT_EQ(r.at(4 + 47, 38), group_move_colors.fill);
    for (int yy = 30; yy < H; ++yy) {
        for (int xx = 0; xx < W; ++xx) {
            EXPECT_NE(r.at(xx, yy), group_mana_colors.fill) << xx << "," << yy;
        }
    }
}

TEST(GroupDrawing, FirstFollowerFirstHasNoSeparator) {
    std::vector<xirr_group_member> list = parse_group_payload("3 4 0 0 2 2 -Fido-\n", 19);
    group_metrics m;
    memory_raster r(160, group_needed_height(list, m));
    draw_group_display(r.view, nullptr, list, m, {1, 2, false, xirr_color(1, 2, 3)});
    // The row starts at 1 + 3; nothing drawn between the frame and it.
    for (int yy = 1; yy < 4; ++yy)
        EXPECT_EQ(r.at(80, yy), black) << yy;
    EXPECT_EQ(r.at(4, 6), group_hp_colors.fill);
}

} // namespace
