/*
 * Multiply-with-carry over eight 32-bit words stepped round-robin by index; reset puts both states
 * at a fixed start, so the draws after a reset always repeat.
 */
#include "foundation/random.h"

void xirr_random::reset() {
    uint32_t a = 123456789u;
    for (int i = 0; i < 8; ++i) {
        current_.word[i] = a;
        a = a * 69069u + 12345u;
    }
    current_.carry = 362436u;
    current_.index = 0;
    // Saving here means restore right after reset returns to this same start.
    saved_ = current_;
}

void xirr_random::restore() {
    current_ = saved_;
}

void xirr_random::mix(int32_t seed) {
    uint32_t b = static_cast<uint32_t>(seed);
    for (int i = 0; i < 8; ++i) {
        b = b * 1664525u + 1013904223u;
        current_.word[i] ^= b;
    }
    // Eight draws touch each word once as index cycles, stirring the seeded words through the
    // carry.
    for (int i = 0; i < 8; ++i)
        draw();
}

uint32_t xirr_random::draw() {
    uint64_t t = 809430660ull * current_.word[current_.index] + current_.carry;
    current_.carry = static_cast<uint32_t>(t >> 32);
    current_.word[current_.index] = static_cast<uint32_t>(t);
    // The mask keeps index in 0..7: 7 wraps to 0.
    current_.index = (current_.index + 1) & 7;
    return static_cast<uint32_t>(t);
}

xirr_random& xirr_global_random() {
    static xirr_random generator;
    return generator;
}
