// The session's view of the main window. Every tag the session dispatches
// ends here in one call to its panel, under the panel's own name.
#include "window/mw_session_view.h"

#include "automap/automap_display.h"
#include "config/vx_config.h"
#include "display/ansi_display.h"
#include "foundation/game_text.h"
#include "foundation/log.h"
#include "foundation/text.h"
#include "foundation/toolkit_text.h"
#include "input/button_bars_widgets.h"
#include "input/input_window.h"
#include "panels/channel_window.h"
#include "panels/group_display.h"
#include "panels/popup_window.h"
#include "panels/status_bar.h"
#include "panels/status_display.h"
#include "sound/soundpack.h"
#include "window/client_texts.h"
#include "window/config_commands.h"
#include "window/main_display.h"
#include "window/mw.h"

#include <wx/utils.h>

#include <cstring>

// ---- The connection ----

bool mw_session_view::is_connected() {
    return mw_.is_connected();
}

void mw_session_view::send_line(const char* text) {
    mw_.send_line(text);
}

void mw_session_view::socket_connect(int port) {
    mw_.socket_connect(port);
}

void mw_session_view::close_connection() {
    // Closes the game link directly rather than through a window method.
    mw_.game_link_.close();
}

void mw_session_view::restart_ping_stopwatch() {
    mw_.restart_ping_stopwatch();
}

void mw_session_view::add_ping_time() {
    // The accessibility update runs even when there is no status bar to show the ping.
    mw_.accessible_changed();
    if (!mw_.status_bar_) return;
    // The elapsed time is measured from the last restart_ping_stopwatch, which OnPingTimer calls
    // after sending "vxping".
    mw_.status_bar_->add_ping_time(mw_.ping_elapsed_ms());
    mw_.status_bar_->Refresh(false);
}

void mw_session_view::set_client_status_dirty() {
    mw_.set_client_status_dirty();
}

void mw_session_view::system_shutdown_handler() {
    mw_.system_shutdown_handler();
}

// ---- The frame ----

void mw_session_view::set_title(const char* title) {
    // A null title becomes an empty title instead of being passed on.
    mw_.SetTitle(game_wx_text(title ? title : ""));
}

void mw_session_view::relayout() {
    mw_.layout();
    mw_.Refresh();
}

void mw_session_view::show_keyboard_shortcuts() {
    mw_.show_keyboard_shortcuts();
}

void mw_session_view::show_version() {
    mw_.show_version();
}

void mw_session_view::config_cmd_process(const char* text) {
    // Null or empty text, an unknown panel word and a rejected action are logged and dropped. Only
    // the rejected case names the handler. The action none returns without a log.
    if (!text || !*text) {
        XIRR_LOG(2, "Warning in xirr_mw::config_cmd_process() - got null string?\n");
        return;
    }
    config_command command = parse_config_command(text);
    if (command.panel == config_panel_word::unknown) {
        XIRR_LOG(2, "Warning in xirr_mw::config_cmd_process() - got unknown command '%s'.\n", text);
        return;
    }
    if (command.action == config_action::none) return;
    if (command.action == config_action::rejected) {
        bounded_text word;
        // append_word copies only the first word of the action into a bounded buffer, so the log
        // line stays short.
        word.append_word(command.action_text);
        XIRR_LOG(2, "Error in xirr_mw::%s(), bad command '%s'.\n",
                 config_handler_name(command.panel), word.c_str());
        return;
    }
    VxConfig& c = VxConfig::instance();
    // Only disable gives 0. Enable and flash both give 1, so flashing a panel that has a setting
    // also switches it on.
    int on = command.action == config_action::disable ? 0 : 1;
    bool flash = command.action == config_action::flash;
    switch (command.panel) {
    case config_panel_word::automap:
        // show_automap runs only when the stored setting differs. A flash of an already shown
        // automap just flashes it.
        if (c.get_automap_display() != on) mw_.show_automap(on != 0);
        if (flash) mw_.flash_automap();
        break;
    case config_panel_word::hint_buttons:
        c.set_hint_button_enable(on);
        if (flash) mw_.flash_hint_buttons();
        break;
    case config_panel_word::fkey_buttons:
        c.set_fkey_button_display(on);
        break;
    case config_panel_word::status_bar:
        c.set_hpbar_enable(on);
        // The flash needs the status display to exist; the setting is written either way.
        if (flash && mw_.status_display_) mw_.status_display_->start_flash();
        break;
    case config_panel_word::popup_buttons:
        c.set_popup_display(on);
        if (flash) mw_.flash_popup_buttons();
        break;
    case config_panel_word::main_window:
        // The main window and input window have no setting, so every action on them, disable
        // included, just flashes.
        mw_.flash_main_display();
        break;
    case config_panel_word::input_window:
        mw_.flash_input_window();
        break;
    // Direction buttons and the exp bar take the setting only; a flash action on them just turns
    // them on.
    case config_panel_word::direction_buttons:
        c.set_direction_button_enable(on);
        break;
    case config_panel_word::exp_bar:
        c.set_exp_display(on);
        break;
    case config_panel_word::unknown:
        break;
    }
}

