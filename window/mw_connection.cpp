// The game connection's members of the main window: connect, the per-tick
// service and the routing of decoded server output (the session decides the
// rest, link/session.cpp).
#include "config/vx_config.h"
#include "display/ansi_display.h"
#include "input/button_bars_widgets.h"
#include "input/input_window.h"
#include "window/mw.h"

#include <wx/app.h>

// What the client says leaves at once rather than at the next tick; a
// failed write is reported by the next service as the lost connection.
void xirr_mw::append_outgoing_string(const char* text) {
    if (replay_) return;
    game_link_.append_outgoing_string(text);
    game_link_.write_outgoing();
    wake_main_timer();
}

void xirr_mw::send_line(const char* text) {
    if (replay_) return;
    game_link_.send_line(text);
    game_link_.write_outgoing();
    wake_main_timer();
}

void xirr_mw::reset_stream() {
    game_link_.reset_stream();
}

bool xirr_mw::is_connected() {
    return game_link_.is_connected();
}

void xirr_mw::socket_connect(int port) {
    if (replay_) return;
    VxConfig& config = VxConfig::instance();
    xirr_link_settings settings;
    settings.host = config.get_server_host();
    settings.port = port > 0 ? port : config.get_server_port();
    settings.tls_ca_file = config.get_tls_ca_file();
    settings.identifier = config.get_uuid();

    if (hint_buttons_) hint_buttons_->clear_all();
    begin_client_message();
    display_main_text("\n");
    display_main_text("Connecting to server...\n");
    link_result connected = game_link_.connect(settings);
    if (connected != link_result::ok) {
        connection_closed(xirr_game_link::message(connected));
        refresh_main_display();
        return;
    }
    refresh_main_display();
    const bool ipv6 = settings.host.find(':') != std::string::npos;
    journal_.connection_started(
        ((ipv6 ? "[" + settings.host + "]" : settings.host) + ":" + std::to_string(settings.port))
            .c_str());
    if (input_window_) input_window_->select_history_set(1);
}

void xirr_mw::socket_handler() {
    if (replay_) {
        replay_service();
        return;
    }
    if (!first_connect_done_) {
        socket_connect(0);
        first_connect_done_ = true;
    }
    // A tick reads many pieces; the displays (and their scroll bars, costly
    // in the toolkit) are refreshed once for all of them.
    batches_deferred_ = true;
    link_result ended = game_link_.service(session_);
    batches_deferred_ = false;
    if (batch_refresh_pending_) {
        batch_refresh_pending_ = false;
        end_server_batch();
    }
    if (ended != link_result::ok) {
        connection_closed(xirr_game_link::message(ended));
        return;
    }
    // A tick that stopped at the read budget goes on when the toolkit is
    // otherwise idle: idle handlers run after input and paints, so a flood
    // still cannot starve them, yet the rest no longer waits a whole tick.
    if (game_link_.budget_spent()) {
        want_idle_service();
    } else if (!socket_watch_) {
        // Between ticks, text that arrives is read at once.
        watch_socket(true);
    }
}

void xirr_mw::want_idle_service() {
    if (!idle_service_bound_) {
        SetExtraStyle(GetExtraStyle() | wxWS_EX_PROCESS_IDLE);
        Bind(wxEVT_IDLE, &xirr_mw::on_idle_service, this);
        idle_service_bound_ = true;
    }
    idle_service_wanted_ = true;
    wxWakeUpIdle();
}

void xirr_mw::on_idle_service(wxIdleEvent& event) {
    event.Skip();
    if (!idle_service_wanted_) return;
    idle_service_wanted_ = false;
    socket_handler();
    if (idle_service_wanted_) event.RequestMore();
}

void xirr_mw::process_socket_data(const char* bytes, int length) {
    game_link_.process_socket_data(bytes, length, session_);
}
