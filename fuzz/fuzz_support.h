#pragma once
// Pieces shared by the fuzz targets (header-only: each target is one source file).
#include "graphics/raster.h"

#include <cstdint>
#include <vector>

// Synthetic glyphs of uneven widths for code paths that measure or paint text:
// every printable code shares one coverage buffer, (3 + code % 5) x 12 pixels.
struct fuzz_glyphs {
    std::vector<uint8_t> pixels = std::vector<uint8_t>(8 * 12 * 4, 200);
    glyph_set set;
    fuzz_glyphs() {
        for (int c = 32; c < 127; ++c) {
            pixel_view& g = set.glyph[c];
            g.data = pixels.data();
            g.width = 3 + c % 5;
            g.height = 12;
            g.stride = 8 * 4;
        }
    }
};
