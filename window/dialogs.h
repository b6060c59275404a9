#pragma once
// The five modal dialogs that guard a character when the program closes or
// the connection drops. Their buttons act through the host (the main window).
#include <wx/dialog.h>

class dialog_host {
  public:
    virtual ~dialog_host() = default;
    virtual int send_command(const char* text, int echo) = 0;
    virtual void system_shutdown_handler() = 0;
};

// Common frame: one centred text, a standard button row, fitted.
class xirr_guard_dialog : public wxDialog {
  public:
    // Labels of the OK, No and Cancel buttons; nullptr leaves a button out.
    xirr_guard_dialog(wxWindow* parent, dialog_host* host, const wxString& title,
                      const wxString& text, const char* ok_label, const char* no_label);

    // Centres over the parent, hides first if shown, then shows modally.
    int raise();

  protected:
    virtual void on_ok() {}
    virtual void on_no() {}
    // Logs the handler line at level 2, then hides (which ends the modal loop).
    void finish(const char* log_line, int code);
    dialog_host* host_;

  private:
    void ok_clicked(wxCommandEvent&);
    void no_clicked(wxCommandEvent&);
    void cancel_clicked(wxCommandEvent&);
};

class xirr_newbie_quit_dialog : public xirr_guard_dialog {
  public:
    xirr_newbie_quit_dialog(wxWindow* parent, dialog_host* host);

  protected:
    void on_ok() override;
};

class xirr_save_quit_dialog : public xirr_guard_dialog {
  public:
    xirr_save_quit_dialog(wxWindow* parent, dialog_host* host);

  protected:
    void on_ok() override;
};

class xirr_pgm_exit_dialog : public xirr_guard_dialog {
  public:
    xirr_pgm_exit_dialog(wxWindow* parent, dialog_host* host);

  protected:
    void on_ok() override;
    void on_no() override;
};

class xirr_newbie_disconnect_dialog : public xirr_guard_dialog {
  public:
    xirr_newbie_disconnect_dialog(wxWindow* parent, dialog_host* host);

  protected:
    void on_ok() override;
};

class xirr_disconnect_dialog : public xirr_guard_dialog {
  public:
    xirr_disconnect_dialog(wxWindow* parent, dialog_host* host);

  protected:
    void on_ok() override;
    void on_no() override;
};

// The log-off sequences: an empty line, "recall", the quit word, "recall", the quit word.
void send_logoff_sequence(dialog_host* host, const char* quit_word, int last_echo);
