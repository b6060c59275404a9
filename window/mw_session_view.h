/*
 * Adapts the main window to the session's session_view interface. Each override forwards to
 * xirr_mw or one of its panels, and holds no state beyond a reference to the window. The overrides
 * are grouped as the connection, the frame, the main display, server text with its popup target,
 * the command line and the panels. The popup target lives on the window, so select_popup_target
 * and release_text_target pair up through it.
 */
#pragma once
// The main window as the session's view: what the headless session decides,
// shown on the frame's panels and sent through its connection. Each tag's
// handler is here, under the name the panel gives it.
#include "link/session.h"

class xirr_mw;

class mw_session_view : public session_view {
  public:
    // The view owns nothing and keeps only a reference, so the window must outlive it.
    explicit mw_session_view(xirr_mw& mw) : mw_(mw) {}

    // ---- The connection ----
    bool is_connected() override;
    void send_line(const char* text) override;
    void socket_connect(int port) override;
    void close_connection() override;
    void restart_ping_stopwatch() override;
    void add_ping_time() override;
    void set_client_status_dirty() override;
    void system_shutdown_handler() override;

    // ---- The frame ----
    void set_title(const char* title) override;
    void relayout() override;
    void show_keyboard_shortcuts() override;
    void show_version() override;
    void config_cmd_process(const char* text) override;

    // ---- The main display ----
    void display_main_text(const char* text) override;
    void main_display_ansi_code(int value) override;
    void main_display_reset_colors() override;
    void refresh_main_display() override;
    void unlock_main_display() override;
    void clear_main_display() override;
    void main_display_debug_fill() override;

    // ---- Server text and the text target ----
    void begin_server_batch() override;
    void end_server_batch() override;
    // Writes length-bounded server text to the selected popup if there is one, otherwise to the
    // main display.
    void display_server_text(const char* text, int length) override;
    void bell() override;
    // Returns false and clears the target when no popup of that name exists. With divert, the
    // popup is emptied and its updates held until release_text_target(true).
    bool select_popup_target(const char* name, bool divert) override;
    // Ends a popup selection. With no popup selected it acts on the main display.
    void release_text_target(bool undivert) override;
    void parse_colorflash(const char* arguments) override;

    // ---- The command line ----
    bool password_mode() override;
    void input_password(bool on) override;
    void select_history_set(int set) override;
    void show_history() override;

    // ---- Panels ----
    void login_show_panels() override;
    void connection_reset_panels() override;
    void connection_reset_buttons() override;
    void direction_buttons_enabled(bool on) override;
    void direction_exits(int mask) override;
    void automap_exits(int mask) override;
    void clear_hint_buttons() override;
    void setup_hint_button(const char* name, const char* data) override;
    void setup_fkey_button(const char* name, const char* data) override;
    void apply_hp_tag(const char* data) override;
    void apply_xpp_tag(const char* data) override;
    void apply_enemyhp_tag(const char* data) override;
    void create_window(const char* data, int length) override;
    void channel_clear_all() override;
    void select_divert_channel(const char* name) override;
    void clear_divert_channel() override;
    void channel_text(const char* text, int length, bool also_main) override;
    void parse_audio_tag(const char* data) override;
    void update_sky_display(const char* data) override;
    void set_icons(const char* data) override;
    void apply_group_tag(const char* data, int length) override;
    void receive_map(const char* data, int length) override;
    void walkfail(const char* data) override;
    void set_area_name(const char* data) override;
    void set_combat(bool on) override;

  private:
    // Every override reaches the window through this reference, including its panel pointers and
    // its game link.
    xirr_mw& mw_;
};
