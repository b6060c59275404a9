// The main window's heartbeat: the 20 ms tick, the ping and save timers, the
// deferred work they carry out and the orderly exit countdown.
#include "window/mw.h"

#include "config/vx_config.h"
#include "foundation/browser.h"
#include "foundation/log.h"
#include "foundation/platform_signals.h"
#include "link/client_status.h"

#include <wx/app.h>

#include <cstdlib>
#include <cstring>
#include <unistd.h>

// A function-local static gives one process-wide state, built on the first call.
xirr_process_state& xirr_state() {
    static xirr_process_state state;
    return state;
}

void xirr_mw::OnTimer(wxTimerEvent&) {
    xirr_process_state& state = xirr_state();
    // Ticks that arrive before the constructor has finished do nothing at all.
    if (!state.constructor_finished) {
        XIRR_LOG(2, "xirr_mw::OnTimer() - constructor not finished?\n");
        return;
    }
    // A termination request starts the countdown only when none is running, so repeated ticks do
    // not restart it.
    if (xirr_termination_requested() && exit_countdown_ == 0) system_shutdown_handler();

    if (state.focus_request_pending) {
        focus_input_window();
        state.focus_request_pending = 0;
    }

    socket_handler();
    VxConfig::instance().save_if_due(); // a save a uuid tag asked for

    tick_animations(20);

    // The status is sent at most once per tick and only while logged in. send_client_status clears
    // the dirty flag before sending.
    if (is_logged_in() && client_status_dirty_) send_client_status();

    // Text queued elsewhere, such as the browser-failure callback, is drawn here from the timer as
    // one client message.
    if (deferred_text_pending_) {
        begin_client_message();
        display_main_text(deferred_text_.c_str());
        refresh_main_display();
        deferred_text_pending_ = false;
        deferred_text_.clear();
    }

    if (state.pending_url_flag) {
        state.pending_url_flag = 0;
        // The URL is copied before the opener starts, so a later open_url can reuse the shared
        // buffer.
        std::string url = state.pending_url;
        // The opener runs asynchronously; its failure arrives later and is
        // shown like a failure to start it.
        xirr_http_fork(url.c_str(), [](const std::string& failed_url) {
            if (xirr_mw* frame = xirr_main_frame()) frame->queue_browser_apology(failed_url);
        });
    }

    if (main_display_has_partial_line()) {
        // A partial line is drawn on the third tick in a row that finds one pending. A tick
        // without a pending line resets the wait.
        if (++partial_line_wait_ > 2) {
            render_main_partial_line();
            partial_line_wait_ = 0;
        }
    } else {
        partial_line_wait_ = 0;
    }

    // Counting down from 10, the ninth tick leaves 1 and runs the orderly exit below. The tenth
    // tick reaches 0 and calls _exit(0) if the process is still running.
    if (exit_countdown_ > 0) {
        --exit_countdown_;
        if (exit_countdown_ == 0) {
            XIRR_LOG(2, "xirr_mw::shutdown - exit forced.\n");
            _exit(0);
        }
    }
    if (exit_countdown_ == 1) {
        XIRR_LOG(2, "xirr_mw::shutdown - requested exit\n");
        run_orderly_exit();
    }
}

// vxping is sent only while logged in.
void xirr_mw::OnPingTimer(wxTimerEvent&) {
    if (!is_logged_in()) return;
    send_line("vxping");
    restart_ping_stopwatch();
}

void xirr_mw::OnSaveTimer(wxTimerEvent&) {
    save_state();
}

void xirr_mw::system_shutdown_handler() {
    XIRR_LOG(2, "xirr_mw system_shutdown_handler.\n");
    // Calling this again while counting down resets the count to 10.
    exit_countdown_ = 10;
}

void xirr_mw::open_url(const char* url) {
    xirr_process_state& state = xirr_state();
    // A null URL becomes "". Longer URLs are cut to the buffer size minus one and always
    // zero-terminated.
    std::strncpy(state.pending_url, url ? url : "", sizeof state.pending_url - 1);
    state.pending_url[sizeof state.pending_url - 1] = 0;
    XIRR_LOG(2, "open_url() - '%s'.\n", state.pending_url);
    state.pending_url_flag = 1;
}

void xirr_mw::queue_browser_apology(const std::string& url) {
    queue_deferred_text("\n");
    queue_deferred_text("\n");
    queue_deferred_text("Sorry, but I can't seem open your browser.\n");
    queue_deferred_text("\n");
    queue_deferred_text(url.c_str());
    queue_deferred_text("\n");
    queue_deferred_text("\n");
}

// The pending flag is set even for null text, so the timer still runs its display step.
void xirr_mw::queue_deferred_text(const char* text) {
    if (text) deferred_text_ += text;
    deferred_text_pending_ = true;
}

void xirr_mw::send_client_status() {
    client_status_dirty_ = 0;
    send_line(build_client_status_line(current_client_status()).c_str());
}
