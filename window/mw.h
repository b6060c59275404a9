#pragma once
// xirr_mw: the main window. It owns every panel, the menus, the timers, the game
// connection with its outgoing buffer, the stream decoder's state and the text
// target. Its members are defined across link/mw_*.cpp, window/mw_*.cpp and
// input/mw_*.cpp; each section below names the file that defines it.
#include <wx/frame.h>
#include <wx/stopwatch.h>
#include <wx/timer.h>

#include "link/client_status.h"

#include <string>

class xirr_mw : public wxFrame {
public:
    xirr_mw(const wxString& title, const wxPoint& position, const wxSize& size);
    ~xirr_mw() override;

    // ---- Start-up, timers and exit (link/mw_timer.cpp) ----
    void delayed_initialization();
    void OnTimer(wxTimerEvent& event);
    void OnPingTimer(wxTimerEvent& event);
    void OnSaveTimer(wxTimerEvent& event);
    void system_shutdown_handler();
    void open_url(const char* url);
    void queue_deferred_text(const char* text);
    void send_client_status();
    int exit_countdown() const { return exit_countdown_; }

    // ---- Main window layout and focus (window/mw_frame.cpp) ----
    void begin_client_message();
    void transfer_focus_main();
    void OnClose(wxCloseEvent& event);
    void focus_input_window();
    // Marks the client status line for sending on the next tick (when logged in).
    void set_client_status_dirty() { client_status_dirty_ = 1; }

    // ---- Server connection (link/mw_connection.cpp) ----
    void socket_handler();
    void send_line(const char* text);
    bool is_connected();
    bool is_logged_in() const { return login_state == 2; }
    bool is_creating() const { return login_state == 1; }
    // 0 not logged in, 1 creating a character, 2 logged in, 3 logging off.
    int login_state = 0;

    // ---- Main display (display text lands here) ----
    // Client text for the main display (not server bytes).
    void display_main_text(const char* text);
    void refresh_main_display();
    // Whether the main display holds an unterminated line, and showing it.
    bool main_display_has_partial_line();
    void render_main_partial_line();

    static constexpr int main_timer_id = 112;
    static constexpr int ping_timer_id = 113;
    static constexpr int save_timer_id = 114;

private:
    void run_orderly_exit();
    // Popup placements into the character record, then the system file.
    void save_state();
    void tick_animations(int elapsed_ms);
    client_status_values current_client_status();

    wxTimer main_timer_;
    wxTimer ping_timer_;
    wxTimer save_timer_;
    wxStopWatch ping_stopwatch_;
    int exit_countdown_ = 0;
    int client_status_dirty_ = 0;
    std::string deferred_text_;
    bool deferred_text_pending_ = false;
    int partial_line_wait_ = 0;

    wxDECLARE_EVENT_TABLE();
};

// The process-wide state of start-up and the tick.
struct xirr_process_state {
    int constructor_finished = 0;
    int focus_request_pending = 0;
    char launcher_version[257] = {0};
    int display_width = 640;
    int display_height = 480;
    char pending_url[1024] = {0};
    int pending_url_flag = 0;
};
xirr_process_state& xirr_state();

// The single main window, or nullptr before it is built and after it is destroyed.
xirr_mw* xirr_main_frame();
