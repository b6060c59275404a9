// The command line's history sets and their walk, without a window.
#include <gtest/gtest.h>

#include <string>

#include "input/command_history.h"

namespace {

// Builds a line with the cursor just past its last character, so at_end("abc") gives cursor 3 and
// at_end("") gives cursor 0.
line_state at_end(const std::string& text) {
    return {text, static_cast<long>(text.size())};
}

// A new history holds only "connect" in its current set, so the first Up loads it and puts the
// cursor at its end (7).
TEST(InputHistory, FreshUpOffersConnectOnce) {
    xirr_command_history h;
    line_state line = at_end("");
    EXPECT_TRUE(h.history_up(line));
    EXPECT_EQ(line.text, "connect");
    EXPECT_EQ(line.cursor, 7);
    // There is nothing older than "connect", so Up returns false and leaves the line as it was.
    EXPECT_FALSE(h.history_up(line));
    EXPECT_EQ(line.text, "connect");
}

// slot(2) is the newest stored entry, higher slots are older, and a slot past the oldest gives
// nullptr.
TEST(InputHistory, ImmediateRepeatStoredOnce) {
    xirr_command_history h;
    h.select_history_set(2);
    h.history_store("look", false);
    h.history_store("look", false);
    ASSERT_NE(h.slot(2), nullptr);
    EXPECT_EQ(*h.slot(2), "look");
    EXPECT_EQ(h.slot(3), nullptr);

    // Only a repeat of the newest entry is dropped: "look" after "say hi" is kept again, so slots
    // 2 to 4 read look, say hi, look.
    h.history_store("say hi", false);
    h.history_store("look", false);
    const char* expected[] = {"look", "say hi", "look"};
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(h.slot(2 + i), nullptr) << i;
        EXPECT_EQ(*h.slot(2 + i), expected[i]);
    }
    EXPECT_EQ(h.slot(5), nullptr);
}

// Set 0 starts with "connect", so 97 stores fill slots 2 through 99 and "connect" is still the
// oldest, at slot 99.
TEST(InputHistory, HoldsNinetyEightAndDropsTheOldest) {
    xirr_command_history h; // set 0: "connect" is the oldest entry
    for (int i = 1; i <= 97; ++i)
        h.history_store("cmd" + std::to_string(i), false);
    ASSERT_NE(h.slot(99), nullptr);
    EXPECT_EQ(*h.slot(99), "connect");
    // The 98th store pushes "connect" out, so "cmd1" becomes the oldest at slot 99 and the count
    // stays at 98.
    h.history_store("cmd98", false);
    EXPECT_EQ(*h.slot(99), "cmd1");
    EXPECT_EQ(*h.slot(2), "cmd98");
    int stored = 0;
    for (int i = 2; i < 100; ++i)
        stored += h.slot(i) != nullptr;
    EXPECT_EQ(stored, 98);

    // Walking up reaches the oldest and stops there.
    line_state line = at_end("");
    int steps = 0;
    // Each Up that returns true moves one entry older, so 98 entries give 98 steps before the walk
    // stops on cmd1.
    while (h.history_up(line))
        ++steps;
    EXPECT_EQ(steps, 98);
    EXPECT_EQ(line.text, "cmd1");
}

// Down from an unfinished line keeps that line aside and shows an empty one; the next Up brings
// "abc" back with its cursor at 3.
TEST(InputHistory, DownThenUpRestoresTheUnfinishedLine) {
    xirr_command_history h;
    line_state line = at_end("abc");
    EXPECT_TRUE(h.history_down(line));
    EXPECT_EQ(line.text, "");
    EXPECT_TRUE(h.history_up(line));
    EXPECT_EQ(line.text, "abc");
    EXPECT_EQ(line.cursor, 3);
    // From "abc", one more Up reaches "connect", and Down from there returns to the kept "abc",
    // not to the empty line.
    EXPECT_TRUE(h.history_up(line));
    EXPECT_EQ(line.text, "connect");
    EXPECT_TRUE(h.history_down(line));
    EXPECT_EQ(line.text, "abc");
}

// A line stored with the password flag true is not kept, so set 1 stays empty and slot 2 is
// nullptr.
TEST(InputHistory, PasswordModeStoresNothing) {
    xirr_command_history h;
    h.select_history_set(1);
    h.history_store("secret", true);
    EXPECT_EQ(h.slot(2), nullptr);
}

// Each set keeps its own walk position: set 0 is at 2 after one Up, a fresh set 1 reports 1, and
// coming back to set 0 finds it still at 2.
TEST(InputHistory, SetsKeepTheirOwnPositions) {
    xirr_command_history h;
    line_state line = at_end("");
    h.history_up(line); // set 0 at position 2
    EXPECT_EQ(h.position(), 2);
    h.select_history_set(1);
    EXPECT_EQ(h.position(), 1);
    EXPECT_EQ(h.slot(2), nullptr);
    h.select_history_set(0);
    EXPECT_EQ(h.position(), 2);
    // An out-of-range set number is ignored, so the current set stays 0.
    h.select_history_set(7); // no such set
    EXPECT_EQ(h.current_set(), 0);
}

// With a multi-line text and the cursor inside it, Up and Down move the cursor to line breaks
// instead of walking the history. From 5, Up goes to 3 (the break before "two") and then 0; Down
// goes to 4, then 8, then 13 (the end of the text). The text never changes and the position stays
// 1.
TEST(InputHistory, CursorInsidePastedLinesWalksLineBreaks) {
    xirr_command_history h;
    // "one\ntwo\nthree" with the cursor in "two": Up goes to the break before it,
    // Down to just after the next break; neither touches the history.
    line_state line{"one\ntwo\nthree", 5};
    EXPECT_TRUE(h.history_up(line));
    EXPECT_EQ(line.cursor, 3);
    EXPECT_TRUE(h.history_up(line));
    EXPECT_EQ(line.cursor, 0);
    EXPECT_TRUE(h.history_down(line));
    EXPECT_EQ(line.cursor, 4);
    EXPECT_TRUE(h.history_down(line));
    EXPECT_EQ(line.cursor, 8);
    EXPECT_TRUE(h.history_down(line));
    EXPECT_EQ(line.cursor, 13);
    EXPECT_EQ(line.text, "one\ntwo\nthree");
    EXPECT_EQ(h.position(), 1);
}

// The listing numbers entries in a two-wide field, oldest first, counting down to 1 for the
// newest; an empty set gives only the heading.
TEST(InputHistory, ListingNumbersNewestLastUpToNineteen) {
    xirr_command_history h;
    h.select_history_set(2);
    EXPECT_EQ(h.listing(), "\nRecent Command History:\n");
    h.history_store("look", false);
    h.history_store("say hi", false);
    EXPECT_EQ(h.listing(), "\nRecent Command History:\n 2 - look\n 1 - say hi\n");

    for (int i = 0; i < 30; ++i)
        h.history_store("c" + std::to_string(i), false);
    std::string text = h.listing();
    EXPECT_EQ(text.find("\n20 - "), std::string::npos);
    EXPECT_NE(text.find("\n19 - c11\n"), std::string::npos);
    EXPECT_NE(text.find("\n 1 - c29\n"), std::string::npos);
}

} // namespace
