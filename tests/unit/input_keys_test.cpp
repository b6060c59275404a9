// The command line's key rules as a pure mapping, the walk table, the
// function-key texts and the wheel sum.
#include <gtest/gtest.h>

#include <string>

#include "input/input_keys.h"

namespace {

using kind = key_action_kind;

// Builds a key press with the flags in the order control, shift, alt, meta, so key(VXK_F3, false,
// true) is Shift+F3 and key(VXK_F3, false, false, false, true) is Meta+F3.
key_input key(int code, bool control = false, bool shift = false, bool alt = false,
              bool meta = false) {
    key_input k;
    k.code = code;
    k.control = control;
    k.shift = shift;
    k.alt = alt;
    k.meta = meta;
    return k;
}

// A logged-in context for a line of text's length, with the cursor at the given index and an empty
// selection sitting there.
key_context logged_in_with(const std::string& text, long cursor) {
    key_context c;
    c.logged_in = true;
    c.length = static_cast<long>(text.size());
    c.cursor = cursor;
    c.selection_start = c.selection_end = cursor;
    return c;
}

// Holding a number-pad key walks only once: repeated key_down calls before key_up are swallowed.
TEST(InputKeys, NumberPadHeldWalksOnce) {
    xirr_key_processor p;
    key_context c = logged_in_with("", 0);
    key_action a = p.key_down(key(VXK_NUMPAD_UP), c);
    EXPECT_EQ(a.kind, kind::walk);
    EXPECT_EQ(a.text, "north");
    for (int repeat = 0; repeat < 5; ++repeat)
        EXPECT_EQ(p.key_down(key(VXK_NUMPAD_UP), c).kind, kind::swallow);
    // After key_up the digit form VXK_NUMPAD8 walks north just like the arrow form of the same pad
    // key.
    p.key_up();
    EXPECT_EQ(p.key_down(key(VXK_NUMPAD8), c).text, "north");

    // Walking off, or with a modifier: the key is no walk.
    p.key_up();
    // Each check is preceded by key_up so held-key state from the previous press can't turn the
    // result into swallow.
    c.keypad_walking = false;
    EXPECT_NE(p.key_down(key(VXK_NUMPAD_UP), c).kind, kind::walk);
    p.key_up();
    c.keypad_walking = true;
    EXPECT_NE(p.key_down(key(VXK_NUMPAD_UP, false, true), c).kind, kind::walk);
}

// Each row pairs the digit code and the navigation code of one pad key with its command. Plus and
// minus have only one code each, so a and b repeat for them.
TEST(InputKeys, WalkTable) {
    struct row {
        int a, b;
        const char* command;
    } rows[] = {
        {VXK_NUMPAD7, VXK_NUMPAD_HOME, "northwest"},        {VXK_NUMPAD8, VXK_NUMPAD_UP, "north"},
        {VXK_NUMPAD9, VXK_NUMPAD_PAGEUP, "northeast"},      {VXK_NUMPAD4, VXK_NUMPAD_LEFT, "west"},
        {VXK_NUMPAD5, VXK_NUMPAD_BEGIN, "scan -vx"},        {VXK_NUMPAD6, VXK_NUMPAD_RIGHT, "east"},
        {VXK_NUMPAD1, VXK_NUMPAD_END, "southwest"},         {VXK_NUMPAD2, VXK_NUMPAD_DOWN, "south"},
        {VXK_NUMPAD3, VXK_NUMPAD_PAGEDOWN, "southeast"},    {VXK_NUMPAD_ADD, VXK_NUMPAD_ADD, "up"},
        {VXK_NUMPAD_SUBTRACT, VXK_NUMPAD_SUBTRACT, "down"},
    };
    for (const row& r : rows) {
        ASSERT_NE(keypad_walk_command(r.a), nullptr) << r.command;
        EXPECT_STREQ(keypad_walk_command(r.a), r.command);
        EXPECT_STREQ(keypad_walk_command(r.b), r.command);
    }
    // A plain '8' from the main keys and the main cursor-up key are not pad keys, so they map to
    // nullptr.
    EXPECT_EQ(keypad_walk_command('8'), nullptr);
    EXPECT_EQ(keypad_walk_command(VXK_UP), nullptr);
}

// Shift gives the "sf" prefix, and Control or Meta gives "cf", even with Shift also held. Any Alt
// makes the key other_key with no text, and so does not being logged in.
TEST(InputKeys, FunctionKeysWithPrefixes) {
    struct row {
        key_input k;
        bool logged_in;
        kind expected;
        const char* text;
    } rows[] = {
        {key(VXK_F3), true, kind::function_key, "f03"},
        {key(VXK_F3, false, true), true, kind::function_key, "sf03"},
        {key(VXK_F3, true), true, kind::function_key, "cf03"},
        {key(VXK_F3, false, false, false, true), true, kind::function_key, "cf03"},
        {key(VXK_F3, true, true), true, kind::function_key, "cf03"},
        {key(VXK_F3, false, false, true), true, kind::other_key, ""},
        {key(VXK_F3, false, true, true), true, kind::other_key, ""},
        {key(VXK_F1, false, false, true), true, kind::other_key, ""},
        {key(VXK_F12), true, kind::function_key, "f12"},
        {key(VXK_F3), false, kind::other_key, ""},
    };
    // A fresh processor per row keeps held-key state from one row out of the next.
    for (const row& r : rows) {
        xirr_key_processor p;
        key_context c = logged_in_with("", 0);
        c.logged_in = r.logged_in;
        key_action a = p.key_down(r.k, c);
        EXPECT_EQ(a.kind, r.expected) << r.text;
        EXPECT_EQ(a.text, r.text);
    }
    // A key number above 12 yields an empty text, and so does the (1, true, false, true) flag
    // combination.
    EXPECT_EQ(function_key_command(10, false, true, false), "sf10");
    EXPECT_EQ(function_key_command(1, true, false, true), "");
    EXPECT_EQ(function_key_command(13, false, false, false), "");
}

// Every row is pressed with Control held, on a fresh processor, over a one-character line. Several
// shifted rows list both the unshifted and the shifted character, for example '1' and '!', and '3'
// and '#', and each pair gives the same action. number carries the popup index, where '0' counts
// as 10; setting names the toggled option and is none for every other kind.
TEST(InputKeys, ControlTable) {
    struct row {
        int code;
        bool shift;
        kind expected;
        int number;
        toggled_setting setting;
    } rows[] = {
        {'=', false, kind::font_bigger, 0, toggled_setting::none},
        {'+', true, kind::channel_taller, 0, toggled_setting::none},
        {VXK_NUMPAD_ADD, false, kind::font_bigger, 0, toggled_setting::none},
        {'-', false, kind::font_smaller, 0, toggled_setting::none},
        {'_', true, kind::channel_shorter, 0, toggled_setting::none},
        {'1', false, kind::toggle_popup, 1, toggled_setting::none},
        {'9', false, kind::toggle_popup, 9, toggled_setting::none},
        {'0', false, kind::toggle_popup, 10, toggled_setting::none},
        {'1', true, kind::toggle_automap, 0, toggled_setting::none},
        {'!', true, kind::toggle_automap, 0, toggled_setting::none},
        {'M', false, kind::toggle_automap, 0, toggled_setting::none},
        {'F', false, kind::find_main, 0, toggled_setting::none},
        {'F', true, kind::find_channel, 0, toggled_setting::none},
        {'2', true, kind::toggle_setting, 0, toggled_setting::group_status_display},
        {'3', true, kind::toggle_setting, 0, toggled_setting::hpbar_enable},
        {'#', true, kind::toggle_setting, 0, toggled_setting::hpbar_enable},
        {'P', false, kind::toggle_setting, 0, toggled_setting::hpbar_enable},
        {'4', true, kind::toggle_setting, 0, toggled_setting::enemy_hpbar_enable},
        {'5', true, kind::toggle_setting, 0, toggled_setting::exp_display},
        {'6', true, kind::swallow, 0, toggled_setting::none},
        {'7', true, kind::toggle_setting, 0, toggled_setting::fkey_button_display},
        {'8', true, kind::toggle_setting, 0, toggled_setting::popup_display},
        {'9', true, kind::toggle_setting, 0, toggled_setting::mw_scrollbar_enable},
        {'0', true, kind::swallow, 0, toggled_setting::none},
        {'C', false, kind::copy_or_break, 0, toggled_setting::none},
        {'C', true, kind::copy_or_break, 0, toggled_setting::none},
        {'D', false, kind::break_line, 0, toggled_setting::none},
        {'K', false, kind::kill_line, 0, toggled_setting::none},
        {'Q', false, kind::unlock_q, 0, toggled_setting::none},
        {'S', false, kind::lock_main, 0, toggled_setting::none},
        {'Z', true, kind::lock_main, 0, toggled_setting::none},
        {'V', false, kind::paste, 0, toggled_setting::none},
        {'[', false, kind::automap_smaller, 0, toggled_setting::none},
        {']', false, kind::automap_larger, 0, toggled_setting::none},
        {'[', true, kind::input_shorter, 0, toggled_setting::none},
        {'{', true, kind::input_shorter, 0, toggled_setting::none},
        {'}', true, kind::input_taller, 0, toggled_setting::none},
        {'\\', false, kind::abort_line, 0, toggled_setting::none},
        {'A', false, kind::other_key, 0, toggled_setting::none},
    };
    // Each row needs its own processor because a repeated Control shortcut without key_up is
    // swallowed.
    for (const row& r : rows) {
        xirr_key_processor p;
        key_action a = p.key_down(key(r.code, true, r.shift), logged_in_with("x", 1));
        EXPECT_EQ(a.kind, r.expected) << char(r.code) << " shift " << r.shift;
        EXPECT_EQ(a.number, r.number) << char(r.code);
        EXPECT_EQ(a.setting, r.setting) << char(r.code);
    }
    // Popup toggles only while logged in.
    xirr_key_processor p;
    key_context c = logged_in_with("", 0);
    c.logged_in = false;
    EXPECT_EQ(p.key_down(key('1', true), c).kind, kind::swallow);
}

// A Control shortcut fires once per press: a second key_down without key_up gives swallow, and
// after key_up it fires again.
TEST(InputKeys, ControlShortcutsDoNotRepeat) {
    xirr_key_processor p;
    key_context c = logged_in_with("abc", 3);
    EXPECT_EQ(p.key_down(key('=', true), c).kind, kind::font_bigger);
    EXPECT_EQ(p.key_down(key('=', true), c).kind, kind::swallow);
    p.key_up();
    EXPECT_EQ(p.key_down(key('=', true), c).kind, kind::font_bigger);
    // Backspace with Control keeps repeating (the control deletes words).
    p.key_up();
    // Control+Backspace gives other_key on every repeat, so it is never swallowed as a held
    // shortcut.
    EXPECT_EQ(p.key_down(key(VXK_BACK, true), c).kind, kind::other_key);
    EXPECT_EQ(p.key_down(key(VXK_BACK, true), c).kind, kind::other_key);
}

TEST(InputKeys, WholeSelectionAndEdges) {
    struct row {
        const char* name;
        key_input k;
        long cursor, start, end;
        bool pushthrough;
        kind expected;
    } rows[] = {
        // "abc" wholly selected.
        {"up recalls", key(VXK_UP), 3, 0, 3, false, kind::deselect_recall},
        {"shift up", key(VXK_UP, false, true), 3, 0, 3, false, kind::history_up},
        {"home with pushthrough", key(VXK_HOME), 3, 0, 3, true, kind::deselect_to_start},
        {"left with pushthrough", key(VXK_LEFT), 3, 0, 3, true, kind::deselect_to_start},
        {"home without", key(VXK_HOME), 3, 0, 3, false, kind::other_key},
        // Edges.
        {"backspace at 0", key(VXK_BACK), 0, 0, 0, false, kind::swallow},
        {"backspace at 0 selected", key(VXK_BACK), 0, 0, 2, false, kind::other_key},
        {"left at 0", key(VXK_LEFT), 0, 0, 0, false, kind::swallow},
        {"control home at 0", key(VXK_HOME, true), 0, 0, 0, false, kind::swallow},
        {"right at end", key(VXK_RIGHT), 3, 3, 3, false, kind::swallow},
        {"end at end", key(VXK_NUMPAD_END, true), 3, 3, 3, false, kind::swallow},
        {"right inside", key(VXK_RIGHT), 1, 1, 1, false, kind::other_key},
        // Others.
        {"enter", key(VXK_RETURN), 3, 3, 3, false, kind::submit},
        {"pad enter", key(VXK_NUMPAD_ENTER), 3, 3, 3, false, kind::submit},
        {"control enter", key(VXK_RETURN, true), 3, 3, 3, false, kind::pass},
        {"escape", key(VXK_ESCAPE), 3, 3, 3, false, kind::escape},
        {"up", key(VXK_UP), 3, 3, 3, false, kind::history_up},
        {"control up", key(VXK_UP, true), 3, 3, 3, false, kind::page_up},
        {"page up", key(VXK_PAGEUP), 3, 3, 3, false, kind::page_up},
        {"down", key(VXK_DOWN), 3, 3, 3, false, kind::history_down},
        {"control down", key(VXK_DOWN, true), 3, 3, 3, false, kind::page_down_lock},
        {"page down", key(VXK_PAGEDOWN), 3, 3, 3, false, kind::page_down},
        {"letter", key('A'), 3, 3, 3, false, kind::other_key},
    };
    for (const row& r : rows) {
        xirr_key_processor p;
        key_context c = logged_in_with("abc", r.cursor);
        c.selection_start = r.start;
        c.selection_end = r.end;
        c.cmd_pushthrough = r.pushthrough;
        // Keypad walking is off so that VXK_NUMPAD_END acts as End in the "end at end" row instead
        // of walking southwest.
        c.keypad_walking = false;
        EXPECT_EQ(p.key_down(r.k, c).kind, r.expected) << r.name;
    }
}

// The sum carries between calls. After the whole notches 120, -120 and -120, three adds of 40 give
// 0, 0 and then 1, when the sum reaches 120. Two adds of -60 give 0 and then -1, 0 gives 0, and
// 240 still returns 1.
TEST(InputKeys, WheelStepsOnWholeTurns) {
    struct row {
        int rotation;
        int expected;
    };
    // A notch is one delta (120): away from the user scrolls back, towards forward;
    // partial turns add up, whichever side of zero the sum lies on.
    const row rows[] = {{120, 1}, {-120, -1}, {-120, -1}, {40, 0}, {40, 0},
                        {40, 1},  {-60, 0},   {-60, -1},  {0, 0},  {240, 1}};
    // One accumulator runs through every row in order, because each result depends on the
    // remainder left by the rows before it.
    xirr_wheel_accumulator w;
    for (const row& r : rows)
        EXPECT_EQ(w.add(r.rotation, 120), r.expected) << r.rotation;
    // A zero delta counts as one.
    xirr_wheel_accumulator z;
    // With a delta of 0, any nonzero rotation counts as a full notch in its own direction: 1 gives
    // 1 and -1 gives -1.
    EXPECT_EQ(z.add(1, 0), 1);
    EXPECT_EQ(z.add(-1, 0), -1);
    // Large sums never overflow.
    xirr_wheel_accumulator big;
    // Each add of 2,000,000,000 returns 1 five times in a row, although the total passes what an
    // int holds after the second add.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(big.add(2000000000, 120), 1);
}

} // namespace

