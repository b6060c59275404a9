#pragma once
// Word-at-a-time byte tests for the text scanners: eight bytes are checked
// with a few integer operations instead of eight table lookups. Each test is
// exact for whether such a byte exists in the word (not where it is).
#include <cstdint>
#include <cstring>

namespace byte_scan {

constexpr uint64_t every_byte(uint8_t b) {
    return 0x0101010101010101ull * b;
}

// Some byte of v is below n (n <= 128).
constexpr bool any_below(uint64_t v, uint8_t n) {
    return ((v - every_byte(n)) & ~v & every_byte(0x80)) != 0;
}

// Some byte of v is above n (n <= 127).
constexpr bool any_above(uint64_t v, uint8_t n) {
    return (((v + every_byte(uint8_t(127 - n))) | v) & every_byte(0x80)) != 0;
}

// Some byte of v equals c.
constexpr bool any_equal(uint64_t v, uint8_t c) {
    return any_below(v ^ every_byte(c), 1);
}

// Skips the whole 8-byte words from `at` on (before `end`) whose value
// passes; returns where the first word that fails, or the short tail, begins.
template <class test> int skip_words(const unsigned char* in, int at, int end, test passes) {
    while (end - at >= 8) {
        uint64_t v;
        std::memcpy(&v, in + at, 8);
        if (!passes(v)) break;
        at += 8;
    }
    return at;
}

} // namespace byte_scan
