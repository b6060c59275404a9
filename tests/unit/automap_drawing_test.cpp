// The map raster's five layers, checked against the drawing formulas: tiles,
// seams and blends, seeded speckles, corner passages and joints, roads,
// markers, walls and doors.
#include "automap/map_drawing.h"
#include "automap/map_view.h"
#include "tests/unit/automap_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <utility>

namespace {

using namespace automap_test;

const int cs = 11;
const rgb black{0, 0, 0};
const rgb white{255, 255, 255};
int centre(int cell) {
    return cell * cs + 1 + cs / 2;
}

struct map_fixture {
    map_fixture() : raster(automap_map_size(cs) + 1, automap_map_size(cs) + 1) { grid.clear(); }
    automap_grid grid;
    memory_raster raster;
};

// The C library's classic generator, as the textures use it.
struct classic {
    uint32_t state;
    int next() {
        state = state * 214013u + 2531011u;
        return static_cast<int>((state >> 16) & 32767u);
    }
};

TEST(AutomapDrawing, DirectionOnlyPayloadIsBlackWithTheMarker) {
    automap_view view;
    view.decode("A", 1);
    EXPECT_TRUE(all_black(view.map_pixels()));
    // The slide of an 'A' does not matter to an all-black map; the marker
    // sits at the window centre, white, whatever the offsets.
    memory_raster window(view.view_size(), view.view_size());
    view.compose(window.view, nullptr);
    const int c = view.view_size() / 2, s = cs / 2;
    EXPECT_EQ(pixel(window.view, c, c - s), white);
    EXPECT_EQ(pixel(window.view, c + s, c), white);
    EXPECT_EQ(pixel(window.view, c, c + s - 1), white);
    EXPECT_EQ(pixel(window.view, c, c), black);
    EXPECT_EQ(count_colour(window.view, white), 4 * s + 4 * (s - 1));
}

TEST(AutomapDrawing, UnknownTerrainTileWithSeededSpeckles) {
    map_fixture f;
    set_room(f.grid, 11, 11, 40, 0, 1234);
    automap_draw_terrain(f.raster.view, f.grid, cs);
    // The tile's inside (clear of the seams) is the base, speckled light
    // then dark from the generator seeded with the identity.
    const int span = 2 * cs - 3, n = span * span / 32;
    const int ox = 11 * cs + 2 - cs / 2, oy = ox;
    std::map<std::pair<int, int>, rgb> want;
    classic rng{1234};
    for (const rgb& shade : {rgb{76, 76, 76}, rgb{54, 54, 54}})
        for (int i = 0; i < n; ++i) {
            int r1 = rng.next(), r2 = rng.next();
            want[{ox + ((r1 * span) >> 15), oy + ((r2 * span) >> 15)}] = shade;
        }
    ASSERT_EQ(n, 11);
    for (int y = 118; y <= 136; ++y)
        for (int x = 118; x <= 136; ++x) {
            auto it = want.find({x, y});
            const rgb expected = it == want.end() ? rgb{64, 64, 64} : it->second;
            EXPECT_EQ(pixel(f.raster.view, x, y), expected) << x << "," << y;
        }
    // The seam toward the unknown room above: a y gradient from black over
    // three rows, step 64·256/4, so 16, 32, 48.
    for (int x = 118; x <= 136; ++x) {
        EXPECT_EQ(pixel(f.raster.view, x, centre(10) - 1), (rgb{16, 16, 16}));
        EXPECT_EQ(pixel(f.raster.view, x, centre(10)), (rgb{32, 32, 32}));
        EXPECT_EQ(pixel(f.raster.view, x, centre(10) + 1), (rgb{48, 48, 48}));
    }
    // Nothing outside the room's tile.
    EXPECT_EQ(pixel(f.raster.view, 11 * cs + 1 - cs / 2 - 3, 127), black);
}

TEST(AutomapDrawing, CornerBlendOfFourRooms) {
    map_fixture f;
    const int types[4] = {3, 18, 25, 31}; // TL, TR, BL, BR
    set_room(f.grid, 9, 9, types[0], 0, 1);
    set_room(f.grid, 11, 9, types[1], 0, 2);
    set_room(f.grid, 9, 11, types[2], 0, 3);
    set_room(f.grid, 11, 11, types[3], 0, 4);
    automap_draw_terrain(f.raster.view, f.grid, cs);
    auto ch = [&](int which, int k) {
        const xirr_color& c = automap_terrain_for(types[which]).base;
        return k == 0 ? c.r : k == 1 ? c.g : c.b;
    };
    int want[3][3][3];
    for (int k = 0; k < 3; ++k) {
        int lstep = (ch(2, k) - ch(0, k)) / 4, rstep = (ch(3, k) - ch(1, k)) / 4;
        int left = ch(0, k) + lstep, right = ch(1, k) + rstep;
        for (int row = 0; row < 3; ++row) {
            int h = (right - left) / 4, value = left + h;
            for (int col = 0; col < 3; ++col, value += h)
                want[row][col][k] = value;
            left += lstep;
            right += rstep;
        }
    }
    // Hand-worked red channel: TL 0, BL 255, TR 0, BR 255: left = right = 63,
    // so the top row is 63 throughout.
    EXPECT_EQ(want[0][0][0], 63);
    const int h = centre(10), g = centre(10);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            EXPECT_EQ(pixel(f.raster.view, h - 1 + col, g - 1 + row),
                      (rgb{want[row][col][0], want[row][col][1], want[row][col][2]}))
                << row << "," << col;
}

TEST(AutomapDrawing, WallCodeOneDrawsOnlyTheJointStubs) {
    map_fixture f;
    f.grid.at(11, 10).d[4] = 1;
    automap_draw_walls(f.raster.view, f.grid, cs);
    EXPECT_TRUE(all_black(f.raster.view));
    automap_draw_map(f.raster.view, f.grid, cs, true);
    // Corner (10, 10) gets its right stub, corner (12, 10) its left stub.
    const int h1 = centre(10), h2 = centre(12), g = centre(10), half = cs / 2;
    std::map<std::pair<int, int>, bool> want;
    for (int x = h1; x <= h1 + half; ++x)
        want[{x, g - 1}] = want[{x, g + 1}] = true;
    for (int x = h1 - 1; x <= h1 + half + 1; ++x)
        want[{x, g}] = true;
    for (int x = h2 - half; x <= h2; ++x)
        want[{x, g - 1}] = want[{x, g + 1}] = true;
    for (int x = h2 - half - 1; x <= h2 + 1; ++x)
        want[{x, g}] = true;
    EXPECT_EQ(count_colour(f.raster.view, white), static_cast<int>(want.size()));
    for (const auto& w : want)
        EXPECT_EQ(pixel(f.raster.view, w.first.first, w.first.second), white);
    // Between the stubs, where a solid wall would run, stays black.
    EXPECT_EQ(pixel(f.raster.view, h1 + half + 2, g), black);
}

TEST(AutomapDrawing, WallsAndDoors) {
    struct row {
        int code;
        rgb colour;
        int centre_pixels; // on the centre line of a horizontal segment
        int lines;
    };
    const row rows[] = {{2, {0, 128, 0}, cs, 1},
                        {3, {192, 0, 0}, cs, 1},
                        {4, white, cs + 2, 3},
                        {0, black, 0, 0},
                        {5, black, 0, 0}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.code);
        map_fixture f;
        f.grid.at(11, 10).d[4] = r.code; // horizontal segment
        f.grid.at(14, 11).d[4] = r.code; // vertical segment
        automap_draw_walls(f.raster.view, f.grid, cs);
        const int px = 11 * cs + 1, cy = centre(10);
        int on_line = 0;
        for (int x = px - 1; x <= px + cs; ++x)
            if (pixel(f.raster.view, x, cy) == r.colour && r.code != 0 && r.code != 5) ++on_line;
        EXPECT_EQ(on_line, r.centre_pixels);
        const int py = 11 * cs + 1, cx = centre(14);
        if (r.lines == 1) {
            EXPECT_EQ(pixel(f.raster.view, cx, py), r.colour);
            EXPECT_EQ(pixel(f.raster.view, cx, py + cs - 1), r.colour);
            EXPECT_EQ(pixel(f.raster.view, cx, py - 1), black);
            EXPECT_EQ(pixel(f.raster.view, cx - 1, py), black);
        } else if (r.lines == 3) {
            EXPECT_EQ(pixel(f.raster.view, cx, py - 1), white);
            EXPECT_EQ(pixel(f.raster.view, cx, py + cs), white);
            EXPECT_EQ(pixel(f.raster.view, cx - 1, py), white);
            EXPECT_EQ(pixel(f.raster.view, cx + 1, py + cs - 1), white);
            EXPECT_EQ(pixel(f.raster.view, cx - 1, py - 1), black);
        } else {
            EXPECT_TRUE(all_black(f.raster.view));
        }
    }
}

