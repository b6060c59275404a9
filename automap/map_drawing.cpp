/*
 * Maps the decoded grid onto pixels. Rooms sit at odd coordinates, the wall between two rooms at
 * the even coordinate between them, and corners where both coordinates are even. Each cell is cs
 * pixels wide and shifted one pixel in. Each layer walks the grid by that parity and reads
 * automap_cell fields: d[1] holds room flags, d[2] seeds a room's speckles, and d[4] holds a wall
 * code. For a corner, that code packs one diagonal's code in its low six bits and the other's from
 * bit 16. automap_draw_map clears to black and runs the layers in order, each painting over the
 * earlier ones.
 */
#include "automap/map_drawing.h"

#include <cmath>

namespace {

const xirr_color black(0, 0, 0);
const xirr_color white(255, 255, 255);
const xirr_color door_green(0, 128, 0);
const xirr_color door_red(192, 0, 0);
// road_edge borders paved roads; road_centre is the track itself.
const xirr_color road_edge(131, 90, 34);
const xirr_color road_centre(92, 51, 23);

// Pixel centre of a cell along one axis; for cs = 10, cell 3 gives 30 + 1 + 5 = 36.
inline int centre(int cell, int cs) {
    return cell * cs + 1 + cs / 2;
}

void put(const pixel_view& v, int x, int y, const xirr_color& c) {
    raster_set_pixel(v, x, y, c.r, c.g, c.b);
}

// The road wobble: a state 0..6 whose offset 0, 1 or 2 moves the road's
// centre line, stepping sometimes down and sometimes up.
struct wobble {
    // Starts at 3, offset 1, which puts the road on its centre line.
    int s = 3;
    int offset() const { return s < 2 ? 0 : s < 5 ? 1 : 2; }
    void step(automap_classic_rand& rng) {
        // A draw of 0..3 (one in four) moves down, and 12..15 (one in four) moves up. The skips
        // turn 2 down into 0, 5 down into 3, 1 up into 3 and 4 up into 6.
        int r = rng.next() & 15;
        if (r < 4 && s > 0) {
            s -= 1;
            if (s == 4) s = 3;
            if (s == 1) s = 0;
        }
        if (r > 11 && s < 6) {
            s += 1;
            if (s == 2) s = 3;
            if (s == 5) s = 6;
        }
    }
};

bool paved(const automap_grid& grid, int x, int y) {
    return (grid.at(x, y).d[1] & room_paved) != 0;
}

// One straight road across a wall cell; `across` exchanges the axes for a
// north-south road. (h, g) is the wall cell's centre.
void straight_road(const pixel_view& v, automap_classic_rand& rng, int h, int g, int cs,
                   bool is_paved, bool north_south) {
    // Writes one pixel, putting the along and across coordinates into x, y order for the road's
    // direction.
    auto at = [&](int along, int side, const xirr_color& c) {
        if (north_south)
            put(v, side, along, c);
        else
            put(v, along, side, c);
    };
    const int a = north_south ? g : h; // along the road
    const int m = north_south ? h : g; // across it
    wobble w;
    if (is_paved) {
        // An east-west paved road gets one extra centre pixel just before its start; a north-south
        // one does not.
        if (!north_south) at(a - cs - 1, m, road_centre);
        // 2*cs pixels long, each a three-pixel band (edge, centre, edge) around t = m + 1 -
        // offset. Offset 0, 1 or 2 puts the centre one past, on, or one before m.
        for (int p = a - cs; p <= a + cs - 1; ++p) {
            int t = m + 1 - w.offset();
            at(p, t - 1, road_edge);
            at(p, t + 1, road_edge);
            at(p, t, road_centre);
            w.step(rng);
        }
        // The last pixel is pinned to m whatever state the wobble reached, with one more centre
        // pixel beyond it. For example, cs = 10 and a = 36 give the band over 26..45 and the tail
        // at 46 and 47.
        int p = a + cs;
        at(p, m - 1, road_edge);
        at(p, m + 1, road_edge);
        at(p, m, road_centre);
        at(p + 1, m, road_centre);
    } else {
        for (int p = a - cs; p <= a + cs - 1; ++p) {
            // Unpaved tracks are one pixel wide. Their first two and last two pixels stay on m;
            // only the middle follows the wobble.
            int t = (p <= a - cs + 1 || p >= a + cs - 2) ? m : m + 1 - w.offset();
            // A pixel is skipped when bits 4..7 of the draw are all zero, about one in sixteen.
            // The draw is taken whether or not the pixel is set.
            if ((rng.next() & 240) != 0) at(p, t, road_centre);
            w.step(rng);
        }
    }
}

} // namespace

