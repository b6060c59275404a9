#pragma once
// The command line's keyboard rules as a pure mapping from a key-down (code,
// modifiers, a little line state) to one action, plus the auto-repeat memory,
// the number-pad walk table, the function-key command text and the wheel sum.
// Key codes are the toolkit's values under our own names (input/key_codes.h).
#include "input/key_codes.h"

#include <string>

enum class key_action_kind {
    pass,              // the control handles the key normally
    swallow,           // consumed without effect
    walk,              // text: the walk command (echo 1), after unlocking the main display
    deselect_to_start, // whole-text selection: cursor to the start
    deselect_recall,   // whole-text selection: cursor to the end, history_up twice
    font_bigger,
    font_smaller,
    channel_taller,
    channel_shorter,
    toggle_popup,   // number 1..10
    toggle_automap, // as the "&Automap" menu item
    toggle_setting, // setting: which per-character flag
    copy_or_break,  // Control-C
    break_line,     // Control-D: clear, 0x03, unlock
    kill_line,      // Control-K
    unlock_q,       // Control-Q
    lock_main,      // Control-S, Control-Z
    paste,          // Control-V
    automap_smaller,
    automap_larger,
    input_shorter,
    input_taller,
    abort_line, // Control-\: clear, 0x1A, unlock
    submit,
    escape,
    history_up,
    history_down,
    page_up,        // lock, then page up
    page_down_lock, // lock, then page down (Control-Down)
    page_down,      // page down only
    function_key,   // text: "f03", "cf03" or "sf03" (echo 0), then unlock
    other_key,      // unlock unless locking scrollback, then pass
    stop_speech,    // Control-Space
    speak_panel,    // Control-Shift and a letter: number is the letter
    review,         // Alt and a cursor key: number is the review_move
    find_main,      // Control-F: the find bar over the main display
    find_channel,   // Control-Shift-F: over the current channel display
};

// The review cursor's moves (Alt with Up, Down, Left, Right, Home, End, Page
// Up, Page Down, Enter).
enum class review_move : int {
    previous_line,
    next_line,
    previous_word,
    next_word,
    oldest,
    newest,
    previous_command,
    next_command,
    read_on,
};

// The letters of the spoken panels (Control+Shift): gauges, group, room,
// time, indicators, last channel lines, popup windows.
constexpr const char* spoken_panel_letters = "HGRTILW";

enum class toggled_setting {
    none,
    group_status_display,
    hpbar_enable,
    enemy_hpbar_enable,
    exp_display,
    fkey_button_display,
    popup_display,
    mw_scrollbar_enable,
};

struct key_action {
    key_action_kind kind = key_action_kind::pass;
    std::string text; // walk and function-key commands
    int number = 0;   // popup button 1..10
    toggled_setting setting = toggled_setting::none;
};

// What the rules read besides the key.
struct key_context {
    bool keypad_walking = true;
    bool cmd_pushthrough = false;
    bool logged_in = false;
    long cursor = 0;
    long length = 0;
    long selection_start = 0;
    long selection_end = 0; // equal to start when nothing is selected
};

struct key_input {
    int code = 0;
    bool control = false;
    bool shift = false;
    bool alt = false;
    bool meta = false;
};

// The number-pad walk command of a key code, or nullptr.
const char* keypad_walk_command(int code);

// "f01".."f12" with the "c" (Control or Meta) or "s" (Shift, without Alt) prefix;
// empty for Alt or a number outside 1..12.
std::string function_key_command(int number, bool control, bool shift, bool alt);

// Function key number 1..12 of a key code, or 0.
int function_key_number(int code);

// Shifted US-layout punctuation and digits back to their unshifted key, so that
// Control-Shift-1 and Control-{ reach their rows whether the toolkit reports the
// shifted or the unshifted character.
int unshifted_key(int code);

class xirr_key_processor {
  public:
    key_action key_down(const key_input& key, const key_context& context);
    void key_up() { key_held_ = 0; }

    int key_held() const { return key_held_; }
    int last_key() const { return last_key_; }
    int last_control() const { return last_control_; }

  private:
    int key_held_ = 0;
    int last_key_ = 0;
    int last_control_ = 0;
};

// Mouse-wheel rotations over the line: +1 when a rotation completes a step away
// from the user (scroll back), -1 for a step towards the user, 0 otherwise.
class xirr_wheel_accumulator {
  public:
    int add(int rotation, int delta);
    int value() const { return sum_; }

  private:
    int sum_ = 0;
};