TEST(AutomapDrawing, PavedRoadCrossesDoorsButNotWalls) {
    const rgb edge{131, 90, 34}, centre_colour{92, 51, 23};
    for (int code : {0, 2, 3, 4}) {
        SCOPED_TRACE(code);
        map_fixture f;
        set_room(f.grid, 9, 11, 0, room_paved, 5);
        set_room(f.grid, 11, 11, 0, room_paved, 9);
        f.grid.at(10, 11).d[4] = code;
        automap_draw_roads(f.raster.view, f.grid, cs);
        if (code == 4) {
            EXPECT_TRUE(all_black(f.raster.view));
            continue;
        }
        const int h = centre(10), g = centre(11);
        EXPECT_EQ(pixel(f.raster.view, h - cs - 1, g), centre_colour);
        EXPECT_EQ(pixel(f.raster.view, h + cs, g), centre_colour);
        EXPECT_EQ(pixel(f.raster.view, h + cs + 1, g), centre_colour);
        EXPECT_EQ(pixel(f.raster.view, h + cs, g - 1), edge);
        EXPECT_EQ(pixel(f.raster.view, h + cs, g + 1), edge);
        // Along the run the wobble keeps the centre line within one pixel of
        // the wall cell's centre row, with an edge pixel on each side.
        for (int x = h - cs; x < h + cs; ++x) {
            int centres = 0, at = 0;
            for (int y = g - 1; y <= g + 1; ++y)
                if (pixel(f.raster.view, x, y) == centre_colour) ++centres, at = y;
            ASSERT_EQ(centres, 1) << x;
            EXPECT_EQ(pixel(f.raster.view, x, at - 1), edge);
            EXPECT_EQ(pixel(f.raster.view, x, at + 1), edge);
        }
    }
}