void automap_draw_terrain(const pixel_view& v, const automap_grid& grid, int cs) {
    const int half = cs / 2;
    for (int y = 1; y < automap_grid_size; y += 2)
        for (int x = 1; x < automap_grid_size; x += 2) {
            if (!grid.known(x, y)) continue;
            // Each known room is filled as a 2cs square from centre - cs to centre + cs - 1, so it
            // also covers half of each wall cell beside it. For cs = 10 and x = 1, that is 6..25
            // around centre 16.
            int x0 = x * cs + 1 - half, y0 = y * cs + 1 - half;
            raster_fill_rectangle(v, x0, y0, x0 + 2 * cs - 1, y0 + 2 * cs - 1, grid.base(x, y));
        }
    // Seams between rooms above and below each other.
    for (int y = 2; y <= 20; y += 2)
        for (int x = 1; x < automap_grid_size; x += 2) {
            // Drawn when either room is known, as a three-pixel band graded from the upper room's
            // base to the lower's, stopping two pixels short of each side.
            if (!grid.known(x, y - 1) && !grid.known(x, y + 1)) continue;
            int cx = centre(x, cs), cy = centre(y, cs);
            raster_y_gradient_rectangle(v, cx - cs + 2, cy - 1, cx + cs - 2, cy + 1,
                                        grid.base(x, y - 1), grid.base(x, y + 1));
        }
    // Seams between rooms side by side.
    for (int y = 1; y < automap_grid_size; y += 2)
        for (int x = 2; x <= 20; x += 2) {
            if (!grid.known(x - 1, y) && !grid.known(x + 1, y)) continue;
            int cx = centre(x, cs), cy = centre(y, cs);
            raster_x_gradient_rectangle(v, cx - 1, cy - cs + 2, cx + 1, cy + cs - 2,
                                        grid.base(x - 1, y), grid.base(x + 1, y));
        }
    // Corner blends of the four rooms around each inner corner.
    for (int y = 2; y <= 20; y += 2)
        for (int x = 2; x <= 20; x += 2) {
            // Skipped only when all four surrounding rooms are unknown.
            if (!grid.known(x - 1, y - 1) && !grid.known(x + 1, y - 1) &&
                !grid.known(x - 1, y + 1) && !grid.known(x + 1, y + 1))
                continue;
            const xirr_color tl = grid.base(x - 1, y - 1), tr = grid.base(x + 1, y - 1);
            const xirr_color bl = grid.base(x - 1, y + 1), br = grid.base(x + 1, y + 1);
            const int tlc[3] = {tl.r, tl.g, tl.b}, trc[3] = {tr.r, tr.g, tr.b};
            const int blc[3] = {bl.r, bl.g, bl.b}, brc[3] = {br.r, br.g, br.b};
            int left[3], lstep[3], right[3], rstep[3];
            for (int k = 0; k < 3; ++k) {
                // Quarter steps: the left value starts a quarter of the way from top-left to
                // bottom-left and each row adds a quarter, and the right value does the same, so
                // the rows sit at 1/4, 2/4 and 3/4. For a channel going from 0 to 100, lstep is 25
                // and the rows take 25, 50 and 75. Integer division truncates, so a difference
                // below 4 gives no step.
                lstep[k] = (blc[k] - tlc[k]) / 4;
                left[k] = tlc[k] + lstep[k];
                rstep[k] = (brc[k] - trc[k]) / 4;
                right[k] = trc[k] + rstep[k];
            }
            const int cx = centre(x, cs), cy = centre(y, cs);
            for (int py = cy - 1; py <= cy + 1; ++py) {
                int h[3], value[3];
                for (int k = 0; k < 3; ++k) {
                    // Within a row, the three pixels take the same quarter points between that
                    // row's left and right values.
                    h[k] = (right[k] - left[k]) / 4;
                    value[k] = left[k] + h[k];
                }
                for (int px = cx - 1; px <= cx + 1; ++px) {
                    raster_set_pixel(v, px, py, value[0], value[1], value[2]);
                    for (int k = 0; k < 3; ++k)
                        value[k] += h[k];
                }
                for (int k = 0; k < 3; ++k) {
                    left[k] += lstep[k];
                    right[k] += rstep[k];
                }
            }
        }
    // Speckles in the light and dark shades, seeded by the room's identity.
    const int span = 2 * cs - 3;
    // Speckles per shade: for cs = 10, span is 17 and n is 289 / 32 = 9.
    const int n = span * span / 32;
    automap_classic_rand rng;
    for (int y = 1; y < automap_grid_size; y += 2)
        for (int x = 1; x < automap_grid_size; x += 2) {
            if (!grid.known(x, y)) continue;
            const automap_cell& room = grid.at(x, y);
            const automap_terrain& t = automap_terrain_for(room.d[0]);
            // Reseeding from d[2] for each room makes its pattern independent of the rooms drawn
            // before it.
            rng.seed(static_cast<uint32_t>(room.d[2]));
            // The speckle box starts one pixel inside the room's filled square.
            const int ox = x * cs + 2 - cs / 2, oy = y * cs + 2 - cs / 2;
            for (int shade = 0; shade < 2; ++shade) {
                const xirr_color& c = shade == 0 ? t.light : t.dark;
                for (int i = 0; i < n; ++i) {
                    int r1 = rng.next();
                    int r2 = rng.next();
                    // next() gives 0..32767, so (r * span) >> 15 lands in 0..span-1. Each speckle
                    // takes two draws, and all light speckles come before the dark ones.
                    put(v, ox + ((r1 * span) >> 15), oy + ((r2 * span) >> 15), c);
                }
            }
        }
}

