// The main window as the session's view: what the session decides, shown on
// the frame's panels and sent through its connection.
#include "foundation/toolkit_text.h"
#include "panels/status_display.h"
#include "window/main_display.h"
#include "window/mw.h"

#include <wx/utils.h>

void xirr_mw::close_connection() {
    game_link_.close();
}

void xirr_mw::ping_answered() {
    status_bar_ping(ping_elapsed_ms());
}

void xirr_mw::set_title(const char* title) {
    SetTitle(game_wx_text(title ? title : ""));
}

void xirr_mw::relayout() {
    layout();
    Refresh();
}

void xirr_mw::bell() {
    wxBell();
}

void xirr_mw::status_hp(const char* data) {
    if (status_display_) status_display_->apply_hp_tag(data);
}

void xirr_mw::status_xpp(const char* data) {
    if (status_display_) status_display_->apply_xpp_tag(data);
}

void xirr_mw::status_enemyhp(const char* data) {
    if (status_display_) status_display_->apply_enemyhp_tag(data);
}
