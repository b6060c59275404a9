/*
 * Software drawing primitives over a raw pixel_view: single pixels, plain and gradient lines,
 * filled and gradient rectangles, filled circles, scan-filled polygons, clears, blits, and glyph
 * and text drawing. Colour writes mostly go through put_rgb at the view's own channel offsets, so
 * one code path serves any channel order. Shapes clip either once, through order_and_clip, or per
 * pixel, through raster_set_pixel; blits and glyphs clip through clip_blit. The text functions
 * look each character up in a glyph_set and place glyphs left to right, advancing x by each
 * glyph's width. No state survives a call.
 */
#include "graphics/raster.h"

#include "foundation/log.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// The casts keep the low eight bits of each value; alpha is never touched here.
inline void put_rgb(const pixel_view& v, uint8_t* p, int r, int g, int b) {
    p[v.red] = static_cast<uint8_t>(r);
    p[v.green] = static_cast<uint8_t>(g);
    p[v.blue] = static_cast<uint8_t>(b);
}

// Both corner pairs are inclusive and are not bounds-checked here, so callers pass coordinates
// already clipped to the view.
void fill_span_rows(const pixel_view& v, int x1, int y1, int x2, int y2, int r, int g, int b) {
    for (int y = y1; y <= y2; ++y) {
        uint8_t* p = v.at(x1, y);
        for (int x = x1; x <= x2; ++x, p += v.pixel_size)
            put_rgb(v, p, r, g, b);
    }
}

// Orders the corners and clips; false when the rectangle misses the raster.
bool order_and_clip(const pixel_view& v, int& x1, int& y1, int& x2, int& y2, int& cx1, int& cy1,
                    int& cx2, int& cy2) {
    // After these swaps (x1, y1) is the top-left corner, so the miss test and the clamps below
    // need only one comparison per side.
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    if (x2 < 0 || y2 < 0 || x1 >= v.width || y1 >= v.height) return false;
    // Clamping only the copies keeps the caller's unclipped corners, which the gradient fills need
    // for their step size.
    cx1 = x1 < 0 ? 0 : x1;
    cy1 = y1 < 0 ? 0 : y1;
    cx2 = x2 >= v.width ? v.width - 1 : x2;
    cy2 = y2 >= v.height ? v.height - 1 : y2;
    return true;
}

// The part of a source placed at (x, y) that lands on the destination.
struct blit_area {
    int src_x, src_y, dest_x, dest_y, width, height;
};

// Works in 64 bits so that x plus a source width near the int limit cannot overflow. Example: a
// 10-wide source at x = -3 gives src_x 3, width 7 and dest_x 0; on a 5-wide destination the width
// then shrinks to 5.
bool clip_blit(const pixel_view& dest, const pixel_view& src, int x, int y, blit_area& a) {
    if (!dest.valid() || !src.valid()) return false;
    long long sx = 0, sy = 0, w = src.width, h = src.height, dx = x, dy = y;
    if (dx < 0) {
        sx = -dx;
        w += dx;
        dx = 0;
    }
    if (dy < 0) {
        sy = -dy;
        h += dy;
        dy = 0;
    }
    if (dx + w > dest.width) w = dest.width - dx;
    if (dy + h > dest.height) h = dest.height - dy;
    if (w <= 0 || h <= 0) return false;
    a = {int(sx), int(sy), int(dx), int(dy), int(w), int(h)};
    return true;
}

// One non-horizontal polygon side, oriented top to bottom. top_y is the first row it covers and is
// moved down as rows are filled. x is its crossing on that row, slope the x change per row, and
// active records that it has already been met once.
struct edge {
    int top_y;
    int bottom_y;
    bool active;
    double x;
    double slope;
};

// Exchange sort by x, swapping only when strictly smaller: the order of equal
// x values decides which edge is met first, so it must not change.
void sort_edges(edge* e, int n) {
    for (int i = 0; i < n - 1; ++i)
        for (int j = i + 1; j < n; ++j)
            if (e[j].x < e[i].x) std::swap(e[i], e[j]);
}

