#pragma once
// The main window's background: five styles drawn on a 5-pixel grid with the
// background theme's three colours, and the rule for when to rebuild it.
#include "graphics/color.h"
#include "graphics/raster.h"

class xirr_random;

// Style numbers as the setting stores them.
enum background_style {
    bg_none = 0,
    bg_solid = 1,
    bg_maze1 = 2,
    bg_maze2 = 3,
    bg_bubbles = 4,
    bg_maze3 = 5
};

// Draws the whole view in a style. The generator is restored to its saved
// state and a seed mixed in per row, so a pattern is the same every time.
void draw_background(const pixel_view& view, int style, const xirr_color colours[3],
                     xirr_random& generator);
// Draws the part of a pattern of extent_width x extent_height that lies under
// `view`, whose top-left pixel is (x, y) of the pattern: the same pixels the
// whole pattern has there, without keeping a raster of the whole.
void draw_background_part(const pixel_view& view, int x, int y, int extent_width, int extent_height,
                          int style, const xirr_color colours[3], xirr_random& generator);

// The size of a rebuilt bitmap along one axis: the larger of the client and
// the previous size, rounded up to the next multiple of 256 above it.
int background_bitmap_extent(int client, int previous);

struct background_state {
    bool built = false;
    int width = 0, height = 0;
    int style = -1;
    int theme = -1;
};

bool background_needs_rebuild(const background_state& state, int client_width, int client_height,
                              int style, int theme, bool forced);
