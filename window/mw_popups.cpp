// The main window's side of the popup windows: their manager, the "&Popups"
// menu entries, the text target and the end of a connection.
#include "display/ansi_display.h"
#include "panels/popup_window.h"
#include "window/client_texts.h"
#include "window/main_display.h"
#include "window/menus.h"
#include "window/mw.h"

#include <wx/menu.h>

void xirr_mw::popup_create(const char* data, int length) {
    if (!popup_manager_ || popup_manager_->create_window(data, length) || popup_limit_said_) return;
    popup_limit_said_ = true;
    say_client_notice(popup_limit_text(popup_window_limit));
}

xirr_ansi_display* xirr_mw::text_target() {
    if (wxWindow* target = text_target_.get()) return static_cast<xirr_ansi_display*>(target);
    return main_display();
}

bool xirr_mw::select_popup_target(const char* name, bool divert) {
    xirr_ansi_display* display = popup_manager_ ? popup_manager_->find_display(name) : nullptr;
    if (!display) {
        text_target_ = nullptr;
        return false;
    }
    text_target_ = display;
    if (divert) {
        display->suspend_updates();
        display->clear_display();
    }
    return true;
}

void xirr_mw::release_text_target(bool undivert) {
    xirr_ansi_display* target = text_target();
    target->Refresh(false);
    if (undivert) {
        // The rebuild would move the view; the reader keeps their place.
        int position = target->scroll_position();
        target->resume_updates();
        target->scroll_to_position(position);
    } else {
        target->sync_to_bottom();
    }
    text_target_ = nullptr;
    if (target == main_display()) refresh_main_display();
}

void xirr_mw::popup_command(const char* text) {
    send_server_defined_command(text, 0);
}

void xirr_mw::popup_menu_check(int id, bool checked) {
    if (id < menu_id::popup_first || id >= menu_id::popup_first + popup_menu_entries) return;
    wxMenuBar* bar = GetMenuBar();
    if (bar && bar->FindItem(id)) bar->Check(id, checked);
}

popup_size xirr_mw::popup_display_size() {
    const xirr_process_state& state = xirr_state();
    return {state.display_width, state.display_height};
}

void xirr_mw::destroy_popups() {
    text_target_ = nullptr;
    popup_limit_said_ = false;
    if (popup_manager_) popup_manager_->destroy_all();
}

void xirr_mw::menu_popup_command(int id) {
    if (!popup_manager_) return;
    if (id == menu_id::popups_reset_positions)
        popup_manager_->reset_positions();
    else
        popup_manager_->toggle_menu_entry(id);
}

void xirr_mw::flash_popup_buttons() {
    if (popup_manager_) popup_manager_->flash_all();
}

void xirr_mw::toggle_popup_button(int number) {
    if (popup_manager_) popup_manager_->toggle_row_button(number);
}