// The next usable edge from *index on; edges met for the first time are
// activated and passed over, so each one is used from the following scan line.
bool next_span_end(edge* e, int n, int& index, int y, int& x) {
    while (index < n) {
        edge& cur = e[index++];
        // A side that starts below the current row is skipped without being activated.
        if (cur.top_y > y) continue;
        if (cur.active) {
            // Truncation toward zero picks the span end column.
            x = static_cast<int>(cur.x);
            return true;
        }
        cur.active = true;
    }
    return false;
}

} // namespace

void raster_set_pixel(const pixel_view& v, int x, int y, int r, int g, int b) {
    // This per-pixel clip is what lets the stepped lines run off the raster.
    if (x < 0 || y < 0 || x >= v.width || y >= v.height) return;
    put_rgb(v, v.at(x, y), r, g, b);
}

void raster_draw_line(const pixel_view& v, int x1, int y1, int x2, int y2, const xirr_color& c) {
    if (x1 == x2 && y1 == y2) {
        raster_set_pixel(v, x1, y1, c.r, c.g, c.b);
        return;
    }
    // Level and upright lines (most of what panels draw) are spans: the same
    // pixels as the stepping below, without a clip test for each.
    if (x1 == x2 || y1 == y2) {
        int cx1, cy1, cx2, cy2;
        if (order_and_clip(v, x1, y1, x2, y2, cx1, cy1, cx2, cy2))
            fill_span_rows(v, cx1, cy1, cx2, cy2, c.r, c.g, c.b);
        return;
    }
    int dx = std::abs(x1 - x2);
    int dy = std::abs(y1 - y2);
    // X-major case: x steps by one each pixel, and y moves once the error drops below zero.
    // Example (0,0)-(4,2): dx 4, dy 2, e starts at 2, and the pixels are (0,0) (1,0) (2,1) (3,1)
    // (4,2). Equal dx and dy take the other branch.
    if (dy < dx) {
        // Swapping both ends makes x run upward, so the loop needs only one direction.
        if (x2 < x1) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        int step = y2 < y1 ? -1 : 1;
        int y = y1;
        int e = dx / 2;
        for (int x = x1; x <= x2; ++x) {
            raster_set_pixel(v, x, y, c.r, c.g, c.b);
            e -= dy;
            if (e < 0) {
                e += dx;
                y += step;
            }
        }
    } else {
        // Y-major mirror of the branch above, with y always running upward.
        if (y2 < y1) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        int step = x2 < x1 ? -1 : 1;
        int x = x1;
        int e = dy / 2;
        for (int y = y1; y <= y2; ++y) {
            raster_set_pixel(v, x, y, c.r, c.g, c.b);
            e -= dx;
            if (e < 0) {
                e += dy;
                x += step;
            }
        }
    }
}

void raster_draw_gradient_line(const pixel_view& v, int x1, int y1, int x2, int y2,
                               const xirr_color& c1, const xirr_color& c2) {
    int dx = std::abs(x2 - x1);
    int dy = std::abs(y2 - y1);
    // n steps give n + 1 pixels with both ends included; identical ends give n = 0 and a single
    // pixel in c1.
    int n = dx > dy ? dx : dy;
    // 8.8 fixed point; 64-bit only so that out-of-range colours cannot overflow.
    long long ar = c1.r * 256LL, ag = c1.g * 256LL, ab = c1.b * 256LL;
    // Dividing by n + 1, not n, makes the last pixel stop one step short of c2. Example: red 0 to
    // 255 over n = 1 gives a step of 65280 / 2 = 32640 and pixel reds 0 and 127.
    long long sr = (c2.r * 256LL - ar) / (n + 1);
    long long sg = (c2.g * 256LL - ag) / (n + 1);
    long long sb = (c2.b * 256LL - ab) / (n + 1);
    if (dy < dx) {
        int minor = y1 < y2 ? 1 : -1;
        int major = x1 < x2 ? 1 : -1;
        // The ends are not reordered, so c1 always lands on (x1, y1), and major may be negative.
        int e = -(dx / 2);
        int y = y1;
        for (int x = x1;; x += major) {
            raster_set_pixel(v, x, y, int(ar >> 8), int(ag >> 8), int(ab >> 8));
            // The end test comes after the plot and before the step, so the end pixel is drawn in
            // both directions.
            if (x == x2) break;
            ar += sr;
            ag += sg;
            ab += sb;
            e += dy;
            if (e >= 0) {
                e -= dx;
                y += minor;
            }
        }
    } else {
        int minor = x1 < x2 ? 1 : -1;
        int major = y1 < y2 ? 1 : -1;
        int e = -(dy / 2);
        int x = x1;
        for (int y = y1;; y += major) {
            raster_set_pixel(v, x, y, int(ar >> 8), int(ag >> 8), int(ab >> 8));
            if (y == y2) break;
            ar += sr;
            ag += sg;
            ab += sb;
            e += dx;
            if (e >= 0) {
                e -= dy;
                x += minor;
            }
        }
    }
}

