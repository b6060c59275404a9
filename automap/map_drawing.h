#pragma once
// Paints a decoded grid into the map raster in five layers: terrain, corner
// passages and joints, roads, room markers, walls and doors. Every random
// sequence is reseeded from room identities, so a payload always gives the
// same picture.
#include "automap/map_grid.h"
#include "graphics/raster.h"

#include <cstdint>

// The C library's classic generator, kept here so the textures do not depend
// on which C library the client runs on.
class automap_classic_rand {
  public:
    void seed(uint32_t s) { state_ = s; }
    int next() {
        state_ = state_ * 214013u + 2531011u;
        return static_cast<int>((state_ >> 16) & 32767u);
    }

  private:
    uint32_t state_ = 1;
};

// Map size in pixels for a cell size (the raster is one larger each way).
inline int automap_map_size(int cs) {
    return 23 * cs;
}

// Clears the raster to black and, when logged in, draws the five layers.
void automap_draw_map(const pixel_view& view, const automap_grid& grid, int cs, bool logged_in);

// The layers one by one (tests look at them apart).
void automap_draw_terrain(const pixel_view& view, const automap_grid& grid, int cs);
void automap_draw_corners(const pixel_view& view, const automap_grid& grid, int cs);
void automap_draw_roads(const pixel_view& view, const automap_grid& grid, int cs);
void automap_draw_markers(const pixel_view& view, const automap_grid& grid, int cs);
void automap_draw_walls(const pixel_view& view, const automap_grid& grid, int cs);
