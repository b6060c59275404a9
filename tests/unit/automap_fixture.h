#pragma once
// Shared pieces of the automap tests: a payload builder that writes the five
// sections from a grid of intended values, and pixel reads of a raster.
#include "automap/map_grid.h"
#include "graphics/raster.h"

#include <ostream>
#include <string>
#include <vector>

namespace automap_test {

// Builds a payload whose sections encode the given grid: walls (d4 of wall
// cells), diagonal codes (d4 of corners) and rooms (d0..d3). Values are
// written as character = value + 64.
inline std::string build_payload(const automap_grid& g, char direction, char pulse = 0) {
    std::string p(1, direction);
    auto ch = [](int v) { return static_cast<char>(v + 64); };
    for (int y = 0; y <= 22; y += 2) {
        for (int x = 1; x <= 21; x += 2)
            p += ch(g.at(x, y).d[4]);
        p += '\n';
    }
    for (int y = 1; y <= 21; y += 2) {
        for (int x = 0; x <= 22; x += 2)
            p += ch(g.at(x, y).d[4]);
        p += '\n';
    }
    for (int y = 0; y <= 22; y += 2) {
        for (int x = 0; x <= 22; x += 2)
            p += ch(g.at(x, y).d[4] & 63);
        p += '\n';
    }
    for (int y = 0; y <= 22; y += 2) {
        for (int x = 0; x <= 22; x += 2)
            p += ch((g.at(x, y).d[4] >> 16) & 63);
        p += '\n';
    }
    for (int y = 1; y <= 21; y += 2) {
        for (int x = 1; x <= 21; x += 2)
            for (int k = 0; k < 4; ++k)
                p += ch(g.at(x, y).d[k]);
        p += '\n';
    }
    if (pulse) p += pulse;
    return p;
}

// A room with terrain, flags and identity.
inline void set_room(automap_grid& g, int x, int y, int terrain, int flags, int identity) {
    automap_cell& c = g.at(x, y);
    c.d[0] = terrain;
    c.d[1] = flags;
    c.d[2] = identity;
}

// Every room known, roads, diagonals and doors: the heavy case.
inline automap_grid dense_grid() {
    automap_grid g;
    g.clear();
    for (int y = 1; y <= 21; y += 2)
        for (int x = 1; x <= 21; x += 2) {
            int flags = (x + y) % 4 == 0 ? room_paved : (x * y) % 3 == 0 ? room_trail : 0;
            if (x == 5) flags |= room_star;
            if (y == 7) flags |= room_exit_up;
            if (y == 9) flags |= room_exit_down;
            set_room(g, x, y, (x * 7 + y * 3) % 35, flags, (x * 7 + y * 3) % 60 + 1);
        }
    for (int y = 0; y <= 22; ++y)
        for (int x = 0; x <= 22; ++x) {
            if ((x + y) % 2 == 1) g.at(x, y).d[4] = (x * 3 + y) % 5; // walls 0..4
            if (x % 2 == 0 && y % 2 == 0) g.at(x, y).d[4] = ((x + y) % 5) | (((x * y) % 5) << 16);
        }
    return g;
}

struct rgb {
    int r, g, b;
    bool operator==(const rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};
inline std::ostream& operator<<(std::ostream& os, const rgb& v) {
    return os << "(" << v.r << "," << v.g << "," << v.b << ")";
}
inline rgb to_rgb(const xirr_color& c) {
    return {c.r, c.g, c.b};
}

inline rgb pixel(const pixel_view& v, int x, int y) {
    const uint8_t* p = v.at(x, y);
    return {p[v.red], p[v.green], p[v.blue]};
}

// A plain RGBA raster in memory.
struct memory_raster {
    memory_raster(int w, int h) : bytes(static_cast<size_t>(w) * h * 4, 0) {
        view.data = bytes.data();
        view.width = w;
        view.height = h;
        view.stride = w * 4;
        raster_clear(view, xirr_color(0, 0, 0));
    }
    std::vector<uint8_t> bytes;
    pixel_view view;
};

inline bool all_black(const pixel_view& v) {
    for (int y = 0; y < v.height; ++y)
        for (int x = 0; x < v.width; ++x)
            if (!(pixel(v, x, y) == rgb{0, 0, 0})) return false;
    return true;
}

inline int count_colour(const pixel_view& v, const rgb& c) {
    int n = 0;
    for (int y = 0; y < v.height; ++y)
        for (int x = 0; x < v.width; ++x)
            if (pixel(v, x, y) == c) ++n;
    return n;
}

} // namespace automap_test