void raster_fill_rectangle(const pixel_view& v, int x1, int y1, int x2, int y2,
                           const xirr_color& c) {
    int cx1, cy1, cx2, cy2;
    if (!order_and_clip(v, x1, y1, x2, y2, cx1, cy1, cx2, cy2)) return;
    fill_span_rows(v, cx1, cy1, cx2, cy2, c.r, c.g, c.b);
}

void raster_x_gradient_rectangle(const pixel_view& v, int x1, int y1, int x2, int y2,
                                 const xirr_color& c1, const xirr_color& c2) {
    int cx1, cy1, cx2, cy2;
    if (!order_and_clip(v, x1, y1, x2, y2, cx1, cy1, cx2, cy2)) return;
    // The step comes from the unclipped width; clipped-off columns add no steps.
    long long div = static_cast<long long>(x2) - x1 + 2;
    long long sr = (c2.r * 256LL - c1.r * 256LL) / div;
    long long sg = (c2.g * 256LL - c1.g * 256LL) / div;
    long long sb = (c2.b * 256LL - c1.b * 256LL) / div;
    for (int y = cy1; y <= cy2; ++y) {
        // Each row restarts from c1, so every row shows the same ramp.
        long long ar = c1.r * 256LL, ag = c1.g * 256LL, ab = c1.b * 256LL;
        uint8_t* p = v.at(cx1, y);
        for (int x = cx1; x <= cx2; ++x, p += v.pixel_size) {
            ar += sr;
            ag += sg;
            ab += sb;
            put_rgb(v, p, int(ar >> 8), int(ag >> 8), int(ab >> 8));
        }
    }
}

void raster_y_gradient_rectangle(const pixel_view& v, int x1, int y1, int x2, int y2,
                                 const xirr_color& c1, const xirr_color& c2) {
    int cx1, cy1, cx2, cy2;
    if (!order_and_clip(v, x1, y1, x2, y2, cx1, cy1, cx2, cy2)) return;
    // Same step rule as the x gradient, but one accumulator runs down the rows and each row is a
    // single solid span.
    long long div = static_cast<long long>(y2) - y1 + 2;
    long long sr = (c2.r * 256LL - c1.r * 256LL) / div;
    long long sg = (c2.g * 256LL - c1.g * 256LL) / div;
    long long sb = (c2.b * 256LL - c1.b * 256LL) / div;
    long long ar = c1.r * 256LL, ag = c1.g * 256LL, ab = c1.b * 256LL;
    for (int y = cy1; y <= cy2; ++y) {
        ar += sr;
        ag += sg;
        ab += sb;
        fill_span_rows(v, cx1, y, cx2, y, int(ar >> 8), int(ag >> 8), int(ab >> 8));
    }
}

void raster_fill_circle(const pixel_view& v, int cx, int cy, int radius, const xirr_color& c) {
    // 64-bit so that a huge radius cannot overflow; the values are the same otherwise.
    long long r = radius < 0 ? 0 : radius;
    // Whole-circle vertical miss test; the horizontal test is made row by row below.
    if (cy - r >= v.height || cy + r < 0) return;
    int top = cy - r < 0 ? 0 : int(cy - r);
    int bottom = cy + r >= v.height ? v.height - 1 : int(cy + r);
    for (int y = top; y <= bottom; ++y) {
        long long dy = static_cast<long long>(y) - cy;
        // Using r*r + r instead of r*r widens rows near the rim. Example r = 2: dy 0, 1 and 2 give
        // half-widths 2, 2 and 1, so the row widths are 3, 5, 5, 5, 3.
        long long d = r * r + r - dy * dy;
        if (d < 0) d = 0;
        // The float square root is truncated, which rounds each half-width down.
        long long half = static_cast<long long>(std::sqrt(static_cast<float>(d)));
        long long left = cx - half, right = cx + half;
        if (left >= v.width || right < 0) continue;
        if (left < 0) left = 0;
        if (right >= v.width) right = v.width - 1;
        fill_span_rows(v, int(left), y, int(right), y, c.r, c.g, c.b);
    }
}

