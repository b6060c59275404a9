/*
 * recording_input_host answers each input_host query from one of its public flags, and logs each
 * request as a short text entry in call order. Some requests also change the flags that later
 * queries return, so a test sees both what was asked and the state that results. Tests set the
 * flags, drive a widget, then call take() to read and empty the log, so each check covers only the
 * calls made since the previous take. send_key and wheel build wx events aimed at a window and run
 * them straight through its event handler, so the widget has handled them before the helper
 * returns.
 */
#pragma once
// Shared pieces of the input widget tests: a host that records what the widgets
// ask of the main window, and synthetic key and wheel events.
#include <wx/event.h>
#include <wx/window.h>

#include <cstdio>
#include <string>
#include <vector>

#include "input/input_host.h"

using events = std::vector<std::string>;

class recording_input_host : public input_host {
  public:
    bool logged_in = false;
    bool live = true;
    bool channel_live = true;
    bool main_selection = false;
    // An open find bar over the main or the channel display.
    bool main_find = false, channel_find = false;
    // Returned by transfer_focus_main, so a test can make the focus hand-off fail.
    bool focus_result = true;
    events log;

    // Swapping leaves log empty, so the next take returns only later events.
    events take() {
        events out;
        out.swap(log);
        return out;
    }

    // The echo flag is written before the text, so send_command("look", 1) logs "cmd 1 look". The
    // call always reports success.
    int send_command(const char* text, int echo) override {
        log.push_back("cmd " + std::to_string(echo) + " " + text);
        return 1;
    }
    void send_line(const char* text) override {
        std::string shown;
        // Bytes below 32 are written as escapes, so a Control-C byte 3 logs as "line \x03". All
        // other bytes are copied unchanged.
        for (const char* p = text; *p; ++p) {
            unsigned char c = static_cast<unsigned char>(*p);
            if (c < 32) {
                char hex[8];
                // Eight bytes hold the backslash, the x, two hex digits and the terminator.
                std::snprintf(hex, sizeof hex, "\\x%02x", c);
                shown += hex;
            } else {
                shown.push_back(*p);
            }
        }
        log.push_back("line " + shown);
    }
    bool transfer_focus_main(wxWindow*) override {
        log.push_back("focus");
        return focus_result;
    }
    bool is_logged_in() override { return logged_in; }
    bool main_display_is_live() override { return live; }
    // Like unlock_main_display, this flips live, so a later main_display_is_live call reflects the
    // request.
    void lock_main_display() override {
        log.push_back("lock");
        live = false;
    }
    void unlock_main_display() override {
        log.push_back("unlock");
        live = true;
    }
    void main_scroll_up(int n) override { log.push_back("scroll up " + std::to_string(n)); }
    void main_scroll_down(int n) override { log.push_back("scroll down " + std::to_string(n)); }
    void main_page_up() override { log.push_back("page up"); }
    void main_page_down() override { log.push_back("page down"); }
    bool main_display_has_selection() override { return main_selection; }
    void clear_main_selection() override {
        log.push_back("clear main selection");
        main_selection = false;
    }
    bool channel_display_is_live() override { return channel_live; }
    void unlock_channel_display() override {
        log.push_back("unlock channel");
        channel_live = true;
    }
    void clear_channel_selection() override { log.push_back("clear channel selection"); }
    // With no bar open on that display, nothing is logged and false is returned. Closing a bar
    // also marks its display live without logging an unlock.
    bool close_find(bool channel) override {
        bool& open = channel ? channel_find : main_find;
        if (!open) return false;
        log.push_back(channel ? "close channel find" : "close find");
        open = false;
        (channel ? channel_live : live) = true;
        return true;
    }
    void change_text_font_size(int delta) override {
        // Only a positive delta gets an explicit plus: 1 logs "font +1", and -1 logs "font -1"
        // through to_string's own sign.
        log.push_back(std::string("font ") + (delta > 0 ? "+" : "") + std::to_string(delta));
    }
    void toggle_popup_button(int n) override { log.push_back("popup " + std::to_string(n)); }
    void toggle_automap() override { log.push_back("automap"); }
    void change_automap_size(int steps) override {
        log.push_back("automap size " + std::to_string(steps));
    }
    void input_height_changed() override { log.push_back("input height"); }
    void begin_client_message() override { log.push_back("begin"); }
    void print(const char* text) override { log.push_back(std::string("print ") + text); }
};

// The wxMOD bits map onto the event's modifier flags, and ProcessEvent runs the handlers before
// returning.
inline void send_key(wxWindow* window, wxEventType type, int code, int modifiers) {
    wxKeyEvent event(type);
    event.m_keyCode = code;
    event.SetControlDown((modifiers & wxMOD_CONTROL) != 0);
    event.SetShiftDown((modifiers & wxMOD_SHIFT) != 0);
    event.SetAltDown((modifiers & wxMOD_ALT) != 0);
    event.SetMetaDown((modifiers & wxMOD_META) != 0);
    event.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(event);
}

inline void press(wxWindow* window, int code, int modifiers = 0) {
    send_key(window, wxEVT_KEY_DOWN, code, modifiers);
}

inline void release(wxWindow* window, int code, int modifiers = 0) {
    send_key(window, wxEVT_KEY_UP, code, modifiers);
}

inline void wheel(wxWindow* window, int rotation) {
    wxMouseEvent event(wxEVT_MOUSEWHEEL);
    event.m_wheelRotation = rotation;
    // With the delta fixed at 120, a rotation of 120 is one whole notch and 60 is half a notch.
    event.m_wheelDelta = 120;
    event.m_wheelAxis = wxMOUSE_WHEEL_VERTICAL;
    event.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(event);
}
