// Group display geometry: row heights, the needed height, growth in layout 2,
// each row's name place and gauge places, fills and the tooltip row.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "panels/group_geometry.h"
#include "tests/unit/panels_sky_raster.h"

namespace {

// Builds a row entry whose three pairs differ (hp 1 of 2, mana 3 of 4, move 5 of 6), so a check on
// a gauge's value and max shows which pair it carries; kind 0 is a full member row, while kinds 1
// and 2 are 13-high followers with two gauges.
xirr_group_member member(int kind, const char* name = "N") {
    xirr_group_member m;
    m.hp = 1, m.max_hp = 2, m.mana = 3, m.max_mana = 4, m.move = 5, m.max_move = 6;
    m.kind = kind;
    m.name = name;
    return m;
}

// Both sizes come from the glyph height: short_h is height minus 2 and full is twice that minus 2,
// so a 15-pixel font gives 13 and 24, the same as the defaults used with no glyph set.
TEST(GroupGeometry, MetricsFromTheFont) {
    test_glyphs g;
    group_metrics m = measure_group_metrics(&g.set);
    EXPECT_EQ(m.short_h, test_glyphs::height - 2);
    EXPECT_EQ(m.full, 2 * (test_glyphs::height - 2) - 2);
    group_metrics none = measure_group_metrics(nullptr);
    EXPECT_EQ(none.short_h, 13);
    EXPECT_EQ(none.full, 24);
}

// The default metrics are used here. Each expected total is every row's height plus one, one more
// for the frame, and 6 once followers appear beside members: 24 + 1 + 13 + 1 + 1 + 6 = 46. An
// empty list leaves only the frame's 1.
TEST(GroupGeometry, NeededHeight) {
    group_metrics m; // 24 and 13
    // One member and one follower: 13 + 24 + 1 + 1 + 1 + 6.
    EXPECT_EQ(group_needed_height({member(0), member(2)}, m), 46);
    EXPECT_EQ(group_needed_height({member(0)}, m), 24 + 1 + 1);
    EXPECT_EQ(group_needed_height({member(1), member(2), member(0), member(0)}, m),
              2 * 13 + 2 * 24 + 4 + 1 + 6);
    EXPECT_EQ(group_needed_height({}, m), 1);
}

// In layout 2 the new y is the old y minus the growth (500 - 20 = 480), so the bottom edge stays
// at 526 both ways; layouts 0 and 1 keep y as given.
TEST(GroupGeometry, LayoutTwoKeepsTheBottomEdge) {
    // Growing from 26 to 46 pixels moves the top up by 20 in layout 2 only.
    EXPECT_EQ(group_resized_y(2, 500, 26, 46), 480);
    EXPECT_EQ(group_resized_y(2, 480, 46, 26), 500);
    EXPECT_EQ(group_resized_y(1, 500, 26, 46), 500);
    EXPECT_EQ(group_resized_y(0, 10, 26, 46), 10);
}

TEST(GroupGeometry, RowPlans) {
    // w is the inner width of a 160-pixel panel. In a row, (158 - 3) / 3 - 3 = 48; stacked, 7 *
    // 155 / 16 - 3 = 67 - 3 = 64.
    const int w = 158, tw = 30, th = 13;
    const int bw_row = (w - 3) / 3 - 3;            // 48
    const int bw_stacked = (7 * (w - 3)) / 16 - 3; // 64
    // Setting 2 puts member gauges side by side as tracks and setting 1 stacks them framed.
    // Followers stack two framed gauges under either setting, and their name sits at least past
    // the gauges.
    struct plan_case {
        int kind, h, mode, setting;
        int name_x, name_y;
        int bw, bh, count;
        group_gauge_style style;
        std::vector<std::pair<int, int>> gauges;
    };
    // Rows start at y 10 and x 1, so every expected place is an offset from those.
    const int y = 10;
    const plan_case cases[] = {
        // In a row: name top left (mode 1) or top right (mode 2); track gauges at the bottom.
        {0,
         24,
         1,
         2,
         3,
         y,
         bw_row,
         6,
         3,
         gauge_track,
         {{4, y + 24 - 9}, {1 + 6 + bw_row, y + 15}, {1 + 9 + 2 * bw_row, y + 15}}},
        {0,
         24,
         2,
         2,
         w - tw,
         y,
         bw_row,
         6,
         3,
         gauge_track,
         {{4, y + 15}, {1 + 6 + bw_row, y + 15}, {1 + 9 + 2 * bw_row, y + 15}}},
        // Stacked: the name right of the gauges, centred.
        {0,
         24,
         1,
         1,
         bw_stacked + 6,
         y + 1 + (24 - th) / 2,
         bw_stacked,
         6,
         3,
         gauge_framed,
         {{4, y + 2}, {4, y + 2 + 7}, {4, y + 2 + 14}}},
        {0,
         24,
         2,
         1,
         bw_stacked + 6,
         y + 1 + (24 - th) / 2,
         bw_stacked,
         6,
         3,
         gauge_framed,
         {{4, y + 2}, {4, y + 9}, {4, y + 16}}},
        // Followers: hp and move only.
        {2, 13, 1, 2, bw_row + 6, y + 0, bw_row, 5, 2, gauge_framed, {{4, y + 1}, {4, y + 7}}},
        {1,
         13,
         2,
         2,
         std::max(w - tw, bw_row + 6),
         y,
         bw_row,
         5,
         2,
         gauge_framed,
         {{4, y + 1}, {4, y + 7}}},
    };
    for (const plan_case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.kind << " mode " << c.mode << " setting " << c.setting);
        // The arguments are the member, left x, top y, width, row height, mode, setting, name
        // width and text height.
        group_row_plan p = plan_group_row(member(c.kind), 1, y, w, c.h, c.mode, c.setting, tw, th);
        EXPECT_EQ(p.name_x, c.name_x);
        EXPECT_EQ(p.name_y, c.name_y);
        EXPECT_EQ(p.gauge_width, c.bw);
        EXPECT_EQ(p.gauge_height, c.bh);
        EXPECT_EQ(p.style, c.style);
        // This is an assertion rather than an expectation, so the loop below never indexes past
        // the expected gauges.
        ASSERT_EQ(p.gauge_count, c.count);
        for (int i = 0; i < c.count; ++i) {
            EXPECT_EQ(p.gauge[i].x, c.gauges[i].first) << i;
            EXPECT_EQ(p.gauge[i].y, c.gauges[i].second) << i;
        }
    }
    // A follower's second gauge is movement.
    group_row_plan p = plan_group_row(member(2), 1, y, w, 13, 1, 2, tw, th);
    // The follower's second gauge carries 5 of 6, the move pair rather than mana.
    EXPECT_EQ(p.gauge[1].value, 5);
    EXPECT_EQ(p.gauge[1].max, 6);
    // Tiny rows keep gauges at least one pixel.
    group_row_plan tiny = plan_group_row(member(0), 1, 0, 3, 1, 1, 1, tw, th);
    EXPECT_EQ(tiny.gauge_width, 1);
    EXPECT_EQ(tiny.gauge_height, 1);
    EXPECT_EQ(tiny.gauge[0].y, 2);
}

