/*
 * Maps one key-down to one key_action without touching any window. key_down tries its stages in a
 * fixed order, and the first stage that claims the key wins: Alt review moves, number-pad walking,
 * whole-text selection, Control shortcuts, edge keys, then the rest. xirr_key_processor holds the
 * only state: whether a key is held, and the last key and its Control flag. That state is how
 * auto-repeat is told from a fresh press. xirr_wheel_accumulator turns wheel rotations into whole
 * steps.
 */
#include "input/input_keys.h"

#include <cstdio>
#include <cstring>

// Each direction has two codes because the number pad sends digits with Num Lock on and cursor
// codes with it off. The centre key (5, Begin or Clear) gives the scan command instead of a
// direction. Any other code gives nullptr, which key_down reads as "not a walk key".
const char* keypad_walk_command(int code) {
    switch (code) {
    case VXK_NUMPAD7:
    case VXK_NUMPAD_HOME:
        return "northwest";
    case VXK_NUMPAD8:
    case VXK_NUMPAD_UP:
        return "north";
    case VXK_NUMPAD9:
    case VXK_NUMPAD_PAGEUP:
        return "northeast";
    case VXK_NUMPAD4:
    case VXK_NUMPAD_LEFT:
        return "west";
    case VXK_NUMPAD5:
    case VXK_NUMPAD_BEGIN:
    case VXK_CLEAR:
        return "scan -vx";
    case VXK_NUMPAD6:
    case VXK_NUMPAD_RIGHT:
        return "east";
    case VXK_NUMPAD1:
    case VXK_NUMPAD_END:
        return "southwest";
    case VXK_NUMPAD2:
    case VXK_NUMPAD_DOWN:
        return "south";
    case VXK_NUMPAD3:
    case VXK_NUMPAD_PAGEDOWN:
        return "southeast";
    case VXK_NUMPAD_ADD:
        return "up";
    case VXK_NUMPAD_SUBTRACT:
        return "down";
    default:
        return nullptr;
    }
}

int function_key_number(int code) {
    // Relies on F1..F12 being consecutive codes: F1 gives 1 and F12 gives 12.
    if (code >= VXK_F1 && code <= VXK_F12) return code - VXK_F1 + 1;
    return 0;
}

std::string function_key_command(int number, bool control, bool shift, bool alt) {
    // Control is tested before Shift, so Control+Shift+F3 gives "cf03" and the Shift is dropped.
    if (alt || number < 1 || number > 12) return std::string();
    char text[8];
    // %02d pads to two digits: 3 becomes "f03" and 12 stays "f12". The 8-byte buffer holds "f12"
    // and its terminator.
    std::snprintf(text, sizeof text, "f%02d", number);
    if (control) return std::string("c") + text;
    if (shift) return std::string("s") + text;
    return text;
}

int unshifted_key(int code) {
    switch (code) {
    case '!':
        return '1';
    case '@':
        return '2';
    case '#':
        return '3';
    case '$':
        return '4';
    case '%':
        return '5';
    case '^':
        return '6';
    case '&':
        return '7';
    case '*':
        return '8';
    case '(':
        return '9';
    case ')':
        return '0';
    case '{':
        return '[';
    case '}':
        return ']';
    case '|':
        return '\\';
    default:
        // Lower-case letters are raised to upper case. Any code not listed comes back unchanged,
        // which key_down uses to tell whether folding happened.
        if (code >= 'a' && code <= 'z') return code - 'a' + 'A';
        return code;
    }
}

