#pragma once
// What is spoken and when: the client keeps its own queue of lines and hands
// the speech service a line or two at a time, the next when one ends, so a
// burst of server text never blocks the window and nothing is skipped.
// Headless: the service is a sink (speech/speech_dispatcher.h in the client,
// a recording sink in the tests).
#include <deque>
#include <functional>
#include <string>
#include <vector>

// The speech service's priorities, by their numbers in its log. "text" and
// "notification" cancel themselves, "message" and "progress" queue, and
// "important" cuts in.
enum class speech_priority { important = 1, message = 2, text = 3, notification = 4, progress = 5 };

const char* speech_priority_name(speech_priority priority);

class speech_sink {
  public:
    virtual ~speech_sink() = default;
    // Hands one text to the service: its message id, or -1 when refused.
    virtual int speak(const std::string& text, speech_priority priority) = 0;
    // Silences what is spoken now and what the service still holds.
    virtual void cancel() = 0;
};

class speech_queue {
  public:
    // Lines handed to the service and not yet ended.
    static constexpr int in_flight_limit = 2;
    // Lines waiting beyond this are counted, not kept: "N more lines" is said
    // once the queue has drained, and the review cursor still reaches them.
    static constexpr size_t waiting_bound = 200;

    explicit speech_queue(speech_sink& sink) : sink_(sink) {}

    // A line of game text at "message", unless a speech filter silences it.
    void game_line(const std::string& text);
    // A channel line, its channel's name first.
    void channel_line(const std::string& channel, const std::string& text);
    // The client's own message, a popup window's title or text: at "message",
    // never filtered.
    void message(const std::string& text);
    // A prompt at "notification", only when it differs from the last one.
    void prompt(const std::string& text);
    // A review or panel readout: at once, at "text" (which cancels the
    // previous readout). The lines being spoken go back to the front of the
    // queue and wait until the readout has ended.
    void readout(const std::string& text);
    // Health low, combat, the connection's end: "important", at once.
    void alert(const std::string& text);

    // The service's end (or cancel) event of a message it was handed.
    void finished(int id);
    // Time passes (the main timer): a message whose end event is overdue is
    // taken as ended, so a speech service that never reports one (no sound
    // device) cannot stall the queue for good.
    void tick(int elapsed_ms);
    // How long a message of this many bytes may take before it counts as ended.
    static int overdue_ms(size_t bytes) { return 10000 + int(bytes) * 150; }

    // Control+Space: silence now and forget every waiting line (the last
    // prompt is remembered: an unchanged prompt stays unsaid).
    void stop();

    // True when the line is not to be spoken (the speech filters).
    void set_filter(std::function<bool(const std::string&)> filter) { filter_ = std::move(filter); }
    // The last prompt spoken, so that a line ending it is not said twice.
    const std::string& last_prompt() const { return last_prompt_; }

    size_t waiting() const { return waiting_.size(); }
    int in_flight() const { return int(in_flight_.size()); }
    int overflow() const { return overflow_; }
    bool reading_out() const { return readout_id_ >= 0; }

  private:
    void enqueue(std::string text);
    void pump();

    speech_sink& sink_;
    std::deque<std::string> waiting_;
    struct handed {
        int id;
        std::string text;
        int age_ms = 0;
    };
    std::vector<handed> in_flight_;
    int readout_id_ = -1; // the readout being spoken; the queue waits for it
    int readout_age_ms_ = 0;
    size_t readout_bytes_ = 0;
    int overflow_ = 0;
    std::string last_prompt_;
    std::function<bool(const std::string&)> filter_;
};

// "N more lines".
std::string more_lines_text(int count);
