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
