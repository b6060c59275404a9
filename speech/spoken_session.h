#pragma once
// Where the window's text and events become speech: server lines, channel
// lines with their channel's name, popup text after its window's title, the
// client's own messages, prompts, and the alerts (health falling below a
// quarter, combat starting and ending, the connection's end). Headless: the
// window hands it what it shows, the queue decides what is said.
#include "speech/speech_queue.h"
#include "speech/spoken_lines.h"

#include <string>

class spoken_session {
  public:
    explicit spoken_session(speech_sink& sink);

    // Off: nothing is said and nothing is remembered for later.
    void set_enabled(bool on);
    bool enabled() const { return enabled_; }
    speech_queue& queue() { return queue_; }

    // Server text for the main display.
    void server_text(const char* bytes, int length);
    // The end of a received piece: an unterminated line is the prompt.
    void end_batch();
    // Server text for a channel (divert on), and for a popup window.
    void channel_text(const std::string& channel, const char* bytes, int length);
    void popup_begin(const std::string& title);
    void popup_text(const char* bytes, int length);
    void popup_end();
    // The client's own text for the main display.
    void client_text(const char* text);
    // Ends an unterminated client message (the main timer calls it).
    void flush_client_text();

    // Alerts.
    void health(int hp, int max_hp);
    void combat(bool on);
    void connection_ended();

    void stop() { queue_.stop(); }

    static constexpr const char* health_low_text = "health low";
    static constexpr const char* combat_on_text = "combat";
    static constexpr const char* combat_off_text = "combat over";
    static constexpr const char* connection_ended_text = "connection closed";

  private:
    void game_line(const std::string& line);

    speech_queue queue_;
    bool enabled_ = false;
    spoken_line_splitter game_;
    spoken_line_splitter client_;
    spoken_line_splitter channel_;
    spoken_line_splitter popup_;
    std::string channel_name_;
    std::string popup_title_;
    bool popup_title_said_ = false;
    bool health_low_ = false;
    bool combat_ = false;
};
