/*
 * Holds a popup window, a frame whose one text display fills its client area, and the drawn button
 * that opens and closes it. The button toggles the window: opening tells the host, sends the
 * server the open notice and the window's own command, then shows the window and keeps it on the
 * display. Closing, from the button or the close box, tells the server and hides the window rather
 * than destroying it. Each side clears the other's pointer before it is destroyed, and the button
 * also tells its manager, if still attached, to drop it.
 */
#include "panels/popup_window.h"

#include "display/ansi_display.h"
#include "foundation/log.h"
#include "foundation/toolkit_text.h"
#include "graphics/font.h"
#include "panels/popup_manager.h"

#include <algorithm>

namespace {

// Floats above its parent as a resizable tool window with caption, close, minimize and maximize
// boxes.
constexpr long popup_window_style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX |
                                    wxMAXIMIZE_BOX | wxRESIZE_BORDER | wxFRAME_FLOAT_ON_PARENT |
                                    wxFRAME_TOOL_WINDOW | wxCLIP_CHILDREN;

} // namespace

// ---- the window

xirr_popup_window::xirr_popup_window(wxWindow* parent, const std::string& name,
                                     const std::string& title)
    : xirr_frame(parent, wxID_ANY, game_wx_text(title), wxDefaultSize, popup_window_style) {
    SetName("popup window " + game_wx_text(name));
    display_ = new xirr_ansi_display(this, "popup window " + game_wx_text(name) + " display");
    Bind(wxEVT_CLOSE_WINDOW, &xirr_popup_window::close_handler, this);
    Bind(wxEVT_SIZE, &xirr_popup_window::on_size, this);
}

xirr_popup_window::~xirr_popup_window() {
    // Clearing the button's target keeps it from acting on a destroyed window; when the button
    // itself destroys the window, it clears controller_ first, so this is skipped.
    if (controller_) controller_->unlink_window(this);
}

void xirr_popup_window::set_command(const std::string& command) {
    // Cut to popup_command_max again, even for callers that did not go through the parser.
    command_ = command.substr(0, popup_command_max);
}

void xirr_popup_window::close_handler(wxCloseEvent& event) {
    if (!event.CanVeto()) {
        // The program is going: nothing is told, the window just goes.
        Destroy();
        return;
    }
    // A close that can be vetoed only hides the window, so its text survives and the button can
    // reopen it.
    event.Veto();
    if (controller_) {
        controller_->close_window();
    } else {
        XIRR_LOG(2, "Error in xirr_popup_window::close_handler(), no controller?\n");
        Hide();
    }
}

void xirr_popup_window::on_size(wxSizeEvent& event) {
    // Skip lets the frame's own size handling run as well.
    event.Skip();
    fit_display();
}

void xirr_popup_window::fit_display() {
    wxSize client = GetClientSize();
    // With a client area under 24 pixels high, the display still gets 24.
    display_->set_size_and_position(0, 0, client.x, std::max(client.y, 24));
}

// ---- the button

xirr_popup_button::xirr_popup_button(wxWindow* parent, xirr_popup_manager* manager,
                                     const std::string& name, int menu_id)
    : xirr_button(parent, wxID_ANY, "popup button"), manager_(manager), menu_id_(menu_id) {
    // The label is read back from the caption, so it is the name in whatever form set_caption
    // keeps.
    set_caption(name.c_str());
    // A press flips the look at once; toggle_state then sets it from the window.
    set_toggle_mode(true);
    Bind(wxEVT_BUTTON, &xirr_popup_button::on_click, this, GetId());
}

xirr_popup_button::~xirr_popup_button() {
    // The manager is told first so its lists never hold a freed button.
    if (manager_) manager_->button_destroyed(this);
    if (target_) {
        target_->set_controller(nullptr);
        target_->Destroy();
        target_ = nullptr;
    }
}

void xirr_popup_button::unlink_window(xirr_popup_window* window) {
    // A different window is logged and ignored, so the current target stays linked.
    if (window != target_) {
        XIRR_LOG(2, "Error in xirr_popup_button::unlink_window(), bad target?\n");
        return;
    }
    target_ = nullptr;
}

void xirr_popup_button::detach_manager() {
    manager_ = nullptr;
}

void xirr_popup_button::toggle_state() {
    if (!target_) {
        XIRR_LOG(2, "Error in xirr_popup_button::toggle_state(), no target?\n");
        return;
    }
    // A detached button still opens and closes its window, but sends no commands and touches no
    // menu.
    popup_host* host = manager_ ? manager_->host() : nullptr;
    if (target_->IsShown()) {
        close_window();
    } else {
        if (host) host->popup_menu_check(menu_id_, true);
        set_state(state_down);
        if (host) {
            // The open notice goes first, then the window's own command; either may end the
            // connection.
            host->popup_command(("vxlwindow open " + label()).c_str());
            host->popup_command(target_->command().c_str());
        }
        // The command may have ended the connection, and the window with it.
        if (!target_) return;
        if (target_->IsIconized()) target_->Iconize(false);
        target_->Show();
        wxPoint at = target_->GetPosition();
        wxSize size = target_->GetSize();
        XIRR_LOG(2, "xirr_popup_button::toggle_state(), position %d, %d.\n", at.x, at.y);
        popup_size screen = host ? host->popup_display_size() : popup_size{640, 480};
        // A window larger than the display (a saved size from another screen)
        // is brought within it before its position is judged.
        if (size.x > screen.width || size.y > screen.height) {
            size.x = std::min(size.x, screen.width);
            size.y = std::min(size.y, screen.height);
            target_->SetSize(size);
        }
        popup_position p = popup_keep_on_display(at.x, at.y, size.x, screen.width, screen.height);
        if (p.x_reset)
            XIRR_LOG(2,
                     "Warning in xirr_popup_button::toggle_state(), X value %d too near display "
                     "edge %d, resetting.\n",
                     at.x, screen.width);
        if (p.y_reset)
            XIRR_LOG(2,
                     "Warning in xirr_popup_button::toggle_state(), Y value %d too near display "
                     "edge %d, resetting.\n",
                     at.y, screen.height);
        // Move runs even when nothing was reset, so the window ends where the check left it.
        target_->Move(p.x, p.y);
    }
    // Focus returns to the command line after both opening and closing.
    if (host) host->popup_focus_input();
}

void xirr_popup_button::close_window() {
    if (!target_) return;
    popup_host* host = manager_ ? manager_->host() : nullptr;
    if (host) {
        host->popup_command(("vxlwindow close " + label()).c_str());
        host->popup_menu_check(menu_id_, false);
    }
    set_state(state_up);
    // Only hidden, never destroyed: the window stays linked and keeps its text for the next
    // toggle.
    target_->Hide();
}

void xirr_popup_button::change_font(const wxFont& font) {
    if (!target_) {
        XIRR_LOG(2, "Error in xirr_popup_button::change_font(), no target?\n");
        return;
    }
    target_->display()->set_font(xirr_font(font));
}
