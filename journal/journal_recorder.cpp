/*
 * Implements session_recorder by writing what a connection reports into journal files through one
 * journal_writer. A connection opens a fresh file in a folder named for the server's host. A
 * login, a re-enable or a full file starts a continued file, which repeats the server and
 * character so it stands alone. tick() hands buffered records to the writer thread once they have
 * waited long enough. room_, piece_ and character_pending_ tie the server piece calls together.
 */
#include "journal/journal_recorder.h"

#include "foundation/log.h"
#include "journal/journal_budget.h"

#include <sys/stat.h>

#include <chrono>
#include <cstring>
#include <ctime>

namespace {

int64_t steady_now(void*) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int64_t wall_now(void*) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Folders private to the user; an existing one is left as it is.
bool make_private_folder(const std::string& path) {
    // Each prefix that ends before a '/' is made, then the whole path, so 'a/b' makes 'a' and then
    // 'a/b'; starting at 1 skips the empty prefix of an absolute path.
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i != path.size() && path[i] != '/') continue;
        const std::string part = path.substr(0, i);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat st;
    // EEXIST is also returned for a plain file, so the path is checked to be a directory.
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// "2026-12-17_11-33-45" in local time.
std::string date_time_name(int64_t wall_ms) {
    std::time_t seconds = static_cast<std::time_t>(wall_ms / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d_%H-%M-%S", &local);
    return text;
}

// "host:port" -> "host"; a bracketed IPv6 address keeps its inside.
std::string server_host(const std::string& server) {
    if (!server.empty() && server[0] == '[') {
        const size_t end = server.find(']');
        return server.substr(1, end == std::string::npos ? std::string::npos : end - 1);
    }
    const size_t colon = server.rfind(':');
    // A single colon splits off the port, so 'host:4000' gives 'host'; with more than one colon
    // the text is taken as a bare IPv6 address and kept whole.
    if (colon != std::string::npos && server.find(':') == colon) return server.substr(0, colon);
    return server;
}

} // namespace

journal_recorder::journal_recorder() : steady_(steady_now), wall_(wall_now) {}

journal_recorder::~journal_recorder() {
    shutdown();
}

void journal_recorder::configure(const journal_settings& settings) {
    settings_ = settings;
    // Disabling closes the file, but enabling here opens none; set_enabled does that.
    if (!settings_.enabled) writer_.close();
}

void journal_recorder::set_clocks(clock_function steady_ms, clock_function wall_ms, void* data) {
    steady_ = steady_ms ? steady_ms : steady_now;
    wall_ = wall_ms ? wall_ms : wall_now;
    clock_data_ = data;
}

void journal_recorder::set_enabled(bool on) {
    if (on == settings_.enabled) return;
    settings_.enabled = on;
    if (!on) {
        writer_.close();
        pending_since_ = -1;
    } else if (connected_) {
        start_file(true);
    }
}

uint32_t journal_recorder::since_start() const {
    const int64_t ms = steady_(clock_data_) - file_start_steady_;
    // A steady clock that reads earlier than the file's start, as a test clock may, gives 0
    // instead of a wrapped value.
    return ms < 0 ? 0 : static_cast<uint32_t>(ms);
}

void journal_recorder::start_file(bool continued) {
    writer_.close();
    pending_since_ = -1;
    if (!settings_.enabled || settings_.root.empty()) return;
    const std::string folder =
        settings_.root + "/" +
        journal_folder_name(character_.empty() ? server_host(server_) : character_);
    if (!make_private_folder(folder)) {
        XIRR_LOG(1, "Error in journal_recorder::start_file(), cannot make folder '%s'.\n",
                 folder.c_str());
        return;
    }
    const int64_t wall = wall_(clock_data_);
    const std::string stem = folder + "/" + date_time_name(wall);
    // Two files in one second (a quick login, a reconnect) get a number.
    for (int n = 1; n < 100 && !writer_.is_open(); ++n) {
        const std::string path = n == 1 ? stem + ".vxj" : stem + "_" + std::to_string(n) + ".vxj";
        if (writer_.open(path, wall)) break;
        if (errno != EEXIST) {
            XIRR_LOG(1, "Error in journal_recorder::start_file(), cannot create '%s'.\n",
                     path.c_str());
            return;
        }
    }
    if (!writer_.is_open()) return;
    file_start_steady_ = steady_(clock_data_);
    if (continued) {
        append(journal_record_type::continued, server_);
        if (!character_.empty()) append(journal_record_type::character, character_);
    } else {
        append(journal_record_type::connection_start, server_);
    }
    // The budget check runs with the new file's path, and its result resets the running total that
    // note_appended then grows.
    budget_total_ = enforce_journal_budget(settings_.root, settings_.budget_bytes, writer_.path());
}

void journal_recorder::append(journal_record_type type, const char* payload, uint32_t length) {
    if (!writer_.is_open()) return;
    const uint64_t before = writer_.size();
    writer_.append(type, since_start(), payload, length);
    note_appended(before);
}

void journal_recorder::note_appended(uint64_t size_before) {
    // Set only when it was -1, so it keeps the time of the oldest unflushed byte; if the append
    // handed the block over, nothing waits and it goes back to -1.
    if (pending_since_ < 0) pending_since_ = steady_(clock_data_);
    if (!writer_.has_pending()) pending_since_ = -1;
    budget_total_ += writer_.size() - size_before;
}

void journal_recorder::rotate_if_full() {
    // A file that has reached file_limit_bytes gets no more records; the next one goes into a
    // continued file.
    if (writer_.is_open() && writer_.size() >= settings_.file_limit_bytes) start_file(true);
    // The current file grows past what the others left room for: the oldest go.
    else if (writer_.is_open() && budget_total_ > settings_.budget_bytes)
        budget_total_ =
            enforce_journal_budget(settings_.root, settings_.budget_bytes, writer_.path());
}

void journal_recorder::flush() {
    writer_.flush();
    pending_since_ = -1;
}

void journal_recorder::tick() {
    const int64_t now = steady_(clock_data_);
    // With flush_after_ms 250, a byte added at 1000 is handed over by the first tick at or after
    // 1250.
    if (pending_since_ >= 0 && now - pending_since_ >= settings_.flush_after_ms) {
        flush();
        // last_flush_ changes only on these tick flushes; spare blocks go once 5000 ms pass with
        // nothing pending, and only once until the next such flush.
        last_flush_ = now;
        blocks_released_ = false;
    } else if (pending_since_ < 0 && !blocks_released_ && now - last_flush_ >= 5000) {
        // Quiet for a while after a burst: the memory the burst needed goes.
        journal_writer::release_spare_blocks();
        blocks_released_ = true;
    }
}

void journal_recorder::shutdown() {
    writer_.close();
    pending_since_ = -1;
}

void journal_recorder::connection_started(const char* server) {
    connected_ = true;
    server_ = server ? server : "";
    character_.clear();
    start_file(false);
}

char* journal_recorder::server_piece_room(int capacity) {
    room_ = nullptr;
    // room_ is cleared first so a refused request leaves no old pointer that server_piece would
    // take for in-place bytes.
    if (!writer_.is_open() || capacity <= 0) return nullptr;
    // Rotating before reserving keeps the room in the file that commit_record will write to.
    rotate_if_full();
    room_ = writer_.record_room(static_cast<uint32_t>(capacity));
    return room_;
}

void journal_recorder::server_piece(const char* bytes, int length) {
    piece_ = bytes;
    piece_length_ = length;
    // Bytes count as in place only when they start exactly at the room last given out; room_ is
    // cleared before any return, so one room serves one piece.
    const bool in_room = room_ && bytes == room_;
    room_ = nullptr;
    if (!writer_.is_open() || length <= 0) return;
    if (in_room) {
        const uint64_t before = writer_.size();
        writer_.commit_record(journal_record_type::server_bytes, since_start(),
                              static_cast<uint32_t>(length));
        note_appended(before);
        return;
    }
    rotate_if_full();
    append(journal_record_type::server_bytes, bytes, static_cast<uint32_t>(length));
}

void journal_recorder::server_piece_done() {
    if (character_pending_) start_character_file();
    piece_ = nullptr;
    piece_length_ = 0;
}

void journal_recorder::player_line(const char* text, bool echoed, bool password) {
    if (!writer_.is_open()) return;
    if (password) {
        // Password lines are recorded with no payload, so their text never reaches the file.
        append(journal_record_type::password_line, nullptr, 0);
        return;
    }
    // The payload is one flag byte, journal_line_echoed or 0, followed by the text.
    std::string payload(1, static_cast<char>(echoed ? journal_line_echoed : 0));
    payload += text ? text : "";
    append(journal_record_type::player_line, payload);
}

void journal_recorder::character(const char* name) {
    if (!name || !*name || !connected_) return;
    character_ = name;
    if (!settings_.enabled) return;
    // The piece being decoded may lie in the old file's memory: the new file
    // waits until it is done.
    character_pending_ = true;
    if (!piece_) start_character_file();
}

void journal_recorder::start_character_file() {
    character_pending_ = false;
    // The piece that logged in goes into the character's file as well, so
    // the file replays the login and what came with it.
    const std::string piece =
        piece_ && piece_length_ > 0 ? std::string(piece_, size_t(piece_length_)) : std::string();
    start_file(true);
    if (!piece.empty())
        append(journal_record_type::server_bytes, piece.data(),
               static_cast<uint32_t>(piece.size()));
}

void journal_recorder::ping_sent() {
    append(journal_record_type::ping_sent, nullptr, 0);
}

void journal_recorder::connection_ended(const char* message) {
    if (!connected_) return;
    connected_ = false;
    character_pending_ = false;
    std::string payload = server_;
    // The payload is the server, a NUL, then the message.
    payload.push_back('\0');
    payload += message ? message : "";
    append(journal_record_type::connection_end, payload);
    writer_.close();
    pending_since_ = -1;
    character_.clear();
}
