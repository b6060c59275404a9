// The session journal's members of the main window: the recorder fed by the
// game link and the session, set from the system settings, and the replay of a
// journal through the same decoder, session and panels.
#include "config/vx_config.h"
#include "foundation/platform_paths.h"
#include "input/button_bars_widgets.h"
#include "input/input_window.h"
#include "window/mw.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

void xirr_mw::start_journal() {
    VxConfig& config = VxConfig::instance();
    journal_settings settings;
    const std::string data = xirr_user_data_folder();
    if (!data.empty()) settings.root = data + "/Mirethorn/journal";
    settings.enabled = config.get_journal_enable() != 0;
    settings.budget_bytes = uint64_t(config.get_journal_budget_mb()) << 20;
    journal_.configure(settings);
    game_link_.set_recorder(&journal_);
    session_.set_recorder(&journal_);
}

void xirr_mw::config_journal_changed(bool on) {
    journal_.set_enabled(on);
}

// ---- Replay ----

// The journal's records, played as the live session met them.
class mw_replay_sink : public journal_player_sink {
  public:
    explicit mw_replay_sink(xirr_mw& mw) : mw_(mw) {}

    void connection_start(const std::string&) override {
        // What the connect showed; the connection itself is the journal.
        if (mw_.hint_buttons_) mw_.hint_buttons_->clear_all();
        mw_.begin_client_message();
        mw_.display_main_text("\n");
        mw_.display_main_text("Connecting to server...\n");
        mw_.refresh_main_display();
        mw_.game_link_.reset_stream();
        if (mw_.input_window_) mw_.input_window_->select_history_set(1);
    }
    void continued(const std::string&) override { mw_.game_link_.reset_stream(); }
    void character(const std::string& name) override {
        // A file that goes on from a login starts logged in, as the tag did.
        mw_.session_.process_tagged_data("login", name.c_str(), static_cast<int>(name.size()));
    }
    void server_bytes(const char* bytes, int length) override {
        mw_.game_link_.process_socket_data(bytes, length, mw_.session_);
    }
    void player_line(const std::string& text, bool echoed) override {
        if (echoed) mw_.session_.replay_echo(text.c_str());
    }
    void connection_end(const std::string&, const std::string& message) override {
        mw_.session_.connection_closed(message.c_str());
    }
    void ping_sent() override { mw_.replay_ping_ms_ = long(mw_.replay_->position_ms()); }

  private:
    xirr_mw& mw_;
};

void xirr_mw::begin_replay(std::unique_ptr<journal_player> player, const std::string& path) {
    replay_ = std::move(player);
    replay_path_ = path;
    // Nothing of a replay is recorded, and nothing connects.
    journal_.shutdown();
    journal_.set_enabled(false);
    game_link_.set_recorder(nullptr);
    session_.set_recorder(nullptr);
    first_connect_done_ = true;
    replay_bar_ = new replay_bar(this, this, replay_->length_ms(), replay_->speed());
    if (input_window_) input_window_->set_caption("REPLAY - commands are not sent");
    replay_last_ = std::chrono::steady_clock::now();
    const journal_read_result stop = replay_->stop_result();
    if (stop != journal_read_result::end)
        std::fprintf(stderr, "vexor: %s\n",
                     journal_problem(path, stop, replay_->stop_offset()).c_str());
    layout();
    Refresh();
    show_replay_state();
    wake_main_timer();
}

bool xirr_mw::replay_refuses(const char* text) {
    if (!replay_ || (text && std::strncmp(text, "//", 2) == 0)) return false;
    say_client_notice("This is a replay: commands are not sent.");
    return true;
}

void xirr_mw::replay_service() {
    const auto now = std::chrono::steady_clock::now();
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(now - replay_last_).count();
    replay_last_ = now;
    // A window that was held up (a dialog, a drag) does not jump ahead.
    const uint32_t ms =
        static_cast<uint32_t>(std::min<long long>(std::max<long long>(elapsed, 0), 1000));
    mw_replay_sink sink(*this);
    batches_deferred_ = true;
    const bool more = replay_->play(ms, sink);
    batches_deferred_ = false;
    if (batch_refresh_pending_) {
        batch_refresh_pending_ = false;
        end_server_batch();
    }
    if (more) want_idle_service();
    show_replay_state();
}

void xirr_mw::show_replay_state() {
    if (!replay_ || !replay_bar_) return;
    std::string stopped;
    if (replay_->finished() && replay_->stop_result() != journal_read_result::end) {
        const size_t slash = replay_path_.rfind('/');
        stopped = "Stopped: " + journal_problem(slash == std::string::npos
                                                    ? replay_path_
                                                    : replay_path_.substr(slash + 1),
                                                replay_->stop_result(), replay_->stop_offset());
    }
    replay_bar_->show_state(replay_->position_ms(), replay_->paused(), stopped);
}

bool xirr_mw::replay_busy() const {
    return replay_ && !replay_->finished() && (!replay_->paused() || replay_->seeking());
}

void xirr_mw::replay_reset() {
    // The end of a connection resets the login, the panels, the buttons and
    // the popups; the texts go as well.
    session_.connection_closed("");
    clear_main_display();
    channel_clear_all();
    game_link_.reset_stream();
    refresh_main_display();
}

void xirr_mw::replay_toggle_pause() {
    if (!replay_) return;
    replay_->set_paused(!replay_->paused());
    replay_last_ = std::chrono::steady_clock::now();
    show_replay_state();
    wake_main_timer();
}

void xirr_mw::replay_set_speed(int speed) {
    if (!replay_) return;
    replay_->set_speed(speed);
    wake_main_timer();
}

void xirr_mw::replay_seek(uint32_t ms) {
    if (!replay_) return;
    if (replay_->seek(ms)) replay_reset();
    wake_main_timer();
    want_idle_service();
}

bool xirr_mw::space_on_empty_line() {
    if (!replay_) return false;
    replay_toggle_pause();
    return true;
}
