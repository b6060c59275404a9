// The main window's construction, focus, client messages and close handling.
#include "window/mw.h"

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

void xirr_mw::save_state() {}

client_status_values xirr_mw::current_client_status() { return client_status_values(); }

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
