#pragma once
// The drawing primitives of the software bitmap, over a raw pixel view, so
// they run (and are tested) without a display. xirr_bitmap hands its toolkit
// pixel data to these; glyph fonts hand their coverage buffers.
#include "graphics/color.h"

#include <cstddef>
#include <cstdint>

// A raster in memory: rows of `pixel_size`-byte pixels, `stride` bytes apart.
// Channel offsets come from the toolkit's pixel format (R,G,B,A on GTK,
// B,G,R,A on Windows), never from fixed positions.
struct pixel_view {
    uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
    int pixel_size = 4;
    int red = 0;
    int green = 1;
    int blue = 2;
    int alpha = 3;

    bool valid() const { return data != nullptr && width > 0 && height > 0; }
    uint8_t* row(int y) const { return data + static_cast<ptrdiff_t>(y) * stride; }
    uint8_t* at(int x, int y) const { return row(y) + static_cast<ptrdiff_t>(x) * pixel_size; }
};

struct xirr_point {
    int32_t x;
    int32_t y;
};

// The largest point count DrawPolygon refuses; 999 is the largest accepted.
constexpr int polygon_max_points = 1000;

void raster_set_pixel(const pixel_view& v, int x, int y, int r, int g, int b);
void raster_draw_line(const pixel_view& v, int x1, int y1, int x2, int y2, const xirr_color& c);
void raster_draw_gradient_line(const pixel_view& v, int x1, int y1, int x2, int y2,
                               const xirr_color& c1, const xirr_color& c2);
void raster_fill_rectangle(const pixel_view& v, int x1, int y1, int x2, int y2,
                           const xirr_color& c);
void raster_x_gradient_rectangle(const pixel_view& v, int x1, int y1, int x2, int y2,
                                 const xirr_color& c1, const xirr_color& c2);
void raster_y_gradient_rectangle(const pixel_view& v, int x1, int y1, int x2, int y2,
                                 const xirr_color& c1, const xirr_color& c2);
void raster_fill_circle(const pixel_view& v, int cx, int cy, int radius, const xirr_color& c);
void raster_draw_polygon(const pixel_view& v, int count, const xirr_point* points, int offset_x,
                         int offset_y, const xirr_color& outline, const xirr_color& fill);
void raster_clear(const pixel_view& v, const xirr_color& c);
void raster_clear_alpha(const pixel_view& v);

// Blits: the source's top left at (x, y), clipped on every edge.
void raster_blit(const pixel_view& dest, const pixel_view& src, int x, int y);
void raster_blit_nuke_alpha(const pixel_view& dest, const pixel_view& src, int x, int y);
// Glyphs: the source's green channel is the coverage (0 background, 255 full).
void raster_draw_glyph(const pixel_view& dest, const pixel_view& glyph, int x, int y,
                       const xirr_color& fg, const xirr_color& bg);
void raster_draw_glyph_transparent(const pixel_view& dest, const pixel_view& glyph, int x, int y,
                                   const xirr_color& fg);

// The glyphs of a font, indexed by character code 0..127; a view that is not
// valid means "no glyph".
struct glyph_set {
    pixel_view glyph[128];

    const pixel_view* find(unsigned char code) const {
        const pixel_view& g = glyph[code & 0x7F];
        return g.valid() ? &g : nullptr;
    }
};

// Width is the sum of the glyph widths, height that of the last glyph met;
// `length` < 0 measures up to the NUL.
void glyph_text_extent(const glyph_set& glyphs, const char* text, int length, int* width,
                       int* height);
void raster_draw_text(const pixel_view& dest, const glyph_set& glyphs, const char* text, int x,
                      int y, const xirr_color& fg, const xirr_color& bg);
void raster_draw_text_transparent(const pixel_view& dest, const glyph_set& glyphs, const char* text,
                                  int x, int y, const xirr_color& fg);

// The largest count of leading characters (1..254) whose width is at most
// max_width; the whole text when it fits; never below 1 for a non-empty text.
int glyph_fit_count(const glyph_set& glyphs, const char* text, int max_width);
