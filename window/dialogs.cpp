/*
 * Builds the guard dialogs that stand between the player and losing a character. A shared base
 * lays out the text and button row, routes OK and No to virtual hooks and closes on Cancel. Each
 * subclass supplies its wording and what OK or No asks of the host. The host is called only after
 * the dialog has logged the choice and been told to close. The host is dereferenced without a null
 * check and must stay valid as long as the dialog does.
 */
#include "window/dialogs.h"

#include "foundation/log.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

xirr_guard_dialog::xirr_guard_dialog(wxWindow* parent, dialog_host* host, const wxString& title,
                                     const wxString& text, const char* ok_label,
                                     const char* no_label)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX),
      host_(host) {
    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    // wxStaticText breaks the message at its embedded newlines, and a 10-pixel border surrounds
    // it.
    column->Add(new wxStaticText(this, wxID_ANY, text), 0, wxALIGN_CENTER | wxALL, 10);
    wxStdDialogButtonSizer* buttons = new wxStdDialogButtonSizer;
    buttons->SetAffirmativeButton(new wxButton(this, wxID_OK, ok_label));
    // Without a No label the dialog has only OK and Cancel. Cancel is always present.
    if (no_label) buttons->SetNegativeButton(new wxButton(this, wxID_NO, no_label));
    buttons->SetCancelButton(new wxButton(this, wxID_CANCEL, "&Cancel"));
    // Realize arranges the buttons in the platform's order, so the order on screen need not follow
    // the order they were set in.
    buttons->Realize();
    column->Add(buttons, 0, wxALIGN_CENTER | wxALL, 10);
    SetSizerAndFit(column);
    // Each binding is by button ID. A dialog without a No button simply never receives the No
    // event.
    Bind(wxEVT_BUTTON, &xirr_guard_dialog::ok_clicked, this, wxID_OK);
    Bind(wxEVT_BUTTON, &xirr_guard_dialog::no_clicked, this, wxID_NO);
    Bind(wxEVT_BUTTON, &xirr_guard_dialog::cancel_clicked, this, wxID_CANCEL);
}

// Centres on the parent's outer rectangle: a 800x600 parent at (100,50) with a 300x200 dialog puts
// it at (350,250). A shown dialog is hidden first so that ShowModal starts from a hidden window.
// The result is the code passed to EndModal.
int xirr_guard_dialog::raise() {
    wxWindow* parent = GetParent();
    if (parent) {
        wxPoint at = parent->GetPosition();
        wxSize outer = parent->GetSize();
        wxSize own = GetSize();
        Move(at.x + (outer.x - own.x) / 2, at.y + (outer.y - own.y) / 2);
    }
    if (IsShown()) Hide();
    return ShowModal();
}

// Logs at level 2, then ends the modal loop with the code, so raise returns wxID_OK or wxID_NO.
// Outside a modal loop it only hides the dialog.
void xirr_guard_dialog::finish(const char* log_line, int code) {
    XIRR_LOG(2, "%s", log_line);
    if (IsModal())
        EndModal(code);
    else
        Hide();
}

// The base hooks are empty. Every class built with a No label overrides on_no.
void xirr_guard_dialog::ok_clicked(wxCommandEvent&) {
    on_ok();
}
void xirr_guard_dialog::no_clicked(wxCommandEvent&) {
    on_no();
}
// Cancel neither logs nor calls the host, and raise then returns wxID_CANCEL.
void xirr_guard_dialog::cancel_clicked(wxCommandEvent&) {
    if (IsModal())
        EndModal(wxID_CANCEL);
    else
        Hide();
}

// Only the final command may echo, as set by last_echo. The first four are sent with echo 0.
void send_logoff_sequence(dialog_host* host, const char* quit_word, int last_echo) {
    host->send_command("", 0);
    host->send_command("recall", 0);
    host->send_command(quit_word, 0);
    host->send_command("recall", 0);
    host->send_command(quit_word, last_echo);
}

xirr_newbie_quit_dialog::xirr_newbie_quit_dialog(wxWindow* parent, dialog_host* host)
    : xirr_guard_dialog(parent, host, "Quit Mirethorn?",
                        "Your new character is not yet fully created.\nIf you quit now, your work "
                        "may be lost.\n\nAre you sure?",
                        "&Quit", nullptr) {}

void xirr_newbie_quit_dialog::on_ok() {
    finish("xirr_newbie_quit_dialog::quit_handler()\n", wxID_OK);
    // The shutdown request goes to the host after the dialog has been told to close.
    host_->system_shutdown_handler();
}

xirr_save_quit_dialog::xirr_save_quit_dialog(wxWindow* parent, dialog_host* host)
    : xirr_guard_dialog(parent, host, "Save and Leave Mirethorn?",
                        "Log off and save your character?", "&Save and Quit", nullptr) {}

void xirr_save_quit_dialog::on_ok() {
    finish("xirr_save_quit_dialog::logoff_handler()\n", wxID_OK);
    // Sends "quit -f" with no echo, whereas the disconnect dialog's Logoff sends plain "quit" and
    // echoes the last command.
    send_logoff_sequence(host_, "quit -f", 0);
}

xirr_pgm_exit_dialog::xirr_pgm_exit_dialog(wxWindow* parent, dialog_host* host)
    : xirr_guard_dialog(parent, host, "Logoff Warning",
                        "You are currently connected to the game.\n\nLog off and save your "
                        "character?",
                        "&Logoff", "&Exit Program") {}

void xirr_pgm_exit_dialog::on_ok() {
    finish("xirr_pgm_exit_dialog::logoff_handler()\n", wxID_OK);
    send_logoff_sequence(host_, "quit -f", 0);
}

void xirr_pgm_exit_dialog::on_no() {
    finish("xirr_pgm_exit_dialog::quit_handler()\n", wxID_NO);
    // The No button here exits the program, not the game, by way of the host's shutdown handler.
    host_->system_shutdown_handler();
}

xirr_newbie_disconnect_dialog::xirr_newbie_disconnect_dialog(wxWindow* parent, dialog_host* host)
    : xirr_guard_dialog(parent, host, "Disconnect Warning",
                        "If you disconnect now, your new character may be lost!\n\nAre you sure?",
                        "&Disconnect", nullptr) {}

void xirr_newbie_disconnect_dialog::on_ok() {
    finish("xirr_newbie_disconnect_dialog::disconnect_handler()\n", wxID_OK);
    // The disconnect is sent as a command string through the host. Nothing is closed here.
    host_->send_command("//disconnect", 0);
}

xirr_disconnect_dialog::xirr_disconnect_dialog(wxWindow* parent, dialog_host* host)
    : xirr_guard_dialog(
          parent, host, "Disconnect Warning",
          "You are currently connected to the game.\n\nIf possible, you should 'recall' and "
          "'quit'\nto log off your character instead of disconnecting.\nOtherwise, your character "
          "may be stranded in\nthe game world without you controlling it.\n\nTo try to log off "
          "the game, click the 'Logoff' button.\nIf you really just want to disconnect, click "
          "'Disconnect'.",
          "&Logoff", "&Disconnect") {}

void xirr_disconnect_dialog::on_ok() {
    finish("xirr_disconnect_dialog::logoff_handler()\n", wxID_OK);
    send_logoff_sequence(host_, "quit", 1);
}

void xirr_disconnect_dialog::on_no() {
    finish("xirr_disconnect_dialog::disconnect_handler()\n", wxID_NO);
    host_->send_command("//disconnect", 0);
}
