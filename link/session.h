#pragma once
// xirr_session: the game session without a window. It is the stream decoder's
// sink (server text, telnet echo switches, tags), keeps the login state, and
// makes the decisions of the tag dispatcher and of the client's own commands.
// Everything it wants done on screen or on the wire goes through session_view,
// which the window's mw_session_view implements and the tests record. It reads
// the settings through the VxConfig its owner hands it.
//
// A tag keeps one name from the dispatcher to the panel ("skystate" is
// update_sky_display here, in the window's view and on the status bar).
// Adding a tag touches four places:
//   1. the tag in link/tag_table.* and one `case server_tag::...` line in
//      xirr_session::process_tagged_data (link/session.cpp);
//   2. one method in session_view below, named as the panel's handler;
//   3. its body in window/mw_session_view.cpp, handing the data to the panel;
//   4. the panel's handler itself.
// The recording view (tests/support/recording_session_view.h) records the
// call and the table in tests/unit/link_session_test.cpp gets a row (bytes in
// -> calls out); the compiler lists every place a new pure method is missing.
#include "link/session_recorder.h"
#include "link/stream_decoder.h"

class VxConfig;

class session_view {
  public:
    virtual ~session_view() = default;

    // ---- The connection ----
    virtual bool is_connected() = 0;
    virtual void send_line(const char* text) = 0;
    // port <= 0: the server port setting.
    virtual void socket_connect(int port) = 0;
    // Socket closed, outgoing buffer emptied, decoder back to its text state.
    virtual void close_connection() = 0;
    virtual void restart_ping_stopwatch() = 0;
    // "vxpong": the ping stopwatch's elapsed time to the status bar.
    virtual void add_ping_time() = 0;
    // The client status line goes out on the next tick.
    virtual void set_client_status_dirty() = 0;
    // The orderly exit countdown.
    virtual void system_shutdown_handler() = 0;

    // ---- The frame ----
    virtual void set_title(const char* title) = 0;
    // The frame's own layout, then a refresh.
    virtual void relayout() = 0;
    virtual void show_keyboard_shortcuts() = 0;
    virtual void show_version() = 0;
    // "config": the server's display command.
    virtual void config_cmd_process(const char* text) = 0;

    // ---- The main display ----
    virtual void display_main_text(const char* text) = 0;
    // An SGR code ("\x1b[<hex value>m").
    virtual void main_display_ansi_code(int value) = 0;
    virtual void main_display_reset_colors() = 0;
    virtual void refresh_main_display() = 0;
    virtual void unlock_main_display() = 0;
    virtual void clear_main_display() = 0;
    virtual void main_display_debug_fill() = 0;

    // ---- Server text and the text target ----
    virtual void begin_server_batch() = 0;
    virtual void end_server_batch() = 0;
    virtual void display_server_text(const char* text, int length) = 0;
    virtual void bell() = 0;
    // "append"/"divert": a popup window's display becomes the target; false
    // when none has that name.
    virtual bool select_popup_target(const char* name, bool divert) = 0;
    // "unappend"/"undivert": the current target refreshed and shown at its
    // newest line, then the main display is the target again.
    virtual void release_text_target(bool undivert) = 0;
    // Event "colorflash": the current target's text control.
    virtual void parse_colorflash(const char* arguments) = 0;

    // ---- The command line ----
    virtual bool password_mode() = 0;
    // Telnet echo off/on, and the end of a login dialogue.
    virtual void input_password(bool on) = 0;
    virtual void select_history_set(int set) = 0;
    virtual void show_history() = 0;

