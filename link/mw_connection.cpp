// The game connection's members of the main window: connect, the per-tick
// service, the end of a connection and the routing of decoded server output.
#include <wx/utils.h>

#include "config/vx_config.h"
#include "foundation/log.h"
#include "window/mw.h"

// These four forward to game_link_, which holds the socket and the stream state.
void xirr_mw::append_outgoing_string(const char* text) { game_link_.append_outgoing_string(text); }

void xirr_mw::send_line(const char* text) { game_link_.send_line(text); }

void xirr_mw::reset_stream() { game_link_.reset_stream(); }

bool xirr_mw::is_connected() { return game_link_.is_connected(); }

// Builds the link settings from the config. Example: socket_connect(0), as made on the first tick,
// uses the configured port, while a port of 4000 overrides it.
void xirr_mw::socket_connect(int port) {
    VxConfig& config = VxConfig::instance();
    xirr_link_settings settings;
    settings.host = config.get_server_host();
    settings.port = port > 0 ? port : config.get_server_port();
    settings.tls_ca_file = config.get_tls_ca_file();
    settings.identifier = config.get_uuid();

    // The hint buttons are cleared and the "Connecting" line is drawn before the attempt, so the
    // line is on screen even when the attempt fails.
    connection_clear_hint_buttons();
    begin_client_message();
    display_main_text("\n");
    display_main_text("Connecting to server...\n");
    // connect returns null on success or a message on failure. The message goes to
    // connection_closed, which shows it and resets the window.
    const char* failure = game_link_.connect(settings);
    if (failure) {
        connection_closed(failure);
        refresh_main_display();
        return;
    }
    refresh_main_display();
    // History set 1 is chosen once connected. connection_closed chooses set 0, and the login tag
    // chooses set 2.
    connection_history_set(1);
}

void xirr_mw::socket_handler() {
    // The first tick of the socket handler makes the initial connection without the player asking.
    if (!first_connect_done_) {
        socket_connect(0);
        first_connect_done_ = 1;
    }
    // service returns a non-null message only when the connection ended during this tick.
    const char* ended = game_link_.service(stream_sink_);
    if (ended) connection_closed(ended);
}

// Closes the link and resets the history set, login state, title and panels. It then prints the
// message with how to reconnect, resets the buttons and lays the window out again.
void xirr_mw::connection_closed(const char* message) {
    game_link_.close();
    connection_history_set(0);
    login_state = 0;
    SetTitle("Mirethorn");
    connection_reset_panels();

    auto normal_white = [this] {
        main_display_ansi_code(0x00, 'm');
        main_display_ansi_code(0x37, 'm');
    };
    auto bold_yellow = [this] {
        main_display_ansi_code(0x01, 'm');
        main_display_ansi_code(0x33, 'm');
    };
    normal_white();
    display_main_text("\n");
    display_main_text("\n");
    display_main_text(message);
    display_main_text("\n");
    display_main_text("\n");
    display_main_text("To log in again, type '");
    bold_yellow();
    display_main_text("connect");
    normal_white();
    display_main_text("' or use the ");
    bold_yellow();
    display_main_text("File / Connect");
    normal_white();
    display_main_text(" menu option.\n");
    display_main_text("\n");
    refresh_main_display();

    connection_reset_buttons();
    Layout();
    Refresh();
}

void xirr_mw::process_socket_data(const char* bytes, int length) {
    game_link_.process_socket_data(bytes, length, stream_sink_);
}

void xirr_mw::display_server_text(const char* text, int length) {
    // The channel divert and the popup targets join here once those windows exist.
    main_display_socket_data(text, length);
}

// These sink methods forward each decoded event from game_link_ to owner_, which is the main
// window.
void xirr_mw::stream_sink::begin_batch() { owner_->begin_server_batch(); }
void xirr_mw::stream_sink::end_batch() { owner_->end_server_batch(); }
void xirr_mw::stream_sink::server_text(const char* text, int length) {
    owner_->display_server_text(text, length);
}
void xirr_mw::stream_sink::tagged_data(const char* name, const char* data, int length) {
    owner_->process_tagged_data(name, data, length);
}
void xirr_mw::stream_sink::echo_off() { owner_->server_echo_off(); }
void xirr_mw::stream_sink::echo_on() { owner_->server_echo_on(); }
void xirr_mw::stream_sink::bell() { wxBell(); }