namespace {

// The speech keys: Control+Space, Control+Shift with a panel letter, Alt with a
// cursor key; the letters' unshifted Control keys keep their old meaning.
TEST(InputKeys, SpeechKeys) {
    // number holds the panel letter for speak_panel and the review_move value as an int for
    // review, and 0 otherwise. Control+Shift+M still toggles the automap, and Control+Shift+X,
    // which has no panel, is other_key. Control+Alt+Up gives page_up, so the Alt review moves
    // apply only without Control.
    struct row {
        key_input in;
        key_action_kind kind;
        int number;
    } rows[] = {
        {key(' ', true), kind::stop_speech, 0},
        {key(' ', true, true), kind::stop_speech, 0},
        {key('H', true, true), kind::speak_panel, 'H'},
        {key('G', true, true), kind::speak_panel, 'G'},
        {key('R', true, true), kind::speak_panel, 'R'},
        {key('T', true, true), kind::speak_panel, 'T'},
        {key('I', true, true), kind::speak_panel, 'I'},
        {key('L', true, true), kind::speak_panel, 'L'},
        {key('W', true, true), kind::speak_panel, 'W'},
        {key('H', true), kind::other_key, 0},            // Control+H alone: the control's own
        {key('M', true, true), kind::toggle_automap, 0}, // the design's table wins
        {key('X', true, true), kind::other_key, 0},
        {key(VXK_UP, false, false, true), kind::review, int(review_move::previous_line)},
        {key(VXK_DOWN, false, false, true), kind::review, int(review_move::next_line)},
        {key(VXK_LEFT, false, false, true), kind::review, int(review_move::previous_word)},
        {key(VXK_RIGHT, false, false, true), kind::review, int(review_move::next_word)},
        {key(VXK_HOME, false, false, true), kind::review, int(review_move::oldest)},
        {key(VXK_END, false, false, true), kind::review, int(review_move::newest)},
        {key(VXK_PAGEUP, false, false, true), kind::review, int(review_move::previous_command)},
        {key(VXK_PAGEDOWN, false, false, true), kind::review, int(review_move::next_command)},
        {key(VXK_RETURN, false, false, true), kind::review, int(review_move::read_on)},
        {key(VXK_NUMPAD_ENTER, false, false, true), kind::review, int(review_move::read_on)},
        {key(VXK_UP), kind::history_up, 0}, // without Alt: unchanged
        {key(VXK_UP, true, false, true), kind::page_up, 0},
    };
    for (const row& r : rows) {
        xirr_key_processor p;
        // A fresh processor per row over "abc" with the cursor at 1, so no earlier press counts as
        // held.
        key_action a = p.key_down(r.in, logged_in_with("abc", 1));
        EXPECT_EQ(a.kind, r.kind) << r.in.code << " c" << r.in.control << " s" << r.in.shift << " a"
                                  << r.in.alt;
        EXPECT_EQ(a.number, r.number) << r.in.code;
    }
}

} // namespace
