// Theme selection, the bevel colours, the image colour tables of drawn and
// function-key buttons, and the flash counter: all without a display.
#include "panels/flash_counter.h"
#include "panels/themes.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Compares all 26 colour slots of two button themes; index 26 lies outside the table, as
// theme_color's black result for it shows.
bool same(const xirr_button_theme& a, const xirr_button_theme& b) {
    for (int i = 0; i < 26; ++i)
        if (a.color[i] != b.color[i]) return false;
    return true;
}

} // namespace

// The threadsafe death-test style re-runs the test binary in a child process, so the process-wide
// theme records start unbuilt there.
TEST(Themes, NullThemeBeforeBuildFallsBackToBlueAndLogs) {
    // Runs in a fresh process, where nothing has built the records yet.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Inside the child, every check adds to a failure count that becomes the exit code, so the
    // single ExitedWithCode(0) stands for all of them. Before build_themes, a switch logs a
    // null-theme error and falls back to Blue. After it, switching to 2 logs nothing and gives red
    // (192,0,0).
    EXPECT_EXIT(
        {
            int failures = 0;
            log_capture log;
            failures += find_button_theme(2) != nullptr;
            switch_button_theme(2);
            switch_background_theme(90);
            std::string text = without_open_line(log.take());
            failures += text != "Error in switch_button_theme() - null theme for index 2.\n"
                                "Error in switch_background_theme() - null theme for index 90.\n";
            // The fallback is Blue: caption colour 4 is yellow, background 0 is (0,0,96).
            failures += current_button_theme().color[4] != xirr_color(255, 255, 0);
            failures += current_background_theme().color[0] != xirr_color(0, 0, 96);
            build_themes();
            switch_button_theme(2);
            failures += !without_open_line(log.take()).empty();
            failures += current_button_theme().color[0] != xirr_color(192, 0, 0);
            std::exit(failures);
        },
        ::testing::ExitedWithCode(0), "");
}

// Each of the nine known codes selects its own record, and 7, -1 and 3 fall back to Blue, code 1.
// The button theme is compared by its colours, the background theme by the address of its record.
TEST(Themes, CodesSelectTheirRecordsAndUnknownCodesGiveBlue) {
    build_themes();
    // Captures everything logged during the loop, so the check below can prove that unknown codes
    // log no error.
    log_capture log;
    struct code_case {
        int code;
        int expected_code; // whose record becomes current
        xirr_color colour_0;
        xirr_color background_0;
    };
    const code_case cases[] = {
        {2, 2, {192, 0, 0}, {80, 0, 0}},         {40, 40, {160, 96, 64}, {80, 32, 16}},
        {0, 0, {192, 192, 0}, {80, 80, 0}},      {50, 50, {144, 192, 0}, {48, 80, 0}},
        {60, 60, {0, 192, 0}, {0, 80, 0}},       {70, 70, {48, 144, 192}, {0, 56, 80}},
        {1, 1, {48, 48, 192}, {0, 0, 96}},       {80, 80, {192, 96, 192}, {80, 0, 80}},
        {90, 90, {192, 192, 192}, {64, 64, 64}}, {7, 1, {48, 48, 192}, {0, 0, 96}},
        {-1, 1, {48, 48, 192}, {0, 0, 96}},      {3, 1, {48, 48, 192}, {0, 0, 96}},
    };
    for (const code_case& c : cases) {
        switch_button_theme(c.code);
        switch_background_theme(c.code);
        ASSERT_NE(find_button_theme(c.expected_code), nullptr);
        EXPECT_TRUE(same(current_button_theme(), *find_button_theme(c.expected_code))) << c.code;
        EXPECT_EQ(&current_background_theme(), find_background_theme(c.expected_code));
        EXPECT_EQ(theme_color(0), c.colour_0) << c.code;
        EXPECT_EQ(current_background_theme().color[0], c.background_0) << c.code;
    }
    // Unknown codes are no error.
    EXPECT_EQ(without_open_line(log.take()), "");
    // The nine records are distinct.
    const int codes[] = {2, 40, 0, 50, 60, 70, 1, 80, 90};
    // Every ordered pair of distinct codes is checked, so two records sharing all 26 colours would
    // fail twice.
    for (int a : codes)
        for (int b : codes)
            if (a != b) {
                EXPECT_FALSE(same(*find_button_theme(a), *find_button_theme(b)));
            }
    // The current selection is process-wide state, so it goes back to Blue for whichever test runs
    // next.
    switch_button_theme(theme_code_blue);
    switch_background_theme(theme_code_blue);
}

