#pragma once
// A raster in memory and synthetic glyphs for the sky, status bar and group
// drawing tests: pixels are read back by channel, glyphs have uneven widths
// and full coverage, so a misplaced or miscoloured text shows up.
#include "graphics/color.h"
#include "graphics/raster.h"

#include <cstdint>
#include <ostream>
#include <vector>

struct memory_raster {
    std::vector<uint8_t> pixels;
    pixel_view view;

    memory_raster(int width, int height) : pixels(size_t(width) * height * 4, 0) {
        view.data = pixels.data();
        view.width = width;
        view.height = height;
        view.stride = width * 4;
    }
    xirr_color at(int x, int y) const {
        const uint8_t* p = view.at(x, y);
        return xirr_color(p[view.red], p[view.green], p[view.blue]);
    }
    int alpha(int x, int y) const { return view.at(x, y)[view.alpha]; }
};

inline std::ostream& operator<<(std::ostream& os, const xirr_color& c) {
    return os << "(" << c.r << "," << c.g << "," << c.b << ")";
}

// Glyphs of width 3 + code % 5 and a fixed height, every pixel fully covered.
struct test_glyphs {
    static constexpr int height = 13;
    static int width(unsigned char c) { return 3 + c % 5; }

    std::vector<uint8_t> pixels = std::vector<uint8_t>(8 * height * 4, 255);
    glyph_set set;
    test_glyphs() {
        for (int c = 32; c < 127; ++c) {
            pixel_view& g = set.glyph[c];
            g.data = pixels.data();
            g.width = width(c);
            g.height = height;
            g.stride = 8 * 4;
        }
    }
    static int text_width(const char* text) {
        int w = 0;
        for (const char* p = text; *p; ++p)
            w += width(static_cast<unsigned char>(*p));
        return w;
    }
};