void automap_draw_corners(const pixel_view& v, const automap_grid& grid, int cs) {
    // q, about a quarter of the cell, sets the half-length of a door bar.
    const int half = cs / 2, q = half / 2;
    for (int y = 0; y < automap_grid_size; y += 2)
        for (int x = 0; x < automap_grid_size; x += 2) {
            const int h = centre(x, cs), g = centre(y, cs);
            const int32_t code = grid.at(x, y).d[4];
            // a gates the top-left to bottom-right passage, and b the top-right to bottom-left
            // one.
            const int a = code & 63, b = (code >> 16) & 63;
            const bool tl = grid.known(x - 1, y - 1), tr = grid.known(x + 1, y - 1);
            const bool bl = grid.known(x - 1, y + 1), br = grid.known(x + 1, y + 1);
            const int32_t above = grid.wall(x, y - 1), below = grid.wall(x, y + 1);
            const int32_t left = grid.wall(x - 1, y), right = grid.wall(x + 1, y);
            bool passage = false;
            // The passage opens only when its code is not solid and at least one room on its
            // diagonal is known.
            if (a != wall_solid && (tl || br)) {
                passage = true;
                const xirr_color c1 = grid.base(x - 1, y - 1), c2 = grid.base(x + 1, y + 1);
                // Each half of the passage is a triangle. It is drawn when the room on that side
                // is unknown or both walls beside it are nonzero, and it gets a four-line white
                // edge and a fill of gradient lines between the two diagonal rooms' colours.
                bool upper = !tr || (above != 0 && right != 0);
                bool lower = !bl || (below != 0 && left != 0);
                if (upper) {
                    raster_draw_line(v, h, g - half, h + half, g, white);
                    raster_draw_line(v, h + 1, g - half, h + half, g - 1, white);
                    raster_draw_line(v, h + 2, g - half, h + half, g - 2, white);
                    raster_draw_line(v, h + 2, g - half - 1, h + half + 1, g - 2, white);
                    for (int i = 0; i < half; ++i)
                        raster_draw_gradient_line(v, h - 1, g - half + i, h + half - i, g + 1, c1,
                                                  c2);
                }
                if (lower) {
                    raster_draw_line(v, h - half, g, h, g + half, white);
                    raster_draw_line(v, h - half, g + 1, h - 1, g + half, white);
                    raster_draw_line(v, h - half, g + 2, h - 2, g + half, white);
                    raster_draw_line(v, h - half - 1, g + 2, h - 2, g + half + 1, white);
                    for (int i = 0; i < half; ++i)
                        raster_draw_gradient_line(v, h - half + i, g - 1, h + 1, g + half - i, c1,
                                                  c2);
                }
                // A door bar crosses the passage only when both halves were drawn.
                if (upper && lower && (a == wall_door_green || a == wall_door_red)) {
                    const xirr_color& c = a == wall_door_green ? door_green : door_red;
                    raster_draw_line(v, h + q - 1, g - q + 1, h - q + 1, g + q - 1, c);
                    raster_draw_line(v, h + q, g - q + 1, h - q + 1, g + q, c);
                }
            }
            if (b != wall_solid && (tr || bl)) {
                passage = true;
                const xirr_color c1 = grid.base(x + 1, y - 1), c2 = grid.base(x - 1, y + 1);
                bool upper = !tl || (above != 0 && left != 0);
                bool lower = !br || (below != 0 && right != 0);
                if (upper) {
                    raster_draw_line(v, h - half, g, h, g - half, white);
                    raster_draw_line(v, h - half, g - 1, h - 1, g - half, white);
                    raster_draw_line(v, h - half, g - 2, h - 2, g - half, white);
                    raster_draw_line(v, h - half - 1, g - 2, h - 2, g - half - 1, white);
                    for (int i = 0; i < half; ++i)
                        raster_draw_gradient_line(v, h - half + i, g + 1, h + 1, g - half + i, c2,
                                                  c1);
                }
                if (lower) {
                    raster_draw_line(v, h, g + half, h + half, g, white);
                    raster_draw_line(v, h + 1, g + half, h + half, g + 1, white);
                    raster_draw_line(v, h + 2, g + half, h + half, g + 2, white);
                    raster_draw_line(v, h + 2, g + half + 1, h + half + 1, g + 2, white);
                    for (int i = 0; i < half; ++i)
                        raster_draw_gradient_line(v, h - 1, g + half - i, h + half - i, g - 1, c2,
                                                  c1);
                }
                if (upper && lower && (b == wall_door_green || b == wall_door_red)) {
                    const xirr_color& c = b == wall_door_green ? door_green : door_red;
                    raster_draw_line(v, h - q + 1, g - q + 1, h + q - 1, g + q - 1, c);
                    raster_draw_line(v, h - q + 1, g - q, h + q, g + q - 1, c);
                }
            }
            // A corner with a passage gets no joints.
            if (passage) continue;
            // Joints close the gaps where wall segments meet at a corner.
            if (y > 0 && above != 0) {
                // Each joint is three white lines reaching half a cell from the corner, the middle
                // one a pixel longer at both ends.
                raster_draw_line(v, h - 1, g - half, h - 1, g, white);
                raster_draw_line(v, h, g - half - 1, h, g + 1, white);
                raster_draw_line(v, h + 1, g - half, h + 1, g, white);
            }
            // This test and the ones like it keep joints from reaching past the grid's outer rows
            // and columns.
            if (y < 22 && below != 0) {
                raster_draw_line(v, h - 1, g, h - 1, g + half, white);
                raster_draw_line(v, h, g - 1, h, g + half + 1, white);
                raster_draw_line(v, h + 1, g, h + 1, g + half, white);
            }
            if (x > 0 && left != 0) {
                raster_draw_line(v, h - half, g - 1, h, g - 1, white);
                raster_draw_line(v, h - half - 1, g, h + 1, g, white);
                raster_draw_line(v, h - half, g + 1, h, g + 1, white);
            }
            if (x < 22 && right != 0) {
                raster_draw_line(v, h, g - 1, h + half, g - 1, white);
                raster_draw_line(v, h - 1, g, h + half + 1, g, white);
                raster_draw_line(v, h, g + 1, h + half, g + 1, white);
            }
        }
}

