// The main window's side of the popup windows: their manager, the "&Popups"
// menu entries, the text target and the end of a connection.
#include "display/ansi_display.h"
#include "panels/popup_window.h"
#include "window/client_texts.h"
#include "window/main_display.h"
#include "window/menus.h"
#include "window/mw.h"

#include <wx/menu.h>

// Returns the popup display that select_popup_target chose while text_target_ holds one. With no
// popup selected it falls back to the main display, so server text, colorflash and release all act
// on the main display.
xirr_ansi_display* xirr_mw::text_target() {
    if (wxWindow* target = text_target_.get()) return static_cast<xirr_ansi_display*>(target);
    return main_display();
}

void xirr_mw::popup_command(const char* text) {
    send_server_defined_command(text, 0);
}

void xirr_mw::popup_menu_check(int id, bool checked) {
    // Only ids in the popup block [popup_first, popup_first + popup_menu_entries) are handled. For
    // example, with popup_first 100 and 20 entries, id 119 is checked and id 120 is ignored.
    if (id < menu_id::popup_first || id >= menu_id::popup_first + popup_menu_entries) return;
    wxMenuBar* bar = GetMenuBar();
    // The bar may not hold the item, so FindItem is tested before Check.
    if (bar && bar->FindItem(id)) bar->Check(id, checked);
}

popup_size xirr_mw::popup_display_size() {
    const xirr_process_state& state = xirr_state();
    return {state.display_width, state.display_height};
}

void xirr_mw::destroy_popups() {
    // The target is cleared first, so later server text goes to the main display instead of a
    // destroyed popup. Resetting the flag lets the popup-limit notice be said again.
    text_target_ = nullptr;
    popup_limit_said_ = false;
    if (popup_manager_) popup_manager_->destroy_all();
}

void xirr_mw::menu_popup_command(int id) {
    if (!popup_manager_) return;
    // Only the reset id is treated specially; every other id is passed on as a menu entry to
    // toggle.
    if (id == menu_id::popups_reset_positions)
        popup_manager_->reset_positions();
    else
        popup_manager_->toggle_menu_entry(id);
}

void xirr_mw::flash_popup_buttons() {
    if (popup_manager_) popup_manager_->flash_all();
}
