#pragma once
// The command line: the toolkit's multi-line text control with the three
// command histories, the client's keyboard shortcuts, number-pad walking,
// function-key commands, manual clipboard pasting and a password mode.
#include <wx/textctrl.h>

#include "input/command_history.h"
#include "input/input_host.h"
#include "input/input_keys.h"

#include <string>

class xirr_line_edit : public wxTextCtrl {
  public:
    static constexpr int send_limit = 4999;

    xirr_line_edit(wxWindow* parent, const wxString& name, input_host* host);

    void set_host(input_host* host);
    void set_font(const wxFont& font);
    void set_password_mode();
    void set_normal_mode();
    int password_mode() const { return password_mode_; }
    void select_history_set(int n) { history_.select_history_set(n); }
    void show_history();
    void submit_line();
    void manual_clipboard_paste();

    void history_store(const std::string& line) { history_.history_store(line, password_mode_); }
    void history_up();
    void history_down();
    const xirr_command_history& history() const { return history_; }

    // The line as the client's 8-bit text (characters above 255 become '?') and back.
    std::string line_text() const;
    static std::string to_bytes(const wxString& text);
    static wxString from_bytes(const std::string& bytes);

    // The event handlers, public so tests can feed synthetic events.
    void OnKeyDown(wxKeyEvent& event);
    void OnKeyUp(wxKeyEvent& event);
    void OnMouseWheel(wxMouseEvent& event);
    void OnPaste(wxClipboardTextEvent& event);

  private:
    void apply_colors();
    void run(const key_action& action, wxKeyEvent& event);
    void clear_line();
    void walk_history(bool up);

    input_host* host_;
    xirr_command_history history_;
    xirr_key_processor keys_;
    xirr_wheel_accumulator wheel_;
    int password_mode_ = 0;
};
