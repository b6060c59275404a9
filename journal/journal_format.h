#pragma once
// The session journal's file format, version 1. All integers little-endian.
//
//   header (24 bytes)
//     0  8  magic "VXJOURNL"
//     8  2  format version (1)
//    10  2  header length (24); a reader skips what it does not know
//    12  4  reserved (0)
//    16  8  wall-clock start of the file, milliseconds since 1970 (UTC)
//   records, one after another, until the end of the file
//     0  4  payload length N (at most record_payload_limit)
//     4  1  record type (journal_record_type)
//     5  4  milliseconds since the file's start
//     9  N  payload
//   9+N  4  CRC-32C (Castagnoli) of the 9 + N bytes before it
//
// A record is written whole or not at all from the reader's view: a file
// that ends inside one (a client killed mid-write) has a torn tail, which the
// reader notices by the length or the checksum and ignores.
#include <cstdint>
#include <string>

namespace journal_format {
constexpr char magic[8] = {'V', 'X', 'J', 'O', 'U', 'R', 'N', 'L'};
constexpr uint16_t version = 1;
constexpr int header_size = 24;
constexpr int record_head_size = 9;
constexpr int record_tail_size = 4;
// Server pieces are at most 10000 bytes and lines a few hundred; anything
// longer is damage, not data.
constexpr uint32_t record_payload_limit = 1u << 20;
} // namespace journal_format

enum class journal_record_type : uint8_t {
    // Connected: payload the server's name ("host:port").
    connection_start = 1,
    // The connection ended: the server's name, a NUL, the message the client showed.
    connection_end = 2,
    // Bytes exactly as one read returned them.
    server_bytes = 3,
    // A line the player sent: one flag byte (bit 0: echoed in the main
    // display), then the line without its line feed.
    player_line = 4,
    // A line sent while the command line was in password mode: no payload.
    password_line = 5,
    // The login tag named this character: payload the name.
    character = 6,
    // The file goes on with a connection begun in an earlier file (after a
    // login or at the size limit): payload the server's name. A character
    // record follows when the session had logged in.
    continued = 7,
    // The client sent its ping ("vxping"): the next "vxpong" event's round
    // trip is measured from here. No payload.
    ping_sent = 8,
};

constexpr uint8_t journal_line_echoed = 1;

bool journal_record_type_known(uint8_t type);

// The 24 header bytes for a file started at start_ms.
std::string journal_header(int64_t start_ms);
// One whole record appended to out.
void journal_append_record(std::string& out, journal_record_type type, uint32_t ms,
                           const char* payload, uint32_t length);
// CRC-32C (Castagnoli), with the processor's instruction where it has one.
uint32_t journal_crc(const void* bytes, size_t length, uint32_t crc = 0);