void automap_draw_roads(const pixel_view& v, const automap_grid& grid, int cs) {
    automap_classic_rand rng;
    // Room identities seed each road, so a road looks the same on every redraw.
    auto id = [&](int x, int y) { return static_cast<uint32_t>(grid.identity(x, y)); };
    // East-west roads across the vertical wall cells.
    for (int y = 1; y < automap_grid_size; y += 2)
        for (int x = 2; x <= 20; x += 2) {
            if (grid.wall(x, y) == wall_solid) continue;
            if (!grid.road_room(x - 1, y) || !grid.road_room(x + 1, y)) continue;
            // Plain XOR here; north-south and diagonal roads shift the first identity left by one
            // before mixing.
            rng.seed(id(x - 1, y) ^ id(x + 1, y));
            straight_road(v, rng, centre(x, cs), centre(y, cs), cs,
                          paved(grid, x - 1, y) && paved(grid, x + 1, y), false);
        }
    // North-south roads across the horizontal wall cells.
    for (int y = 2; y <= 20; y += 2)
        for (int x = 1; x < automap_grid_size; x += 2) {
            if (grid.wall(x, y) == wall_solid) continue;
            if (!grid.road_room(x, y - 1) || !grid.road_room(x, y + 1)) continue;
            rng.seed((id(x, y - 1) << 1) ^ id(x, y + 1));
            straight_road(v, rng, centre(x, cs), centre(y, cs), cs,
                          paved(grid, x, y - 1) && paved(grid, x, y + 1), true);
        }
    // Diagonal roads. The backslash code gates the road between the
    // upper-right and lower-left rooms, the slash code the other diagonal.
    for (int y = 2; y <= 20; y += 2)
        for (int x = 2; x <= 20; x += 2) {
            const int32_t code = grid.at(x, y).d[4];
            const int h = centre(x, cs), g = centre(y, cs);
            // The upper-right to lower-left road runs only when the low code is not solid and both
            // end rooms are road rooms.
            if ((code & 63) != wall_solid && grid.road_room(x + 1, y - 1) &&
                grid.road_room(x - 1, y + 1)) {
                rng.seed((id(x + 1, y - 1) << 1) ^ id(x - 1, y + 1));
                if (paved(grid, x + 1, y - 1) && paved(grid, x - 1, y + 1)) {
                    // Paved diagonals get two edge lines, one pixel to each side of the track.
                    raster_draw_line(v, h - cs - 1, g + cs, h + cs, g - cs - 1, road_edge);
                    raster_draw_line(v, h - cs, g + cs + 1, h + cs + 1, g - cs, road_edge);
                }
                // The track walks 2*cs steps up and to the right from (h - cs, g + cs). It plots
                // each point plus one neighbour, to the right or above, picked by a draw's low
                // bit, then ends on (h + cs, g - cs).
                int p = h - cs, r = g + cs;
                for (int i = 0; i < 2 * cs; ++i) {
                    if ((rng.next() & 1) == 0)
                        put(v, p + 1, r, road_centre);
                    else
                        put(v, p, r - 1, road_centre);
                    put(v, p, r, road_centre);
                    p += 1;
                    r -= 1;
                }
                put(v, p, r, road_centre);
            }
            if (((code >> 16) & 63) != wall_solid && grid.road_room(x - 1, y - 1) &&
                grid.road_room(x + 1, y + 1)) {
                rng.seed((id(x + 1, y - 1) << 1) ^ id(x - 1, y + 1));
                if (paved(grid, x - 1, y - 1) && paved(grid, x + 1, y + 1)) {
                    raster_draw_line(v, h + cs + 1, g + cs, h - cs, g - cs - 1, road_edge);
                    raster_draw_line(v, h + cs, g + cs + 1, h - cs - 1, g - cs, road_edge);
                }
                // The other diagonal walks up and to the left from (h + cs, g + cs), with its
                // extra pixel to the left or above.
                int p = h + cs, r = g + cs;
                for (int i = 0; i < 2 * cs; ++i) {
                    if ((rng.next() & 1) == 0)
                        put(v, p - 1, r, road_centre);
                    else
                        put(v, p, r - 1, road_centre);
                    put(v, p, r, road_centre);
                    p -= 1;
                    r -= 1;
                }
                put(v, p, r, road_centre);
            }
        }
}

