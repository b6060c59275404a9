// Status bar layout and mouse decisions, the sky's daylight curve, glows,
// drifting positions and the stars drawn from the program's generator.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "panels/sky_geometry.h"
#include "tests/unit/panels_sky_raster.h"

namespace {

// Slots are laid out from the right: the 21-pixel lock at the edge, then the ping and time texts
// each 10 pixels further left, and the sky from x 100 up to 10 pixels before the time text, one
// pixel in from top and bottom.
TEST(StatusBarLayout, SlotsFromTheRight) {
    test_glyphs g;
    const int W = 900, H = 21;
    // Slot widths come from fixed template strings, not from the text currently shown.
    const int ping_w = test_glyphs::text_width("00000 ms");
    const int time_w = test_glyphs::text_width("00:00 pm");
    status_bar_layout l = status_bar_layout_for(W, H, &g.set);
    EXPECT_EQ(l.usable_width, W);
    EXPECT_EQ(l.lock_x, W - 21);
    EXPECT_EQ(l.text_y, (H - test_glyphs::height) / 2);
    EXPECT_EQ(l.ping_right, W - 21 - 10);
    EXPECT_EQ(l.ping_x, l.ping_right - ping_w);
    EXPECT_EQ(l.time_right, l.ping_x - 10);
    EXPECT_EQ(l.time_x, l.time_right - time_w);
    EXPECT_EQ(l.sky_x, 100);
    EXPECT_EQ(l.sky_y, 1);
    EXPECT_EQ(l.sky_width, l.time_x - 10 - 100);
    EXPECT_EQ(l.sky_height, H - 2);
}

TEST(StatusBarLayout, NarrowWindowShiftsTheTextsRight) {
    // Pinned by hand: ping 60 wide, time 60 wide, W = 250 gives r = 250 - 21 -
    // 10 - 60 - 10 - 60 - 10 = 79, so the sky is 21 wide and everything moves
    // right by 21 - (79 - 100) = 42.
    status_bar_layout l = compute_status_bar_layout(250, 21, 60, 13, 60);
    EXPECT_EQ(l.sky_width, 21);
    EXPECT_EQ(l.lock_x, 250 - 21 + 42);
    // The usable width grows by the same shift, so the right-hand slots reach past the window
    // width.
    EXPECT_EQ(l.usable_width, 250 + 42);
    EXPECT_EQ(l.ping_right, 219 + 42);
    EXPECT_EQ(l.ping_x, 159 + 42);
    EXPECT_EQ(l.time_right, 149 + 42);
    EXPECT_EQ(l.time_x, 89 + 42);
    // Exactly 21 needs no shift.
    status_bar_layout exact = compute_status_bar_layout(292, 21, 60, 13, 60);
    EXPECT_EQ(exact.sky_width, 21);
    EXPECT_EQ(exact.lock_x, 292 - 21);
}

// The flags turn on indicators 0 and 4; indicator zone i spans x from 2 + 18i through 19 + 18i, so
// x 20 already falls in zone 1.
TEST(StatusBarMouse, DecisionsInOrder) {
    status_bar_layout l = compute_status_bar_layout(900, 21, 60, 13, 60);
    int flags[5] = {1, 0, 0, 0, 1};
    const char* ping_tip =
        "This is the round trip server ping time.\nValues above 500 ms indicate network lag.";
    struct mouse_case {
        int x;
        bool live, left;
        bool unlock;
        const char* tooltip;
    };
    // The lock slot answers only while scrolled back: live it gives nothing, and a left click
    // unlocks anywhere from lock_x through usable_width but not one pixel outside either end.
    const mouse_case cases[] = {
        {2, true, false, false, "You are not wielding anything."},
        {19, true, false, false, "You are not wielding anything."},
        {20, true, false, false, nullptr}, // zone 1, flag off
        {2 + 18 * 4 + 17, true, false, false, "Spell 'sickening touch'"},
        {l.ping_x, true, false, false, ping_tip},
        {l.ping_right, true, false, false, ping_tip},
        {l.time_x, true, false, false, "This is the in-game time of day."},
        {l.time_right, true, false, false, "This is the in-game time of day."},
        {l.lock_x, true, true, false, nullptr},
        {l.lock_x, false, false, false, "Scrolling is locked (click to unlock)."},
        {l.usable_width, false, true, true, nullptr},
        {l.lock_x - 1, false, true, false, nullptr},
        {l.usable_width + 1, false, true, false, nullptr},
        {50, false, true, false, nullptr},
    };
    for (const mouse_case& c : cases) {
        SCOPED_TRACE(c.x);
        status_bar_mouse m = status_bar_mouse_at(l, flags, c.live, c.left, c.x);
        EXPECT_EQ(m.unlock, c.unlock);
        // The tooltip is left unchecked when the click unlocks.
        if (!c.unlock) {
            if (c.tooltip)
                EXPECT_STREQ(m.tooltip, c.tooltip);
            else
                EXPECT_EQ(m.tooltip, nullptr);
        }
    }
}

TEST(StatusBarText, PingIsRightAlignedInFiveCharacters) {
    EXPECT_EQ(ping_text(100), "  100 ms");
    // A six-digit value is not cut, so the text can be wider than its template.
    EXPECT_EQ(ping_text(123456), "123456 ms");
}

// Daylight is 0 until minute 360, rises as 255 x (m - 360) / 75 to 255 at 435, holds through 1125,
// falls to 0 at 1200 and stays 0 outside the day; dimming caps it at 208.
TEST(Sky, DaylightCurve) {
    struct day_case {
        int minute;
        bool dim;
        int d;
    };
    const day_case cases[] = {
        {0, false, 0},
        {359, false, 0},
        {360, false, 0},
        {397, false, 255 * 37 / 75},
        {434, false, 255 * 74 / 75},
        {435, false, 255},
        {720, false, 255},
        {720, true, 208},
        {1124, false, 255},
        {1125, false, 255},
        {1199, false, 255 / 75},
        {1200, false, 0},
        {-5000, false, 0},
        {99999, false, 0},
    };
    for (const day_case& c : cases)
        EXPECT_EQ(sky_daylight(c.minute, c.dim), c.d) << c.minute << " " << c.dim;
    // Full daylight gives (d / 3, 2d / 3, d) = (85, 170, 255).
    EXPECT_EQ(sky_colour(255), xirr_color(85, 170, 255));
}

// Sunrise glows for minutes 330 to 479 with l = (m - 330) x 510 / 150, sunset for 1050 to 1229
// with l = (1230 - m) x 510 / 180; above 255 the value folds back as 510 - l.
TEST(Sky, Glows) {
    int l = -1;
    EXPECT_FALSE(sunrise_glow(329, &l));
    ASSERT_TRUE(sunrise_glow(330, &l));
    EXPECT_EQ(l, 0);
    ASSERT_TRUE(sunrise_glow(359, &l));
    EXPECT_EQ(l, 98); // 29 x 510 / 150
    ASSERT_TRUE(sunrise_glow(405, &l));
    EXPECT_EQ(l, 255);
    ASSERT_TRUE(sunrise_glow(479, &l));
    EXPECT_EQ(l, 510 - 149 * 510 / 150);
    EXPECT_FALSE(sunrise_glow(480, &l));
    EXPECT_FALSE(sunset_glow(1049, &l));
    ASSERT_TRUE(sunset_glow(1050, &l));
    EXPECT_EQ(l, 0); // 510 folded
    ASSERT_TRUE(sunset_glow(1140, &l));
    EXPECT_EQ(l, 255);
    EXPECT_FALSE(sunset_glow(1230, &l));
    // The glow colour takes, channel by channel, the larger of (l, l / 2, l / 3) and the base
    // colour: 30 gives (30, 15, 10), raised to (40, 15, 10) by the base (40, 10, 5).
    EXPECT_EQ(glow_colour(98, sky_colour(0)), xirr_color(98, 49, 32));
    EXPECT_EQ(glow_colour(30, xirr_color(40, 10, 5)), xirr_color(40, 15, 10));
}

TEST(Sky, SunAndMoonDrift) {
    // 200 wide at noon: drift 400 x 720 / 1440 = 200; sun 400 x 1026 / 1440 =
    // 285, plus 200 is 485, wrapped once to 85.
    EXPECT_EQ(sky_drift(200, 720), 200);
    EXPECT_EQ(sun_x(200, 720), 85);
    // Moon: 400 x 306 / 1440 = 85, plus 200.
    EXPECT_EQ(moon_x(200, 720), 285);
    // Exactly 2W is not wrapped; one more is.
    EXPECT_EQ(sky_wrap(400, 200), 400);
    EXPECT_EQ(sky_wrap(401, 200), 1);
    // Far outside the day nothing overflows.
    EXPECT_GT(sun_x(2000, 2000000000), 4000);
    EXPECT_LT(moon_x(2000, -2000000000), 0);
}

// Each star takes two position draws, a brightness c = 192 + uniform(64), a selector draw d, and
// then two colour draws whose bounds depend on d.
TEST(Sky, StarsFollowTheGeneratorInOrder) {
    xirr_random a;
    std::vector<sky_star> stars = make_sky_stars(a);
    ASSERT_EQ(stars.size(), 200u);
    // The first star by hand from a second generator: fx, fy, c, d, then the
    // colour draws.
    xirr_random b;
    // Shifting off the low bit leaves 31 bits, so dividing by 2^31 gives a value from 0 to 1;
    // float rounding of the largest values reaches 1, which the range check below allows.
    const float fx = float(b.draw() >> 1) / 2147483648.0f;
    const float fy = float(b.draw() >> 1) / 2147483648.0f;
    const int c = 192 + b.uniform(64);
    const uint32_t d = b.draw();
    int red, green, blue;
    // With either low bit of d set, three cases in four, blue is c and green then red are each at
    // least three quarters of the channel before them.
    if (d & 3) {
        blue = c;
        green = (3 * c + b.uniform(c)) >> 2;
        red = (3 * green + b.uniform(green)) >> 2;
    } else {
        // Otherwise red is c, green lies between c / 4 and c, and blue between a quarter of green
        // and green.
        red = c;
        green = (3 * b.uniform(c) + c) >> 2;
        blue = (3 * b.uniform(green) + green) >> 2;
    }
    EXPECT_EQ(stars[0].fx, fx);
    EXPECT_EQ(stars[0].fy, fy);
    EXPECT_EQ(stars[0].red, red);
    EXPECT_EQ(stars[0].green, green);
    EXPECT_EQ(stars[0].blue, blue);
    // The generator moved on by exactly the draws of 200 stars: the next draw matches.
    xirr_random replay;
    make_sky_stars(replay);
    // Equal next draws show both generators consumed the same number of draws for 200 stars.
    EXPECT_EQ(a.draw(), replay.draw());
    int bluish = 0;
    for (const sky_star& s : stars) {
        EXPECT_GE(s.fx, 0.0f);
        EXPECT_LE(s.fx, 1.0f);
        EXPECT_GE(std::max({s.red, s.green, s.blue}), 192);
        EXPECT_LE(std::max({s.red, s.green, s.blue}), 255);
        if (s.blue >= s.red) ++bluish;
    }
    // About three in four are bluish.
    EXPECT_GT(bluish, 100);
}

TEST(Sky, StarColourAndBrightness) {
    EXPECT_EQ(star_brightness(0, false), 255);
    // Undimmed stars are full at daylight 0; dimmed ones are 104 there and 54 at daylight 100.
    EXPECT_EQ(star_brightness(0, true), 104);
    EXPECT_EQ(star_brightness(100, true), 54);
    sky_star s;
    s.red = 200, s.green = 220, s.blue = 250;
    EXPECT_EQ(star_colour(s, 255, 255, xirr_color(0, 0, 0)), xirr_color(200, 220, 250));
    // Each channel is scaled by brightness over its maximum, 250 x 104 / 208 = 125, then raised to
    // the background channel, so red becomes 120 and blue 200.
    EXPECT_EQ(star_colour(s, 104, 208, xirr_color(0, 0, 0)), xirr_color(100, 110, 125));
    EXPECT_EQ(star_colour(s, 104, 208, xirr_color(120, 0, 200)), xirr_color(120, 110, 200));
}

} // namespace
