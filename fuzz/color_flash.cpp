// The server's colour flashes: each input is a run of records (one byte that
// says how many blending steps run first, then the flash's arguments up to the
// next 0xFF), then steps until every flash is done. The count of flashes stays
// bounded, every blended colour is a colour, and the work is bounded: the
// flashes end within max_flashes * max_segments * (max_segment_steps + 1) steps
// of the last one started, and not before the steps that one asked for.
#include "display/color_flash.h"
#include "foundation/log.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

bool in_range(const xirr_color& c) {
    return c.r >= 0 && c.r <= 255 && c.g >= 0 && c.g <= 255 && c.b >= 0 && c.b <= 255;
}

bool same(const xirr_color& a, const xirr_color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    xirr_debug_level = 0; // every bad argument is logged; keep the run quiet
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr long long bound = static_cast<long long>(xirr_color_flash::max_flashes) *
                                xirr_color_flash::max_segments *
                                (xirr_color_flash::max_segment_steps + 1);
    const xirr_color resting(12, 34, 56);
    xirr_color_flash flashes;

    auto step = [&] {
        const bool running = flashes.flash_count() > 0;
        const xirr_color c = flashes.blend_flashes(resting);
        if (!in_range(c)) std::abort();
        if (flashes.flash_count() > xirr_color_flash::max_flashes) std::abort();
        // With no flash left the resting colour comes back unchanged.
        if (!running && !same(c, resting)) std::abort();
    };

    int last_steps = 0;
    size_t i = 0;
    while (i < size) {
        const int steps_before = data[i++] * 5;
        size_t end = i;
        while (end < size && data[end] != 0xFF)
            ++end;
        const std::string arguments(reinterpret_cast<const char*>(data + i), end - i);
        i = end + 1;

        for (int k = 0; k < steps_before; ++k)
            step();
        const int before = flashes.flash_count();
        last_steps = flashes.parse_colorflash(arguments.c_str());
        if (last_steps < 0) std::abort();
        // A flash started adds one (or replaces the oldest); a refused one changes nothing.
        const int expected = last_steps == 0                          ? before
                             : before < xirr_color_flash::max_flashes ? before + 1
                                                                      : before;
        if (flashes.flash_count() != expected) std::abort();
        if (flashes.flash_count() > xirr_color_flash::max_flashes) std::abort();
    }

    long long taken = 0;
    while (flashes.flash_count() > 0) {
        if (++taken > bound) std::abort();
        step();
    }
    // The newest flash runs every step it asked for; one more step drops it.
    if (last_steps > 0 && taken < static_cast<long long>(last_steps) + 1) std::abort();
    return 0;
}
