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

// Whether the desktop's screen reader runs: an Orca process of this user, or
// the desktop's setting that turns it on. begin_screen_reader_check() reads
// every process on a thread of its own; screen_reader_running() takes that
// result and reads the setting on the calling thread, the GUI thread: the
// toolkit's type system can deadlock when a second thread registers types
// while the GUI thread builds its first windows.
void begin_screen_reader_check();
bool screen_reader_running();
