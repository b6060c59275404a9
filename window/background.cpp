/*
 * Draws the window background into a pixel view. It first clears the view to the solid colour or
 * to black, then draws one of three grid patterns or bubble rings through `part`, which shifts
 * pattern coordinates into the view and skips lines wholly outside it. Before each row of cells is
 * drawn, the generator is restored and a row seed is mixed in. Every cell of that row takes its
 * draws even when it is clipped, so any part shows the same pixels as the whole. The last two
 * functions decide when the background bitmap is rebuilt and how large it is.
 */
#include "window/background.h"

#include "foundation/random.h"

#include <algorithm>

namespace {

// Clears every style except bg_solid, and hollows out each bubble.
const xirr_color black(0, 0, 0);

// Restoring before mixing makes a row's draws depend only on the saved state and the seed, not on
// which rows came before. Without the restore, drawing only a part would shift the pattern.
void reseed(xirr_random& generator, int seed) {
    generator.restore();
    generator.mix(seed);
}

// A view onto a part of the pattern: drawing takes pattern coordinates, and
// what lies outside the part is skipped (the raster clips per pixel, so the
// pixels inside are those of the whole).
struct part {
    // Held by reference, so a part must not outlive the view it was made from.
    const pixel_view& v;
    int x0, y0;        // the view's top-left pixel in the pattern
    int width, height; // the pattern's extent

    // Whether anything within `reach` pixels of a row of cells at y shows.
    bool row_shows(int y, int reach) const { return y + reach >= y0 && y - reach < y0 + v.height; }
    // Drops a line only when its bounding box misses the view on an axis. A line that crosses the
    // view's edge is shifted and handed on whole.
    void line(int x1, int y1, int x2, int y2, const xirr_color& c) const {
        if (std::max(x1, x2) < x0 || std::min(x1, x2) >= x0 + v.width) return;
        if (std::max(y1, y2) < y0 || std::min(y1, y2) >= y0 + v.height) return;
        raster_draw_line(v, x1 - x0, y1 - y0, x2 - x0, y2 - y0, c);
    }
    // No bounding test here: every circle goes to the raster, shifted into view coordinates.
    void circle(int x, int y, int radius, const xirr_color& c) const {
        raster_fill_circle(v, x - x0, y - y0, radius, c);
    }
};

// Takes one step from each 5-pixel grid point, chosen by the draw's low two bits: 0 right, 1 down,
// 2 left, 3 up. With two_colours, a cell uses c[0] only when bits 2 to 4 of its draw are all
// clear, and c[1] otherwise. c[2] is not used.
void maze(const part& p, bool two_colours, const xirr_color c[3], xirr_random& generator) {
    for (int y = 0; y < p.height; y += 5) {
        // The reach is 5 because a step may run 5 pixels up or down from its row.
        if (!p.row_shows(y, 5)) continue;
        reseed(generator, y);
        // Every cell takes a draw whether visible or not, so cell n of a row always gets the row's
        // n-th draw.
        for (int x = 0; x < p.width; x += 5) {
            uint32_t r = generator.draw();
            const xirr_color& colour = (!two_colours || (r & 0x1C)) ? c[1] : c[0];
            switch (r & 3) {
            case 0:
                p.line(x, y, x + 5, y, colour);
                break;
            case 1:
                p.line(x, y, x, y + 5, colour);
                break;
            case 2:
                p.line(x, y, x - 5, y, colour);
                break;
            default:
                p.line(x, y, x, y - 5, colour);
                break;
            }
        }
    }
}

// Bit 1 of each cell's draw picks the colour (c[1] when set). Bit 0 picks the slash: when set it
// runs top-left to bottom-right, when clear top-right to bottom-left.
void diagonals(const part& p, const xirr_color c[3], xirr_random& generator) {
    for (int y = 0; y < p.height; y += 5) {
        if (!p.row_shows(y, 5)) continue;
        reseed(generator, y);
        for (int x = 0; x < p.width; x += 5) {
            uint32_t r = generator.draw();
            const xirr_color& colour = (r & 2) ? c[1] : c[0];
            if (r & 1)
                p.line(x, y, x + 5, y + 5, colour);
            else
                p.line(x + 5, y, x, y + 5, colour);
        }
    }
}

void bubbles(const part& p, const xirr_color c[3], xirr_random& generator) {
    // Makes four passes over 16-pixel cells: two in c[2], then c[1], then c[0]. Later passes paint
    // over earlier ones.
    const xirr_color* pass_colour[4] = {&c[2], &c[2], &c[1], &c[0]};
    for (int i = 0; i < 4; ++i) {
        for (int y = 0; y < p.height; y += 16) {
            // Centres lie up to 15 below the row, radii up to 5.
            if (!p.row_shows(y + 8, 13)) continue;
            // The seed mixes the row with the pass, so each pass scatters its bubbles differently.
            reseed(generator, (y + 137) * (i + 1234567));
            // Starting one cell left of 0 lets bubbles centred up to 15 pixels right of -16 reach
            // into the first columns.
            for (int x = -16; x < p.width; x += 16) {
                int a = generator.draw() & 15;
                int b = generator.draw() & 15;
                // The radius is 0 to 3, taken from bits 2 and 3. A filled circle of radius+2 with
                // a black one of radius+1 on top leaves a thin ring.
                int radius = (generator.draw() >> 2) & 3;
                p.circle(x + a, y + b, radius + 2, *pass_colour[i]);
                p.circle(x + a, y + b, radius + 1, black);
            }
        }
    }
}

} // namespace

// The whole view is the whole pattern: offset 0,0 and an extent equal to the view's size.
void draw_background(const pixel_view& view, int style, const xirr_color colours[3],
                     xirr_random& generator) {
    draw_background_part(view, 0, 0, view.width, view.height, style, colours, generator);
}

void draw_background_part(const pixel_view& view, int x, int y, int extent_width, int extent_height,
                          int style, const xirr_color colours[3], xirr_random& generator) {
    // An invalid view is left untouched, not even cleared.
    if (!view.valid()) return;
    // Only bg_solid clears to the third colour. bg_none, bg_solid and any unknown style draw
    // nothing after the clear.
    raster_clear(view, style == bg_solid ? colours[2] : black);
    const part p{view, x, y, extent_width, extent_height};
    switch (style) {
    case bg_maze1:
        maze(p, false, colours, generator);
        break;
    case bg_maze2:
        maze(p, true, colours, generator);
        break;
    case bg_maze3:
        diagonals(p, colours, generator);
        break;
    case bg_bubbles:
        bubbles(p, colours, generator);
        break;
    default:
        break;
    }
}

// For example, client 600 with previous 512 gives 768. An exact 512 with previous 0 also gives
// 768, and negative sizes give 256.
int background_bitmap_extent(int client, int previous) {
    int larger = client > previous ? client : previous;
    if (larger < 0) larger = 0;
    return (larger / 256 + 1) * 256;
}

// A shrinking client never forces a rebuild, because the bitmap only has to cover it. A fresh
// state (built false, style and theme -1) always rebuilds.
bool background_needs_rebuild(const background_state& state, int client_width, int client_height,
                              int style, int theme, bool forced) {
    return forced || !state.built || state.width < client_width || state.height < client_height ||
           state.style != style || state.theme != theme;
}
