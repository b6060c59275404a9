// The drawing primitives over a plain memory raster: exact pixels from the
// drawing formulas, in both channel orders and with padded rows, so hard-coded
// byte positions or a wrong row step show up.
#include "graphics/raster.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>
#include <vector>

namespace {

// Byte offsets of each channel within a four-byte pixel; the test raster copies them into
// pixel_view, so the same expectations run in both orders.
struct channel_order {
    const char* name;
    int red, green, blue, alpha;
};
// BGRA swaps red and blue, so code that writes red at a fixed byte offset fails the BGRA cases.
const channel_order rgba = {"RGBA", 0, 1, 2, 3};
const channel_order bgra = {"BGRA", 2, 1, 0, 3};

// Channels are held as int so out-of-range values can be passed and narrowed to their low byte by
// set; equality compares all four channels, alpha included.
struct rgba_value {
    int r, g, b, a;
    bool operator==(const rgba_value& o) const {
        return r == o.r && g == o.g && b == o.b && a == o.a;
    }
};
// Lets gtest print both sides of a failed pixel comparison.
std::ostream& operator<<(std::ostream& os, const rgba_value& v) {
    return os << "(" << v.r << "," << v.g << "," << v.b << "," << v.a << ")";
}

// A raster in a vector, rows padded by 12 bytes beyond the pixels.
struct test_raster {
    // Every byte starts as 0xEE, row padding included, so padding_untouched can spot a write past
    // the pixels of a row; the pixels are then painted opaque black, the background that changed()
    // compares against. Example: width 4 gives a stride of 4 * 4 + 12 = 28 bytes, of which bytes
    // 16 to 27 are padding.
    test_raster(int w, int h, const channel_order& order = rgba, int padding = 12)
        : bytes(static_cast<size_t>(w * 4 + padding) * h, 0xEE) {
        view.data = bytes.data();
        view.width = w;
        view.height = h;
        view.stride = w * 4 + padding;
        view.red = order.red;
        view.green = order.green;
        view.blue = order.blue;
        view.alpha = order.alpha;
        fill({0, 0, 0, 255});
    }
    void fill(const rgba_value& c) {
        for (int y = 0; y < view.height; ++y)
            for (int x = 0; x < view.width; ++x)
                set(x, y, c);
    }
    // Writes through view.at and the view's channel offsets, the same addressing the drawing code
    // is given, so a test pixel and a drawn pixel land on the same bytes in either order.
    void set(int x, int y, const rgba_value& c) {
        uint8_t* p = view.at(x, y);
        p[view.red] = uint8_t(c.r);
        p[view.green] = uint8_t(c.g);
        p[view.blue] = uint8_t(c.b);
        p[view.alpha] = uint8_t(c.a);
    }
    // Reads back in red, green, blue, alpha order whatever the byte order, so expectations are
    // written only once.
    rgba_value get(int x, int y) const {
        const uint8_t* p = view.at(x, y);
        return {p[view.red], p[view.green], p[view.blue], p[view.alpha]};
    }
    // Pixels not equal to `background`.
    std::set<std::pair<int, int>> changed(const rgba_value& background) const {
        // An ordered set of (x, y), so a comparison with an expected set ignores the drawing
        // order.
        std::set<std::pair<int, int>> out;
        for (int y = 0; y < view.height; ++y)
            for (int x = 0; x < view.width; ++x)
                if (!(get(x, y) == background)) out.insert({x, y});
        return out;
    }
    // Checks the bytes from width * 4 up to the stride in each row against the 0xEE fill; the
    // pixel bytes are not looked at.
    bool padding_untouched() const {
        for (int y = 0; y < view.height; ++y)
            for (int i = view.width * 4; i < view.stride; ++i)
                if (bytes[static_cast<size_t>(y) * view.stride + i] != 0xEE) return false;
        return true;
    }
    std::vector<uint8_t> bytes;
    pixel_view view;
};

// The background every test_raster starts with.
const rgba_value black = {0, 0, 0, 255};

using pixel_set = std::set<std::pair<int, int>>;

} // namespace

// packed() puts red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7, keeping only each
// channel's low byte: 263 keeps 7, -1 keeps 0xFF and 0x1AB keeps 0xAB, giving 0x07FFAB.
TEST(Color, PacksTheLowByteOfEachChannel) {
    const struct {
        xirr_color colour;
        uint32_t packed;
    } rows[] = {
        {{255, 85, 85}, 0xFF5555u}, // bold red
        {{0, 0, 0}, 0x000000u},
        {{1, 2, 3}, 0x010203u},
        {{256 + 7, -1, 0x1AB}, 0x07FFABu}, // out of range: the low byte, as a raster stores it
    };
    for (const auto& r : rows) {
        EXPECT_EQ(r.colour.packed(), r.packed)
            << r.colour.r << "," << r.colour.g << "," << r.colour.b;
        // Round trip: unpacking a packed value and packing it again must give the same 24 bits.
        EXPECT_EQ(xirr_color::from_packed(r.packed).packed(), r.packed);
    }
}

