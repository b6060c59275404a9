// The main window's heartbeat: the 20 ms tick, the ping and save timers, the
// deferred work they carry out and the orderly exit countdown.
#include "window/mw.h"

#include "config/vx_config.h"
#include "display/scrollback_budget.h"
#include "foundation/browser.h"
#include "foundation/log.h"
#include "foundation/platform_memory.h"
#include "foundation/platform_signals.h"
#include "link/client_status.h"
#include "panels/embedded_window.h"

#include <wx/app.h>
#include <wx/evtloop.h>

#include <cstdlib>
#include <cstring>
#include <unistd.h>

void xirr_mw::OnTimer(wxTimerEvent&) {
    xirr_process_state& state = xirr_state();
    if (!state.constructor_finished) {
        XIRR_LOG(2, "xirr_mw::OnTimer() - constructor not finished?\n");
        return;
    }
    if (xirr_termination_requested() && exit_countdown_ == 0) system_shutdown_handler();

    // Whether this tick found anything to do; quiet ticks in a row let the
    // timer slow down (settle_tick_rate).
    bool busy = exit_countdown_ > 0;
    if (state.focus_request_pending) {
        focus_input_window();
        state.focus_request_pending = false;
        busy = true;
    }

    const bool was_connected = game_link_.was_connected();
    socket_handler();
    const bool read_between_ticks = read_between_ticks_;
    read_between_ticks_ = false;
    busy = busy || game_link_.took_data() || read_between_ticks ||
           game_link_.outgoing_count() > 0 || game_link_.budget_spent() ||
           game_link_.was_connected() != was_connected || replay_busy();
    VxConfig::instance().save_if_due(); // a save a uuid tag asked for
    journal_.tick();
    if (text_refresh_due_) {
        busy = true;
        refresh_main_text();
    }

    tick_animations(main_tick_ms);
    busy = busy || animation_list_active();

    if (is_logged_in() && client_status_dirty_) {
        send_client_status();
        busy = true;
    }

    if (deferred_text_pending_) {
        busy = true;
        begin_client_message();
        display_main_text(deferred_text_.c_str());
        refresh_main_display();
        deferred_text_pending_ = false;
        deferred_text_.clear();
    }

    if (state.pending_url_flag) {
        busy = true;
        state.pending_url_flag = false;
        std::string url = state.pending_url;
        // The opener runs asynchronously; its failure arrives later and is
        // shown like a failure to start it.
        xirr_http_fork(url.c_str(), [](const std::string& failed_url) {
            if (xirr_mw* frame = xirr_main_frame()) frame->queue_browser_apology(failed_url);
        });
    }

    if (speech_) {
        speech_->flush_client_text();
        speech_->queue().tick(main_tick_period());
    }
    tick_accessible();

    if (main_display_has_partial_line()) {
        busy = true;
        if (++partial_line_wait_ > 2) {
            render_main_partial_line();
            // What stays unterminated this long is a prompt.
            if (speech_) speech_->end_batch();
            partial_line_wait_ = 0;
        }
    } else {
        partial_line_wait_ = 0;
    }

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
        return; // the window is on its way out
    }
    settle_tick_rate(busy);
}

// The toolkit's own cost per wake-up dominates an idle client, so a client
// with nothing going on ticks slowly; anything that needs the 20 ms pace
// (input, output, server data, an animation) wakes it first.
void xirr_mw::settle_tick_rate(bool busy) {
    if (busy) {
        if (slow_tick_) wake_main_timer();
        quiet_ticks_ = 0;
        return;
    }
    // A burst has just ended: the memory prepared for the next of its blocks
    // is not needed now.
    if (!slow_tick_ && quiet_ticks_ == 0) {
        xirr_release_prepared_block();
        xirr_scrollback_budget::shared().release_unused();
    }
    if (slow_tick_ || ++quiet_ticks_ < quiet_ticks_before_slow) return;
    slow_tick_ = true;
    main_timer_.Start(slow_tick_ms);
    watch_socket(true);
    // The burst that just ended may have left the heap holding freed pages.
    xirr_release_free_memory();
}

void xirr_mw::wake_main_timer() {
    quiet_ticks_ = 0;
    if (!slow_tick_) return;
    slow_tick_ = false;
    watch_socket(false);
    main_timer_.Start(main_tick_ms);
}

// Readable (or hung up): the watch is dropped at the first call and armed
// again only by a service that emptied the socket, so a backlog left at the
// read budget cannot make the loop spin.
void xirr_mw::socket_readable() {
    socket_watch_.reset();
    if (slow_tick_) wake_main_timer();
    socket_handler();
    // What the text changed (a login, say) is told to the server at once.
    if (is_logged_in() && client_status_dirty_) send_client_status();
    // A wake that brought nothing (a hang-up the read does not report yet)
    // waits for the next tick instead of firing again at once; one that
    // brought only TLS records (session tickets) keeps watching for the text.
    if (game_link_.took_data())
        read_between_ticks_ = true;
    else if (!game_link_.took_bytes())
        socket_watch_.reset();
}

void xirr_mw::watch_socket(bool on) {
    socket_watch_.reset();
    if (!on) return;
    const int fd = game_link_.connection().handle();
    if (fd < 0) return; // closed: nothing can arrive until a command connects
    socket_wake_.owner = this;
    socket_watch_.reset(wxEventLoopBase::AddSourceForFD(
        fd, &socket_wake_, wxEVENT_SOURCE_INPUT | wxEVENT_SOURCE_EXCEPTION));
}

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
    exit_countdown_ = 10;
    wake_main_timer();
}

void xirr_mw::open_url(const char* url) {
    xirr_process_state& state = xirr_state();
    std::strncpy(state.pending_url, url ? url : "", sizeof state.pending_url - 1);
    state.pending_url[sizeof state.pending_url - 1] = 0;
    XIRR_LOG(2, "open_url() - '%s'.\n", state.pending_url);
    state.pending_url_flag = true;
    wake_main_timer();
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

void xirr_mw::queue_deferred_text(const char* text) {
    if (text) deferred_text_ += text;
    deferred_text_pending_ = true;
    wake_main_timer();
}

void xirr_mw::send_client_status() {
    client_status_dirty_ = false;
    send_line(build_client_status_line(current_client_status()).c_str());
}
