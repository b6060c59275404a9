#pragma once
// The speech service: speech-dispatcher, so the player's own voice, rate and
// language apply. One connection per process; its end and cancel events
// arrive on the library's thread and are handed to `on_finished`, which must
// carry them to the GUI thread itself.
#include "speech/speech_queue.h"

#include <functional>
#include <mutex>
#include <string>

class speech_dispatcher_sink : public speech_sink {
  public:
    using finished_callback = std::function<void(int id)>;
    explicit speech_dispatcher_sink(finished_callback on_finished);
    ~speech_dispatcher_sink() override;
    speech_dispatcher_sink(const speech_dispatcher_sink&) = delete;
    speech_dispatcher_sink& operator=(const speech_dispatcher_sink&) = delete;

    // Connects; false (with the reason in `error`) when the service is not there.
    bool open(std::string* error);
    void close();
    bool is_open() const { return connection_ != nullptr; }

    int speak(const std::string& text, speech_priority priority) override;
    void cancel() override;

  private:
  public:
    // The library's thread: an end or cancel event of message `id`.
    static void on_event_for(speech_dispatcher_sink* sink, int id);

  private:
    void* connection_ = nullptr; // the library's SPDConnection, an unnamed struct
    finished_callback on_finished_;
};

// Whether the desktop's screen reader runs: the desktop's setting that turns
// it on, or an Orca process of this user. The look reads every process and
// the desktop's settings, which may start a message bus first: on a bare
// session that blocks for tens of milliseconds. begin_screen_reader_check()
// runs the look on a thread of its own; the next screen_reader_running()
// takes its result.
void begin_screen_reader_check();
bool screen_reader_running();
