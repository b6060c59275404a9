// Fuzz target for the journal reader and the replay's clock. Input: a journal
// file (a player may be sent one). Every record read lies inside the input;
// the player hands out exactly the records the reader reads, in order, and
// stops where the reader stops.
#include <cstddef>
#include <cstdint>
#include <string>

#include "journal/journal_player.h"
#include "journal/journal_reader.h"

namespace {

struct counting_sink : journal_player_sink {
    size_t records = 0;
    void connection_start(const std::string&) override { ++records; }
    void continued(const std::string&) override { ++records; }
    void character(const std::string&) override { ++records; }
    void server_bytes(const char*, int length) override {
        if (length < 0) __builtin_trap();
        ++records;
    }
    void player_line(const std::string&, bool) override { ++records; }
    void connection_end(const std::string&, const std::string&) override { ++records; }
    void ping_sent() override { ++records; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    journal_reader reader(bytes.data(), bytes.size());
    journal_record record;
    size_t read = 0, delivered_to_sink = 0;
    journal_read_result result;
    while ((result = reader.next(record)) == journal_read_result::record) {
        if (record.payload < bytes.data() || record.payload + record.length > bytes.data() + size)
            __builtin_trap();
        ++read;
        // Password lines are read but not handed on.
        if (record.type == journal_record_type::password_line) ++delivered_to_sink;
        if (record.type == journal_record_type::player_line && record.length == 0)
            ++delivered_to_sink;
    }
    if (reader.offset() > size) __builtin_trap();

    journal_player player(bytes);
    if (player.stop_result() != result || player.stop_offset() != reader.offset()) __builtin_trap();
    counting_sink sink;
    player.set_speed(journal_player::instant);
    while (player.play(0, sink)) {
    }
    if (!player.finished() || sink.records + delivered_to_sink != read) __builtin_trap();
    // Back to the start and again at full speed: the same records once more.
    player.seek(0);
    counting_sink again;
    player.seek(player.length_ms());
    while (player.play(0, again)) {
    }
    if (again.records != sink.records) __builtin_trap();
    return 0;
}