void raster_draw_polygon(const pixel_view& v, int count, const xirr_point* points, int offset_x,
                         int offset_y, const xirr_color& outline, const xirr_color& fill) {
    if (count < 3) {
        XIRR_LOG(1,
                 "Error in xirr_bitmap::DrawPolygon(), only got %d points, need a minimum of 3.\n",
                 count);
        return;
    }
    if (count >= polygon_max_points) {
        XIRR_LOG(1, "Error in xirr_bitmap::DrawPolygon(), got %d points, max is %d.\n", count,
                 polygon_max_points);
        return;
    }
    // A side comes from each point at most, and at most 999 points get past the checks above, so
    // 999 slots suffice.
    edge edges[polygon_max_points - 1];
    int n = 0;
    // Seeded from the last point; both bounds then widen only through non-horizontal sides.
    int min_y = points[count - 1].y + offset_y;
    int max_y = min_y;
    for (int i = 0; i < count; ++i) {
        const xirr_point& prev = points[i == 0 ? count - 1 : i - 1];
        int px = prev.x + offset_x, py = prev.y + offset_y;
        int qx = points[i].x + offset_x, qy = points[i].y + offset_y;
        // Horizontal sides add no crossings; the outline drawn at the end covers them.
        if (py == qy) continue;
        int tx = px, ty = py, bx = qx, by = qy;
        if (qy < py) {
            tx = qx;
            ty = qy;
            bx = px;
            by = py;
        }
        // The crossing starts at the upper end's x. Example: a side from (0,0) to (4,2) gives
        // slope 2.
        edges[n] = {ty, by, false, double(tx), double(bx - tx) / double(by - ty)};
        if (ty < min_y) min_y = ty;
        if (by > max_y) max_y = by;
        ++n;
    }
    sort_edges(edges, n);
    // On each row, pairs of sorted crossings bound the spans to fill (even-odd rule).
    for (int y = min_y; y <= max_y;) {
        int index = 0;
        for (;;) {
            int left, right;
            if (!next_span_end(edges, n, index, y, left)) break;
            // An odd crossing count on a row leaves its last span unfilled.
            if (!next_span_end(edges, n, index, y, right)) {
                XIRR_LOG(2, "Error in DrawPolygon(), unclosed poly for draw line?\n");
                break;
            }
            // A level line, so raster_draw_line fills it as a clipped span.
            raster_draw_line(v, left, y, right, y, fill);
        }
        ++y;
        // Drops sides that end above the new row. It advances only sides that were already under
        // way by one slope step and moves their top_y to the new row; sides starting later stay as
        // they are.
        int kept = 0;
        for (int i = 0; i < n; ++i) {
            if (edges[i].bottom_y < y) continue;
            edges[kept] = edges[i];
            if (edges[kept].top_y < y) {
                edges[kept].top_y = y;
                edges[kept].x += edges[kept].slope;
            }
            ++kept;
        }
        n = kept;
        // Advancing can reorder the crossings, so the table is sorted again before the next row.
        sort_edges(edges, n);
    }
    // The outline is drawn after the fill, so it lies on top of the fill's edge pixels, with the
    // same offsets.
    for (int i = 0; i < count; ++i) {
        const xirr_point& prev = points[i == 0 ? count - 1 : i - 1];
        raster_draw_line(v, points[i].x + offset_x, points[i].y + offset_y, prev.x + offset_x,
                         prev.y + offset_y, outline);
    }
}