    // ---- Panels: one method per tag or state change ----
    // Login: status display, status bar, automap and function keys per the settings.
    virtual void login_show_panels() = 0;
    // End of connection: automap visibility, function keys off, status bar
    // and status display reset, group display emptied.
    virtual void connection_reset_panels() = 0;
    // End of connection: direction buttons off, hint bar Connect/Quit, automap
    // cleared, popups recorded and destroyed.
    virtual void connection_reset_buttons() = 0;
    // "dirs": enabling, and the exits mask for the buttons and the automap.
    virtual void direction_buttons_enabled(bool on) = 0;
    virtual void direction_exits(int mask) = 0;
    virtual void automap_exits(int mask) = 0;
    // "bclear", "b<n>", "bf<n>".
    virtual void clear_hint_buttons() = 0;
    virtual void setup_hint_button(const char* name, const char* data) = 0;
    virtual void setup_fkey_button(const char* name, const char* data) = 0;
    // "hp", "xpp", "enemyhp" on the status display.
    virtual void apply_hp_tag(const char* data) = 0;
    virtual void apply_xpp_tag(const char* data) = 0;
    virtual void apply_enemyhp_tag(const char* data) = 0;
    // "window_create": a popup window defined by the server.
    virtual void create_window(const char* data, int length) = 0;
    virtual void channel_clear_all() = 0;
    // "chdiv"/"chudiv": the channel window's divert channel, made when new.
    virtual void select_divert_channel(const char* name) = 0;
    virtual void clear_divert_channel() = 0;
    // Server text while diverting: to the channel window, and to the main
    // display as well when also_main.
    virtual void channel_text(const char* text, int length, bool also_main) = 0;
    // "sound" while audio is on.
    virtual void parse_audio_tag(const char* data) = 0;
    // "skystate", "icons" on the status bar; "group" on the group display.
    virtual void update_sky_display(const char* data) = 0;
    virtual void set_icons(const char* data) = 0;
    virtual void apply_group_tag(const char* data, int length) = 0;
    // The automap's tags: "map", "walkfail", "areaname", "combat"/"ncombat".
    virtual void receive_map(const char* data, int length) = 0;
    virtual void walkfail(const char* data) = 0;
    virtual void set_area_name(const char* data) = 0;
    virtual void set_combat(bool on) = 0;
};

class xirr_session : public xirr_stream_sink {
  public:
    enum class login_state { not_logged_in, creating, logged_in, logging_off };

    xirr_session(session_view& view, VxConfig& config) : view_(view), config_(config) {}

    bool is_logged_in() const { return login_state_ == login_state::logged_in; }
    bool is_creating() const { return login_state_ == login_state::creating; }
    bool is_connected() { return view_.is_connected(); }
    login_state state() const { return login_state_; }
    // Set by "chdiv", cleared by "chudiv"; a disconnect leaves it.
    bool channel_divert_on() const { return channel_divert_; }

    // Every complete tag (from the decoder, "//icons" and "//soundtest").
    void process_tagged_data(const char* name, const char* data, int length);
    // The one road of every command; echo 1 for lines the user submits.
    // Who wrote the command: the player (typed, menus, the client's own
    // buttons) or the server (a button it defined).
    enum class command_origin { player, server };
    int send_command(const char* text, int echo, command_origin origin = command_origin::player);
    // The end of a connection, with the message shown to the user.
    void connection_closed(const char* message);
    // Who records the lines sent, the login and the end (the journal); nullptr for none.
    void set_recorder(session_recorder* recorder) { recorder_ = recorder; }
    // A line a journal holds, shown again as the local echo showed it (replay).
    void replay_echo(const char* text);

    void show_debug_status();
    void set_debug_level(const char* text);
    void set_debug_file(const char* text);

    // xirr_stream_sink
    void begin_batch() override { view_.begin_server_batch(); }
    void end_batch() override { view_.end_server_batch(); }
    // Channel text while "chdiv" is on; otherwise the current text target.
    void server_text(const char* text, int length) override;
    void tagged_data(const char* name, const char* data, int length) override {
        process_tagged_data(name, data, length);
    }
    void echo_off() override { view_.input_password(true); }
    void echo_on() override { view_.input_password(false); }
    void bell() override { view_.bell(); }

  private:
    void login(const char* name);
    void event(const char* data);
    void text_target_lookup(const char* name, bool divert);
    void show_help();
    // A line of the client's own in the main display, after a line break;
    // the stream decoder keeps its state, so it may come amid server text.
    void say_notice(const char* text);
    void local_echo(const char* text, bool separator);

    session_view& view_;
    VxConfig& config_;
    login_state login_state_ = login_state::not_logged_in;
    bool channel_divert_ = false;
    bool character_limit_said_ = false;
    session_recorder* recorder_ = nullptr;
};
