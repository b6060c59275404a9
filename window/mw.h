#pragma once
// xirr_mw: the main window. It owns every panel, the menus, the timers, the game
// connection with its outgoing buffer and the stream decoder's state. The tag
// dispatcher, the login state and the client's own commands live in the
// headless xirr_session (link/session.*), which the window serves through
// its view object.
// Its members are defined in window/mw_*.cpp, each section below naming its
// file; the session reaches it through mw_session_view, start-up through
// app_window (link/app.h), the command line through input_host.
#include <wx/evtloopsrc.h>
#include <wx/stopwatch.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include "config/config_listener.h"
#include "config/vx_config.h"
#include "graphics/bitmap.h"
#include "graphics/font.h"
#include "input/input_host.h"
#include "journal/journal_player.h"
#include "journal/journal_recorder.h"
#include "link/app.h"
#include "link/client_status.h"
#include "link/game_link.h"
#include "link/session.h"
#include "panels/frame.h"
#include "panels/popup_manager.h"
#include "speech/review_cursor.h"
#include "speech/speech_dispatcher.h"
#include "speech/speech_filters.h"
#include "speech/spoken_session.h"
#include "window/background.h"
#include "window/client_texts.h"
#include "window/dialogs.h"
#include "window/mw_session_view.h"
#include "window/replay_bar.h"

#include <chrono>
#include <functional>
#include <memory>

#include <string>

class xirr_status_display;
class xirr_status_bar;
class xirr_group_display;
class xirr_input_window;
class xirr_direction_buttons;
class xirr_hint_buttons;
class xirr_fkey_manager;
class xirr_channel_window;
struct layout_place;

class xirr_main_window;
class xirr_ansi_display;
class xirr_automap_display;
class xirr_automap_frame;

struct automap_layout_size {
    int width, height;
};

