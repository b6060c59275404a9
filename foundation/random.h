#pragma once
// Multiply-with-carry random generator, lag 8, with a saved copy of its state.
#include <cstdint>

class xirr_random {
  public:
    xirr_random() { reset(); }

    void reset();   // current and saved state to the initial state
    void restore(); // current state <- saved state
    void mix(int32_t seed);
    uint32_t draw();
    // 0..n-1 from the low 16 bits of one draw.
    int uniform(int n) {
        return static_cast<int>((static_cast<int64_t>(n) * (draw() & 0xFFFF)) >> 16);
    }
    // [0, 1).
    double real() { return (draw() >> 1) / 2147483648.0; }

  private:
    struct state {
        uint32_t word[8];
        uint32_t carry;
        int index;
    };
    state current_;
    state saved_;
};

// The program's generator for general use (seeded with the time at start-up).
xirr_random& xirr_global_random();
