// The hint and function-key bars' records: server definitions, defaults and the
// bogus-number warnings.
#include <gtest/gtest.h>

#include <string>

#include "input/button_bars.h"
#include "tests/support/log_capture.h"

namespace {

// A new bar starts with every hint button disabled; numbers are 1-based, so "b3" fills button(2),
// and a caption with a command lights it with state 0.
TEST(InputBars, HintButtonsFromTags) {
    xirr_hint_bar_model bar;
    for (int i = 0; i < hint_button_count; ++i)
        EXPECT_TRUE(bar.button(i).disabled());

    EXPECT_TRUE(bar.setup_button("b3", "Look around\nlook"));
    const command_button_record& b3 = bar.button(2);
    EXPECT_EQ(b3.caption, "Look around");
    EXPECT_EQ(b3.command, "look");
    EXPECT_EQ(b3.state, 0);
    EXPECT_TRUE(b3.lit);

    // Only a caption: the button empties and hides.
    EXPECT_TRUE(bar.setup_button("b3", "Look around"));
    EXPECT_TRUE(bar.button(2).disabled());
    EXPECT_EQ(bar.button(2).caption, "");
    EXPECT_EQ(bar.button(2).command, "");
    EXPECT_FALSE(bar.button(2).lit);

    // A 't' after the digits changes nothing.
    EXPECT_FALSE(bar.setup_button("b3t", "Look\nlook"));
    EXPECT_TRUE(bar.button(2).disabled());
}

// set_defaults fills the first and last buttons with lit captions and commands; clear_all must
// disable and blank every one.
TEST(InputBars, HintDefaultsClearAndLayout) {
    xirr_hint_bar_model bar;
    bar.set_defaults();
    EXPECT_EQ(bar.button(0).caption, "Connect");
    EXPECT_EQ(bar.button(0).command, "connect");
    EXPECT_EQ(bar.button(11).caption, "Quit");
    EXPECT_EQ(bar.button(11).command, "quit");
    EXPECT_TRUE(bar.button(0).lit && bar.button(11).lit);
    EXPECT_EQ(bar.button(11).state, 0);

    bar.clear_all();
    for (int i = 0; i < hint_button_count; ++i) {
        EXPECT_TRUE(bar.button(i).disabled());
        EXPECT_EQ(bar.button(i).caption, "");
    }

    // Buttons 1, 2 and 5 shown: y + 16, y + 49, y + 98.
    bar.setup_button("b1", "One\none");
    bar.setup_button("b2", "Two\ntwo");
    bar.setup_button("b5", "Five\nfive");
    int y[hint_button_count];
    // Hidden buttons get -1; shown ones are expected at the same offsets that
    // hint_button_positions gives in the layout checks.
    bar.positions(100, y);
    EXPECT_EQ(y[0], 100 + 16);
    EXPECT_EQ(y[1], 100 + 49);
    EXPECT_EQ(y[4], 100 + 98);
    EXPECT_EQ(y[2], -1);
}

// Numbers out of range log a warning naming the function and are ignored; bf10 is accepted
// silently but still returns 0, and no label is set.
TEST(InputBars, BogusNumbersAreLogged) {
    log_capture log;
    xirr_hint_bar_model hints;
    EXPECT_FALSE(hints.setup_button("b13", "X\nx"));
    EXPECT_EQ(without_open_line(log.take()),
              "Warning in xirr_hint_buttons::setup_button(), requested button number "
              "13 is bogus.  Ignoring.\n");

    xirr_fkey_bar_model keys;
    EXPECT_EQ(keys.setup_button("bf10", "Ten"), 0);
    EXPECT_EQ(without_open_line(log.take()), "");
    EXPECT_EQ(keys.setup_button("bf13", "Thirteen"), 0);
    EXPECT_EQ(without_open_line(log.take()),
              "Warning in xirr_fkey_manager::setup_button(), requested button number "
              "13 is bogus.  Ignoring.\n");
    for (int i = 0; i < fkey_button_count; ++i)
        EXPECT_EQ(keys.button(i).label, "");

    // At level 1 the warnings are not written.
    xirr_debug_level = 1;
    hints.setup_button("b0", "");
    keys.setup_button("bf0", "");
    EXPECT_EQ(without_open_line(log.take()), "");
}

TEST(InputBars, FunctionKeyButtons) {
    xirr_fkey_bar_model keys;
    // Leading newlines are skipped, the first non-empty line becomes the label and the button
    // number is returned; data of only newlines resets the button.
    EXPECT_EQ(keys.setup_button("bf3", "\nHeal me\nsecond"), 3);
    EXPECT_EQ(keys.button(2).label, "Heal me");
    EXPECT_EQ(keys.button(2).active, 1);
    EXPECT_EQ(keys.button(2).configured, 1);
    EXPECT_EQ(keys.setup_button("bf3", "\n\n"), 3);
    EXPECT_EQ(keys.button(2).label, "");
    EXPECT_EQ(keys.button(2).active, 0);
    EXPECT_EQ(keys.button(2).configured, 0);

    keys.setup_button("bf8", "Flee");
    keys.set_active_all(1);
    for (int i = 0; i < fkey_button_count; ++i)
        EXPECT_EQ(keys.button(i).active, 1);
    keys.reset_all();
    for (int i = 0; i < fkey_button_count; ++i) {
        EXPECT_EQ(keys.button(i).active, 0);
        EXPECT_EQ(keys.button(i).configured, 0);
        EXPECT_EQ(keys.button(i).label, "");
    }
}

} // namespace