TEST(AutomapDrawing, TrailIsDottedFromItsSeed) {
    // A north-south trail: the first pixel of the run is on the centre
    // column and is drawn when the first draw of the generator seeded with
    // (top << 1) ^ bottom has any of the bits 240.
    const rgb centre_colour{92, 51, 23};
    for (int top_id : {3, 77, 1001}) {
        map_fixture f;
        set_room(f.grid, 11, 9, 0, room_trail, top_id);
        set_room(f.grid, 11, 11, 0, room_trail | room_paved, 40);
        automap_draw_roads(f.raster.view, f.grid, cs);
        classic rng{static_cast<uint32_t>((top_id << 1) ^ 40)};
        const bool drawn = (rng.next() & 240) != 0;
        const int h = centre(11), g = centre(10);
        EXPECT_EQ(pixel(f.raster.view, h, g - cs) == centre_colour, drawn) << top_id;
        // A trail has no edges and no end pixels past the run.
        EXPECT_EQ(count_colour(f.raster.view, rgb{131, 90, 34}), 0);
        EXPECT_EQ(pixel(f.raster.view, h, g + cs), black);
    }
}

TEST(AutomapDrawing, DiagonalPassageAndItsDoorBar) {
    for (int code : {0, 2, 4}) {
        SCOPED_TRACE(code);
        map_fixture f;
        set_room(f.grid, 9, 9, 7, 0, 1);
        set_room(f.grid, 11, 11, 7, 0, 2);
        f.grid.at(10, 10).d[4] = code;
        automap_draw_map(f.raster.view, f.grid, cs, true);
        const int h = centre(10), g = centre(10), half = cs / 2;
        // The upper-right edge's first white line starts at (h, g - half).
        EXPECT_EQ(pixel(f.raster.view, h, g - half) == white, code != 4);
        EXPECT_EQ(pixel(f.raster.view, h - half, g) == white, code != 4);
        EXPECT_EQ(pixel(f.raster.view, h, g) == (rgb{0, 128, 0}), code == 2);
    }
}

TEST(AutomapDrawing, MarkersAreBlackLines) {
    map_fixture f;
    raster_clear(f.raster.view, xirr_color(255, 255, 255));
    set_room(f.grid, 5, 5, 0, room_star | room_exit_up, 1); // the star wins
    set_room(f.grid, 9, 5, 0, room_exit_up | room_exit_down, 2);
    automap_draw_markers(f.raster.view, f.grid, cs);
    const int R = cs - 2, k = cs / 3 + 1;
    const int sx = centre(5), sy = centre(5);
    EXPECT_EQ(pixel(f.raster.view, sx, sy - R), black);
    // The first star point: angle 3/8 turn.
    const double a = 3 * 6.28318530718 / 8;
    EXPECT_EQ(pixel(f.raster.view, sx - static_cast<int>(R * std::sin(a)),
                    sy - static_cast<int>(R * std::cos(a))),
              black);
    const int cx = centre(9), cy = centre(5);
    for (auto p :
         {std::make_pair(cx, cy - R), std::make_pair(cx - k + 1, cy - R + k - 1),
          std::make_pair(cx + k - 1, cy - R + k), std::make_pair(cx, cy + R),
          std::make_pair(cx + k - 1, cy + R - k + 1), std::make_pair(cx - k + 1, cy + R - k)})
        EXPECT_EQ(pixel(f.raster.view, p.first, p.second), black) << p.first << "," << p.second;
    EXPECT_EQ(pixel(f.raster.view, cx, cy), white);
}

TEST(AutomapDrawing, SamePayloadTwiceGivesTheSamePicture) {
    const std::string payload = build_payload(dense_grid(), 'C');
    automap_view a, b;
    a.decode(payload.data(), static_cast<int>(payload.size()));
    a.decode("A", 1);
    a.decode(payload.data(), static_cast<int>(payload.size()));
    b.decode(payload.data(), static_cast<int>(payload.size()));
    const pixel_view& va = a.map_pixels();
    const pixel_view& vb = b.map_pixels();
    ASSERT_EQ(va.width, vb.width);
    EXPECT_EQ(0, std::memcmp(va.data, vb.data, static_cast<size_t>(va.stride) * va.height));
    EXPECT_FALSE(all_black(va));
}

TEST(AutomapDrawing, NothingIsDrawnWhileLoggedOut) {
    map_fixture f;
    f.grid = dense_grid();
    automap_draw_map(f.raster.view, f.grid, cs, false);
    EXPECT_TRUE(all_black(f.raster.view));
}

} // namespace
