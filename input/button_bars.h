#pragma once
// What the hint and function-key bars hold, without windows: the widgets
// mirror these records. The server's definitions arrive here.
#include "input/button_logic.h"

#include <string>

// A command button: caption and command up to 400 characters each.
struct command_button_record {
    std::string caption;
    std::string command;
    int state = 2; // 0 up, 1 down, 2 disabled
    bool lit = true;

    bool disabled() const { return state == 2; }
    // set_command_button: caption, command (nullptr: none), enabled.
    void set(const char* caption, const char* command, bool enabled);
};

class xirr_hint_bar_model {
  public:
    xirr_hint_bar_model();

    // Returns true when a button changed (the bar then lays out again).
    bool setup_button(const char* tag, const char* data);
    void clear_all();
    void set_defaults();

    const command_button_record& button(int index) const { return buttons_[index]; }
    // y of each shown button from the bar's y; -1 for hidden ones.
    void positions(int y, int out_y[hint_button_count]) const;

  private:
    command_button_record buttons_[hint_button_count];
};

struct fkey_button_record {
    std::string label;
    int active = 0;
    int configured = 0;
};

class xirr_fkey_bar_model {
  public:
    // The number (1..8) of the button that changed, 0 when none did.
    int setup_button(const char* tag, const char* data);
    void set_active_all(int flag);
    void reset_all();
    const fkey_button_record& button(int index) const { return buttons_[index]; }

  private:
    fkey_button_record buttons_[fkey_button_count];
};
