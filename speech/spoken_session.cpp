/*
 * Routes the window's text into one speech_queue through four line splitters: game lines pass
 * game_line's prompt check, client text goes out as messages, channel lines carry channel_name_,
 * and popup lines follow their window's title. Every text input is ignored while enabled_ is
 * false. end_batch reads the game splitter's unterminated line as the prompt. The alerts speak
 * only on a change of state, which is tracked even while speech is off.
 */
#include "speech/spoken_session.h"

#include "speech/readouts.h"

// The splitters call these lambdas from inside feed, so channel_name_ and popup_title_ must be set
// before feeding for the lines to see them.
spoken_session::spoken_session(speech_sink& sink)
    : queue_(sink), game_([this](const std::string& line) { game_line(line); }),
      client_([this](const std::string& line) { queue_.message(line); }),
      channel_([this](const std::string& line) { queue_.channel_line(channel_name_, line); }),
      popup_([this](const std::string& line) {
          // The title is queued just before the first popup line with words, so a popup with no
          // spoken text stays silent, title included.
          if (!popup_title_said_) {
              popup_title_said_ = true;
              queue_.message(popup_title_);
          }
          queue_.message(line);
      }) {}

void spoken_session::set_enabled(bool on) {
    // Setting the same value again does nothing, so pending partial lines survive.
    if (on == enabled_) return;
    enabled_ = on;
    // Drops any half-read line or sequence from before the change so it is never joined to text
    // fed later.
    game_.reset();
    client_.reset();
    channel_.reset();
    popup_.reset();
    if (!on) queue_.stop();
}

void spoken_session::game_line(const std::string& line) {
    // The prompt was said when it arrived; the line that ends it is not said again.
    if (line == queue_.last_prompt()) return;
    queue_.game_line(line);
}

void spoken_session::server_text(const char* bytes, int length) {
    if (enabled_) game_.feed(bytes, length);
}

void spoken_session::end_batch() {
    if (!enabled_) return;
    flush_client_text();
    // A bare "> " is not worth an interruption.
    const std::string prompt = game_.partial();
    if (has_words(prompt)) queue_.prompt(prompt);
}

void spoken_session::channel_text(const std::string& channel, const char* bytes, int length) {
    if (!enabled_) return;
    // A line split across calls for different channels takes the name given by the call that
    // completes it.
    channel_name_ = channel;
    channel_.feed(bytes, length);
}

void spoken_session::popup_begin(const std::string& title) {
    popup_title_ = title;
    popup_title_said_ = false;
    popup_.reset();
}

void spoken_session::popup_text(const char* bytes, int length) {
    if (enabled_) popup_.feed(bytes, length);
}

void spoken_session::popup_end() {
    if (enabled_) popup_.flush();
    // Cleared even while speech is off, so the next popup's title is said.
    popup_title_said_ = false;
}

void spoken_session::client_text(const char* text) {
    if (enabled_ && text) client_.feed(text);
}

void spoken_session::flush_client_text() {
    if (enabled_) client_.flush();
}

void spoken_session::health(int hp, int max_hp) {
    bool low = health_below_quarter(hp, max_hp);
    // Only the step into low health speaks: 30, then 20, then 15 of 100 gives one alert; another
    // needs a rise above a quarter first.
    if (low && !health_low_ && enabled_)
        queue_.alert(std::string(health_low_text) + ", " + std::to_string(hp) + " of " +
                     std::to_string(max_hp));
    health_low_ = low;
}

void spoken_session::combat(bool on) {
    if (on != combat_ && enabled_) queue_.alert(on ? combat_on_text : combat_off_text);
    combat_ = on;
}

void spoken_session::connection_ended() {
    if (enabled_) queue_.alert(connection_ended_text);
    // Reset so the first low health or combat after reconnecting is announced again.
    health_low_ = false;
    combat_ = false;
}
