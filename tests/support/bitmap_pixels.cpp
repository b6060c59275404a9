/*
 * Prints rgb triples in test messages and reads single bitmap pixels, defaulting to (-1,-1,-1).
 */
#include "tests/support/bitmap_pixels.h"

std::ostream& operator<<(std::ostream& os, const rgb& v) {
    return os << "(" << v.r << "," << v.g << "," << v.b << ")";
}

rgb pixel(const xirr_bitmap& b, int x, int y) {
    rgb v = {-1, -1, -1};
    b.GetPixel(x, y, &v.r, &v.g, &v.b);
    return v;
}
