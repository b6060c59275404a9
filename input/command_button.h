#pragma once
// A themed button that sends a command when clicked, and the function-key button.
#include "input/button_bars.h"
#include "input/input_host.h"
#include "panels/button.h"

#include <string>

class xirr_font;

class xirr_command_button : public xirr_button {
  public:
    // Created disabled, with empty caption and command.
    xirr_command_button(wxWindow* parent, input_host* host);

    void set_host(input_host* host) { host_ = host ? host : &no_input_host(); }
    // Caption and command (nullptr: none); state 0 when enabled, 2 when disabled.
    void set_command_button(const char* caption, const char* command, bool enabled);
    const std::string& command() const { return command_; }
    bool is_disabled() const { return state() == state_disabled; }

    void OnClick(wxCommandEvent& event);

  private:
    input_host* host_;
    std::string command_;
};

class xirr_fkey_button : public xirr_image_button {
  public:
    xirr_fkey_button(wxWindow* parent, int number, input_host* host);

    void set_host(input_host* host) { host_ = host ? host : &no_input_host(); }
    void set_fonts(const xirr_font* button_font, const xirr_font* large_font);
    // Takes label, active and configured from the bar's record, splits and redraws.
    void apply(const fkey_button_record& record);

    int number() const { return number_; }
    const std::string& command() const { return command_; }
    const fkey_label_lines& lines() const { return lines_; }
    int active() const { return record_.active; }

    void update_layout(bool recreated) override;
    void rebuild_images();
    void OnClick(wxCommandEvent& event);

  private:
    void split_label();

    input_host* host_;
    int number_;
    std::string command_;
    std::string caption_;
    fkey_button_record record_;
    fkey_label_lines lines_;
    const xirr_font* button_font_ = nullptr;
    const xirr_font* large_font_ = nullptr;
};