void automap_draw_markers(const pixel_view& v, const automap_grid& grid, int cs) {
    // For cs = 10, R = 8 and k = 4: the star's points lie 8 pixels from the centre, and the arrow
    // arms reach 3 pixels to each side.
    const int R = cs - 2;
    const int k = cs / 3 + 1;
    for (int y = 1; y < automap_grid_size; y += 2)
        for (int x = 1; x < automap_grid_size; x += 2) {
            if (!grid.known(x, y)) continue;
            const int32_t flags = grid.at(x, y).d[1];
            const int cx = centre(x, cs), cy = centre(y, cs);
            if (flags & room_star) {
                int px = cx, py = cy - R;
                double angle = 0.0;
                for (int i = 0; i < 8; ++i) {
                    // Each step turns 3/8 of a circle, so the eight segments visit all eight
                    // points as a star, and the last one lands back on the top point.
                    angle += 3 * 6.28318530718 / 8;
                    int nx = cx - static_cast<int>(R * std::sin(angle));
                    int ny = cy - static_cast<int>(R * std::cos(angle));
                    raster_draw_line(v, px, py, nx, ny, black);
                    px = nx;
                    py = ny;
                }
                // A starred room shows no exit arrows.
                continue;
            }
            if (flags & room_exit_up) {
                const int t = cy - R;
                // A chevron with its tip R above the centre, drawn twice a pixel apart for
                // thickness.
                raster_draw_line(v, cx, t, cx - k + 1, t + k - 1, black);
                raster_draw_line(v, cx, t, cx + k - 1, t + k - 1, black);
                raster_draw_line(v, cx, t + 1, cx - k + 1, t + k, black);
                raster_draw_line(v, cx, t + 1, cx + k - 1, t + k, black);
            }
            if (flags & room_exit_down) {
                const int b = cy + R;
                // The same chevron upside down, with its tip R below the centre.
                raster_draw_line(v, cx, b, cx - k + 1, b - k + 1, black);
                raster_draw_line(v, cx, b, cx + k - 1, b - k + 1, black);
                raster_draw_line(v, cx, b - 1, cx - k + 1, b - k, black);
                raster_draw_line(v, cx, b - 1, cx + k - 1, b - k, black);
            }
        }
}