class xirr_mw : public xirr_frame,
                public config_listener,
                public dialog_host,
                public input_host,
                public popup_host,
                public app_window,
                public replay_bar_host {
  public:
    xirr_mw(const wxString& title, const wxPoint& position, const wxSize& size);
    ~xirr_mw() override;

    // ---- Start-up, timers and exit (window/mw_timer.cpp) ----
    void delayed_initialization() override;
    wxWindow* app_frame() override { return this; }
    void OnTimer(wxTimerEvent& event);
    void OnPingTimer(wxTimerEvent& event);
    void OnSaveTimer(wxTimerEvent& event);
    // Back to the 20 ms tick at once: user input, a line to send, server data
    // or a panel starting to move. Cheap when the tick is already fast.
    void wake_main_timer() override;
    // The period the main timer runs at now (for tests and the benchmark).
    int main_tick_period() const { return slow_tick_ ? slow_tick_ms : main_tick_ms; }
    static constexpr int main_tick_ms = 20;
    // A quiet client ticks at this period; the socket and input wake it.
    static constexpr int slow_tick_ms = 200;
    // Ticks in a row with nothing to do before the timer slows down.
    static constexpr int quiet_ticks_before_slow = 10;
    void open_url(const char* url);
    void queue_deferred_text(const char* text);
    // "Sorry, but I can't seem open your browser." with the URL, shown next tick.
    void queue_browser_apology(const std::string& url);
    void send_client_status();
    void restart_ping_stopwatch() {
        ping_stopwatch_.Start(0);
        journal_.ping_sent();
    }
    // A replay measures the round trip on the journal's clock.
    long ping_elapsed_ms() const {
        return replay_ ? long(replay_->position_ms()) - replay_ping_ms_ : ping_stopwatch_.Time();
    }
    int exit_countdown() const { return exit_countdown_; }

    // ---- Main window layout and focus (window/mw_frame.cpp) ----
    void begin_client_message() override;
    void transfer_focus_main();
    // The focus walk: true when w's frame is this window (the input line gets
    // the focus), false when a floating window or nothing was reached.
    bool transfer_focus_main(wxWindow* w) override;
    void OnClose(wxCloseEvent& event);
    void focus_input_window();
    void layout();
    void rebuild_layout();
    // Plays a message block into the main display.
    void print_steps(const text_steps& steps);
    void print(const char* text) override { display_main_text(text); }
    // A line of the client's own in the main display, also while server text
    // is being decoded (the decoder keeps its state).
    void say_client_notice(const std::string& text);
    // Takes the background's extent, style and theme anew when needed (or forced).
    void update_background(bool forced);
    void OnResize(wxSizeEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    xirr_status_display* status_display() { return status_display_; }
    xirr_status_bar* status_bar_panel() { return status_bar_; }
    xirr_group_display* group_display_panel() { return group_display_; }
    // The group display's parent and row mode for the current layout.
    void place_group_display();

    // ---- Menus and help commands (window/mw_menus.cpp) ----
    void OnMenu(wxCommandEvent& event);
    // Opens a URL at once. When the browser cannot show it the apology is
    // queued; when it has, on_opened runs (both on the GUI thread, later).
    void open_url_now(const std::string& url, std::function<void()> on_opened = nullptr);
    // A web link of the menus: its URL from the host settings, its message once opened.
    void open_web_link(int menu_id);
    void show_keyboard_shortcuts();
    void show_version();
    void show_in_game_help(bool more);
    void menu_connect();
    void menu_disconnect();
    void verify_disconnect();
    void verify_program_exit();
    void menu_file_save_and_quit();
    void apply_text_font();
    void apply_button_font();
    void set_menu_check(int id, bool checked);
    // The button and background colour items: the one the code names, or none.
    void sync_theme_marks();
    // The "&Popups" menu: one check item per popup window the server defines
    // (newest first, ids 94..109), and back to "Not Connected" when they go.
    // Returns the entry's id, or -1 from the seventeenth window on.
    int add_popup_menu_item(const char* name);
    void reset_popup_menu();
    // The fonts handed to the panels that draw text.
    void hand_text_font(const wxFont& font);
    void hand_button_font(const wxFont& font, const wxFont& large);
    // Panels restyle themselves after a theme change.
    void restyle_panels();

    // ---- Configuration listener and dialog host (window/mw_config.cpp) ----
    bool config_logged_in() const override { return session_.is_logged_in(); }
    void config_menu_check(int menu_id, bool checked) override;
    void config_relayout() override;
    void config_client_status_dirty() override { set_client_status_dirty(); }
    void config_show_panel(config_panel panel, bool shown) override;
    void config_status_display_flags(int exp_display, int hpbar_enable,
                                     int enemy_hpbar_enable) override;
    void config_text_font_changed() override { apply_text_font(); }
    void config_layout_changed() override { rebuild_layout(); }
    void config_themes_changed(bool background_changed) override;
    void config_character_changed() override;
    void config_split_view_changed() override;
    int send_command(const char* text, int echo) override {
        if (replay_refuses(text)) return 1;
        return session_.send_command(text, echo);
    }
    int send_server_defined_command(const char* text, int echo) override {
        if (replay_refuses(text)) return 1;
        return session_.send_command(text, echo, xirr_session::command_origin::server);
    }
    void system_shutdown_handler() override;
    bool config_start_audio() override;
    void config_stop_audio() override;
    // Marks the client status line for sending on the next tick (when logged in).
    void set_client_status_dirty() { client_status_dirty_ = true; }

    // ---- Audio output (window/mw_sound.cpp) ----
    // The click sound of drawn buttons, and the output when the switch is on;
    // an output that cannot start turns the switch off.
    void start_audio_output();
    void close_audio_output();

    // ---- Server connection (window/mw_connection.cpp) ----
    // port <= 0: the server port setting.
    void socket_connect(int port);
    void socket_handler();
    void on_idle_service(wxIdleEvent& event);
    void append_outgoing_string(const char* text);
    void send_line(const char* text) override;
    void connection_closed(const char* message) { session_.connection_closed(message); }
    void reset_stream();
    bool is_connected();
    bool is_logged_in() override { return session_.is_logged_in(); }
    bool is_creating() const { return session_.is_creating(); }
    // The login state, the tag dispatcher and the client's own commands.
    xirr_session& session() { return session_; }
    // Decodes one received piece: text to its target, telnet echo switch, tags.
    void process_socket_data(const char* bytes, int length);
    xirr_game_link& game_link() { return game_link_; }

    // ---- Session journal (window/mw_journal.cpp) ----
    // Recording from the system settings into the player's data folder.
    void start_journal();
    void config_journal_changed(bool on) override;
    journal_recorder& journal() { return journal_; }

    // ---- Replay of a journal (window/mw_journal.cpp) ----
    // The journal plays through the same decoder, session and panels; nothing
    // connects, nothing is sent and the settings are not written.
    void begin_replay(std::unique_ptr<journal_player> player, const std::string& path) override;
    bool is_replay() const { return replay_ != nullptr; }
    journal_player* replay_player() { return replay_.get(); }
    replay_bar* replay_bar_panel() { return replay_bar_; }
    // A command typed in a replay is not sent: true (and said) for those.
    bool replay_refuses(const char* text);
    void replay_toggle_pause() override;
    void replay_set_speed(int speed) override;
    void replay_seek(uint32_t ms) override;
    bool space_on_empty_line() override;

    // ---- Popup windows (window/mw_popups.cpp) ----
    xirr_popup_manager* popup_manager() { return popup_manager_.get(); }
    // Where server text goes while no channel divert is on: a popup window's
    // display, or the main display.
    xirr_ansi_display* text_target();
    void popup_command(const char* text) override;
    int popup_menu_add(const char* name) override { return add_popup_menu_item(name); }
    void popup_menu_check(int id, bool checked) override;
    void popup_menu_reset() override { reset_popup_menu(); }
    void popup_focus_input() override { transfer_focus_main(); }
    popup_size popup_display_size() override;
    // Disconnect: placements saved, windows gone, the main display the target.
    void destroy_popups();

    // ---- What the connection asks of the panels (window/mw_display.cpp,
    // window/mw_panels.cpp) ----
    void main_display_socket_data(const char* bytes, int length); // main xirr_ansi_display
    void main_display_ansi_code(int value, int final_char);       // its process_ansi_code
    void begin_server_batch(); // clear has_new_text of the main and channel displays
    void end_server_batch();   // refresh the displays whose has_new_text is set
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
    // Server text is shown at most every text_refresh_ms while it keeps
    // coming; the tick shows what is left.
    void refresh_main_text();
    static constexpr int text_refresh_ms = 40;
    // Whether the main display holds an unterminated line, and showing it.
    bool main_display_has_partial_line();
    void render_main_partial_line();
    void main_display_reset_colors();
    void place_main_display(int x, int y, int width, int height);
    void unlock_main_display() override;
    void clear_main_display();
    void main_display_debug_fill();
    void select_colour_scheme(int font_colors_setting);

    // ---- Main display widget (window/mw_display.cpp) ----
    // The main output display, made on first use.
    xirr_main_window* main_display();
    // "Save Logfile" (File menu, id 3).
    void save_main_logfile();
    // A colour scheme chosen in the menu: the table, then the client message.
    void colour_scheme_chosen(int font_colors_setting);

    // ---- Commands and tags (link/session.cpp behind these) ----
    void process_tagged_data(const char* name, const char* data, int length) {
        session_.process_tagged_data(name, data, length);
    }
    void show_debug_status() { session_.show_debug_status(); }
    void set_debug_level(const char* text) { session_.set_debug_level(text); }
    void set_debug_file(const char* text) { session_.set_debug_file(text); }

    // The server's "config" flashes (window/mw_panels.cpp and the panels' files).
    void flash_automap();
    void flash_hint_buttons();
    void flash_popup_buttons();
    void flash_main_display();
    void flash_input_window();

    // ---- Channel window (window/mw_channels.cpp) ----
    void create_channel_window();
    // Its rectangle and shown flag from the layout.
    void place_channel_window(const layout_place& place);
    xirr_channel_window* channel_window_panel() { return channel_window_.get(); }

    // ---- Automap (window/mw_automap.cpp) ----
    void create_automap();
    // Stores automap_display, shows or hides panel and frame, enables the
    // map-size menu items, relayouts.
    void show_automap(bool shown);
    void apply_automap_visibility();
    // Docked: into the frame (layouts 1, 2) or the game text (layout 0); else the floating frame.
    void place_automap();
    void toggle_automap_docked();
    void set_automap_cell_size(int n);
    // Start-up and login: the cell size from automap_size, docking, visibility.
    void apply_automap_settings();
    void connection_clear_automap();
    automap_layout_size automap_panel_extent() const;
    void place_automap_in_layout(bool placed, int x, int y);
    xirr_automap_display* automap_display() { return automap_display_; }
    xirr_automap_frame* automap_frame() { return automap_frame_; }

    // ---- The command line's host, input_host (window/mw_input.cpp) ----
    bool main_display_is_live() override;
    void lock_main_display() override;
    void main_scroll_up(int lines) override;
    void main_scroll_down(int lines) override;
    void main_page_up() override;
    void main_page_down() override;
    bool main_display_has_selection() override;
    void clear_main_selection() override;
    bool channel_display_is_live() override;
    void unlock_channel_display() override;
    void clear_channel_selection() override;
    void open_find(bool channel) override;
    bool close_find(bool channel) override;
    void toggle_popup_button(int number) override;
    void toggle_automap() override;
    void change_automap_size(int steps) override;
    // Text font one point larger or smaller (not below 3).
    void change_text_font_size(int delta) override;
    void input_height_changed() override {
        layout();
        Refresh();
    }
    xirr_input_window* input_window() { return input_window_; }
    xirr_hint_buttons* hint_buttons() { return hint_buttons_.get(); }
    xirr_fkey_manager* fkey_manager() { return fkey_manager_.get(); }
    xirr_direction_buttons* direction_buttons() { return direction_buttons_.get(); }
    void channel_clear_all();
    void menu_popup_command(int id);

    // ---- Speech and the review cursor (window/mw_speech.cpp) ----
    void config_speech_changed(bool on) override;
    // The character's filters compiled again; a filter that cannot be used is named.
    void config_speech_filters_changed() override;
    // "Speech Filters..." (Preferences): one filter per line.
    void edit_speech_filters();
    void stop_speech() override;
    void speak_panel(char letter) override;
    void review(review_move move) override;
    void command_typed() override;
    // The speech service's end event of message `id`, on the GUI thread.
    void speech_finished(int id);
    // What a spoken panel says: its letter (spoken_panel_letters).
    std::string panel_readout(char letter);
    // Start-up: speech on when asked, or offered when a screen reader runs.
    void start_speech();
    spoken_session* speech() { return speech_.get(); }

    // ---- The accessible window (window/mw_accessible.cpp) ----
    // Names, roles and readouts of every drawn panel of this window and its frames.
    void update_accessible_panels();
    // A panel's value changed: its readout follows on a coming tick.
    void accessible_changed() { accessible_dirty_ = true; }
    void tick_accessible();

    static constexpr int main_timer_id = 112;
    static constexpr int ping_timer_id = 113;
    static constexpr int save_timer_id = 114;

  private:
    friend class mw_session_view;
    friend class mw_replay_sink;
    // One slice of the replay (in place of the socket service).
    void replay_service();
    // Back to a fresh window before a replay starts again from its beginning.
    void replay_reset();
    void show_replay_state();
    bool replay_busy() const;
    // The socket service or the replay goes on when the toolkit is idle.
    void want_idle_service();
    void create_panels();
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
    bool client_status_dirty_ = false;
    std::string deferred_text_;
    bool deferred_text_pending_ = false;
    int partial_line_wait_ = 0;
    std::chrono::steady_clock::time_point last_text_refresh_;
    bool text_refresh_due_ = false;

    // The slow quiet tick (window/mw_timer.cpp): while slow, the socket is
    // watched so that arriving data brings the 20 ms tick back at once.
    struct socket_wake_handler : wxEventLoopSourceHandler {
        xirr_mw* owner = nullptr;
        void OnReadWaiting() override { owner->socket_readable(); }
        void OnWriteWaiting() override {}
        void OnExceptionWaiting() override { owner->socket_readable(); }
    };
    void socket_readable();
    bool read_between_ticks_ = false; // the watch took data since the last tick
    void settle_tick_rate(bool busy);
    void watch_socket(bool on);
    socket_wake_handler socket_wake_;
    std::unique_ptr<wxEventLoopSource> socket_watch_;
    int quiet_ticks_ = 0;
    bool slow_tick_ = false;

    // Panels and frame state (window/mw_frame.cpp)
    xirr_status_display* status_display_ = nullptr;
    xirr_automap_display* automap_display_ = nullptr;
    xirr_automap_frame* automap_frame_ = nullptr;
    xirr_status_bar* status_bar_ = nullptr;
    xirr_group_display* group_display_ = nullptr;
    xirr_input_window* input_window_ = nullptr;
    std::unique_ptr<xirr_direction_buttons> direction_buttons_;
    std::unique_ptr<xirr_hint_buttons> hint_buttons_;
    std::unique_ptr<xirr_fkey_manager> fkey_manager_;
    std::unique_ptr<xirr_popup_manager> popup_manager_;
    // Null while the main display is the target; a popup display that goes
    // away leaves the main display the target.
    wxWeakRef<wxWindow> text_target_;
    std::unique_ptr<xirr_channel_window> channel_window_;
    std::unique_ptr<xirr_font> large_button_glyphs_;
    // The confirmation dialogs are made when first raised: most runs never
    // show one, and each costs the toolkit a window at start-up.
    template <class dialog> dialog& confirmation(std::unique_ptr<dialog>& made) {
        if (!made) made = std::make_unique<dialog>(this, this);
        return *made;
    }
    std::unique_ptr<xirr_newbie_quit_dialog> newbie_quit_dialog_;
    std::unique_ptr<xirr_save_quit_dialog> save_quit_dialog_;
    std::unique_ptr<xirr_pgm_exit_dialog> pgm_exit_dialog_;
    std::unique_ptr<xirr_newbie_disconnect_dialog> newbie_disconnect_dialog_;
    std::unique_ptr<xirr_disconnect_dialog> disconnect_dialog_;
    wxSize last_client_size_;
    background_state background_state_;
    wxRect logo_rect_;
    int popup_menu_count_ = 0;
    // A bound's notice is said once until the popups or channels are cleared.
    bool popup_limit_said_ = false;
    bool channel_limit_said_ = false;

    // Server connection (window/mw_connection.cpp)
    journal_recorder journal_;
    xirr_game_link game_link_;
    mw_session_view session_view_{*this};
    xirr_session session_{session_view_, VxConfig::instance()};
    bool first_connect_done_ = false;
    // Reading on when a tick stopped at the read budget (window/mw_connection.cpp).
    bool idle_service_bound_ = false;
    bool idle_service_wanted_ = false;
    // While the link is serviced, the pieces' batch ends only mark the
    // displays for one refresh when the service returns.
    bool batches_deferred_ = false;
    bool batch_refresh_pending_ = false;
    bool main_display_new_text_ = false;

    // Main display widget (window/mw_display.cpp)
    xirr_main_window* main_display_ = nullptr;

    // Speech (window/mw_speech.cpp)
    std::unique_ptr<speech_dispatcher_sink> speech_sink_;
    std::unique_ptr<spoken_session> speech_;
    speech_filter_set speech_filters_;
    std::unique_ptr<review_text> review_text_;
    std::unique_ptr<review_cursor> review_cursor_;
    int exits_mask_ = 0; // the direction buttons' last exits, for the room readout

    // The accessible window (window/mw_accessible.cpp)
    void describe_accessible(wxWindow* w);
    void describe_accessible_tree(wxWindow* w);
    bool accessible_dirty_ = true;
    std::chrono::steady_clock::time_point accessible_last_;

    // Replay (window/mw_journal.cpp)
    std::unique_ptr<journal_player> replay_;
    replay_bar* replay_bar_ = nullptr;
    std::string replay_path_;
    std::chrono::steady_clock::time_point replay_last_;
    long replay_ping_ms_ = 0;
};

// The single main window, or nullptr before it is built and after it is destroyed.
xirr_mw* xirr_main_frame();
