#pragma once
#include <string>
// The command input panel: a framed panel around the command line.
#include "input/input_host.h"
#include "input/line_edit.h"
#include "panels/embedded_window.h"

class xirr_input_window : public xirr_embedded_window {
  public:
    // The line edit is named `name` + " input window".
    xirr_input_window(wxWindow* parent, const wxString& name, input_host* host);

    xirr_line_edit* line_edit() const { return edit_; }
    void set_host(input_host* host) { edit_->set_host(host); }
    void set_font(const wxFont& font) { edit_->set_font(font); }
    void set_password_mode() { edit_->set_password_mode(); }
    void set_normal_mode() { edit_->set_normal_mode(); }
    void select_history_set(int n) { edit_->select_history_set(n); }
    void show_history() { edit_->show_history(); }
    void flash_border();
    // A word drawn at the right end of the command line (a replay says so
    // there); empty for none.
    void set_caption(const std::string& caption);

    void update_layout(bool recreated) override;
    void render(xirr_bitmap& bitmap) override;
    bool animation_callback(int elapsed_ms) override;

  private:
    int caption_width() const;

    xirr_line_edit* edit_; // child window, owned by the toolkit
    std::string caption_;
};
