// The main window as the configuration's listener: marks, panels, relayout.
#include "window/mw.h"

#include "automap/automap_display.h"
#include "config/shared_fonts.h"
#include "config/vx_config.h"
#include "panels/group_display.h"
#include "panels/status_bar.h"
#include "panels/status_display.h"
#include "panels/themes.h"
#include "sound/audio_output.h"
#include "window/main_display.h"
#include "window/menus.h"

void xirr_mw::config_menu_check(int menu_id, bool checked) {
    set_menu_check(menu_id, checked);
}

void xirr_mw::config_relayout() {
    layout();
    Refresh();
}

// Maps each configuration panel onto its window; a null window is skipped and the remaining panels
// are ignored.
void xirr_mw::config_show_panel(config_panel panel, bool shown) {
    switch (panel) {
    case config_panel::status_display:
        if (status_display_) status_display_->Show(shown);
        break;
    case config_panel::status_bar:
        if (status_bar_) status_bar_->Show(shown);
        break;
    case config_panel::sky_bar:
        if (status_bar_) status_bar_->show_sky_bar(shown);
        break;
    case config_panel::group_display:
        // The group display is only ever hidden here; showing it is left to layout.
        if (group_display_ && !shown) group_display_->Hide();
        break;
    default:
        break;
    }
}

void xirr_mw::config_status_display_flags(int exp_display, int hpbar_enable,
                                          int enemy_hpbar_enable) {
    if (!status_display_) return;
    // While logged in, the display takes the new flags and shows for them at once; before login
    // the flags are only stored.
    if (is_logged_in())
        status_display_->show_for_settings(hpbar_enable, exp_display, enemy_hpbar_enable);
    else
        status_display_->set_show_flags(hpbar_enable, exp_display, enemy_hpbar_enable);
}

// The button and background themes are switched before the menu marks and the background are
// brought in line with them; restyle and layout run last so the panels pick up the new colours.
void xirr_mw::config_themes_changed(bool background_changed) {
    const VxConfig& c = VxConfig::instance();
    switch_button_theme(c.get_current_theme());
    switch_background_theme(c.get_current_background_theme());
    sync_theme_marks();
    // Without a background change the bitmap is left to the unforced check that layout makes
    // through update_background.
    if (background_changed) update_background(true);
    restyle_panels();
    layout();
    Refresh();
}

void xirr_mw::config_character_changed() {
    const VxConfig& c = VxConfig::instance();
    // The menu mark and the colour scheme follow the character's font colour setting before the
    // themes, fonts, speech filters and split view are applied.
    set_menu_check(config_menu::font_colors_item(c.get_font_colors_setting()), true);
    select_colour_scheme(c.get_font_colors_setting());
    // The background is made again only when the character's theme or style
    // differs (the layout checks): a login then keeps the pattern on screen.
    config_themes_changed(false);
    apply_text_font();
    apply_button_font();
    config_speech_filters_changed();
    config_split_view_changed();
    layout();
    Refresh();
}

void xirr_mw::config_split_view_changed() {
    const VxConfig& c = VxConfig::instance();
    // main_display() creates the display on first use, so this works even before any text has
    // arrived.
    main_display()->set_split_share(c.get_split_share());
    main_display()->enable_split(c.get_split_scrollback() != 0);
}

void xirr_mw::apply_text_font() {
    // The one shared text font goes to the frame, to every text display through hand_text_font and
    // to the map.
    const wxFont& font = xirr_shared_fonts::instance().text_font();
    set_text_font_from(font);
    hand_text_font(font);
    if (automap_display_) automap_display_->set_text_font(font);
}

void xirr_mw::apply_button_font() {
    // The large button font goes to the status display and the map as well as to the button bars.
    xirr_shared_fonts& fonts = xirr_shared_fonts::instance();
    set_button_font_from(fonts.button_font());
    if (status_display_) status_display_->set_large_button_font(fonts.large_button_font());
    if (automap_display_) automap_display_->set_large_button_font(fonts.large_button_font());
    hand_button_font(fonts.button_font(), fonts.large_button_font());
}

bool xirr_mw::config_start_audio() {
    // Returns start_audio's result, so the caller learns whether output started.
    return start_audio();
}

// An output that never started (the switch going back off after a failed
// start) has nothing to stop.
void xirr_mw::config_stop_audio() {
    if (xirr_audio_enabled()) stop_audio();
}