void raster_clear(const pixel_view& v, const xirr_color& c) {
    if (!v.valid()) return;
    // Builds one finished row, with alpha set opaque, and then copies it. This needs a stride of
    // at least width * pixel_size; any row padding is left alone.
    uint8_t* first = v.row(0);
    uint8_t* p = first;
    for (int x = 0; x < v.width; ++x, p += v.pixel_size) {
        put_rgb(v, p, c.r, c.g, c.b);
        p[v.alpha] = 255;
    }
    size_t bytes = static_cast<size_t>(v.width) * v.pixel_size;
    for (int y = 1; y < v.height; ++y)
        std::memcpy(v.row(y), first, bytes);
}

// Only alpha changes; the colour channels keep their values.
void raster_clear_alpha(const pixel_view& v) {
    if (!v.valid()) return;
    for (int y = 0; y < v.height; ++y) {
        uint8_t* p = v.row(y) + v.alpha;
        for (int x = 0; x < v.width; ++x, p += v.pixel_size)
            *p = 255;
    }
}

// Reads each channel at the source's offsets and writes at the destination's, so the views may
// differ in channel order; destination alpha is kept.
void raster_blit(const pixel_view& dest, const pixel_view& src, int x, int y) {
    blit_area a;
    if (!clip_blit(dest, src, x, y, a)) return;
    for (int row = 0; row < a.height; ++row) {
        const uint8_t* s = src.at(a.src_x, a.src_y + row);
        uint8_t* d = dest.at(a.dest_x, a.dest_y + row);
        for (int col = 0; col < a.width; ++col, s += src.pixel_size, d += dest.pixel_size)
            put_rgb(dest, d, s[src.red], s[src.green], s[src.blue]);
    }
}

void raster_blit_nuke_alpha(const pixel_view& dest, const pixel_view& src, int x, int y) {
    blit_area a;
    if (!clip_blit(dest, src, x, y, a)) return;
    for (int row = 0; row < a.height; ++row) {
        const uint8_t* s = src.at(a.src_x, a.src_y + row);
        uint8_t* d = dest.at(a.dest_x, a.dest_y + row);
        for (int col = 0; col < a.width; ++col, s += src.pixel_size, d += dest.pixel_size) {
            // Multiplies each channel by alpha / 256. Example: white with alpha 255 becomes 254 in
            // each channel, and alpha 0 gives black.
            int alpha = s[src.alpha];
            put_rgb(dest, d, (s[src.red] * alpha) >> 8, (s[src.green] * alpha) >> 8,
                    (s[src.blue] * alpha) >> 8);
        }
    }
}

void raster_draw_glyph(const pixel_view& dest, const pixel_view& glyph, int x, int y,
                       const xirr_color& fg, const xirr_color& bg) {
    blit_area a;
    if (!clip_blit(dest, glyph, x, y, a)) return;
    for (int row = 0; row < a.height; ++row) {
        const uint8_t* s = glyph.at(a.src_x, a.src_y + row) + glyph.green;
        uint8_t* d = dest.at(a.dest_x, a.dest_y + row);
        for (int col = 0; col < a.width; ++col, s += glyph.pixel_size, d += dest.pixel_size) {
            int c = *s;
            // Zero coverage writes the background exactly; the blend below would give bg * 255 /
            // 256.
            if (c == 0) {
                put_rgb(dest, d, bg.r, bg.g, bg.b);
            } else {
                int k = 255 - c;
                // Example: coverage 128 with fg red 255 and bg red 0 gives 32640 / 256 = 127.
                put_rgb(dest, d, (bg.r * k + fg.r * c) / 256, (bg.g * k + fg.g * c) / 256,
                        (bg.b * k + fg.b * c) / 256);
            }
        }
    }
}

