// The main window's construction, focus, client messages and close handling.
#include "window/mw.h"

#include "config/vx_config.h"
#include "foundation/log.h"

#include <wx/app.h>

namespace {
xirr_mw* main_frame = nullptr;
}

xirr_mw* xirr_main_frame() { return main_frame; }

xirr_mw::xirr_mw(const wxString& title, const wxPoint& position, const wxSize& size)
    : wxFrame(nullptr, wxID_ANY, title, position, size),
      main_timer_(this, main_timer_id),
      ping_timer_(this, ping_timer_id),
      save_timer_(this, save_timer_id) {
    main_frame = this;
    SetBackgroundColour(*wxBLACK);
}

xirr_mw::~xirr_mw() {
    main_timer_.Stop();
    ping_timer_.Stop();
    save_timer_.Stop();
    if (main_frame == this) main_frame = nullptr;
}

void xirr_mw::delayed_initialization() {
    Layout();
    Refresh();
    xirr_state().constructor_finished = 1;
    main_timer_.Start(20);
    ping_timer_.Start(15000);
    save_timer_.Start(300000);
}

void xirr_mw::begin_client_message() {}

void xirr_mw::transfer_focus_main() { xirr_state().focus_request_pending = 1; }

void xirr_mw::focus_input_window() { SetFocus(); }

void xirr_mw::display_main_text(const char*) {}

void xirr_mw::refresh_main_display() {}

bool xirr_mw::main_display_has_partial_line() { return false; }

void xirr_mw::render_main_partial_line() {}

void xirr_mw::tick_animations(int) {}

void xirr_mw::save_state() { VxConfig::instance().save_system_config(); }

client_status_values xirr_mw::current_client_status() {
    const VxConfig& c = VxConfig::instance();
    client_status_values v;
    v.system_audio_enable = c.get_system_audio_enable();
    v.cmd_separator = c.get_cmd_separator();
    v.direction_button_enable = c.get_direction_button_enable();
    v.hint_button_enable = c.get_hint_button_enable();
    v.fkey_button_display = c.get_fkey_button_display();
    v.status_bar = c.get_status_bar();
    v.sky_bar = c.get_sky_bar();
    v.exp_display = c.get_exp_display();
    v.hpbar_enable = c.get_hpbar_enable();
    v.enemy_hpbar_enable = c.get_enemy_hpbar_enable();
    v.popup_display = c.get_popup_display();
    v.group_status_display = c.get_group_status_display();
    v.current_layout = c.get_current_layout();
    v.automap_display = c.get_automap_display();
    v.automap_docked = c.get_automap_docked();
    v.channel_window_enable = c.get_channel_window_enable();
    v.channel_window_dupe = c.get_channel_window_dupe();
    v.colorflash_enable = c.get_colorflash_enable();
    v.font_colors_setting = c.get_font_colors_setting();
    v.voting_reminders = c.get_voting_reminders();
    v.current_theme = c.get_current_theme();
    v.current_background_theme = c.get_current_background_theme();
    v.theme_bg_setting = c.get_theme_bg_setting();
    return v;
}

void xirr_mw::run_orderly_exit() {
    save_state();
    Destroy();
}

void xirr_mw::OnClose(wxCloseEvent& event) {
    if (event.CanVeto() && exit_countdown_ == 0) {
        event.Veto();
        system_shutdown_handler();
        return;
    }
    if (exit_countdown_ == 0) save_state();
    Destroy();
}