void automap_draw_walls(const pixel_view& v, const automap_grid& grid, int cs) {
    for (int y = 0; y < automap_grid_size; y += 2)
        for (int x = 1; x < automap_grid_size; x += 2) {
            // Horizontal walls, at even y and odd x. Only door and solid codes draw; any other
            // code leaves the cell open.
            const int32_t code = grid.at(x, y).d[4];
            const int px = x * cs + 1, cy = centre(y, cs);
            // A door is a one-pixel line in its colour across the cell's width.
            if (code == wall_door_green || code == wall_door_red) {
                raster_draw_line(v, px, cy, px + cs - 1, cy,
                                 code == wall_door_green ? door_green : door_red);
            } else if (code == wall_solid) {
                // A solid wall is three white lines, the middle one a pixel longer at each end.
                raster_draw_line(v, px, cy - 1, px + cs - 1, cy - 1, white);
                raster_draw_line(v, px - 1, cy, px + cs, cy, white);
                raster_draw_line(v, px, cy + 1, px + cs - 1, cy + 1, white);
            }
        }
    // The same for vertical walls, at even x and odd y.
    for (int y = 1; y < automap_grid_size; y += 2)
        for (int x = 0; x < automap_grid_size; x += 2) {
            const int32_t code = grid.at(x, y).d[4];
            const int py = y * cs + 1, cx = centre(x, cs);
            if (code == wall_door_green || code == wall_door_red) {
                raster_draw_line(v, cx, py, cx, py + cs - 1,
                                 code == wall_door_green ? door_green : door_red);
            } else if (code == wall_solid) {
                raster_draw_line(v, cx - 1, py, cx - 1, py + cs - 1, white);
                raster_draw_line(v, cx, py - 1, cx, py + cs, white);
                raster_draw_line(v, cx + 1, py, cx + 1, py + cs - 1, white);
            }
        }
}

void automap_draw_map(const pixel_view& v, const automap_grid& grid, int cs, bool logged_in) {
    raster_clear(v, black);
    // When not logged in, the map stays all black.
    if (!logged_in) return;
    // Order matters: each layer paints over the ones before it, so walls and doors end up on top.
    automap_draw_terrain(v, grid, cs);
    automap_draw_corners(v, grid, cs);
    automap_draw_roads(v, grid, cs);
    automap_draw_markers(v, grid, cs);
    automap_draw_walls(v, grid, cs);
}
