// The status bar's values: "skystate" payloads (flags, rejections, time text),
// the ping ring, "icons", the reset and the sky tooltips.
#include <gtest/gtest.h>

#include <string>

#include "panels/status_bar_values.h"
#include "tests/support/log_capture.h"

namespace {

// One skystate payload with the result it must give and, when accepted, the sky and time text it
// must leave behind.
struct skystate_case {
    const char* payload;
    skystate_result result;
    sky_state after; // outdoors, sky visible, overcast, terrain, minute
    const char* time_text;
};

// A payload is the flag characters (outdoors, sky visible, overcast), a signed terrain number, a
// signed minute number, then the time text up to the line end.
TEST(StatusBarValues, SkystatePayloads) {
    const skystate_case cases[] = {
        {"110 3 720 12:00 pm", skystate_result::accepted, {1, 1, 0, 3, 720}, "12:00 pm"},
        // Flags stop at the first character that is neither 0 nor 1.
        {"1x1 0 0 t", skystate_result::accepted, {1, 0, 0, 0, 0}, "t"},
        {"011 7 1439 late", skystate_result::accepted, {0, 1, 1, 7, 1439}, "late"},
        {"1 2 3", skystate_result::accepted, {1, 0, 0, 2, 3}, ""},
        // Blanks inside the time text are kept; the text ends at the line feed.
        {"111 -4 +5 a  b \nnext", skystate_result::accepted, {1, 1, 1, -4, 5}, "a  b "},
        // The minute is not range-checked.
        {"110 0 99999 x", skystate_result::accepted, {1, 1, 0, 0, 99999}, "x"},
        {"110 abc 720 noon", skystate_result::bad_terrain, {}, nullptr},
        {"110", skystate_result::bad_terrain, {}, nullptr},
        {"", skystate_result::bad_terrain, {}, nullptr},
        {"110 3 noon", skystate_result::bad_minute, {}, nullptr},
        {"110 3", skystate_result::bad_minute, {}, nullptr},
        {"110 3 -x 1", skystate_result::bad_minute, {}, nullptr},
    };
    for (const skystate_case& c : cases) {
        SCOPED_TRACE(c.payload);
        xirr_status_bar_values v;
        // The presets record what a rejected payload must leave untouched.
        v.time_text = "before";
        sky_state sky{1, 1, 1, 9, 9};
        EXPECT_EQ(v.apply_skystate(c.payload, &sky), c.result);
        if (c.result == skystate_result::accepted) {
            EXPECT_EQ(sky.outdoors, c.after.outdoors);
            EXPECT_EQ(sky.sky_visible, c.after.sky_visible);
            EXPECT_EQ(sky.overcast, c.after.overcast);
            EXPECT_EQ(sky.terrain, c.after.terrain);
            EXPECT_EQ(sky.current_minute, c.after.current_minute);
            EXPECT_EQ(v.time_text, c.time_text);
            // Acceptance also switches the time colour from the initial (191, 191, 191) to (192,
            // 192, 192), which a rejection leaves alone.
            EXPECT_EQ(v.time_color, xirr_color(192, 192, 192));
        } else {
            // A rejected payload changes nothing.
            EXPECT_EQ(sky.outdoors, 1);
            // Outdoors and the minute stand for the whole preset sky here.
            EXPECT_EQ(sky.current_minute, 9);
            EXPECT_EQ(v.time_text, "before");
            EXPECT_EQ(v.time_color, xirr_color(191, 191, 191));
        }
    }
}

TEST(StatusBarValues, SkystateRejectionsAreLogged) {
    xirr_status_bar_values v;
    sky_state sky;
    log_capture log(2);
    // Each rejection is logged naming the field that failed; a bad terrain is reported before the
    // minute is looked at, as the "110" case above shows.
    v.apply_skystate("110 abc 720", &sky);
    EXPECT_NE(
        log.take().find("xirr_status_bar::update_sky_display() - bad value for terrain field.\n"),
        std::string::npos);
    v.apply_skystate("110 3 noon", &sky);
    EXPECT_NE(
        log.take().find("xirr_status_bar::update_sky_display() - bad value for current_minute.\n"),
        std::string::npos);
    v.apply_skystate("110 3 720 12:00 pm", &sky);
    // An accepted payload must log nothing beyond what without_open_line removes.
    EXPECT_EQ(without_open_line(log.take()), "");
}

TEST(StatusBarValues, LongTimeTextIsBounded) {
    xirr_status_bar_values v;
    std::string payload = "110 3 720 " + std::string(20000, 'x');
    sky_state sky;
    ASSERT_EQ(v.apply_skystate(payload.c_str(), &sky), skystate_result::accepted);
    // A 20000-character time text is expected cut to 5999 characters, the same limit as group
    // member names.
    EXPECT_EQ(v.time_text.size(), 5999u);
}

TEST(StatusBarValues, PingAverageOfTheLastFour) {
    xirr_status_bar_values v;
    const int32_t pings[] = {100, 200, 300, 400, 500, 600};
    // 500 replaces 100 in the ring: (500 + 200 + 300 + 400) / 4 = 350.
    const int32_t shown[] = {100, 150, 200, 250, 350, 450};
    for (int i = 0; i < 6; ++i) {
        v.add_ping_time(pings[i]);
        // Averaging uses only the samples held so far, so the first values are 100 and (100 + 200)
        // / 2.
        EXPECT_EQ(v.ping_average, shown[i]) << i;
    }
    // The count stops at four while the ring keeps overwriting its oldest slot.
    EXPECT_EQ(v.sample_count, 4);
    // After a reset only new answers count.
    v.reset();
    EXPECT_EQ(v.sample_count, 0);
    v.add_ping_time(7);
    EXPECT_EQ(v.ping_average, 7);
    // Truncated mean, and no overflow with huge samples.
    v.add_ping_time(8);
    // (7 + 8) / 2 = 7.5 is truncated to 7.
    EXPECT_EQ(v.ping_average, 7);
    v.reset();
    for (int i = 0; i < 4; ++i)
        v.add_ping_time(2000000000);
    // Four samples of 2000000000 sum past INT32_MAX, yet the average must come out exact.
    EXPECT_EQ(v.ping_average, 2000000000);
}

TEST(StatusBarValues, Icons) {
    struct icons_case {
        const char* flags;
        int want[5];
    };
    // Flags set indicators by position: only '1' turns one on, characters past the fifth are
    // ignored, and empty or null input clears all; in "2 1111" the '2' and the blank clear the
    // first two.
    const icons_case cases[] = {
        {"10", {1, 0, 0, 0, 0}},     {"11111111", {1, 1, 1, 1, 1}}, {"", {0, 0, 0, 0, 0}},
        {"01x1", {0, 1, 0, 1, 0}},   {nullptr, {0, 0, 0, 0, 0}},    {"00001", {0, 0, 0, 0, 1}},
        {"2 1111", {0, 0, 1, 1, 1}},
    };
    for (const icons_case& c : cases) {
        SCOPED_TRACE(c.flags ? c.flags : "(none)");
        xirr_status_bar_values v;
        // Every indicator is set first, so each case must also clear those its text leaves off.
        v.set_icons("11111");
        v.set_icons(c.flags);
        for (int i = 0; i < indicator_count; ++i)
            EXPECT_EQ(v.indicator[i], c.want[i]) << i;
    }
}

TEST(StatusBarValues, ResetClearsEverythingShown) {
    xirr_status_bar_values v;
    sky_state sky;
    v.add_ping_time(10);
    v.set_icons("11111");
    v.apply_skystate("110 3 720 12:00 pm", &sky);
    v.reset();
    // Reset also drops the time text and restores the initial time colour, not only the ping
    // state.
    EXPECT_EQ(v.sample_count, 0);
    EXPECT_EQ(v.ring_index, 0);
    EXPECT_EQ(v.ping_average, 0);
    EXPECT_EQ(v.time_text, "");
    EXPECT_EQ(v.time_color, xirr_color(191, 191, 191));
    for (int flag : v.indicator)
        EXPECT_EQ(flag, 0);
}

TEST(StatusBarValues, SkyTooltips) {
    // Outdoors with the sky visible gives clear or overcast; visible but not outdoors gives the
    // "from here" texts; a hidden sky gives the last text whatever the other flags.
    EXPECT_STREQ(sky_tooltip({1, 1, 0, 3, 720}), "The sky is clear.");
    EXPECT_STREQ(sky_tooltip({1, 1, 1, 0, 0}), "It is cloudy and overcast.");
    EXPECT_STREQ(sky_tooltip({0, 1, 1, 0, 0}), "You can see the overcast sky from here.");
    EXPECT_STREQ(sky_tooltip({0, 1, 0, 0, 0}), "You can see the clear sky from here.");
    EXPECT_STREQ(sky_tooltip({1, 0, 1, 0, 0}), "You can't see the sky from here.");
    EXPECT_STREQ(indicator_tooltip(0), "You are not wielding anything.");
    EXPECT_STREQ(indicator_tooltip(4), "Spell 'sickening touch'");
}

} // namespace