// Each row switches themes and then reads one slot. Slot 25 is the same grey in the themes
// checked, while Grey's slots 15 and 18 differ.
TEST(Themes, RolesOfSomeColours) {
    build_themes();
    struct role_case {
        int code, index;
        xirr_color colour;
    };
    const role_case cases[] = {
        {1, 4, {255, 255, 0}}, // Blue captions are yellow
        {1, 25, {96, 96, 96}}, // disabled caption, the same in every theme
        {90, 25, {96, 96, 96}}, {2, 16, {192, 192, 192}}, // down caption
        {90, 15, {32, 32, 32}},                           // Grey's down face differs from its 18
        {90, 18, {48, 48, 48}}, {70, 17, {0, 192, 255}},
        {0, 23, {96, 96, 48}},  {60, 11, {64, 128, 64}},
    };
    for (const role_case& c : cases) {
        switch_button_theme(c.code);
        EXPECT_EQ(theme_color(c.index), c.colour) << c.code << " #" << c.index;
    }
    // Indexes outside 0 to 25, on either side, read as black instead of failing.
    EXPECT_EQ(theme_color(26), xirr_color(0, 0, 0));
    EXPECT_EQ(theme_color(-1), xirr_color(0, 0, 0));
    switch_button_theme(theme_code_blue);
}

// The light bevel is min(255, 3*(c+32)/2) per channel with integer division, and the dark bevel is
// c/2. For example, a face of (48,0,0) gives light (3*80/2, 3*32/2, 3*32/2) = (120,48,48) and dark
// (24,0,0). For 255, 3*287/2 = 430 is clamped to 255.
TEST(Themes, BevelColours) {
    struct bevel_case {
        xirr_color face;
    };
    const xirr_color faces[] = {{48, 0, 0}, {255, 255, 255}, {0, 0, 0}, {138, 139, 140}, {1, 2, 3}};
    for (const xirr_color& f : faces) {
        auto up = [](int c) { return 3 * (c + 32) / 2 > 255 ? 255 : 3 * (c + 32) / 2; };
        EXPECT_EQ(bevel_light(f), xirr_color(up(f.r), up(f.g), up(f.b)));
        EXPECT_EQ(bevel_dark(f), xirr_color(f.r / 2, f.g / 2, f.b / 2));
    }
    EXPECT_EQ(bevel_light(xirr_color(48, 0, 0)), xirr_color(120, 48, 48));
    EXPECT_EQ(bevel_dark(xirr_color(48, 0, 0)), xirr_color(24, 0, 0));
    EXPECT_EQ(bevel_light(xirr_color(255, 255, 255)), xirr_color(255, 255, 255));
}

// The toggle flag decides the pressed look: a down toggle uses 18/19, otherwise 15/16, and the lit
// flag is ignored there. Lit decides the up look: lit non-toggle uses 3/4, and unlit uses 9/10
// whether toggle or not. Hover adds a frame index instead of -1. Disabled is 24/25 for every flag.
TEST(Themes, ButtonImageColours) {
    struct image_case {
        int slot;
        bool toggle, lit;
        xirr_image_colors expected;
    };
    const image_case cases[] = {
        // A down toggle button shows 18/19 whatever its lit flag.
        {image_down, true, true, {-1, 18, 19, bevel_sunken}},
        {image_down, true, false, {-1, 18, 19, bevel_sunken}},
        {image_down, false, true, {-1, 15, 16, bevel_sunken}},
        {image_down, false, false, {-1, 15, 16, bevel_sunken}},
        {image_down_hover, true, false, {20, 21, 22, bevel_sunken}},
        {image_down_hover, false, true, {14, 15, 16, bevel_sunken}},
        {image_up, false, true, {-1, 3, 4, bevel_raised}},
        {image_up, false, false, {-1, 9, 10, bevel_raised}}, // unlit up: 9/10
        {image_up, true, false, {-1, 9, 10, bevel_raised}},
        {image_up_hover, true, true, {5, 6, 7, bevel_raised}},
        {image_up_hover, false, false, {11, 12, 13, bevel_raised}},
        {image_disabled, false, true, {-1, 24, 25, bevel_raised}},
        {image_disabled, true, false, {-1, 24, 25, bevel_raised}},
    };
    for (const image_case& c : cases) {
        xirr_image_colors got = button_image_colors(c.slot, c.toggle, c.lit);
        EXPECT_EQ(got.frame, c.expected.frame) << c.slot << c.toggle << c.lit;
        EXPECT_EQ(got.face, c.expected.face) << c.slot << c.toggle << c.lit;
        EXPECT_EQ(got.caption, c.expected.caption) << c.slot << c.toggle << c.lit;
        EXPECT_EQ(got.bevel, c.expected.bevel) << c.slot << c.toggle << c.lit;
    }
}