// Each case is drawn from both ends on a fresh raster, and the pixel set may not depend on which
// end is given first.
TEST(RasterLine, PixelSetsAndReversedEnds) {
    struct line_case {
        int x1, y1, x2, y2;
        pixel_set expected;
    };
    // (0,0)-(4,2): e starts at 2 and falls by 2, so y advances at x = 2 and x = 4.
    const line_case cases[] = {
        {0, 0, 4, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
        // Steep: start at the smaller y, x steps toward the other end.
        {0, 4, 2, 0, {{2, 0}, {2, 1}, {1, 2}, {1, 3}, {0, 4}}},
        {0, 0, 1, 3, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
        {3, 3, 3, 3, {{3, 3}}},
        {1, 5, 6, 5, {{1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}, {6, 5}}},
        {2, 1, 2, 4, {{2, 1}, {2, 2}, {2, 3}, {2, 4}}},
    };
    for (const line_case& c : cases) {
        for (int reversed = 0; reversed < 2; ++reversed) {
            test_raster r(8, 8);
            xirr_color red(255, 0, 0);
            if (reversed)
                raster_draw_line(r.view, c.x2, c.y2, c.x1, c.y1, red);
            else
                raster_draw_line(r.view, c.x1, c.y1, c.x2, c.y2, red);
            // Besides the set, every listed pixel must carry the full line colour with alpha still
            // 255.
            EXPECT_EQ(r.changed(black), c.expected) << "(" << c.x1 << "," << c.y1 << ")-(" << c.x2
                                                    << "," << c.y2 << ") reversed " << reversed;
            for (auto& p : c.expected)
                EXPECT_EQ(r.get(p.first, p.second), (rgba_value{255, 0, 0, 255}));
        }
    }
}

// The 4-wide raster has a 28-byte stride, so writes at x = 4 to 6 in row 1 would land in that
// row's padding and fail padding_untouched; the vertical line enters from y = 7, and only (2, 3)
// is inside.
TEST(RasterLine, OffRasterPartsAreSkipped) {
    test_raster r(4, 4);
    raster_draw_line(r.view, -3, 1, 6, 1, xirr_color(9, 9, 9));
    raster_draw_line(r.view, 2, 7, 2, 3, xirr_color(9, 9, 9));
    pixel_set expected = {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {2, 3}};
    EXPECT_EQ(r.changed(black), expected);
    EXPECT_TRUE(r.padding_untouched());
}

// Unlike the plain line, the walk starts at (x1, y1) with c1, so reversed ends give a reversed
// colour ramp; walk lists the pixels in that order.
TEST(RasterGradientLine, StepsFromFirstColourAndNoEndSwap) {
    struct gradient_case {
        int x1, y1, x2, y2;
        std::vector<std::pair<int, int>> walk; // pixels in walking order
    };
    const gradient_case cases[] = {
        {0, 0, 3, 0, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
        {3, 0, 0, 0, {{3, 0}, {2, 0}, {1, 0}, {0, 0}}},
        // e = -(3/2) = -1 reaches 0 after the first step, so x moves at once.
        {0, 0, 1, 3, {{0, 0}, {1, 1}, {1, 2}, {1, 3}}},
        {5, 0, 0, 2, {{5, 0}, {4, 1}, {3, 1}, {2, 1}, {1, 2}, {0, 2}}},
    };
    const xirr_color c1(10, 200, 0), c2(250, 0, 255);
    for (const gradient_case& c : cases) {
        test_raster r(8, 8);
        raster_draw_gradient_line(r.view, c.x1, c.y1, c.x2, c.y2, c1, c2);
        // n is the number of steps; the per-channel step is the colour difference in 8.8 fixed
        // point divided by the pixel count n + 1, so the last pixel stays one step short of c2.
        // Example: the first case has 4 pixels, a red step of (250 - 10) * 256 / 4 = 15360, and
        // pixel 1 gets (2560 + 15360) >> 8 = 70.
        int n = static_cast<int>(c.walk.size()) - 1;
        int sr = (c2.r * 256 - c1.r * 256) / (n + 1);
        int sg = (c2.g * 256 - c1.g * 256) / (n + 1);
        int sb = (c2.b * 256 - c1.b * 256) / (n + 1);
        pixel_set expected_set;
        for (int i = 0; i <= n; ++i) {
            auto p = c.walk[i];
            expected_set.insert(p);
            rgba_value expected = {(c1.r * 256 + i * sr) >> 8, (c1.g * 256 + i * sg) >> 8,
                                   (c1.b * 256 + i * sb) >> 8, 255};
            EXPECT_EQ(r.get(p.first, p.second), expected) << "step " << i;
        }
        // The set check catches stray pixels that the per-pixel loop above never looks at.
        EXPECT_EQ(r.changed(black), expected_set);
        // The first pixel gets c1 exactly, with no step added yet.
        EXPECT_EQ(r.get(c.walk[0].first, c.walk[0].second), (rgba_value{10, 200, 0, 255}));
    }
}

// All four corner orders name the same 4 x 4 block from (1, 2) to (4, 5), both corners inclusive;
// BGRA order checks that the colour lands in the right bytes.
TEST(RasterRectangle, AnyCornerOrderAndClipping) {
    struct rect_case {
        int x1, y1, x2, y2;
    };
    const rect_case orders[] = {{1, 2, 4, 5}, {4, 5, 1, 2}, {1, 5, 4, 2}, {4, 2, 1, 5}};
    pixel_set expected;
    for (int y = 2; y <= 5; ++y)
        for (int x = 1; x <= 4; ++x)
            expected.insert({x, y});
    for (const rect_case& c : orders) {
        test_raster r(8, 8, bgra);
        raster_fill_rectangle(r.view, c.x1, c.y1, c.x2, c.y2, xirr_color(1, 2, 3));
        EXPECT_EQ(r.changed(black), expected);
        EXPECT_EQ(r.get(1, 2), (rgba_value{1, 2, 3, 255}));
    }
    struct clip_case {
        int x1, y1, x2, y2;
        int ex1, ey1, ex2, ey2; // expected clipped rectangle, ex1 > ex2 for none
    };
    // Rectangles wholly outside give nothing, including those starting exactly at the width or
    // height; those crossing an edge are cut to 0 .. 7 on each axis.
    const clip_case clips[] = {
        {-5, 1, -1, 3, 1, 0, 0, 0}, // entirely left of x = 0
        {1, -4, 3, -1, 1, 0, 0, 0}, // entirely above
        {8, 1, 12, 3, 1, 0, 0, 0},  // starts at the width
        {1, 8, 3, 9, 1, 0, 0, 0},   // starts at the height
        {-3, -3, 2, 1, 0, 0, 2, 1}, {5, 6, 20, 30, 5, 6, 7, 7}, {-10, -10, 100, 100, 0, 0, 7, 7},
    };
    for (const clip_case& c : clips) {
        test_raster r(8, 8);
        raster_fill_rectangle(r.view, c.x1, c.y1, c.x2, c.y2, xirr_color(7, 7, 7));
        pixel_set want;
        // The ex1 <= ex2 guard in the outer loop leaves want empty for the no-pixel cases.
        for (int y = c.ey1; y <= c.ey2 && c.ex1 <= c.ex2; ++y)
            for (int x = c.ex1; x <= c.ex2; ++x)
                want.insert({x, y});
        EXPECT_EQ(r.changed(black), want) << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2;
        EXPECT_TRUE(r.padding_untouched());
    }
}

// Alpha starts at 7 everywhere; each primitive must write only the colour channels, so any pixel
// whose alpha has been reset to 255 fails.
TEST(RasterRectangle, PrimitivesLeaveAlphaAlone) {
    test_raster r(6, 6);
    r.fill({0, 0, 0, 7});
    raster_fill_rectangle(r.view, 0, 0, 5, 5, xirr_color(9, 9, 9));
    raster_x_gradient_rectangle(r.view, 0, 0, 5, 2, xirr_color(0, 0, 0), xirr_color(255, 0, 0));
    raster_fill_circle(r.view, 3, 3, 2, xirr_color(1, 1, 1));
    raster_draw_line(r.view, 0, 5, 5, 0, xirr_color(2, 2, 2));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(r.get(x, y).a, 7);
}

TEST(RasterGradientRectangle, StepAddedBeforeEachColumnOrRow) {
    // Black to white over 11 columns: step 65280 / 12 = 5440, column i gets
    // (i + 1) * 5440 >> 8, so 21 at column 0 and 233 at column 10.
    test_raster r(11, 3);
    raster_x_gradient_rectangle(r.view, 0, 0, 10, 2, xirr_color(0, 0, 0),
                                xirr_color(255, 255, 255));
    const int step = 65280 / 12;
    for (int x = 0; x <= 10; ++x) {
        // Every row of a column gets the same value, since the x gradient changes only across
        // columns.
        int v = ((x + 1) * step) >> 8;
        for (int y = 0; y <= 2; ++y)
            EXPECT_EQ(r.get(x, y), (rgba_value{v, v, v, 255}));
    }
    EXPECT_EQ(r.get(0, 0).r, 21);
    EXPECT_EQ(r.get(10, 0).r, 233);

    // Corners in reverse order give the same picture.
    test_raster reversed(11, 3);
    raster_x_gradient_rectangle(reversed.view, 10, 2, 0, 0, xirr_color(0, 0, 0),
                                xirr_color(255, 255, 255));
    // Byte-for-byte equality, padding included, means swapping the corners may not change a single
    // byte.
    EXPECT_EQ(reversed.bytes, r.bytes);
}

// The divisor uses the unclipped width plus 2, but a start left of column 0 still adds just one
// step before the first visible column. Example: -5 .. 10 gives divisor 17, and column 0 gets k =
// 1 step, not the 6 it would have after walking from -5.
TEST(RasterGradientRectangle, ClippedStartAddsOneStepOnly) {
    struct clip_case {
        int x1, x2; // columns; the raster is 8 wide
    };
    const clip_case cases[] = {{-5, 10}, {-1, 3}, {2, 12}, {0, 7}};
    const xirr_color c1(20, 40, 250), c2(220, 0, 10);
    for (const clip_case& c : cases) {
        test_raster r(8, 2);
        raster_x_gradient_rectangle(r.view, c.x1, 0, c.x2, 1, c1, c2);
        int div = c.x2 - c.x1 + 2;
        int sr = (c2.r * 256 - c1.r * 256) / div, sg = (c2.g * 256 - c1.g * 256) / div,
            sb = (c2.b * 256 - c1.b * 256) / div;
        // first and last are the visible columns of the 8-wide raster.
        int first = c.x1 < 0 ? 0 : c.x1, last = c.x2 > 7 ? 7 : c.x2;
        for (int x = first; x <= last; ++x) {
            int k = x - first + 1; // steps added so far
            rgba_value want = {(c1.r * 256 + k * sr) >> 8, (c1.g * 256 + k * sg) >> 8,
                               (c1.b * 256 + k * sb) >> 8, 255};
            EXPECT_EQ(r.get(x, 1), want) << "column " << x << " of " << c.x1 << ".." << c.x2;
        }
    }
    // By rows, clipped at the top.
    test_raster r(3, 6);
    raster_y_gradient_rectangle(r.view, 0, -4, 2, 9, c1, c2);
    // The same rule by rows: rows -4 .. 9 give divisor 15, and row 0, the first visible one, has
    // one step added.
    int div = 9 - (-4) + 2;
    int sr = (c2.r * 256 - c1.r * 256) / div, sg = (c2.g * 256 - c1.g * 256) / div,
        sb = (c2.b * 256 - c1.b * 256) / div;
    for (int y = 0; y < 6; ++y) {
        int k = y + 1;
        rgba_value want = {(c1.r * 256 + k * sr) >> 8, (c1.g * 256 + k * sg) >> 8,
                           (c1.b * 256 + k * sb) >> 8, 255};
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(r.get(x, y), want) << "row " << y;
    }
}

// Checks each row's width and that its half width is the truncated float square root of d, so the
// table and the formula cannot drift apart. Example for radius 2: d is 6 at the centre row (root
// 2.44, half 2, width 5) and 2 at the top and bottom rows (half 1, width 3).
TEST(RasterCircle, RowsForSmallRadii) {
    struct circle_case {
        int radius;
        std::vector<int> row_widths; // from cy - r down
    };
    // d = r*r + r - dy*dy, half = truncated single-precision root, width 2*half + 1.
    const circle_case cases[] = {
        {0, {1}}, {-3, {1}}, {1, {3, 3, 3}}, {2, {3, 5, 5, 5, 3}}, {3, {3, 5, 7, 7, 7, 5, 3}}};
    for (const circle_case& c : cases) {
        test_raster r(11, 11);
        raster_fill_circle(r.view, 5, 5, c.radius, xirr_color(0, 255, 0));
        // A negative radius is expected to draw like radius 0, a single pixel.
        int rad = c.radius < 0 ? 0 : c.radius;
        pixel_set want;
        for (int i = 0; i < static_cast<int>(c.row_widths.size()); ++i) {
            // Row i of the table lies at y = 5 - rad + i, centred on x = 5.
            int y = 5 - rad + i, half = c.row_widths[i] / 2;
            int d = rad * rad + rad - (y - 5) * (y - 5);
            EXPECT_EQ(half, static_cast<int>(std::sqrt(static_cast<float>(d < 0 ? 0 : d))));
            for (int x = 5 - half; x <= 5 + half; ++x)
                want.insert({x, y});
        }
        EXPECT_EQ(r.changed(black), want) << "radius " << c.radius;
    }
}

// With radius 100000, r * r alone is 10^10, beyond the range of a 32-bit int, yet every pixel of
// the raster must come out filled.
TEST(RasterCircle, HugeRadiusCoversTheRaster) {
    test_raster r(5, 4);
    raster_fill_circle(r.view, 2, 2, 100000, xirr_color(3, 4, 5));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(r.get(x, y), (rgba_value{3, 4, 5, 255}));
}

// Centres sit on corners, on edges, just outside and three pixels outside; for radius 2, d = 6 -
// dy * dy, and pixels off the 7 x 7 raster are left out of want. With cy = 9 every row from 7 to
// 11 is outside, so nothing may be drawn.
TEST(RasterCircle, ClippedAtEveryEdge) {
    struct clip_case {
        int cx, cy;
    };
    const clip_case cases[] = {{0, 0}, {6, 0},  {0, 6}, {6, 6},  {-2, 3},
                               {8, 3}, {3, -2}, {3, 8}, {-3, 3}, {3, 9}};
    for (const clip_case& c : cases) {
        test_raster r(7, 7);
        raster_fill_circle(r.view, c.cx, c.cy, 2, xirr_color(0, 0, 255));
        pixel_set want;
        for (int y = c.cy - 2; y <= c.cy + 2; ++y) {
            int d = 6 - (y - c.cy) * (y - c.cy);
            int half = static_cast<int>(std::sqrt(static_cast<float>(d)));
            for (int x = c.cx - half; x <= c.cx + half; ++x)
                if (x >= 0 && y >= 0 && x < 7 && y < 7) want.insert({x, y});
        }
        EXPECT_EQ(r.changed(black), want) << c.cx << "," << c.cy;
        EXPECT_TRUE(r.padding_untouched());
    }
}

// points holds 1000 arbitrary points; counts under 3 and counts of 1000 or more must leave the
// raster untouched and log exactly the one error line shown.
TEST(RasterPolygon, RefusesTooFewAndTooManyPointsWithLogLines) {
    log_capture log;
    std::vector<xirr_point> points(1000);
    for (int i = 0; i < 1000; ++i)
        points[i] = {i % 5, (i * 3) % 5};
    struct count_case {
        int count;
        const char* message;
    };
    const count_case cases[] = {
        {2, "Error in xirr_bitmap::DrawPolygon(), only got 2 points, need a minimum of 3.\n"},
        {1, "Error in xirr_bitmap::DrawPolygon(), only got 1 points, need a minimum of 3.\n"},
        {1000, "Error in xirr_bitmap::DrawPolygon(), got 1000 points, max is 1000.\n"},
        {5000, "Error in xirr_bitmap::DrawPolygon(), got 5000 points, max is 1000.\n"},
    };
    for (const count_case& c : cases) {
        test_raster r(6, 6);
        raster_draw_polygon(r.view, c.count, points.data(), 0, 0, xirr_color(255, 0, 0),
                            xirr_color(0, 255, 0));
        EXPECT_TRUE(r.changed(black).empty()) << c.count;
        EXPECT_EQ(without_open_line(log.take()), c.message);
    }
    // The largest accepted count draws.
    std::vector<xirr_point> many(999, xirr_point{2, 2});
    many[0] = {0, 0};
    many[1] = {4, 0};
    many[2] = {4, 4};
    test_raster r(6, 6);
    raster_draw_polygon(r.view, 999, many.data(), 0, 0, xirr_color(255, 0, 0),
                        xirr_color(0, 255, 0));
    EXPECT_FALSE(r.changed(black).empty());
    EXPECT_EQ(without_open_line(log.take()), "");
}

// All three points lie on y = 1, so no fill span is expected; the offset (1, 2) moves them to x 2
// .. 6 on row 3, all in the outline colour.
TEST(RasterPolygon, HorizontalSidesOnlyDrawTheOutline) {
    test_raster r(8, 8);
    const xirr_point points[] = {{1, 1}, {5, 1}, {3, 1}};
    raster_draw_polygon(r.view, 3, points, 1, 2, xirr_color(255, 0, 0), xirr_color(0, 255, 0));
    pixel_set want;
    for (int x = 2; x <= 6; ++x)
        want.insert({x, 3});
    EXPECT_EQ(r.changed(black), want);
    for (auto& p : want)
        EXPECT_EQ(r.get(p.first, p.second), (rgba_value{255, 0, 0, 255}));
}

TEST(RasterPolygon, FillSpansFollowTheEdgesAndOutlineIsLast) {
    // Triangle (0,0) (8,4) (0,4): the left side is x = 0, the right side has
    // slope 2; both are met on scan line 0 and used from scan line 1, where
    // the span is x = 0 .. slope * y. The outline is drawn over the fill.
    const xirr_color outline(255, 0, 0), fill(0, 255, 0);
    const xirr_point points[] = {{0, 0}, {8, 4}, {0, 4}};
    test_raster r(12, 8);
    raster_draw_polygon(r.view, 3, points, 2, 1, outline, fill);

    // The expected outline is the three sides drawn with raster_draw_line at the offset (2, 1), so
    // the polygon's outline must match that routine pixel for pixel.
    test_raster lines(12, 8);
    raster_draw_line(lines.view, 2, 1, 2, 5, outline);
    raster_draw_line(lines.view, 10, 5, 2, 1, outline);
    raster_draw_line(lines.view, 2, 5, 10, 5, outline);
    pixel_set outline_set = lines.changed(black);

    pixel_set all = outline_set;
    // The fill rows are shifted by the offset (2, 1); outline pixels already in the set stay, and
    // the colour check below decides which colour each must have.
    for (int y = 1; y <= 4; ++y)
        for (int x = 0; x <= 2 * y; ++x)
            all.insert({x + 2, y + 1});
    EXPECT_EQ(r.changed(black), all);
    for (auto& p : all) {
        // Wherever outline and fill both cover a pixel, the outline colour is expected.
        rgba_value want =
            outline_set.count(p) ? rgba_value{255, 0, 0, 255} : rgba_value{0, 255, 0, 255};
        EXPECT_EQ(r.get(p.first, p.second), want) << p.first << "," << p.second;
    }
}

// Fill is expected only strictly inside, x 2 .. 5 on rows 2 .. 4; the whole border carries the
// outline colour, and everything outside stays black.
TEST(RasterPolygon, SquareFillsFromTheSecondScanLine) {
    const xirr_color outline(255, 0, 0), fill(0, 0, 255);
    const xirr_point points[] = {{1, 1}, {6, 1}, {6, 5}, {1, 5}};
    test_raster r(8, 8);
    raster_draw_polygon(r.view, 4, points, 0, 0, outline, fill);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            bool border =
                (x == 1 || x == 6 || y == 1 || y == 5) && x >= 1 && x <= 6 && y >= 1 && y <= 5;
            bool inside = x > 1 && x < 6 && y > 1 && y < 5;
            rgba_value want = border   ? rgba_value{255, 0, 0, 255}
                              : inside ? rgba_value{0, 0, 255, 255}
                                       : black;
            EXPECT_EQ(r.get(x, y), want) << x << "," << y;
        }
}

namespace {

// One entry per blit routine, used to pick both the call and the expected formula.
enum blit_kind { blit_copy, blit_nuke_alpha, blit_glyph, blit_glyph_transparent };

// A source with every channel different per pixel (alpha included).
test_raster patterned_source(int w, int h, const channel_order& order) {
    // Padding 4 instead of 12 gives the source a 20-byte stride against the destination's 40, so a
    // routine that uses one stride for both fails.
    test_raster s(w, h, order, 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            s.set(x, y,
                  {(x * 50 + 5) % 256, (y * 90 + x * 40) % 256, (x * 17 + y * 31) % 256,
                   (x * 70 + y * 60 + 30) % 256});
    // Green is the coverage channel for the glyph kinds; these two pixels give coverage 0 and 255,
    // both with alpha 0 for the nuke-alpha case.
    s.set(0, 0, {9, 0, 9, 0});   // a glyph pixel without coverage
    s.set(1, 1, {9, 255, 9, 0}); // full coverage
    return s;
}

// Mirrors each blit per pixel: copy takes the source colour, nuke alpha scales it by alpha / 256,
// and the glyph kinds blend from bg, or from the current destination, toward fg with weights (255
// - c) and c over 256; every kind keeps the destination alpha. Example: c = 128, bg.r = 3, fg.r =
// 200 gives (3 * 127 + 200 * 128) / 256 = 101.
rgba_value expected_blit(blit_kind kind, const rgba_value& s, const rgba_value& d,
                         const xirr_color& fg, const xirr_color& bg) {
    int c = s.g;
    switch (kind) {
    case blit_copy:
        return {s.r, s.g, s.b, d.a};
    case blit_nuke_alpha:
        return {s.r * s.a / 256, s.g * s.a / 256, s.b * s.a / 256, d.a};
    case blit_glyph:
        // Zero coverage yields bg exactly rather than a blend.
        if (c == 0) return {bg.r, bg.g, bg.b, d.a};
        return {(bg.r * (255 - c) + fg.r * c) / 256, (bg.g * (255 - c) + fg.g * c) / 256,
                (bg.b * (255 - c) + fg.b * c) / 256, d.a};
    case blit_glyph_transparent:
        // Zero coverage leaves the destination pixel as it was.
        if (c == 0) return d;
        return {(d.r * (255 - c) + fg.r * c) / 256, (d.g * (255 - c) + fg.g * c) / 256,
                (d.b * (255 - c) + fg.b * c) / 256, d.a};
    }
    return d;
}

} // namespace

// Positions put the 4 x 3 source inside, across each edge and corner, flush against them and
// wholly outside; every destination pixel is checked, so writes outside the overlap show up as
// well as wrong values inside it.
TEST(RasterBlit, EveryBlitClipsAtEveryEdge) {
    const int dw = 7, dh = 6, sw = 4, sh = 3;
    struct position {
        int x, y;
    };
    const position positions[] = {{0, 0},   {2, 1}, {-1, 1}, {-3, 2}, {-4, 0},   {1, -1},  {1, -2},
                                  {1, -3},  {5, 1}, {6, 2},  {7, 0},  {2, 4},    {2, 5},   {2, 6},
                                  {-2, -2}, {5, 4}, {-2, 4}, {5, -2}, {-100, 0}, {0, 1000}};
    const blit_kind kinds[] = {blit_copy, blit_nuke_alpha, blit_glyph, blit_glyph_transparent};
    const xirr_color fg(200, 100, 255), bg(3, 60, 90);
    for (const channel_order* order : {&rgba, &bgra}) {
        test_raster src = patterned_source(sw, sh, *order);
        for (blit_kind kind : kinds) {
            for (const position& p : positions) {
                test_raster d(dw, dh, *order);
                for (int y = 0; y < dh; ++y)
                    for (int x = 0; x < dw; ++x)
                        d.set(x, y, {x * 30, y * 40, 77, 100 + x});
                test_raster before = d;
                switch (kind) {
                case blit_copy:
                    raster_blit(d.view, src.view, p.x, p.y);
                    break;
                case blit_nuke_alpha:
                    raster_blit_nuke_alpha(d.view, src.view, p.x, p.y);
                    break;
                case blit_glyph:
                    raster_draw_glyph(d.view, src.view, p.x, p.y, fg, bg);
                    break;
                case blit_glyph_transparent:
                    raster_draw_glyph_transparent(d.view, src.view, p.x, p.y, fg);
                    break;
                }
                // The copy's view still points at d's bytes, so it is repointed at its own vector
                // before being read as the untouched original.
                before.view.data = before.bytes.data();
                for (int y = 0; y < dh; ++y)
                    for (int x = 0; x < dw; ++x) {
                        // The source pixel that lands on (x, y), if any.
                        int sx = x - p.x, sy = y - p.y;
                        rgba_value want = before.get(x, y);
                        if (sx >= 0 && sy >= 0 && sx < sw && sy < sh)
                            want = expected_blit(kind, src.get(sx, sy), want, fg, bg);
                        EXPECT_EQ(d.get(x, y), want)
                            << order->name << " kind " << kind << " at (" << p.x << "," << p.y
                            << ") pixel " << x << "," << y;
                    }
                EXPECT_TRUE(d.padding_untouched());
            }
        }
    }
}

// Full coverage blends with weight 255, not 256: (0 * 0 + 255 * 255) / 256 = 254, so white on
// black comes out as 254 in both glyph routines.
TEST(RasterBlit, FullCoverageWhiteOnBlackIs254) {
    test_raster glyph(2, 2);
    glyph.fill({255, 255, 255, 255});
    test_raster d(4, 4);
    raster_draw_glyph(d.view, glyph.view, 0, 0, xirr_color(255, 255, 255), xirr_color(0, 0, 0));
    EXPECT_EQ(d.get(1, 1), (rgba_value{254, 254, 254, 255}));
    test_raster t(4, 4);
    raster_draw_glyph_transparent(t.view, glyph.view, 0, 0, xirr_color(255, 255, 255));
    EXPECT_EQ(t.get(0, 0), (rgba_value{254, 254, 254, 255}));
}

// raster_clear_alpha must set alpha to 255 and keep the colour; raster_clear sets every pixel to
// the colour's low bytes with alpha 255, and BGRA order checks the channel mapping.
TEST(RasterClear, ClearSetsAlphaAndClearAlphaOnlyAlpha) {
    test_raster r(5, 3, bgra);
    r.fill({1, 2, 3, 4});
    raster_clear_alpha(r.view);
    EXPECT_EQ(r.get(4, 2), (rgba_value{1, 2, 3, 255}));
    r.fill({1, 2, 3, 4});
    raster_clear(r.view, xirr_color(10, 20, 300)); // a channel keeps its low byte
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(r.get(x, y), (rgba_value{10, 20, 300 & 0xFF, 255}));
    EXPECT_TRUE(r.padding_untouched());
}

namespace {

// Glyphs of one byte coverage per pixel: code k is (k % 5 + 1) wide and
// (k % 3 + 4) high, full coverage.
struct test_glyphs {
    // Only codes 32 to 126 get a glyph; all four channel offsets are 0 with one byte per pixel, so
    // the single 255 coverage byte is read for every channel. Example: 'M' (77) is 3 wide and 6
    // high.
    test_glyphs() {
        for (int code = 32; code <= 126; ++code) {
            int w = code % 5 + 1, h = code % 3 + 4;
            buffers[code].assign(static_cast<size_t>(w) * h, 255);
            pixel_view& v = set.glyph[code];
            v.data = buffers[code].data();
            v.width = w;
            v.height = h;
            v.stride = w;
            v.pixel_size = 1;
            v.red = v.green = v.blue = v.alpha = 0;
        }
    }
    // Same formulas as the constructor, for computing expected sizes.
    int width(int code) const { return code % 5 + 1; }
    int height(int code) const { return code % 3 + 4; }
    // One slot per code below 128; slots outside 32 .. 126 stay empty.
    std::vector<uint8_t> buffers[128];
    glyph_set set;
};

} // namespace

// The expected extent sums the widths of the glyphs met and takes the height of the last one, both
// 0 when there are none; the reference raster draws each glyph with raster_draw_glyph at an
// advancing x, and the whole byte vectors must match.
TEST(RasterText, HighCodesUseTheGlyphOfCodeMinus128) {
    test_glyphs g;
    struct text_case {
        std::string text;
        std::vector<int> glyph_codes; // glyphs met, in order
    };
    // "a\x01\x7F" is split from "b" because a hex escape would otherwise take the b as one more
    // digit.
    const text_case cases[] = {
        {"\xE9", {105}}, // 233 draws the glyph of 105 ('i')
        {"a\x01\x7F"
         "b",
         {'a', 'b'}},       // 1 and 127 have no glyph
        {"\xA0\x81", {32}}, // 160 -> space, 129 -> 1 (no glyph)
        {"", {}},
    };
    for (const text_case& c : cases) {
        int w = -1, h = -1;
        glyph_text_extent(g.set, c.text.c_str(), -1, &w, &h);
        int want_w = 0, want_h = 0;
        for (int code : c.glyph_codes) {
            want_w += g.width(code);
            want_h = g.height(code);
        }
        EXPECT_EQ(w, want_w) << c.text;
        EXPECT_EQ(h, want_h) << c.text;

        test_raster drawn(20, 8), reference(20, 8);
        raster_draw_text(drawn.view, g.set, c.text.c_str(), 1, 1, xirr_color(255, 0, 0),
                         xirr_color(0, 0, 255));
        int x = 1;
        for (int code : c.glyph_codes) {
            raster_draw_glyph(reference.view, g.set.glyph[code], x, 1, xirr_color(255, 0, 0),
                              xirr_color(0, 0, 255));
            x += g.width(code);
        }
        EXPECT_EQ(drawn.bytes, reference.bytes) << c.text;
    }
    int w = -1, h = -1;
    // A null text gives a zero extent.
    glyph_text_extent(g.set, nullptr, -1, &w, &h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
}

// "MMMM" is four glyphs, each 3 wide and 6 high, on a 10 x 8 raster; x = 9 still shows one column.
TEST(RasterText, StartPositionLimits) {
    test_glyphs g;
    struct start_case {
        int x, y;
        bool draws;
    };
    // Nothing when y is beyond the height or x beyond the width; glyphs
    // partly off the raster are clipped.
    const start_case cases[] = {{0, 0, true},   {-3, 0, true}, {0, -3, true}, {9, 0, true},
                                {11, 0, false}, {0, 9, false}, {0, 11, false}};
    for (const start_case& c : cases) {
        test_raster r(10, 8);
        raster_draw_text_transparent(r.view, g.set, "MMMM", c.x, c.y, xirr_color(0, 255, 0));
        EXPECT_EQ(!r.changed(black).empty(), c.draws) << c.x << "," << c.y;
        EXPECT_TRUE(r.padding_untouched());
    }
}

TEST(RasterText, FitCount) {
    test_glyphs g;
    // 'A' = 65: width 1; 'B' = 66: width 2; 'D' = 68: width 4.
    struct fit_case {
        std::string text;
        int max_width;
        int expected;
    };
    std::string long_a(300, 'A');
    // The count is at least 1 for non-empty text and is capped at 254 unless the whole text fits.
    const fit_case cases[] = {
        {"ABD", 7, 3},      // fits whole
        {"ABD", 6, 2},      // 1 + 2 <= 6 < 7
        {"ABD", 0, 1},      // at least 1
        {"D", 2, 1},        // a single character wider than the room
        {long_a, 300, 300}, // the whole text when it fits, beyond 254
        {long_a, 299, 254}, // otherwise at most 254
        {"", 5, 0},
    };
    for (const fit_case& c : cases)
        EXPECT_EQ(glyph_fit_count(g.set, c.text.c_str(), c.max_width), c.expected)
            << c.text.size() << " chars in " << c.max_width;
}
