#pragma once
// What the command line and the button bars ask of the main window. The main
// window implements it; input/ never includes the main window's header.
#include "input/input_keys.h"

class wxWindow;

class input_host {
  public:
    virtual ~input_host() = default;

    // The client command processor: echo 1 for typed lines, walks and command
    // buttons, 0 for function keys.
    virtual int send_command(const char* text, int echo) = 0;
    // Space on an empty command line; true when the host used it (a replay
    // pauses or plays on).
    virtual bool space_on_empty_line() { return false; }
    // A command the server wrote (a hint button's): it goes the same road but
    // may not change the client's debug log.
    virtual int send_server_defined_command(const char* text, int echo) {
        return send_command(text, echo);
    }
    // One line straight to the outgoing buffer ("\n" is added).
    virtual void send_line(const char* text) = 0;
    // Keyboard focus back to the command line from a clicked panel; false when the
    // window belongs to a floating frame (the caller then processes the event itself).
    virtual bool transfer_focus_main(wxWindow* window) = 0;
    virtual bool is_logged_in() = 0;

    // The main display's scrolling and selection.
    virtual bool main_display_is_live() = 0;
    virtual void lock_main_display() = 0;
    virtual void unlock_main_display() = 0;
    virtual void main_scroll_up(int lines) = 0;
    virtual void main_scroll_down(int lines) = 0;
    virtual void main_page_up() = 0;
    virtual void main_page_down() = 0;
    virtual bool main_display_has_selection() = 0;
    virtual void clear_main_selection() = 0;

    // The current channel display (none: live, nothing selected).
    virtual bool channel_display_is_live() = 0;
    virtual void unlock_channel_display() = 0;
    virtual void clear_channel_selection() = 0;
    // The find bar over the main display, or over the current channel display.
    virtual void open_find(bool channel) {}
    // Closes that find bar, which returns its display live; false when none was open.
    virtual bool close_find(bool channel) { return false; }

    // Window operations of the shortcuts: text font one point larger or smaller
    // (with the display back to live), popup button 1..10 toggled, the automap
    // shown or hidden as its menu item does, automap one size step.
    virtual void change_text_font_size(int delta) = 0;
    virtual void toggle_popup_button(int number) = 0;
    virtual void toggle_automap() = 0;
    virtual void change_automap_size(int steps) = 0;
    // The command line's height setting changed: the main window lays out again.
    virtual void input_height_changed() = 0;

    // Client text: begin_client_message, then text for the main display.
    virtual void begin_client_message() = 0;
    virtual void print(const char* text) = 0;

    // Speech: Control+Space, the spoken panels (their letter), the review
    // cursor, and a command the player typed (stops speech when the setting
    // says so; the review cursor marks its line).
    virtual void stop_speech() {}
    virtual void speak_panel(char letter) {}
    virtual void review(review_move move) {}
    virtual void command_typed() {}
};

// A host that does nothing: panels made before the main window hands them the real one.
class null_input_host : public input_host {
  public:
    int send_command(const char*, int) override { return 0; }
    void send_line(const char*) override {}
    bool transfer_focus_main(wxWindow*) override { return false; }
    bool is_logged_in() override { return false; }
    bool main_display_is_live() override { return true; }
    void lock_main_display() override {}
    void unlock_main_display() override {}
    void main_scroll_up(int) override {}
    void main_scroll_down(int) override {}
    void main_page_up() override {}
    void main_page_down() override {}
    bool main_display_has_selection() override { return false; }
    void clear_main_selection() override {}
    bool channel_display_is_live() override { return true; }
    void unlock_channel_display() override {}
    void clear_channel_selection() override {}
    void change_text_font_size(int) override {}
    void toggle_popup_button(int) override {}
    void toggle_automap() override {}
    void change_automap_size(int) override {}
    void input_height_changed() override {}
    void begin_client_message() override {}
    void print(const char*) override {}
};

// The process-wide null host.
input_host& no_input_host();
