#include "journal/journal_format.h"

#include <zlib.h>

#include <cstring>

namespace {

void put_le(std::string& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

} // namespace

bool journal_record_type_known(uint8_t type) {
    return type >= static_cast<uint8_t>(journal_record_type::connection_start) &&
           type <= static_cast<uint8_t>(journal_record_type::continued);
}

std::string journal_header(int64_t start_ms) {
    std::string h(journal_format::magic, sizeof journal_format::magic);
    put_le(h, journal_format::version, 2);
    put_le(h, journal_format::header_size, 2);
    put_le(h, 0, 4);
    put_le(h, static_cast<uint64_t>(start_ms), 8);
    return h;
}

uint32_t journal_crc(const void* bytes, size_t length, uint32_t crc) {
    return static_cast<uint32_t>(
        crc32(crc, static_cast<const Bytef*>(bytes), static_cast<uInt>(length)));
}

void journal_append_record(std::string& out, journal_record_type type, uint32_t ms,
                           const char* payload, uint32_t length) {
    const size_t start = out.size();
    put_le(out, length, 4);
    out.push_back(static_cast<char>(type));
    put_le(out, ms, 4);
    if (length) out.append(payload, length);
    put_le(out, journal_crc(out.data() + start, out.size() - start), 4);
}