namespace {

key_action make(key_action_kind kind) {
    key_action a;
    a.kind = kind;
    return a;
}

key_action make_toggle(toggled_setting setting) {
    key_action a;
    a.kind = key_action_kind::toggle_setting;
    a.setting = setting;
    return a;
}

// Left counts with Home and Right with End, since at the text's edge they move the cursor the same
// way.
bool is_home(int k) {
    return k == VXK_LEFT || k == VXK_HOME || k == VXK_NUMPAD_HOME;
}
bool is_end(int k) {
    return k == VXK_RIGHT || k == VXK_END || k == VXK_NUMPAD_END;
}

// The returned pointer points into the static table, so it stays valid for the whole run.
const review_move* review_move_of(int k) {
    static const struct {
        int code;
        review_move move;
    } table[] = {
        {VXK_UP, review_move::previous_line},
        {VXK_DOWN, review_move::next_line},
        {VXK_LEFT, review_move::previous_word},
        {VXK_RIGHT, review_move::next_word},
        {VXK_HOME, review_move::oldest},
        {VXK_END, review_move::newest},
        {VXK_PAGEUP, review_move::previous_command},
        {VXK_PAGEDOWN, review_move::next_command},
        {VXK_RETURN, review_move::read_on},
        {VXK_NUMPAD_ENTER, review_move::read_on},
    };
    for (const auto& row : table)
        if (row.code == k) return &row.move;
    return nullptr;
}

// The Control and Control+Shift table; pass means "not in the table".
key_action control_row(int k, bool shift, bool logged_in) {
    using kind = key_action_kind;
    // Rows that don't test shift ignore it, so Control+Shift+P still toggles the health bar and
    // Control+Shift+S still locks.
    switch (k) {
    case '+':
    case '=':
    case VXK_NUMPAD_ADD:
        return make(shift ? kind::channel_taller : kind::font_bigger);
    case '-':
    case '_':
    case VXK_NUMPAD_SUBTRACT:
        return make(shift ? kind::channel_shorter : kind::font_smaller);
    case 'F':
        return make(shift ? kind::find_channel : kind::find_main);
    case 'M':
        return make(kind::toggle_automap);
    case 'P':
        return make_toggle(toggled_setting::hpbar_enable);
    case 'C':
        return make(kind::copy_or_break);
    case 'D':
        return make(kind::break_line);
    case 'K':
        return make(kind::kill_line);
    case 'Q':
        return make(kind::unlock_q);
    case 'S':
    case 'Z':
        return make(kind::lock_main);
    case 'V':
        return make(kind::paste);
    case '[':
        return make(shift ? kind::input_shorter : kind::automap_smaller);
    case ']':
        return make(shift ? kind::input_taller : kind::automap_larger);
    case '\\':
        return make(kind::abort_line);
    case ' ':
        return make(kind::stop_speech);
    default:
        break;
    }
    // The range test keeps k off zero, because strchr would also match the string's terminating
    // null.
    if (shift && k >= 'A' && k <= 'Z' && std::strchr(spoken_panel_letters, k)) {
        key_action a = make(kind::speak_panel);
        a.number = k;
        return a;
    }
    // Without Shift, a digit picks popup button digit, with 0 standing for 10. Logged out, the
    // digit is consumed so it doesn't type.
    if (k >= '0' && k <= '9') {
        int digit = k - '0';
        if (!shift) {
            if (!logged_in) return make(kind::swallow);
            key_action a = make(kind::toggle_popup);
            a.number = digit == 0 ? 10 : digit;
            return a;
        }
        switch (digit) {
        case 1:
            return make(kind::toggle_automap);
        case 2:
            return make_toggle(toggled_setting::group_status_display);
        case 3:
            return make_toggle(toggled_setting::hpbar_enable);
        case 4:
            return make_toggle(toggled_setting::enemy_hpbar_enable);
        case 5:
            return make_toggle(toggled_setting::exp_display);
        case 7:
            return make_toggle(toggled_setting::fkey_button_display);
        case 8:
            return make_toggle(toggled_setting::popup_display);
        case 9:
            return make_toggle(toggled_setting::mw_scrollbar_enable);
        default:
            return make(kind::swallow); // Shift 6 and Shift 0 do nothing
        }
    }
    return make(kind::pass);
}

} // namespace

