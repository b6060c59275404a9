#pragma once
// The shared attention effect: 16 steps of 200 ms. Odd remaining counts are
// drawn white and even ones black by every user.
#include <cstdint>

struct flash_counter {
    int32_t shown = 0;     // remaining count when last taken
    int32_t remaining = 0; // steps left
    int32_t elapsed = 0;   // milliseconds into the current step
    int32_t period = 200;  // milliseconds per step

    void start() {
        shown = 0;
        remaining = 16;
        elapsed = 0;
        period = 200;
    }

    // A tick longer than the period consumes one step only.
    void step(int32_t ms) {
        elapsed += ms;
        if (elapsed < period) return;
        elapsed -= period;
        if (ms >= period) elapsed = 0;
        remaining -= 1;
    }

    // True once per change of the remaining count.
    bool take_change() {
        if (shown == remaining) return false;
        shown = remaining;
        return true;
    }

    bool running() const { return remaining > 0; }
    int phase() const { return remaining & 1; }
};