// ---- The main display ----

void mw_session_view::display_main_text(const char* text) {
    mw_.display_main_text(text);
}

void mw_session_view::main_display_ansi_code(int value) {
    // The value is applied as an SGR sequence, the escape whose final byte is 'm'.
    mw_.main_display_ansi_code(value, 'm');
}

void mw_session_view::main_display_reset_colors() {
    mw_.main_display_reset_colors();
}

void mw_session_view::refresh_main_display() {
    mw_.refresh_main_display();
}

void mw_session_view::unlock_main_display() {
    mw_.unlock_main_display();
}

void mw_session_view::clear_main_display() {
    mw_.clear_main_display();
}

void mw_session_view::main_display_debug_fill() {
    mw_.main_display_debug_fill();
}

// ---- Server text and the text target ----

void mw_session_view::begin_server_batch() {
    mw_.begin_server_batch();
}

void mw_session_view::end_server_batch() {
    mw_.end_server_batch();
}

void mw_session_view::display_server_text(const char* text, int length) {
    spoken_session* speech = mw_.speech();
    // text_target_ is tested rather than text_target(), because the latter never yields null.
    // Speech learns whether the text came from a popup or from the main stream.
    if (mw_.text_target_) {
        mw_.text_target()->display_socket_data(text, length);
        if (speech) speech->popup_text(text, length);
    } else {
        mw_.main_display_socket_data(text, length);
        if (speech) speech->server_text(text, length);
    }
}

void mw_session_view::bell() {
    wxBell();
}

// An unknown name, or no popup manager, clears any earlier target and returns false, so the server
// text goes to the main display.
bool mw_session_view::select_popup_target(const char* name, bool divert) {
    xirr_popup_manager* popups = mw_.popup_manager_.get();
    xirr_ansi_display* display = popups ? popups->find_display(name) : nullptr;
    if (!display) {
        mw_.text_target_ = nullptr;
        return false;
    }
    mw_.text_target_ = display;
    if (spoken_session* speech = mw_.speech()) {
        xirr_popup_button* button = popups->find_button(name ? name : "");
        // Speech is told the popup window's title when the button and its window exist; otherwise
        // it gets the raw name converted to UTF-8.
        speech->popup_begin(button && button->target()
                                ? std::string(button->target()->GetTitle().utf8_str())
                                : game_text_utf8(name ? name : ""));
    }
    // A divert replaces the popup's content: updates are held and the display emptied until
    // release_text_target resumes them.
    if (divert) {
        display->suspend_updates();
        display->clear_display();
    }
    return true;
}

