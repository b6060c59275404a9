// The main window's command line and button bars: the host they act through,
// and the connection, tag and login events that reach them.
#include "window/mw.h"

#include "config/vx_config.h"
#include "input/button_bars_widgets.h"
#include "input/input_window.h"

bool xirr_mw::input_password_mode() {
    return input_window_ && input_window_->line_edit()->password_mode();
}

void xirr_mw::input_show_history() {
    if (input_window_) input_window_->show_history();
}

void xirr_mw::input_password(bool on) {
    if (!input_window_) return;
    if (on)
        input_window_->set_password_mode();
    else
        input_window_->set_normal_mode();
}

void xirr_mw::connection_history_set(int set) {
    if (input_window_) input_window_->select_history_set(set);
}

void xirr_mw::focus_input_window() {
    if (input_window_)
        input_window_->line_edit()->SetFocus();
    else
        SetFocus();
}

void xirr_mw::flash_input_window() {
    if (input_window_) input_window_->flash_border();
}

void xirr_mw::direction_buttons_enabled(bool on) {
    if (!direction_buttons_) return;
    if (on)
        direction_buttons_->enable_all();
    else
        direction_buttons_->disable_all();
}

void xirr_mw::direction_exits(int mask) {
    if (direction_buttons_) direction_buttons_->set_exits(mask);
}

void xirr_mw::tag_hint_button(const char* name, const char* data) {
    if (hint_buttons_) hint_buttons_->setup_button(name, data);
}

void xirr_mw::tag_fkey_button(const char* name, const char* data) {
    if (fkey_manager_) fkey_manager_->setup_button(name, data);
}

void xirr_mw::clear_hint_buttons() {
    if (hint_buttons_) hint_buttons_->clear_all();
}

void xirr_mw::connection_clear_hint_buttons() {
    clear_hint_buttons();
}

void xirr_mw::flash_hint_buttons() {
    if (hint_buttons_) hint_buttons_->flash_all();
}

void xirr_mw::login_show_buttons() {
    if (fkey_manager_) fkey_manager_->set_active_all(1);
}
