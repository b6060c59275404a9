// Background styles and the rebuild rule.
#include "foundation/random.h"
#include "window/background.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

struct canvas {
    std::vector<uint8_t> bytes;
    pixel_view view;
    // Every byte starts as 0xAA, so a pixel a style leaves untouched shows up as a mismatch.
    // Pixels are 4 bytes each, with rows packed at w*4.
    canvas(int w, int h) : bytes(static_cast<size_t>(w) * h * 4, 0xAA) {
        view.data = bytes.data();
        view.width = w;
        view.height = h;
        view.stride = w * 4;
    }
    xirr_color at(int x, int y) const {
        // Only the first three bytes of a pixel are compared as the colour.
        const uint8_t* p = view.at(x, y);
        return xirr_color(p[0], p[1], p[2]);
    }
};

const xirr_color theme[3] = {xirr_color(10, 20, 30), xirr_color(40, 50, 60),
                             xirr_color(70, 80, 90)};

} // namespace

TEST(Background, NoneIsBlackAndSolidIsTheThirdColour) {
    canvas c(20, 10);
    xirr_random r;
    // The canvas was 0xAA throughout, so a black corner shows none paints the whole view.
    draw_background(c.view, bg_none, theme, r);
    EXPECT_EQ(c.at(19, 9), xirr_color(0, 0, 0));
    draw_background(c.view, bg_solid, theme, r);
    EXPECT_EQ(c.at(0, 0), theme[2]);
    EXPECT_EQ(c.at(19, 9), theme[2]);
}

TEST(Background, Maze1DrawsOneLinePerCellChosenByTheLowBits) {
    canvas c(40, 20);
    xirr_random r;
    draw_background(c.view, bg_maze1, theme, r);
    // Recompute the first row's choices: restore, mix in the row number 0.
    xirr_random expect;
    expect.restore();
    expect.mix(0);
    // Cells are 5 pixels wide, and each cell of row 0 uses one draw.
    for (int x = 0; x < 40; x += 5) {
        uint32_t v = expect.draw();
        int dx[] = {1, 0, -1, 0}, dy[] = {0, 1, 0, -1};
        // The low two bits pick right, down, left or up; the point 3 pixels along that direction
        // from the cell's corner must have the second colour. A point with a negative coordinate
        // lies off the canvas and is skipped.
        int px = x + dx[v & 3] * 3, py = 0 + dy[v & 3] * 3;
        if (px >= 0 && py >= 0) {
            EXPECT_EQ(c.at(px, py), theme[1]) << "cell " << x;
        }
    }
    // The same pattern every time it is drawn.
    canvas again(40, 20);
    draw_background(again.view, bg_maze1, theme, r);
    // The second draw uses the same generator yet gives identical bytes, so drawing does not carry
    // state over from the previous pattern.
    EXPECT_EQ(c.bytes, again.bytes);
}

TEST(Background, Maze3ColourAndDirectionBits) {
    canvas c(10, 5);
    xirr_random r;
    draw_background(c.view, bg_maze3, theme, r);
    xirr_random expect;
    expect.mix(0);
    uint32_t v = expect.draw();
    const xirr_color& colour = (v & 2) ? theme[1] : theme[0];
    // Bit 1 picks the colour and bit 0 the diagonal; row 2 meets either diagonal at x 2 or x 3.
    int x = (v & 1) ? 2 : 3; // (0,0) to (5,5), else (5,0) to (0,5)
    EXPECT_EQ(c.at(x, 2), colour);
}

TEST(Background, BitmapExtentAndRebuildRule) {
    EXPECT_EQ(background_bitmap_extent(984, 0), 1024);
    // The extent is the next multiple of 256 strictly above the size: 984 gives 1024.
    EXPECT_EQ(background_bitmap_extent(1024, 0), 1280); // a multiple of 256 grows by 256
    // With 1024 already held, a 600 request still gives 1280, so the extent does not shrink.
    EXPECT_EQ(background_bitmap_extent(600, 1024), 1280);

    // Valid, 1024 by 768, the bubbles style, theme 2.
    background_state s{true, 1024, 768, bg_bubbles, 2};
    EXPECT_FALSE(background_needs_rebuild(s, 500, 400, bg_bubbles, 2, false)); // shrinking
    EXPECT_TRUE(background_needs_rebuild(s, 500, 400, bg_bubbles, 3, false));  // theme changed
    // Wider than the held bitmap, a different style, or the last flag set each force a rebuild.
    EXPECT_TRUE(background_needs_rebuild(s, 1100, 400, bg_bubbles, 2, false));
    EXPECT_TRUE(background_needs_rebuild(s, 500, 400, bg_maze1, 2, false));
    EXPECT_TRUE(background_needs_rebuild(s, 500, 400, bg_bubbles, 2, true));
    // A default state is not valid, so it always rebuilds.
    EXPECT_TRUE(background_needs_rebuild(background_state{}, 1, 1, 0, 0, false));
}

// The window draws only the pieces it paints; each must be exactly that part
// of the whole pattern, at the edges of the extent too, where cells beyond
// the piece draw into it.
TEST(Background, APartIsThatPartOfTheWholePattern) {
    const int width = 256, height = 160;
    struct piece {
        int x, y, w, h;
    };
    // The pieces include the full area, a 1-pixel piece, pieces touching the right and bottom
    // edges, and thin rows and columns.
    const piece pieces[] = {{0, 0, 256, 160}, {0, 0, 7, 160},  {3, 4, 1, 1},     {250, 150, 6, 10},
                            {97, 33, 40, 3},  {5, 17, 11, 64}, {120, 0, 136, 2}, {0, 158, 256, 2}};
    for (int style : {bg_none, bg_solid, bg_maze1, bg_maze2, bg_maze3, bg_bubbles}) {
        xirr_random r;
        canvas whole(width, height);
        draw_background(whole.view, style, theme, r);
        for (const piece& p : pieces) {
            canvas part(p.w, p.h);
            // The part is given its origin and the full size, so cells outside it that reach into
            // it are drawn.
            draw_background_part(part.view, p.x, p.y, width, height, style, theme, r);
            for (int y = 0; y < p.h; ++y)
                for (int x = 0; x < p.w; ++x)
                    ASSERT_EQ(std::memcmp(part.view.at(x, y), whole.view.at(p.x + x, p.y + y), 4),
                              0)
                        << "style " << style << ", piece at " << p.x << "," << p.y << ", pixel "
                        << x << "," << y;
        }
    }
}
