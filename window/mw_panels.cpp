// The main window's panels as the tags and the server's display commands reach them.
#include "window/mw.h"

#include "automap/automap_display.h"
#include "config/vx_config.h"
#include "foundation/log.h"
#include "foundation/text.h"
#include "input/button_bars_widgets.h"
#include "link/tag_table.h"
#include "panels/button.h"
#include "panels/channel_window.h"
#include "panels/group_display.h"
#include "panels/status_bar.h"
#include "panels/status_display.h"
#include "panels/themes.h"
#include "window/config_commands.h"

#include <cstring>

void xirr_mw::login_show_panels() {
    const VxConfig& c = VxConfig::instance();
    if (status_display_)
        status_display_->show_for_settings(c.get_hpbar_enable(), c.get_exp_display(),
                                           c.get_enemy_hpbar_enable());
    apply_automap_settings();
    if (status_bar_) {
        status_bar_->show_sky_bar(c.get_sky_bar() != 0);
        status_bar_->Show(c.get_status_bar() != 0);
    }
    login_show_buttons();
}

void xirr_mw::sky_state(const char* data) {
    if (status_bar_) status_bar_->update_sky_display(data);
}

void xirr_mw::status_icons(const char* data) {
    if (status_bar_) status_bar_->set_icons(data);
}

void xirr_mw::group_update(const char* data, int length) {
    if (!group_display_ || !data) return;
    // The length never runs past the text's end.
    const size_t n = length > 0 ? strnlen(data, size_t(length)) : 0;
    group_display_->apply_group_tag(data, int(n));
}

void xirr_mw::status_bar_ping(long elapsed_ms) {
    if (!status_bar_) return;
    status_bar_->add_ping_time(elapsed_ms);
    status_bar_->Refresh(false);
}

void xirr_mw::config_cmd_process(const char* text) {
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
        word.append_word(command.action_text);
        XIRR_LOG(2, "Error in xirr_mw::%s(), bad command '%s'.\n",
                 config_handler_name(command.panel), word.c_str());
        return;
    }
    VxConfig& c = VxConfig::instance();
    int on = command.action == config_action::disable ? 0 : 1;
    bool flash = command.action == config_action::flash;
    switch (command.panel) {
    case config_panel_word::automap:
        if (c.get_automap_display() != on) show_automap(on != 0);
        if (flash) flash_automap();
        break;
    case config_panel_word::hint_buttons:
        c.set_hint_button_enable(on);
        if (flash) flash_hint_buttons();
        break;
    case config_panel_word::fkey_buttons:
        c.set_fkey_button_display(on);
        break;
    case config_panel_word::status_bar:
        c.set_hpbar_enable(on);
        if (flash && status_display_) status_display_->start_flash();
        break;
    case config_panel_word::popup_buttons:
        c.set_popup_display(on);
        if (flash) flash_popup_buttons();
        break;
    case config_panel_word::main_window:
        flash_main_display();
        break;
    case config_panel_word::input_window:
        flash_input_window();
        break;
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

void xirr_mw::connection_reset_panels() {
    apply_automap_visibility();
    if (fkey_manager_) fkey_manager_->set_active_all(0);
    if (status_display_) {
        status_display_->reset_values();
        status_display_->Refresh();
    }
    if (status_bar_) {
        status_bar_->reset_values();
        status_bar_->Refresh();
    }
    if (group_display_) group_display_->reset();
}

void xirr_mw::connection_reset_buttons() {
    connection_clear_automap();
    if (direction_buttons_) direction_buttons_->disable_all();
    if (hint_buttons_) {
        hint_buttons_->clear_all();
        hint_buttons_->set_defaults();
    }
    destroy_popups();
}

void xirr_mw::hand_button_font(const wxFont& font, const wxFont& large) {
    // The drawn buttons read the caption font through a shared pointer: the old
    // one stays alive until every button has its images rebuilt.
    auto glyphs = std::make_unique<xirr_font>(large);
    set_large_button_font(glyphs.get());
    std::swap(large_button_glyphs_, glyphs);
    restyle_panels();
    if (fkey_manager_) fkey_manager_->set_fonts(font, large);
    if (status_bar_) status_bar_->set_large_button_font(large);
    if (group_display_) group_display_->set_large_button_font(large);
}

void xirr_mw::restyle_panels() {
    if (direction_buttons_) direction_buttons_->restyle();
    if (hint_buttons_) hint_buttons_->restyle();
    if (fkey_manager_) fkey_manager_->restyle();
    if (popup_manager_) popup_manager_->restyle();
    if (channel_window_) {
        // Tab sizes follow the large button font.
        channel_window_->relayout();
        channel_window_->restyle();
    }
    if (status_display_) status_display_->Refresh();
    if (automap_display_) automap_display_->Refresh();
    if (group_display_) group_display_->Refresh();
}
