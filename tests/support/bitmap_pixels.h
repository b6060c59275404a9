#pragma once
// Reading a software bitmap's pixels back in the GUI tests.
#include "graphics/bitmap.h"

#include <ostream>

struct rgb {
    int r, g, b;
    bool operator==(const rgb& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const rgb& o) const { return !(*this == o); }
};
std::ostream& operator<<(std::ostream& os, const rgb& v);

// The pixel at (x, y), or (-1,-1,-1) where the bitmap has none.
rgb pixel(const xirr_bitmap& b, int x, int y);