key_action xirr_key_processor::key_down(const key_input& key, const key_context& context) {
    using kind = key_action_kind;
    const int k = key.code;
    const int fkey = function_key_number(k);
    const bool control = key.control || (key.meta && fkey != 0);
    const bool shift = key.shift;

    // The old state is read before being overwritten. was_held is 1 when no key_up came since the
    // last key-down, which is how auto-repeat shows up.
    const int was_held = key_held_;
    const int previous_key = last_key_;
    const int previous_control = last_control_;
    key_held_ = 1;
    last_key_ = k;
    last_control_ = control ? 1 : 0;

    // 0. Alt and a cursor key moves the review cursor (auto-repeat moves on).
    if (key.alt && !control && !shift) {
        // Only Alt alone qualifies, and repeats are not filtered, so holding Alt+Down keeps
        // stepping.
        if (const review_move* move = review_move_of(k)) {
            key_action a = make(kind::review);
            a.number = int(*move);
            return a;
        }
    }

    // 1. Number-pad walking; auto-repeat sends nothing more.
    if (context.keypad_walking && !control && !shift) {
        if (const char* command = keypad_walk_command(k)) {
            // Any key-down before a key_up counts as held, so holding 8 sends one "north" and the
            // repeats are consumed rather than typed.
            if (was_held) return make(kind::swallow);
            key_action a = make(kind::walk);
            a.text = command;
            return a;
        }
    }

    // 2. The whole text selected (as push-through leaves it after Enter).
    bool whole = context.selection_start == 0 && context.selection_end == context.length &&
                 context.selection_end > context.selection_start;
    // A line of length 0 never counts as whole. Keys not handled here fall through and act on the
    // selection normally.
    if (whole) {
        if (is_home(k) && context.cmd_pushthrough) return make(kind::deselect_to_start);
        if (k == VXK_UP && !control && !shift) return make(kind::deselect_recall);
    }

    // 3. Control shortcuts, without auto-repeat (Backspace may repeat).
    if (control) {
        // Only a repeat of the same key with Control still down is swallowed; Backspace is exempt
        // so that it can keep deleting.
        if (was_held && previous_control && previous_key == k && k != VXK_BACK)
            return make(kind::swallow);
        int base = unshifted_key(k);
        // A code changed by folding was a shifted one, so Shift is forced on. Control+'!' arrives
        // as base '1' with shift true and reaches the Shift-1 row (automap). A pass result goes on
        // to the later stages.
        key_action a = control_row(base, shift || base != k, context.logged_in);
        if (a.kind != kind::pass) return a;
    }

    // 4. Keys at the edges of the text would only beep.
    bool has_selection = context.selection_end != context.selection_start;
    // With a selection, Backspace at 0 still deletes the selection.
    if (k == VXK_BACK && context.cursor == 0 && !has_selection) return make(kind::swallow);
    if (is_home(k) && context.cursor == 0) return make(kind::swallow);
    if (is_end(k) && context.cursor >= context.length) return make(kind::swallow);

    // 5. Other keys.
    switch (k) {
    case VXK_RETURN:
    case VXK_NUMPAD_ENTER:
        return make(control ? kind::pass : kind::submit);
    case VXK_ESCAPE:
        return make(kind::escape);
    case VXK_UP:
        // Plain Up and Down walk the history. With Control they page the main display, and both
        // lock it first.
        return make(control ? kind::page_up : kind::history_up);
    case VXK_PAGEUP:
        return make(kind::page_up);
    case VXK_DOWN:
        return make(control ? kind::page_down_lock : kind::history_down);
    case VXK_PAGEDOWN:
        return make(kind::page_down);
    default:
        break;
    }
    // When logged out or with Alt, function keys fall to other_key. The alt argument is false
    // because Alt was ruled out here.
    if (fkey && context.logged_in && !key.alt) {
        key_action a = make(kind::function_key);
        a.text = function_key_command(fkey, control, shift, false);
        return a;
    }
    return make(kind::other_key);
}

int xirr_wheel_accumulator::add(int rotation, int delta) {
    if (rotation == 0) return 0;
    // A delta below 1 counts as 1 so the division is defined. long long keeps sum plus rotation
    // from overflowing int.
    long long d = delta < 1 ? 1 : delta;
    long long after = static_cast<long long>(sum_) + rotation;
    // A partial turn either way moves nothing until a whole step is reached; the
    // remainder keeps its sign, so partial turns in opposite directions cancel.
    long long steps = after / d;
    // With delta 120: sum 0 and rotation 60 give after 60, steps 0, sum 60, result 0. A second 60
    // gives after 120, steps 1, sum 0, result 1. A single rotation of 300 leaves sum 60 and still
    // returns only 1.
    sum_ = static_cast<int>(after % d);
    if (steps > 0) return 1;
    if (steps < 0) return -1;
    return 0;
}
