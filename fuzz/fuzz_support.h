#pragma once
// Pieces shared by the fuzz targets (header-only: each target is one source file).
#include "graphics/raster.h"

#include <cstddef>
#include <cstdint>
#include <string>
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

// Fuzz input read as pieces: a selector byte, then a payload up to the next
// 0xFF (or the end), so one input exercises several calls in a row.
struct fuzz_pieces {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool next(uint8_t* selector, std::string* payload) {
        if (at >= size) return false;
        *selector = data[at++];
        size_t end = at;
        while (end < size && data[end] != 0xFF)
            ++end;
        payload->assign(reinterpret_cast<const char*>(data + at), end - at);
        at = end + 1;
        return true;
    }
};
