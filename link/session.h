#pragma once
// xirr_session: the game session without a window. It is the stream decoder's
// sink (server text, telnet echo switches, tags), keeps the login state, and
// makes the decisions of the tag dispatcher and of the client's own commands.
// Everything it wants done on screen or on the wire goes through session_view,
// which the main window implements and the tests record.
//
// Adding a tag (say "skystate" for the status bar):
//   1. one method in session_view below, named after what the panel does
//      (`virtual void sky_state(const char* data) = 0;`);
//   2. its body in xirr_mw (window/mw_session_view.cpp), handing the data to
//      the panel;
//   3. one `case server_tag::...` line in xirr_session::process_tagged_data
//      (link/session.cpp) in place of the "no handler" fall-through, and the
//      tag in link/tag_table.* if it is new;
//   4. the recording view in tests/unit/link_session_test.cpp records the call
//      and the dispatch table there gets a row (bytes in -> calls out).
// The compiler lists every place a new pure method has to be filled in.
#include "link/stream_decoder.h"

class session_view {
  public:
    virtual ~session_view() = default;

    // ---- The connection ----
    virtual bool connected() = 0;
    virtual void send_line(const char* text) = 0;
    // port <= 0: the server port setting.
    virtual void connect(int port) = 0;
    // Socket closed, outgoing buffer emptied, decoder back to its text state.
    virtual void close_connection() = 0;
    virtual void restart_ping_stopwatch() = 0;
    // The ping answer arrived: elapsed time to the status bar.
    virtual void ping_answered() = 0;
    // The client status line goes out on the next tick.
    virtual void client_status_dirty() = 0;
    // The orderly exit countdown.
    virtual void request_exit() = 0;

    // ---- The frame ----
    virtual void set_title(const char* title) = 0;
    // The frame's own layout, then a refresh.
    virtual void relayout() = 0;
    virtual void show_keyboard_shortcuts() = 0;
    virtual void show_version() = 0;
    // The server's display command ("config" tag).
    virtual void config_cmd_process(const char* text) = 0;

    // ---- The main display ----
    virtual void main_text(const char* text) = 0;
    // An SGR code ("\x1b[<hex value>m").
    virtual void main_ansi_code(int value) = 0;
    virtual void main_reset_colors() = 0;
    virtual void main_refresh() = 0;
    virtual void main_unlock() = 0;
    virtual void main_clear() = 0;
    virtual void main_debug_fill() = 0;

    // ---- Server text and the text target ----
    virtual void begin_server_batch() = 0;
    virtual void end_server_batch() = 0;
    virtual void server_text(const char* text, int length) = 0;
    virtual void bell() = 0;
    // A popup window's display becomes the target; false when none has that name.
    virtual bool select_popup_target(const char* name, bool divert) = 0;
    // The current target refreshed and shown at its newest line ("unappend",
    // "undivert"), then the main display is the target again.
    virtual void release_text_target(bool undivert) = 0;
    virtual void target_colorflash(const char* arguments) = 0;

    // ---- The command line ----
    virtual bool input_password_mode() = 0;
    // Telnet echo off/on, and the end of a login dialogue.
    virtual void input_password(bool on) = 0;
    virtual void input_history_set(int set) = 0;
    virtual void input_show_history() = 0;

    // ---- Panels: one method per tag or state change ----
    // Login: status display and function keys per the settings.
    virtual void login_panels() = 0;
    // End of connection: automap visibility, function keys off, status bar
    // and status display reset, group display emptied.
    virtual void reset_panels() = 0;
    // End of connection: direction buttons off, hint bar Connect/Quit, automap
    // cleared, popups recorded and destroyed.
    virtual void reset_buttons() = 0;
    virtual void direction_buttons_enabled(bool on) = 0;
    virtual void direction_exits(int mask) = 0;
    virtual void hint_buttons_clear() = 0;
    virtual void hint_button(const char* name, const char* data) = 0;
    virtual void fkey_button(const char* name, const char* data) = 0;
    virtual void status_hp(const char* data) = 0;
    virtual void status_xpp(const char* data) = 0;
    virtual void status_enemyhp(const char* data) = 0;
    // "window_create": a popup window defined by the server.
    virtual void popup_create(const char* data, int length) = 0;
    virtual void channel_clear_all() = 0;
    // "chdiv"/"chudiv": the channel window's divert channel, made when new.
    virtual void channel_divert(const char* name) = 0;
    virtual void channel_undivert() = 0;
    // Server text while diverting: to the channel window, and to the main
    // display as well when also_main.
    virtual void channel_text(const char* text, int length, bool also_main) = 0;
    // A "sound" tag while audio is on.
    virtual void play_sound(const char* data) = 0;
    // The status bar's sky and indicator pictures, and the group display.
    virtual void sky_state(const char* data) = 0;
    virtual void status_icons(const char* data) = 0;
    virtual void group_update(const char* data, int length) = 0;
    // The automap's tags: "map", "walkfail", "areaname", "combat"/"ncombat",
    // and the exits mask of "dirs".
    virtual void tag_map(const char* data, int length) {}
    virtual void tag_walkfail(const char* data) {}
    virtual void tag_areaname(const char* data) {}
    virtual void tag_combat(bool on) {}
    virtual void automap_exits(int mask) {}
};

class xirr_session : public xirr_stream_sink {
  public:
    enum class login_state { not_logged_in, creating, logged_in, logging_off };

    explicit xirr_session(session_view& view) : view_(view) {}

    bool is_logged_in() const { return login_state_ == login_state::logged_in; }
    bool is_creating() const { return login_state_ == login_state::creating; }
    bool is_connected() { return view_.connected(); }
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

    session_view& view_;
    login_state login_state_ = login_state::not_logged_in;
    bool channel_divert_ = false;
    bool character_limit_said_ = false;
};