void raster_draw_glyph_transparent(const pixel_view& dest, const pixel_view& glyph, int x, int y,
                                   const xirr_color& fg) {
    blit_area a;
    if (!clip_blit(dest, glyph, x, y, a)) return;
    const int dr = dest.red, dg = dest.green, db = dest.blue;
    const int dstep = dest.pixel_size, sstep = glyph.pixel_size;
    // The unsigned casts turn negative components into huge values, so this one test rejects
    // anything outside 0..255.
    const bool in_range = unsigned(fg.r) < 256 && unsigned(fg.g) < 256 && unsigned(fg.b) < 256;
    for (int row = 0; row < a.height; ++row) {
        const uint8_t* s = glyph.at(a.src_x, a.src_y + row) + glyph.green;
        uint8_t* d = dest.at(a.dest_x, a.dest_y + row);
        if (in_range) {
            // Everything is non-negative here, so the shift equals the division;
            // the select instead of a branch keeps text with many holes fast.
            const unsigned fr = fg.r, fgg = fg.g, fb = fg.b;
            for (int col = 0; col < a.width; ++col, s += sstep, d += dstep) {
                unsigned c = *s, k = 255 - c;
                unsigned r = (d[dr] * k + fr * c) >> 8;
                unsigned g = (d[dg] * k + fgg * c) >> 8;
                unsigned b = (d[db] * k + fb * c) >> 8;
                // Zero coverage keeps the destination pixel unchanged.
                d[dr] = static_cast<uint8_t>(c ? r : d[dr]);
                d[dg] = static_cast<uint8_t>(c ? g : d[dg]);
                d[db] = static_cast<uint8_t>(c ? b : d[db]);
            }
            continue;
        }
        // Out-of-range colours take signed division here, matching raster_draw_glyph's blend.
        for (int col = 0; col < a.width; ++col, s += sstep, d += dstep) {
            int c = *s;
            if (c == 0) continue;
            int k = 255 - c;
            d[dr] = static_cast<uint8_t>((d[dr] * k + fg.r * c) / 256);
            d[dg] = static_cast<uint8_t>((d[dg] * k + fg.g * c) / 256);
            d[db] = static_cast<uint8_t>((d[db] * k + fg.b * c) / 256);
        }
    }
}

void glyph_text_extent(const glyph_set& glyphs, const char* text, int length, int* width,
                       int* height) {
    int w = 0, h = 0;
    if (text) {
        // A negative length runs to the NUL, and a null text measures 0 by 0. Codes of 128 and up
        // are folded to 0..127 by find, and characters without a glyph add no width.
        for (int i = 0; length < 0 ? text[i] != 0 : i < length; ++i) {
            const pixel_view* g = glyphs.find(static_cast<unsigned char>(text[i]));
            if (!g) continue;
            w += g->width;
            h = g->height;
        }
    }
    if (width) *width = w;
    if (height) *height = h;
}

void raster_draw_text(const pixel_view& dest, const glyph_set& glyphs, const char* text, int x,
                      int y, const xirr_color& fg, const xirr_color& bg) {
    // x and y exactly at the edge still pass and are then clipped away by clip_blit; a negative x
    // or y is clipped the same way.
    if (!text || y > dest.height || x > dest.width) return;
    // Stops once the pen reaches the right edge, so the rest of a long text is never looked up.
    for (const char* p = text; *p && x < dest.width; ++p) {
        const pixel_view* g = glyphs.find(static_cast<unsigned char>(*p));
        if (!g) continue;
        raster_draw_glyph(dest, *g, x, y, fg, bg);
        x += g->width;
    }
}

void raster_draw_text_transparent(const pixel_view& dest, const glyph_set& glyphs, const char* text,
                                  int x, int y, const xirr_color& fg) {
    if (!text || y > dest.height || x > dest.width) return;
    for (const char* p = text; *p && x < dest.width; ++p) {
        const pixel_view* g = glyphs.find(static_cast<unsigned char>(*p));
        if (!g) continue;
        raster_draw_glyph_transparent(dest, *g, x, y, fg);
        x += g->width;
    }
}

int glyph_fit_count(const glyph_set& glyphs, const char* text, int max_width) {
    if (!text) return 0;
    int length = static_cast<int>(std::strlen(text));
    int total = 0;
    // Measures the whole text first; text that fits returns its full length, even when that is
    // longer than 254 characters.
    glyph_text_extent(glyphs, text, length, &total, nullptr);
    if (total <= max_width) return length;
    int limit = length < 254 ? length : 254;
    int fit = 0, width = 0;
    // Example: glyphs 6 wide with max_width 20 give widths 6, 12, 18, then 24 breaks the loop, so
    // the result is 3.
    for (int k = 1; k <= limit; ++k) {
        const pixel_view* g = glyphs.find(static_cast<unsigned char>(text[k - 1]));
        if (g) width += g->width;
        if (width > max_width) break;
        fit = k;
    }
    // A first glyph wider than max_width still counts as one character.
    return fit < 1 ? 1 : fit;
}