void mw_session_view::release_text_target(bool undivert) {
    // With no popup selected this is the main display, which gets the same treatment and a final
    // refresh at the end.
    xirr_ansi_display* target = mw_.text_target();
    target->Refresh(false);
    if (undivert) {
        // The rebuild would move the view; the reader keeps their place.
        int position = target->scroll_position();
        target->resume_updates();
        target->scroll_to_position(position);
    } else {
        // Without undivert the view is moved to the newest text.
        target->sync_to_bottom();
    }
    // The target is cleared before speech hears popup_end, so text arriving afterwards is routed
    // to the main display.
    mw_.text_target_ = nullptr;
    if (spoken_session* speech = mw_.speech()) speech->popup_end();
    if (target == mw_.main_display()) mw_.refresh_main_display();
}

void mw_session_view::parse_colorflash(const char* arguments) {
    // Colorflash arguments apply to whichever display currently receives server text.
    mw_.text_target()->text_control()->parse_colorflash(arguments);
}

// ---- The command line ----

bool mw_session_view::password_mode() {
    // Password mode is false when there is no input window.
    return mw_.input_window_ && mw_.input_window_->line_edit()->password_mode();
}

void mw_session_view::input_password(bool on) {
    if (!mw_.input_window_) return;
    if (on)
        mw_.input_window_->set_password_mode();
    else
        mw_.input_window_->set_normal_mode();
}

void mw_session_view::select_history_set(int set) {
    if (mw_.input_window_) mw_.input_window_->select_history_set(set);
}

void mw_session_view::show_history() {
    if (mw_.input_window_) mw_.input_window_->show_history();
}

// ---- Panels ----

void mw_session_view::login_show_panels() {
    // The panels take their shown or hidden state from the saved config at each login.
    const VxConfig& c = VxConfig::instance();
    if (mw_.status_display_)
        mw_.status_display_->show_for_settings(c.get_hpbar_enable(), c.get_exp_display(),
                                               c.get_enemy_hpbar_enable());
    mw_.apply_automap_settings();
    if (mw_.status_bar_) {
        mw_.status_bar_->show_sky_bar(c.get_sky_bar() != 0);
        mw_.status_bar_->Show(c.get_status_bar() != 0);
    }
    // Every function-key button is made active once logged in.
    if (mw_.fkey_manager_) mw_.fkey_manager_->set_active_all(1);
}

void mw_session_view::connection_reset_panels() {
    mw_.connection_reset_panels();
    if (spoken_session* speech = mw_.speech()) speech->connection_ended();
}

void mw_session_view::connection_reset_buttons() {
    mw_.connection_reset_buttons();
}

void mw_session_view::direction_buttons_enabled(bool on) {
    if (!mw_.direction_buttons_) return;
    if (on)
        mw_.direction_buttons_->enable_all();
    else
        mw_.direction_buttons_->disable_all();
}

void mw_session_view::direction_exits(int mask) {
    mw_.accessible_changed();
    // The mask is kept on the window as well, because the room readout ('R' in panel_readout)
    // reads exits_mask_ rather than the buttons.
    mw_.exits_mask_ = mask;
    if (mw_.direction_buttons_) mw_.direction_buttons_->set_exits(mask);
}

void mw_session_view::automap_exits(int mask) {
    if (mw_.automap_display_) mw_.automap_display_->renderer()->set_exits(mask);
}

void mw_session_view::clear_hint_buttons() {
    if (mw_.hint_buttons_) mw_.hint_buttons_->clear_all();
}

void mw_session_view::setup_hint_button(const char* name, const char* data) {
    if (mw_.hint_buttons_) mw_.hint_buttons_->setup_button(name, data);
}

void mw_session_view::setup_fkey_button(const char* name, const char* data) {
    if (mw_.fkey_manager_) mw_.fkey_manager_->setup_button(name, data);
}

void mw_session_view::apply_hp_tag(const char* data) {
    mw_.accessible_changed();
    if (!mw_.status_display_) return;
    mw_.status_display_->apply_hp_tag(data);
    const xirr_status_values& v = mw_.status_display_->values();
    // Speech hears hp and max_hp as the status display holds them after the tag is applied.
    if (spoken_session* speech = mw_.speech()) speech->health(v.hp, v.max_hp);
}

void mw_session_view::apply_xpp_tag(const char* data) {
    mw_.accessible_changed();
    if (mw_.status_display_) mw_.status_display_->apply_xpp_tag(data);
}

