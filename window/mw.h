#pragma once
// xirr_mw: the main window. It owns every panel, the menus, the timers, the game
// connection with its outgoing buffer, the stream decoder's state and the text
// target. Its members are defined across link/mw_*.cpp, window/mw_*.cpp and
// input/mw_*.cpp; each section below names the file that defines it.
#include <wx/frame.h>
#include <wx/stopwatch.h>
#include <wx/timer.h>

#include "link/client_status.h"
#include "link/game_link.h"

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
    // port <= 0: the server port setting.
    void socket_connect(int port);
    void socket_handler();
    void append_outgoing_string(const char* text);
    void send_line(const char* text);
    void connection_closed(const char* message);
    void reset_stream();
    bool is_connected();
    bool is_logged_in() const { return login_state == 2; }
    bool is_creating() const { return login_state == 1; }
    // 0 not logged in, 1 creating a character, 2 logged in, 3 logging off.
    int login_state = 0;
    // Decodes one received piece: text to its target, telnet echo switch, tags.
    void process_socket_data(const char* bytes, int length);
    // One chunk of server text to the current text target.
    void display_server_text(const char* text, int length);
    xirr_game_link& game_link() { return game_link_; }
    // Server text the main display has received (until the display widget exists).
    const std::string& main_display_capture() const { return main_display_capture_; }

    // ---- Connection seams (link/mw_connection_seams.cpp) ----
    // Empty or stand-in bodies for widgets that do not exist yet; the issues
    // that build them fill these in (or replace the calls).
    void main_display_socket_data(const char* bytes, int length);  // main xirr_ansi_display
    void main_display_ansi_code(int value, int final_char);        // its process_ansi_code
    void begin_server_batch();  // clear has_new_text of the main and channel displays
    void end_server_batch();    // refresh the displays whose has_new_text is set
    void dispatch_server_tag(const char* name, const char* data, int length);  // process_tagged_data
    void server_echo_off();  // input line: set_password_mode
    void server_echo_on();   // input line: set_normal_mode
    void connection_history_set(int set);  // input editor history set 0/1/2
    void connection_clear_hint_buttons();  // all twelve hint buttons cleared
    // End of connection: automap visibility re-applied, function keys disabled,
    // status bar and status display reset, group display hidden and emptied.
    void connection_reset_panels();
    // End of connection: direction buttons disabled, hint bar Connect/Quit,
    // automap cleared, popup placements recorded and popups destroyed.
    void connection_reset_buttons();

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

    // Server connection (link/mw_connection.cpp)
    class stream_sink : public xirr_stream_sink {
    public:
        explicit stream_sink(xirr_mw* owner) : owner_(owner) {}
        void begin_batch() override;
        void end_batch() override;
        void server_text(const char* text, int length) override;
        void tagged_data(const char* name, const char* data, int length) override;
        void echo_off() override;
        void echo_on() override;
        void bell() override;

    private:
        xirr_mw* owner_;
    };
    xirr_game_link game_link_;
    stream_sink stream_sink_{this};
    int first_connect_done_ = 0;
    std::string main_display_capture_;
    bool main_display_new_text_ = false;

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
