#include "window/background.h"

#include "foundation/random.h"

namespace {

const xirr_color black(0, 0, 0);

void reseed(xirr_random& generator, int seed) {
    generator.restore();
    generator.mix(seed);
}

void maze(const pixel_view& v, bool two_colours, const xirr_color c[3], xirr_random& generator) {
    for (int y = 0; y < v.height; y += 5) {
        reseed(generator, y);
        for (int x = 0; x < v.width; x += 5) {
            uint32_t r = generator.draw();
            const xirr_color& colour = (!two_colours || (r & 0x1C)) ? c[1] : c[0];
            switch (r & 3) {
            case 0:
                raster_draw_line(v, x, y, x + 5, y, colour);
                break;
            case 1:
                raster_draw_line(v, x, y, x, y + 5, colour);
                break;
            case 2:
                raster_draw_line(v, x, y, x - 5, y, colour);
                break;
            default:
                raster_draw_line(v, x, y, x, y - 5, colour);
                break;
            }
        }
    }
}

void diagonals(const pixel_view& v, const xirr_color c[3], xirr_random& generator) {
    for (int y = 0; y < v.height; y += 5) {
        reseed(generator, y);
        for (int x = 0; x < v.width; x += 5) {
            uint32_t r = generator.draw();
            const xirr_color& colour = (r & 2) ? c[1] : c[0];
            if (r & 1)
                raster_draw_line(v, x, y, x + 5, y + 5, colour);
            else
                raster_draw_line(v, x + 5, y, x, y + 5, colour);
        }
    }
}

void bubbles(const pixel_view& v, const xirr_color c[3], xirr_random& generator) {
    const xirr_color* pass_colour[4] = {&c[2], &c[2], &c[1], &c[0]};
    for (int i = 0; i < 4; ++i) {
        for (int y = 0; y < v.height; y += 16) {
            reseed(generator, (y + 137) * (i + 1234567));
            for (int x = -16; x < v.width; x += 16) {
                int a = generator.draw() & 15;
                int b = generator.draw() & 15;
                int radius = (generator.draw() >> 2) & 3;
                raster_fill_circle(v, x + a, y + b, radius + 2, *pass_colour[i]);
                raster_fill_circle(v, x + a, y + b, radius + 1, black);
            }
        }
    }
}

} // namespace

void draw_background(const pixel_view& view, int style, const xirr_color colours[3],
                     xirr_random& generator) {
    if (!view.valid()) return;
    raster_clear(view, style == bg_solid ? colours[2] : black);
    switch (style) {
    case bg_maze1:
        maze(view, false, colours, generator);
        break;
    case bg_maze2:
        maze(view, true, colours, generator);
        break;
    case bg_maze3:
        diagonals(view, colours, generator);
        break;
    case bg_bubbles:
        bubbles(view, colours, generator);
        break;
    default:
        break;
    }
}

int background_bitmap_extent(int client, int previous) {
    int larger = client > previous ? client : previous;
    if (larger < 0) larger = 0;
    return (larger / 256 + 1) * 256;
}

bool background_needs_rebuild(const background_state& state, int client_width, int client_height,
                              int style, int theme, bool forced) {
    return forced || !state.built || state.width < client_width || state.height < client_height ||
           state.style != style || state.theme != theme;
}