// An inactive function key keeps the active layout's frame and bevel but sets the caption to -1.
// Its face differs only when up: 24 plain, or frame 11 with face 9 on hover.
TEST(Themes, FunctionKeyImageColours) {
    struct fkey_case {
        int slot;
        bool active;
        xirr_image_colors expected;
    };
    const fkey_case cases[] = {
        {image_down, true, {-1, 15, 16, bevel_sunken}},
        {image_down, false, {-1, 15, -1, bevel_sunken}},
        {image_down_hover, true, {14, 15, 16, bevel_sunken}},
        {image_down_hover, false, {14, 15, -1, bevel_sunken}},
        {image_up, true, {-1, 3, 4, bevel_raised}},
        {image_up, false, {-1, 24, -1, bevel_raised}},
        {image_up_hover, true, {5, 6, 7, bevel_raised}},
        {image_up_hover, false, {11, 9, -1, bevel_raised}},
        {image_disabled, true, {-1, 24, 25, bevel_raised}},
        {image_disabled, false, {-1, 24, -1, bevel_raised}},
    };
    for (const fkey_case& c : cases) {
        xirr_image_colors got = fkey_image_colors(c.slot, c.active);
        EXPECT_EQ(got.frame, c.expected.frame) << c.slot << c.active;
        EXPECT_EQ(got.face, c.expected.face) << c.slot << c.active;
        EXPECT_EQ(got.caption, c.expected.caption) << c.slot << c.active;
        EXPECT_EQ(got.bevel, c.expected.bevel) << c.slot << c.active;
    }
}

// After start, remaining is 16 and the period is 200 ms. Short ticks accumulate: 120 + 100 = 220
// ms gives one step with 20 carried. A tick of at least the full period gives one step and resets
// elapsed to 0 instead of carrying; 450 ms advances only one step. take_change reports a change
// once and then clears it, and the phase is the low bit of remaining.
TEST(FlashCounter, StepsOfTwoHundredMilliseconds) {
    struct step_case {
        int ms;
        int remaining, elapsed;
        bool change;
    };
    // From a fresh start: 16 remaining, shown 0, so the first take reports a change.
    const step_case steps[] = {
        {0, 16, 0, true},      {199, 16, 199, false}, {1, 15, 0, true},
        {120, 15, 120, false}, {100, 14, 20, true}, // 220: one step, 20 carried
        {450, 13, 0, true}, // a long tick consumes one step and resets elapsed
        {200, 12, 0, true}, // exactly the period counts as long
        {20, 12, 20, false},
    };
    flash_counter f;
    EXPECT_FALSE(f.running());
    f.start();
    for (const step_case& s : steps) {
        f.step(s.ms);
        EXPECT_EQ(f.remaining, s.remaining) << s.ms;
        EXPECT_EQ(f.elapsed, s.elapsed) << s.ms;
        EXPECT_EQ(f.take_change(), s.change) << s.ms;
        EXPECT_FALSE(f.take_change());
        EXPECT_EQ(f.phase(), s.remaining & 1);
    }
}

// Starting again mid-run restores 16 remaining, 0 elapsed and the 200 ms period. At 20 ms ticks,
// each step takes 10 ticks, so 16 steps need 160 ticks, or 3200 ms, with one change per step.
TEST(FlashCounter, RestartAndFullRunAtTheTwentyMillisecondTick) {
    flash_counter f;
    f.start();
    f.step(450);
    f.step(450);
    f.start();
    EXPECT_EQ(f.remaining, 16);
    EXPECT_EQ(f.elapsed, 0);
    EXPECT_EQ(f.period, 200);
    int ticks = 0, changes = 0;
    // Consumes the change flagged by start, so the loop counts only the 16 step changes.
    f.take_change();
    while (f.running()) {
        f.step(20);
        ++ticks;
        changes += f.take_change();
    }
    EXPECT_EQ(ticks * 20, 3200);
    EXPECT_EQ(changes, 16);
    EXPECT_EQ(f.remaining, 0);
}
