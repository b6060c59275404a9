#pragma once
// The colour value every drawing call takes: three 32-bit channels, each
// meant to be 0..255; a raster stores only the low byte of each.
#include <cstdint>

struct xirr_color {
    int32_t r = 0;
    int32_t g = 0;
    int32_t b = 0;

    constexpr xirr_color() = default;
    constexpr xirr_color(int32_t red, int32_t green, int32_t blue) : r(red), g(green), b(blue) {}

    // 0xRRGGBB
    static constexpr xirr_color from_packed(uint32_t value) {
        return xirr_color(int32_t(value >> 16), int32_t((value >> 8) & 0xFF),
                          int32_t(value & 0xFF));
    }

    // 0xRRGGBB from the low byte of each channel, as a raster stores it.
    constexpr uint32_t packed() const {
        return (uint32_t(r & 0xFF) << 16) | (uint32_t(g & 0xFF) << 8) | uint32_t(b & 0xFF);
    }

    constexpr bool operator==(const xirr_color& o) const {
        return r == o.r && g == o.g && b == o.b;
    }
    constexpr bool operator!=(const xirr_color& o) const { return !(*this == o); }
};
