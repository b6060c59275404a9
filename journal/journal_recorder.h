#pragma once
// The session journal: records what the link and the session report into
// files under the root, one folder per character (the server's name before a
// login), a new file at each login and at the size limit, flushed at least
// once a second and at every orderly end, within a disk budget.
#include "journal/journal_writer.h"
#include "link/session_recorder.h"

#include <cstdint>
#include <string>

struct journal_settings {
    std::string root; // e.g. ~/.local/share/Mirethorn/journal; empty: nothing recorded
    bool enabled = true;
    uint64_t budget_bytes = uint64_t(1) << 30;
    uint64_t file_limit_bytes = 64000000;
    // Data waits in memory at most this long before a tick writes it out.
    int flush_after_ms = 250;
};

class journal_recorder : public session_recorder {
  public:
    // Clocks in milliseconds: a steady one for record times and flushing, the
    // wall clock for the header and the file's name. Tests set their own.
    using clock_function = int64_t (*)(void* data);
    journal_recorder();
    ~journal_recorder() override;

    void configure(const journal_settings& settings);
    const journal_settings& settings() const { return settings_; }
    void set_clocks(clock_function steady_ms, clock_function wall_ms, void* data);
    // Off: the file is closed. On while connected: a new file starts at once.
    void set_enabled(bool on);

    // The main tick: writes out data that has waited long enough.
    void tick();
    // An orderly end of the program: everything written, the file closed.
    void shutdown();
    // Waits until what was handed to the writer thread is in the file (tests).
    void wait_written() { writer_.wait_written(); }

    // The file being written ("" when none).
    std::string current_path() const { return writer_.is_open() ? writer_.path() : ""; }

    // session_recorder
    void connection_started(const char* server) override;
    char* server_piece_room(int capacity) override;
    void server_piece(const char* bytes, int length) override;
    void server_piece_done() override;
    void player_line(const char* text, bool echoed, bool password) override;
    void character(const char* name) override;
    void connection_ended(const char* message) override;
    // The client's ping went out (the window's ping timer or "//ping").
    void ping_sent();

  private:
    // A new file for the connection; continued: it goes on from an earlier one.
    void start_file(bool continued);
    void append(journal_record_type type, const char* payload, uint32_t length);
    void append(journal_record_type type, const std::string& payload) {
        append(type, payload.data(), static_cast<uint32_t>(payload.size()));
    }
    void rotate_if_full();
    void flush();
    uint32_t since_start() const;

    journal_settings settings_;
    journal_writer writer_;
    clock_function steady_ = nullptr;
    clock_function wall_ = nullptr;
    void* clock_data_ = nullptr;
    bool connected_ = false;
    std::string server_;
    std::string character_;
    int64_t file_start_steady_ = 0;
    // When the oldest byte still in memory was added; -1 when none is.
    int64_t pending_since_ = -1;
    uint64_t budget_total_ = 0;
    int64_t last_flush_ = 0;
    bool blocks_released_ = true;
    void note_appended(uint64_t size_before);
    // The login amid a piece: its file starts once the piece is decoded.
    void start_character_file();

    char* room_ = nullptr;
    const char* piece_ = nullptr;
    int piece_length_ = 0;
    bool character_pending_ = false;
};
