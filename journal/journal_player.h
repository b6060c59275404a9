#pragma once
// The replay's clock without a window: a journal read whole, its position and
// length, the speed, pause and seeking, and the records due at each tick,
// handed out in slices so the window keeps answering during a long seek.
// Seeking back starts again from the beginning: the owner resets what it
// shows, then the records up to the target play at full speed.
#include "journal/journal_reader.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

class journal_player_sink {
  public:
    virtual ~journal_player_sink() = default;
    virtual void connection_start(const std::string& server) = 0;
    virtual void continued(const std::string& server) = 0;
    virtual void character(const std::string& name) = 0;
    virtual void server_bytes(const char* bytes, int length) = 0;
    virtual void player_line(const std::string& text, bool echoed) = 0;
    virtual void connection_end(const std::string& server, const std::string& message) = 0;
    // The client's ping went out; position_ms() is when.
    virtual void ping_sent() {}
};

class journal_player {
  public:
    // Speeds: 1, 2 or 8 times, or instant.
    static constexpr int instant = 0;

    // Takes the whole file; what follows the first bad record is left out.
    journal_player(std::string bytes);

    // How reading ended: end, or torn/corrupt/foreign with the offset.
    journal_read_result stop_result() const { return stop_; }
    size_t stop_offset() const { return stop_offset_; }
    // The character the journal names first, or "".
    const std::string& character() const { return character_; }
    uint32_t length_ms() const { return length_ms_; }
    // While a record is handed out: that record's time.
    uint32_t position_ms() const { return position_ms_; }
    bool finished() const { return next_ == records_.size(); }

    void set_speed(int speed) { speed_ = speed; }
    int speed() const { return speed_; }
    void set_paused(bool paused) { paused_ = paused; }
    bool paused() const { return paused_; }

    // Moves to ms. true when it lies before the position: the owner resets
    // its displays and panels, since the records play again from the start.
    bool seek(uint32_t ms);
    bool seeking() const { return seeking_; }

    // One tick: the clock advances by elapsed_ms times the speed (not while
    // paused), and the records now due are played until the slice's time is
    // spent. true while records are due that the slice left for later.
    bool play(uint32_t elapsed_ms, journal_player_sink& sink,
              std::chrono::milliseconds slice = std::chrono::milliseconds(15));

  private:
    struct entry {
        size_t offset;
        uint32_t ms;
    };
    void deliver(const entry& e, journal_player_sink& sink);

    std::string bytes_;
    std::vector<entry> records_;
    journal_read_result stop_ = journal_read_result::end;
    size_t stop_offset_ = 0;
    std::string character_;
    uint32_t length_ms_ = 0;
    size_t next_ = 0;
    uint32_t position_ms_ = 0;
    // The clock the records are due by; runs ahead of position while behind.
    uint64_t clock_ms_ = 0;
    uint32_t target_ms_ = 0;
    bool seeking_ = false;
    int speed_ = 1;
    bool paused_ = false;
};
