/*
 * Indexes every readable record once at construction, keeping its offset and time, then replays by
 * time. play works out a due time from the seek target, instant speed or the scaled clock. It
 * hands each record up to that time to deliver, which re-reads the record at its stored offset and
 * calls the sink. seek only sets the target, and the next play does the catching up.
 */
#include "journal/journal_player.h"

#include <algorithm>
#include <cstring>

journal_player::journal_player(std::string bytes) : bytes_(std::move(bytes)) {
    journal_reader reader(bytes_.data(), bytes_.size());
    journal_record r;
    // The offset is taken before next(), so each entry points at a record's head. Only the first
    // character record is kept.
    size_t offset = reader.offset();
    journal_read_result result;
    while ((result = reader.next(r)) == journal_read_result::record) {
        records_.push_back({offset, r.ms});
        // length_ms_ is the largest time seen, not the last record's.
        if (r.ms > length_ms_) length_ms_ = r.ms;
        if (r.type == journal_record_type::character && character_.empty())
            character_.assign(r.payload, r.length);
        offset = reader.offset();
    }
    stop_ = result;
    stop_offset_ = reader.offset();
}

bool journal_player::seek(uint32_t ms) {
    if (ms > length_ms_) ms = length_ms_;
    // Seeking to 0 while at 0 after records have played also counts as going back. Example: after
    // the record at 0 ms is played, seek(0) returns true and replay starts over.
    const bool back = ms < position_ms_ || (ms == position_ms_ && next_ > 0 && ms == 0);
    if (back) {
        next_ = 0;
        position_ms_ = 0;
    }
    target_ms_ = ms;
    seeking_ = true;
    return back;
}

bool journal_player::play(uint32_t elapsed_ms, journal_player_sink& sink,
                          std::chrono::milliseconds slice) {
    uint64_t due;
    if (seeking_) {
        due = target_ms_;
    } else if (speed_ == instant) {
        due = UINT64_MAX;
    } else {
        if (!paused_ && !finished())
            clock_ms_ = uint64_t(position_ms_) + uint64_t(elapsed_ms) * speed_;
        else
            clock_ms_ = position_ms_;
        due = clock_ms_;
    }
    const auto started = std::chrono::steady_clock::now();
    int played = 0;
    while (next_ < records_.size() && records_[next_].ms <= due) {
        position_ms_ = records_[next_].ms;
        deliver(records_[next_++], sink);
        // The clock is read every few records: one record is cheap.
        if (++played % 16 == 0 && std::chrono::steady_clock::now() - started >= slice) break;
    }
    const bool behind = next_ < records_.size() && records_[next_].ms <= due;
    if (!behind) {
        if (seeking_) {
            position_ms_ = target_ms_;
            seeking_ = false;
        } else if (due != UINT64_MAX && !paused_) {
            // Quiet stretches move the position too.
            position_ms_ = static_cast<uint32_t>(std::min<uint64_t>(due, length_ms_));
        }
    }
    return behind;
}

void journal_player::deliver(const entry& e, journal_player_sink& sink) {
    const char* p = bytes_.data() + e.offset;
    // Reads the 4-byte little-endian length at the stored offset. The record already passed the
    // reader when the index was built.
    uint32_t length = uint32_t((unsigned char)p[0]) | uint32_t((unsigned char)p[1]) << 8 |
                      uint32_t((unsigned char)p[2]) << 16 | uint32_t((unsigned char)p[3]) << 24;
    const auto type = static_cast<journal_record_type>(p[4]);
    const char* payload = p + journal_format::record_head_size;
    auto split = [&](std::string* first, std::string* second) {
        // connection_end splits at its first NUL. Without one the whole payload is the server, and
        // the message stays empty.
        const char* nul = static_cast<const char*>(std::memchr(payload, 0, length));
        if (!nul) {
            first->assign(payload, length);
            return;
        }
        first->assign(payload, nul);
        second->assign(nul + 1, payload + length);
    };
    std::string a, b;
    switch (type) {
    case journal_record_type::connection_start:
        sink.connection_start(std::string(payload, length));
        break;
    case journal_record_type::continued:
        sink.continued(std::string(payload, length));
        break;
    case journal_record_type::character:
        sink.character(std::string(payload, length));
        break;
    case journal_record_type::server_bytes:
        sink.server_bytes(payload, static_cast<int>(length));
        break;
    case journal_record_type::player_line:
        if (length > 0)
            sink.player_line(std::string(payload + 1, length - 1),
                             (payload[0] & journal_line_echoed) != 0);
        break;
    case journal_record_type::password_line:
        // Password lines carry nothing to show, so the sink gets no call.
        break;
    case journal_record_type::ping_sent:
        sink.ping_sent();
        break;
    case journal_record_type::connection_end:
        split(&a, &b);
        sink.connection_end(a, b);
        break;
    }
}