TEST(GroupGeometry, Fills) {
    // The fill is width times value over max, clamped to 0..width: 48 * 3 / 4 = 36. A zero max
    // with a positive value gives a full bar, and the INT32_MAX pair also expects exactly full.
    EXPECT_EQ(group_gauge_fill(48, 3, 4), 36);
    EXPECT_EQ(group_gauge_fill(48, 50, 10), 48);
    EXPECT_EQ(group_gauge_fill(48, -5, 10), 0);
    EXPECT_EQ(group_gauge_fill(48, 1, 0), 48);
    EXPECT_EQ(group_gauge_fill(48, 0, -3), 0);
    EXPECT_EQ(group_gauge_fill(48, INT32_MAX, INT32_MAX), 48);
}

TEST(GroupGeometry, TooltipRows) {
    group_metrics m;
    std::vector<xirr_group_member> list = {member(0, "Aldric"), member(2, "Fido"),
                                           member(2, "Rex")};
    // Rows: 1..25 (r 0..24), then 3 of separator, then 13 + 1 each.
    EXPECT_EQ(group_member_at(list, m, 0), -1);
    EXPECT_EQ(group_member_at(list, m, 1), 0);
    EXPECT_EQ(group_member_at(list, m, 25), 0);
    EXPECT_EQ(group_member_at(list, m, 26), 1); // r = 25 - 25 - 3 < 0 still names Fido
    EXPECT_EQ(group_member_at(list, m, 26 + 3 + 13), 1);
    EXPECT_EQ(group_member_at(list, m, 26 + 3 + 14), 2);
    EXPECT_EQ(group_member_at(list, m, 26 + 3 + 14 + 13), 2);
    EXPECT_EQ(group_member_at(list, m, 26 + 3 + 14 + 14), -1);
    EXPECT_EQ(group_tooltip(list[1]), "Status for group member 'Fido'.");
}

} // namespace
