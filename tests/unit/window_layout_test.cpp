// Panel rectangles of the three layouts, computed from the layout rules.
#include "window/layout.h"

#include <gtest/gtest.h>

namespace {

layout_settings plain_settings() {
    // Every optional panel is off, so each test turns on only what it checks.
    layout_settings s;
    s.direction_button_enable = false;
    s.hint_button_enable = false;
    s.fkey_button_display = false;
    s.popup_display = false;
    s.status_bar = false;
    s.hpbar_enable = false;
    s.exp_display = false;
    s.enemy_hpbar_enable = false;
    s.group_status_display = 0;
    s.automap_display = false;
    return s;
}

void expect_rect(const layout_place& p, int x, int y, int w, int h, const char* what) {
    EXPECT_TRUE(p.placed) << what;
    EXPECT_EQ(p.x, x) << what;
    EXPECT_EQ(p.y, y) << what;
    EXPECT_EQ(p.width, w) << what;
    EXPECT_EQ(p.height, h) << what;
}

} // namespace

TEST(Layout, LeftBottomWithGroupStatusBarAndDirections) {
    layout_settings s = plain_settings();
    s.current_layout = 2;
    s.group_status_display = 1;
    s.status_bar = true;
    s.direction_button_enable = true;
    s.hpbar_enable = true; // a 21-pixel status display
    layout_panel_sizes z;
    z.direction_width = 112;
    z.direction_height = 130;
    z.group_height = 90;
    layout_result r = compute_layout(984, 728, s, z);

    // U is where the right column starts: the width less the direction panel and a 2-pixel margin
    // on each side.
    int U = 984 - 112 - 4;
    expect_rect(r.direction, U + 2, 2, 112, 130, "direction");
    EXPECT_FALSE(r.hint.placed);
    // Group panel in a 160-pixel left column, 2 pixels from the left and bottom edges.
    expect_rect(r.group, 2, 728 - 2 - 90, 160, 90, "group");
    // The centre starts at 164 (2 + 160 + 2) and ends at U; the status bar takes the bottom 21
    // pixels.
    expect_rect(r.status_bar, 164, 728 - 21, U - 164, 21, "status bar");
    expect_rect(r.input, 164, 728 - 21 - 48, U - 164, 48, "input");
    // With only the health bar on, the status display is 21 high, stacked above the 48-pixel
    // input.
    expect_rect(r.status_display, 164, 728 - 21 - 48 - 21, U - 164, 21, "status display");
    expect_rect(r.main_display, 164, 0, U - 164, 728 - 21 - 48 - 21, "main display");
}

TEST(Layout, RightColumnAndBottomRow) {
    layout_settings s = plain_settings();
    s.direction_button_enable = true;
    s.hint_button_enable = true;
    s.fkey_button_display = true;
    s.popup_display = true;
    s.hpbar_enable = true;
    s.enemy_hpbar_enable = true;
    layout_panel_sizes z;
    z.direction_width = 100;
    z.direction_height = 120;
    z.fkey_width = 400;
    layout_result r = compute_layout(984, 728, s, z);

    // In the default layout only the right column is reserved, 100 plus 4 pixels of margin.
    int U = 984 - 104;
    // The hint buttons sit 4 pixels below the 120-pixel direction panel and run to the bottom.
    expect_rect(r.hint, U + 2, 124, 100, 728 - 124, "hint");
    expect_rect(r.fkey, 0, 728 - 46, 400, 46, "fkey");
    // The popup row runs to the right edge, under the hint buttons.
    expect_rect(r.popup, 400, 728 - 46, 984 - 400, 46, "popup");
    expect_rect(r.input, 0, 728 - 46 - 48, U, 48, "input");
    // The health and enemy bars together make the status display 42 high, above the 46-pixel
    // function key row and the input.
    expect_rect(r.status_display, 0, 728 - 46 - 48 - 42, U, 42, "status display");
    expect_rect(r.main_display, 0, 0, U, 728 - 46 - 48 - 42, "main display");
}

TEST(Layout, LeftTopWithDockedMapAndChannelWindow) {
    layout_settings s = plain_settings();
    s.current_layout = 1;
    s.automap_display = true;
    s.automap_docked = true;
    s.group_status_display = 2;
    s.logged_in = true;
    s.channel_window_enable = true;
    s.channel_window_height = 25;
    s.input_height = 128;
    layout_panel_sizes z;
    z.automap_width = 200;
    z.automap_height = 180;
    z.group_height = 60;
    layout_result r = compute_layout(984, 728, s, z);

    expect_rect(r.automap, 2, 2, 200, 180, "automap");
    // The group panel sits 10 pixels below the map's bottom at 182.
    expect_rect(r.group, 2, 192, 200, 60, "group");
    // 600 pixels between the top and the input: the channel window takes 150.
    expect_rect(r.channel, 204, 0, 984 - 204, 150, "channel");
    // 728 less the 128-pixel input leaves 600 pixels; a channel height of 25 takes 25 percent,
    // 150, and the main display gets the other 450.
    expect_rect(r.main_display, 204, 150, 984 - 204, 450, "main display");

    s.logged_in = false;
    r = compute_layout(984, 728, s, z);
    // Logged out, the channel window is not shown and the main display takes all 600.
    EXPECT_FALSE(r.channel.shown);
    expect_rect(r.main_display, 204, 0, 984 - 204, 600, "main display, logged out");
}

TEST(Layout, EmbeddedHasNoLeftColumnAndUsableWidthStaysPositive) {
    layout_settings s = plain_settings();
    s.automap_display = true;
    s.group_status_display = 1;
    layout_panel_sizes z;
    z.automap_width = 200;
    z.automap_height = 180;
    layout_result r = compute_layout(984, 728, s, z);
    // Layout 0 places no left-column panels even when they are enabled, so the main display starts
    // at x 0.
    EXPECT_FALSE(r.automap.placed);
    EXPECT_FALSE(r.group.placed);
    EXPECT_EQ(r.main_display.x, 0);

    // A window narrower than the left column still leaves one pixel.
    s.current_layout = 2;
    s.group_status_display = 1;
    s.automap_display = false;
    s.direction_button_enable = true;
    z.direction_width = 100;
    r = compute_layout(200, 400, s, z);
    EXPECT_EQ(r.main_display.x, 164);
    // A 164-pixel left column and a 104-pixel right column exceed 200, so the width is held at 1.
    EXPECT_EQ(r.main_display.width, 1);
}
