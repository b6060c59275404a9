// The main window's command line and button bars: the host they act through,
// and the connection, tag and login events that reach them.
#include "window/mw.h"

#include "config/vx_config.h"
#include "foundation/log.h"
#include "input/button_bars_widgets.h"
#include "input/input_window.h"
#include "link/tag_table.h"

bool xirr_mw::input_password_mode() {
    return input_window_ && input_window_->line_edit()->password_mode();
}

void xirr_mw::input_show_history() {
    if (input_window_) input_window_->show_history();
}

void xirr_mw::input_set_normal_mode() {
    if (input_window_) input_window_->set_normal_mode();
}

void xirr_mw::server_echo_off() {
    if (input_window_) input_window_->set_password_mode();
}

void xirr_mw::server_echo_on() {
    if (input_window_) input_window_->set_normal_mode();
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

void xirr_mw::tag_dirs(const char* data) {
    dirs_payload dirs = parse_dirs(data);
    if (direction_buttons_) {
        if (dirs.enable == dirs_payload::on) direction_buttons_->enable_all();
        if (dirs.enable == dirs_payload::off) direction_buttons_->disable_all();
    }
    if (dirs.enable == dirs_payload::bad && xirr_debug_level >= 2)
        xirr_client_log("Warning in xirr_mw::process_tagged_data(), bad dirs string '%s'.\n", data);
    if (dirs.has_mask && direction_buttons_) direction_buttons_->set_exits(dirs.mask);
    if (dirs.has_mask) automap_exits(dirs.mask);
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

void xirr_mw::connection_clear_hint_buttons() { clear_hint_buttons(); }

void xirr_mw::flash_hint_buttons() {
    if (hint_buttons_) hint_buttons_->flash_all();
}

void xirr_mw::login_show_buttons() {
    if (fkey_manager_) fkey_manager_->set_active_all(1);
}

void xirr_mw::toggle_popup_button(int) {}