void mw_session_view::apply_enemyhp_tag(const char* data) {
    mw_.accessible_changed();
    if (mw_.status_display_) mw_.status_display_->apply_enemyhp_tag(data);
}

void mw_session_view::create_window(const char* data, int length) {
    // The notice is said only when the manager refuses a window, and only the first time.
    // popup_limit_said_ stays set until destroy_popups clears it.
    if (!mw_.popup_manager_ || mw_.popup_manager_->create_window(data, length) ||
        mw_.popup_limit_said_)
        return;
    mw_.popup_limit_said_ = true;
    mw_.say_client_notice(popup_limit_text(popup_window_limit));
}

void mw_session_view::channel_clear_all() {
    mw_.channel_clear_all();
}

void mw_session_view::select_divert_channel(const char* name) {
    // This follows the same pattern as create_window: a refused channel produces one notice,
    // guarded by channel_limit_said_.
    if (!mw_.channel_window_ || mw_.channel_window_->select_divert_channel(name) ||
        mw_.channel_limit_said_)
        return;
    mw_.channel_limit_said_ = true;
    mw_.say_client_notice(channel_limit_text(channel_tabs::max_channels));
}

void mw_session_view::clear_divert_channel() {
    if (mw_.channel_window_) mw_.channel_window_->clear_divert_channel();
}

void mw_session_view::channel_text(const char* text, int length, bool also_main) {
    // The channel window and, with also_main, the main display each get the raw text, while speech
    // gets it only once.
    if (mw_.channel_window_) mw_.channel_window_->display_socket_data(text, length);
    if (also_main) mw_.main_display_socket_data(text, length);
    // Said once, as a channel line, also when the main display shows it too.
    if (spoken_session* speech = mw_.speech()) {
        const channel_node* divert =
            mw_.channel_window_ ? mw_.channel_window_->model().divert() : nullptr;
        // The divert channel's name is passed to speech; with no divert channel or no channel
        // window the name is empty.
        speech->channel_text(divert ? game_text_utf8(divert->name) : std::string(), text, length);
    }
}

void mw_session_view::parse_audio_tag(const char* data) {
    // With the switch off the tag is ignored quietly: nothing is decoded.
    if (VxConfig::instance().get_system_audio_enable())
        xirr_soundpack::instance().parse_audio_tag(data);
}

void mw_session_view::update_sky_display(const char* data) {
    mw_.accessible_changed();
    if (mw_.status_bar_) mw_.status_bar_->update_sky_display(data);
}

void mw_session_view::set_icons(const char* data) {
    mw_.accessible_changed();
    if (mw_.status_bar_) mw_.status_bar_->set_icons(data);
}

void mw_session_view::apply_group_tag(const char* data, int length) {
    mw_.accessible_changed();
    // The accessibility update happens before the null checks, so it runs even when the tag is
    // dropped.
    if (!mw_.group_display_ || !data) return;
    // The length never runs past the text's end.
    const size_t n = length > 0 ? strnlen(data, size_t(length)) : 0;
    // For example, a length of 10 on the 3-character text "abc" passes 3, and a length of 0 or a
    // negative length passes 0.
    mw_.group_display_->apply_group_tag(data, int(n));
}

void mw_session_view::receive_map(const char* data, int length) {
    if (mw_.automap_display_) mw_.automap_display_->renderer()->receive_map(data, length);
}

void mw_session_view::walkfail(const char* data) {
    if (mw_.automap_display_) mw_.automap_display_->renderer()->walkfail(data);
}

void mw_session_view::set_area_name(const char* data) {
    mw_.accessible_changed();
    if (mw_.automap_display_) mw_.automap_display_->set_area_name(data);
}

void mw_session_view::set_combat(bool on) {
    if (mw_.automap_display_) mw_.automap_display_->set_combat(on);
    // Combat state reaches the automap and speech independently; either may be absent.
    if (spoken_session* speech = mw_.speech()) speech->combat(on);
}
