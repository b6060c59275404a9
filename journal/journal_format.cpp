/*
 * Builds journal bytes: the header, whole records ending in a CRC-32C, and the checksum itself. On
 * x86-64 the checksum uses the SSE4.2 instruction when the running processor supports it, and a
 * lookup table otherwise.
 */
#include "journal/journal_format.h"

#include <cstring>

#if defined(__x86_64__)
#include <nmmintrin.h>
#endif

namespace {

// Writes the low byte first. Example: 0x0102 in 2 bytes gives 0x02, 0x01.
void put_le(std::string& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

} // namespace

// Relies on the type values running without gaps from connection_start to ping_sent.
bool journal_record_type_known(uint8_t type) {
    return type >= static_cast<uint8_t>(journal_record_type::connection_start) &&
           type <= static_cast<uint8_t>(journal_record_type::ping_sent);
}

std::string journal_header(int64_t start_ms) {
    std::string h(journal_format::magic, sizeof journal_format::magic);
    put_le(h, journal_format::version, 2);
    put_le(h, journal_format::header_size, 2);
    // The 4 reserved bytes bring the header to 8 + 2 + 2 + 4 + 8 = 24 bytes.
    put_le(h, 0, 4);
    put_le(h, static_cast<uint64_t>(start_ms), 8);
    return h;
}

namespace {

// Byte at a time, reflected polynomial 0x82F63B78.
uint32_t crc32c_portable(const unsigned char* p, size_t n, uint32_t crc) {
    // The table is built once, on the first call. C++ makes that static initialization
    // thread-safe.
    static const auto table = [] {
        struct {
            uint32_t v[256];
        } t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? (c >> 1) ^ 0x82F63B78u : c >> 1;
            t.v[i] = c;
        }
        return t;
    }();
    while (n--)
        crc = table.v[(crc ^ *p++) & 0xff] ^ (crc >> 8);
    return crc;
}

#if defined(__x86_64__)
__attribute__((target("sse4.2"))) uint32_t crc32c_sse42(const unsigned char* p, size_t n,
                                                        uint32_t crc) {
    uint64_t c = crc;
    // Takes 8 bytes per instruction, with memcpy avoiding an unaligned load, then handles the
    // remaining bytes one at a time.
    for (; n >= 8; p += 8, n -= 8) {
        uint64_t v;
        std::memcpy(&v, p, 8);
        c = _mm_crc32_u64(c, v);
    }
    crc = static_cast<uint32_t>(c);
    for (; n; --n)
        crc = _mm_crc32_u8(crc, *p++);
    return crc;
}
#endif

} // namespace

uint32_t journal_crc(const void* bytes, size_t length, uint32_t crc) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    // Inverting on entry and again on exit lets checksums chain: passing an earlier result
    // continues over more bytes, while 0 starts fresh.
    crc = ~crc;
#if defined(__x86_64__)
    static const bool sse42 = __builtin_cpu_supports("sse4.2");
    if (sse42) return ~crc32c_sse42(p, length, crc);
#endif
    return ~crc32c_portable(p, length, crc);
}

void journal_append_record(std::string& out, journal_record_type type, uint32_t ms,
                           const char* payload, uint32_t length) {
    const size_t start = out.size();
    put_le(out, length, 4);
    out.push_back(static_cast<char>(type));
    put_le(out, ms, 4);
    if (length) out.append(payload, length);
    // Measures from start, so the checksum covers just this record's 9 + N bytes even when out
    // already holds earlier records.
    put_le(out, journal_crc(out.data() + start, out.size() - start), 4);
}
