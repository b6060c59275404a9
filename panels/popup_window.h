#pragma once
// A server-defined popup window and the drawn button that opens and closes
// it. The button owns its window: destroying one destroys the other, and
// either side unlinks itself so neither is left pointing at a dead window.
#include "panels/button.h"
#include "panels/frame.h"

#include <string>

class xirr_ansi_display;
class xirr_popup_button;
class xirr_popup_manager;

class xirr_popup_window : public xirr_frame {
  public:
    xirr_popup_window(wxWindow* parent, const std::string& name, const std::string& title);
    ~xirr_popup_window() override;

    xirr_ansi_display* display() { return display_; }
    void set_command(const std::string& command);
    const std::string& command() const { return command_; }
    // The size in characters the definition gave (reset positions uses it).
    void set_char_size(int width, int height) {
        char_width_ = width;
        char_height_ = height;
    }
    int char_width() const { return char_width_; }
    int char_height() const { return char_height_; }
    void set_controller(xirr_popup_button* button) { controller_ = button; }
    xirr_popup_button* controller() const { return controller_; }

    // The display fills the client area, at least 24 pixels high.
    void fit_display();
    // The close box: closed as its button would close it.
    void close_handler(wxCloseEvent& event);

  private:
    void on_size(wxSizeEvent& event);

    xirr_ansi_display* display_;
    std::string command_;
    int char_width_ = 0;
    int char_height_ = 0;
    xirr_popup_button* controller_ = nullptr;
};

class xirr_popup_button : public xirr_button {
  public:
    // menu_id: its "&Popups" entry, or -1 when it has none.
    xirr_popup_button(wxWindow* parent, xirr_popup_manager* manager, const std::string& name,
                      int menu_id);
    ~xirr_popup_button() override;

    // The label: the name as the caption keeps it.
    const std::string& label() const { return caption(); }
    int menu_id() const { return menu_id_; }
    xirr_popup_window* target() const { return target_; }
    void link_window(xirr_popup_window* window) { target_ = window; }
    void unlink_window(xirr_popup_window* window);
    // The manager is going first (the main window's end).
    void detach_manager();

    // A click, the menu entry or Control and a digit: open or close.
    void toggle_state();
    // Close: the server is told, the menu entry unchecked, the window hidden.
    void close_window();
    void change_font(const wxFont& font);

  private:
    void on_click(wxCommandEvent&) { toggle_state(); }

    xirr_popup_manager* manager_;
    xirr_popup_window* target_ = nullptr;
    int menu_id_;
};
