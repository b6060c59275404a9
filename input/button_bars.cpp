/*
 * Holds the window-free state of the hint and function-key bars, with one record per button. Each
 * setup call parses a server tag/data pair with parse_hint_button or parse_fkey_button and turns
 * it into a change of one record. It reports what changed (true, or the button's number), so the
 * widget layer redraws only when needed and then reads the records back through button().
 */
#include "input/button_bars.h"

#include "foundation/log.h"

// A null caption or command becomes an empty string, and both are cut to button_text_limit (400)
// characters; state becomes 0 (up) when enabled and 2 (disabled) otherwise.
void command_button_record::set(const char* new_caption, const char* new_command, bool enabled) {
    caption.assign(new_caption ? new_caption : "");
    if (caption.size() > button_text_limit) caption.resize(button_text_limit);
    command.assign(new_command ? new_command : "");
    if (command.size() > button_text_limit) command.resize(button_text_limit);
    state = enabled ? 0 : 2;
}

// Every button starts disabled and unlit, unlike a default record, which is lit.
xirr_hint_bar_model::xirr_hint_bar_model() {
    for (auto& b : buttons_) {
        b.set(nullptr, nullptr, false);
        b.lit = false;
    }
}

bool xirr_hint_bar_model::setup_button(const char* tag, const char* data) {
    hint_button_definition def = parse_hint_button(tag, data);
    switch (def.result) {
    case hint_button_definition::bogus_number:
        XIRR_LOG(2,
                 "Warning in xirr_hint_buttons::setup_button(), requested button "
                 "number %d is bogus.  Ignoring.\n",
                 def.number);
        return false;
    case hint_button_definition::ignored:
        return false;
    case hint_button_definition::define: {
        command_button_record& b = buttons_[def.number - 1];
        b.set(def.caption.c_str(), def.command.c_str(), true);
        b.lit = true;
        return true;
    }
    // An empty definition (no command line) disables and unlights the button, and it still counts
    // as a change.
    case hint_button_definition::empty: {
        command_button_record& b = buttons_[def.number - 1];
        b.set(nullptr, nullptr, false);
        b.lit = false;
        return true;
    }
    }
    return false;
}

void xirr_hint_bar_model::clear_all() {
    for (auto& b : buttons_)
        b.set(nullptr, nullptr, false);
}

// Button 1 becomes Connect and the last button becomes Quit, both enabled and lit; the buttons in
// between keep their state.
void xirr_hint_bar_model::set_defaults() {
    buttons_[0].set("Connect", "connect", true);
    buttons_[0].lit = true;
    buttons_[hint_button_count - 1].set("Quit", "quit", true);
    buttons_[hint_button_count - 1].lit = true;
}

void xirr_hint_bar_model::positions(int y, int out_y[hint_button_count]) const {
    bool shown[hint_button_count];
    for (int i = 0; i < hint_button_count; ++i)
        shown[i] = !buttons_[i].disabled();
    hint_button_positions(shown, y, out_y);
}

int xirr_fkey_bar_model::setup_button(const char* tag, const char* data) {
    fkey_button_definition def = parse_fkey_button(tag, data);
    switch (def.result) {
    case fkey_button_definition::bogus_number:
        XIRR_LOG(2,
                 "Warning in xirr_fkey_manager::setup_button(), requested button "
                 "number %d is bogus.  Ignoring.\n",
                 def.number);
        return 0;
    case fkey_button_definition::ignored:
        return 0;
    // A reset returns the record to its defaults (empty label, inactive, unconfigured) but still
    // reports the number, so that button is redrawn.
    case fkey_button_definition::reset: {
        fkey_button_record& b = buttons_[def.number - 1];
        b = fkey_button_record();
        return def.number;
    }
    case fkey_button_definition::define: {
        fkey_button_record& b = buttons_[def.number - 1];
        b.label = def.label;
        b.active = 1;
        b.configured = 1;
        return def.number;
    }
    }
    return 0;
}

void xirr_fkey_bar_model::set_active_all(int flag) {
    for (auto& b : buttons_)
        b.active = flag ? 1 : 0;
}

void xirr_fkey_bar_model::reset_all() {
    for (auto& b : buttons_)
        b = fkey_button_record();
}
