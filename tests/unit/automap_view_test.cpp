// The automap view without a window: sizes, the slide and its steps, the
// bump, the queue with its cut and catch-up speed, the pulse squares, the
// compass arrows and what the pointer is over.
#include "automap/map_view.h"
#include "foundation/random.h"
#include "tests/support/log_capture.h"
#include "tests/unit/automap_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace automap_test;

const rgb white{255, 255, 255};
const rgb black{0, 0, 0};

// A view with its own generator and a twin that predicts the jitter.
struct view_fixture {
    view_fixture() { view.set_random(&random); }
    // b of the next tick, drawn from the twin exactly as the view draws.
    int next_step() {
        int j = twin.uniform(4);
        int b = static_cast<int>(static_cast<unsigned>(view.cell_size() + j) >> 2) + view.speed();
        return b < 1 ? 1 : b;
    }
    xirr_random random;
    xirr_random twin;
    automap_view view;
};

TEST(AutomapView, SizesFollowTheCellSize) {
    automap_view view;
    EXPECT_EQ(view.cell_size(), 11);
    EXPECT_EQ(view.view_size(), 201);
    EXPECT_EQ(view.map_size(), 253);
    EXPECT_EQ(view.map_pixels().width, 254);
    struct row {
        int from;
        const char* op;
        int to;
    };
    const row rows[] = {{11, "set 12", 13},  {11, "set 15", 15}, {11, "set 2", 5},
                        {7, "decrease", 5},  {5, "decrease", 5}, {15, "increase", 17},
                        {99, "increase", 99}};
    for (const row& r : rows) {
        view.set_cell_size(r.from);
        std::string op = r.op;
        if (op == "decrease")
            view.decrease_size();
        else if (op == "increase")
            view.increase_size();
        else
            view.set_cell_size(std::stoi(op.substr(4)));
        EXPECT_EQ(view.cell_size(), r.to) << r.from << " " << r.op;
        EXPECT_EQ(view.map_pixels().width, 23 * r.to + 1);
        EXPECT_TRUE(view.map_drawn());
    }
}

// A saved size above the cap is rewritten to the cap and logged; asking for
// the same size again (a held key at the cap) logs nothing more.
TEST(AutomapView, SizeAboveTheCapIsLoggedOncePerValue) {
    const auto warning = [](int asked) {
        return "Warning in automap_view::set_cell_size(), cell size " + std::to_string(asked) +
               " too large, using 99.\n";
    };
    automap_view view;
    log_capture capture(2);
    const struct {
        const char* op;
        int arg;
        std::string logged;
    } rows[] = {
        {"set", 150, warning(150)},    {"set", 150, ""},    {"set", 99, ""},
        {"increase", 0, warning(101)}, {"increase", 0, ""}, {"set", 400, warning(400)},
        {"set", 150, warning(150)},    {"set", 98, ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.op) + " " + std::to_string(r.arg));
        if (std::string(r.op) == "set")
            view.set_cell_size(r.arg);
        else
            view.increase_size();
        EXPECT_EQ(without_open_line(capture.take()), r.logged);
        EXPECT_EQ(view.cell_size(), 99);
    }
}

TEST(AutomapView, NorthMoveSlidesInFromTwentyTwoPixelsUp) {
    view_fixture f;
    automap_grid g;
    g.clear();
    set_room(g, 11, 11, 31, 0, 7); // white centre room
    const std::string payload = build_payload(g, 'A');
    f.view.decode(payload.data(), static_cast<int>(payload.size()));
    EXPECT_EQ(f.view.offset_x(), 0);
    EXPECT_EQ(f.view.offset_y(), 22);
    // The map is blitted at -(offset + M/2 - c + 1): the centre room's
    // centre pixel (127) lands at c - 22.
    memory_raster window(201, 201);
    f.view.compose(window.view, nullptr);
    const pixel_view& map = f.view.map_pixels();
    for (int y : {0, 50, 150, 200})
        for (int x : {0, 77, 200})
            EXPECT_EQ(pixel(window.view, x, y), pixel(map, x + 27, y + 49)) << x << "," << y;
    // Then each tick moves it down by b = ((cs + j) >> 2) + speed, 2 or 3.
    int y = 22;
    while (y > 0) {
        int b = f.next_step();
        ASSERT_TRUE(b == 2 || b == 3);
        EXPECT_TRUE(f.view.animation_step());
        y = y > b ? y - b : 0;
        ASSERT_EQ(f.view.offset_y(), y);
    }
    // The tick that brought it to rest found nothing more to do.
    EXPECT_FALSE(f.view.animating());
    EXPECT_FALSE(f.view.animation_step());
}

TEST(AutomapView, MoveLettersGiveTwiceTheirVectors) {
    const struct {
        char letter;
        int x, y;
    } rows[] = {{'A', 0, 22},    {'B', -22, 0},  {'C', 0, -22}, {'D', 22, 0}, {'E', -22, 22},
                {'F', -22, -22}, {'G', 22, -22}, {'H', 22, 22}, {'I', 0, 0},  {'@', 0, 0}};
    for (const auto& r : rows) {
        automap_view view;
        view.decode(&r.letter, 1);
        EXPECT_EQ(view.offset_x(), r.x) << r.letter;
        EXPECT_EQ(view.offset_y(), r.y) << r.letter;
    }
}

TEST(AutomapView, WalkfailBumps) {
    const struct {
        const char* payload;
        bool bumps;
        int x, y;
    } rows[] = {
        {"0", true, 0, -7},  {"+", true, 0, -7},
        {"+2", true, 0, 7},  {"1", true, 7, 0},
        {"3", true, -7, 0},  {"5 foo", true, 7, 7},
        {"7", true, -7, -7}, {"8", false, 0, 0},
        {"-1", false, 0, 0}, {"-", false, 0, 0},
        {"x1", false, 0, 0}, {"", false, 0, 0},
        {" 1", false, 0, 0}, {"99999999999999999999", false, 0, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.payload);
        automap_view view;
        EXPECT_EQ(view.bump(r.payload), r.bumps);
        EXPECT_EQ(view.offset_x(), r.x);
        EXPECT_EQ(view.offset_y(), r.y);
    }
    automap_view view;
    EXPECT_FALSE(view.bump(nullptr));
    view.decode("C", 1); // sliding
    EXPECT_FALSE(view.bump("0"));
    EXPECT_EQ(view.offset_y(), -22);
}

TEST(AutomapView, MapsDuringASlideAreQueuedAndSpeedUp) {
    view_fixture f;
    f.view.receive_map("A", 1);
    EXPECT_EQ(f.view.queued(), 0u);
    f.view.receive_map("B", 1);
    f.view.receive_map("C", 1);
    f.view.receive_map("D", 1);
    ASSERT_EQ(f.view.queued(), 3u);
    // Play the slide out; the tick that ends it decodes the first queued map.
    while (f.view.offset_y() != 0) {
        f.next_step();
        f.view.animation_step();
    }
    EXPECT_EQ(f.view.queued(), 2u);
    EXPECT_EQ(f.view.speed(), 1);
    EXPECT_EQ(f.view.offset_x(), -22); // 'B'
    // The next slide moves by one more per tick.
    int b = f.next_step();
    EXPECT_GE(b, 3);
    f.view.animation_step();
    EXPECT_EQ(f.view.offset_x(), -22 + b);
    // Drain everything; the speed falls back to 0 at the end.
    for (int i = 0; i < 200 && f.view.animating(); ++i)
        f.view.animation_step();
    EXPECT_FALSE(f.view.animating());
    EXPECT_EQ(f.view.queued(), 0u);
    EXPECT_EQ(f.view.speed(), 0);
    EXPECT_EQ(f.view.offset_x(), 0);
}

// A still map decoded from the queue leaves no visible animation while more
// maps wait; a map arriving then must queue behind them, not overtake them.
TEST(AutomapView, MapArrivingWhileOthersWaitQueuesBehindThem) {
    view_fixture f;
    auto map_with_centre = [](char move, int identity) {
        automap_grid g;
        g.clear();
        set_room(g, 11, 11, 31, 0, identity);
        return build_payload(g, move);
    };
    const std::string sliding = map_with_centre('A', 1), second = map_with_centre('I', 2),
                      third = map_with_centre('I', 3), newest = map_with_centre('I', 4);
    f.view.receive_map(sliding.data(), static_cast<int>(sliding.size()));
    f.view.receive_map(second.data(), static_cast<int>(second.size()));
    f.view.receive_map(third.data(), static_cast<int>(third.size()));
    while (f.view.queued() == 2)
        ASSERT_TRUE(f.view.animation_step());
    ASSERT_EQ(f.view.grid().identity(11, 11), 2);
    ASSERT_FALSE(f.view.animation_visible());
    ASSERT_EQ(f.view.queued(), 1u);

    f.view.receive_map(newest.data(), static_cast<int>(newest.size()));
    EXPECT_EQ(f.view.grid().identity(11, 11), 2);
    ASSERT_EQ(f.view.queued(), 2u);
    EXPECT_EQ(f.view.queued_at(1), newest);
    for (int i = 0; i < 200 && f.view.animating(); ++i)
        f.view.animation_step();
    EXPECT_EQ(f.view.queued(), 0u);
    EXPECT_EQ(f.view.grid().identity(11, 11), 4);
}

TEST(AutomapView, LongPayloadIsCutWhenQueued) {
    automap_view view;
    view.receive_map("A", 1);
    std::string big(5000, 'D');
    log_capture capture(2);
    view.receive_map(big.data(), static_cast<int>(big.size()));
    EXPECT_EQ(without_open_line(capture.take()),
              "queue_socket_data() - automap too big, got len 5000.\n");
    ASSERT_EQ(view.queued(), 1u);
    EXPECT_EQ(view.queued_at(0).size(), 4079u);
    EXPECT_EQ(view.queued_at(0), big.substr(0, 4079));
}

TEST(AutomapView, QueueIsBounded) {
    automap_view view;
    view.receive_map("A", 1);
    for (int i = 0; i < 500; ++i)
        view.receive_map(i % 2 ? "B" : "C", 1);
    EXPECT_EQ(view.queued(), automap_view::queue_nodes_max);
    EXPECT_EQ(view.queued_at(view.queued() - 1), "B"); // the newest kept
}

TEST(AutomapView, ClearDropsQueueAndAnimation) {
    automap_view view;
    const std::string payload = build_payload(dense_grid(), 'A');
    view.receive_map(payload.data(), static_cast<int>(payload.size()));
    view.receive_map("B", 1);
    view.clear();
    EXPECT_EQ(view.queued(), 0u);
    EXPECT_FALSE(view.animating());
    EXPECT_FALSE(view.animation_visible());
    EXPECT_TRUE(all_black(view.map_pixels()));
}

TEST(AutomapView, PulseSquaresReplaceTheMap) {
    view_fixture f;
    automap_grid g;
    g.clear();
    set_room(g, 11, 11, 31, 0, 7);
    const std::string grow = build_payload(g, 'I', 'A');
    f.view.decode(grow.data(), static_cast<int>(grow.size()));
    EXPECT_EQ(f.view.pulse_step(), 1);
    memory_raster window(201, 201);
    f.view.compose(window.view, nullptr);
    const int c = 100, s = 11, x0 = c - s, d = 2 * s;
    // Three nested outlines: rows y0, y0+1, y0+2 and the matching others.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pixel(window.view, x0 + i, x0 + i), white);
        EXPECT_EQ(pixel(window.view, x0 + d - i, x0 + i), white);
        EXPECT_EQ(pixel(window.view, x0 + d + 1 - i, x0 + d - i), white);
        EXPECT_EQ(pixel(window.view, x0 + d - i, x0 + d + 1 - i), white);
    }
    EXPECT_EQ(pixel(window.view, x0 + 3, x0 + 3), black);
    EXPECT_EQ(pixel(window.view, c, c), black); // no map, no marker
    // Each ring has 4·d' + 2 pixels; an inner ring's right and bottom lines
    // run one pixel long into the ring outside it (two shared pixels).
    EXPECT_EQ(count_colour(window.view, white),
              (4 * d + 2) + (4 * (d - 2) + 2) + (4 * (d - 4) + 2) - 2 * 2);
    // Growing: 2 … 9, then 0.
    for (int step = 2; step <= 9; ++step) {
        f.view.animation_step();
        EXPECT_EQ(f.view.pulse_step(), step);
    }
    f.view.animation_step();
    EXPECT_EQ(f.view.pulse_step(), 0);
    const std::string shrink = build_payload(g, 'I', 'B');
    f.view.decode(shrink.data(), static_cast<int>(shrink.size()));
    EXPECT_EQ(f.view.pulse_step(), 9);
    f.view.animation_step();
    EXPECT_EQ(f.view.pulse_step(), 8);
}

TEST(AutomapView, MarkerTakesTheInverseOfTheCentreTerrain) {
    const struct {
        int type;
        rgb want;
    } rows[] = {{3, {255, 0, 255}}, {31, {0, 0, 0}}, {2, {255, 255, 255}}, {19, {255, 0, 0}}};
    for (const auto& r : rows) {
        automap_view view;
        automap_grid g;
        g.clear();
        set_room(g, 11, 11, r.type, 0, 3);
        const std::string p = build_payload(g, 'I');
        view.decode(p.data(), static_cast<int>(p.size()));
        memory_raster window(201, 201);
        view.compose(window.view, nullptr);
        EXPECT_EQ(pixel(window.view, 100, 100 - 5), r.want) << r.type;
    }
}

TEST(AutomapView, CompassAngles) {
    const struct {
        int a, b, angle;
    } rows[] = {{0, 0, 90},     {10, 0, 0},    {0, 10, 90},    {-10, 0, 180},
                {0, -10, 270},  {10, 10, 45},  {-10, 10, 135}, {-10, -10, 225},
                {10, -10, 315}, {100, 40, 22}, {100, 42, 23},  {1, -1000, 270}};
    for (const auto& r : rows)
        EXPECT_EQ(automap_compass_angle(r.a, r.b), r.angle) << r.a << "," << r.b;
}

TEST(AutomapView, PointerIndexAndClicks) {
    automap_view view; // V 201, c 100, cs 11
    const struct {
        int x, y, index;
        const char* word;
    } rows[] = {
        {100, 100, 0, nullptr},    {112, 112, 0, nullptr},     {88, 88, 0, nullptr},
        {200, 140, 1, "east"},     {200, 142, 2, "southeast"}, {100, 190, 3, "south"},
        {10, 190, 4, "southwest"}, {10, 100, 5, "west"},       {10, 10, 6, "northwest"},
        {100, 10, 7, "north"},     {150, 20, 8, "northeast"},  {168, 168, 9, "down"},
        {200, 200, 9, "down"},     {168, 32, 10, "up"},        {167, 32, 8, "northeast"},
        {113, 100, 1, "east"},     {200, 99, 1, "east"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(view.index_at(r.x, r.y), r.index) << r.x << "," << r.y;
        const char* word = view.click(r.x, r.y);
        EXPECT_STREQ(word ? word : "", r.word ? r.word : "") << r.x << "," << r.y;
    }
    EXPECT_TRUE(view.pointer_entered());
    EXPECT_TRUE(view.arrows_shown());
    EXPECT_TRUE(view.pointer_moved(100, 10));
    EXPECT_EQ(view.hovered(), 7);
    EXPECT_FALSE(view.pointer_moved(101, 11)); // same arrow, no repaint
    EXPECT_TRUE(view.pointer_left());
    EXPECT_FALSE(view.arrows_shown());
    EXPECT_EQ(view.hovered(), 0);
    // Logged out: the pointer does nothing.
    view.set_logged_in_query([] { return false; });
    EXPECT_FALSE(view.pointer_entered());
    EXPECT_EQ(view.click(100, 10), nullptr);
}

TEST(AutomapView, ArrowShapes) {
    xirr_point p[7];
    automap_arrow_points(0, 16, p); // u = 4
    const xirr_point up[7] = {{0, -16}, {16, 0}, {8, 0}, {8, 12}, {-8, 12}, {-8, 0}, {-16, 0}};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(p[i].x, up[i].x) << i;
        EXPECT_EQ(p[i].y, up[i].y) << i;
    }
    automap_arrow_points(90, 16, p); // tip to the east
    EXPECT_EQ(p[0].x, 16);
    EXPECT_EQ(p[0].y, 0);
    automap_arrow_points(45, 20, p); // u = 5: r = (4, 4), p = (-4, 4)
    EXPECT_EQ(p[0].x, 16);
    EXPECT_EQ(p[0].y, -16);
    EXPECT_EQ(p[1].x, 16);
    EXPECT_EQ(p[1].y, 16);
    automap_arrow a[automap_arrow_count];
    automap_arrow_layout(201, a);
    EXPECT_EQ(a[0].y, 100 - 201 * 41 / 100); // N at c - R1
    EXPECT_EQ(a[0].size, 16);
    EXPECT_EQ(a[6].x, 100 - 82 * 71 / 100); // NW at c - R2
    EXPECT_EQ(a[6].size, 20);
    EXPECT_EQ(a[4].x, 184); // D at V·92/100
    EXPECT_EQ(a[5].y, 16);  // U at V·8/100
}

TEST(AutomapView, ArrowColoursFollowExitsAndHover) {
    automap_view view;
    view.decode("I", 1);
    view.pointer_entered();
    automap_arrow a[automap_arrow_count];
    automap_arrow_layout(201, a);
    // A pixel inside the north arrow's shaft (fill) and its tip (outline).
    const int fx = a[0].x, fy = a[0].y + 6, tx = a[0].x, ty = a[0].y - 16;
    const struct {
        int exits;
        int hover_y;
        rgb fill, outline;
    } rows[] = {
        {0, 100, {32, 32, 32}, {96, 96, 96}},
        {0, 10, {64, 32, 32}, {128, 128, 128}},
        {1, 100, {32, 64, 32}, white},
        {1, 10, {64, 160, 64}, white},
        {0x3FE, 100, {32, 32, 32}, {96, 96, 96}},
    };
    for (const auto& r : rows) {
        view.set_exits(r.exits);
        view.pointer_moved(100, r.hover_y);
        memory_raster window(201, 201);
        view.compose(window.view, nullptr);
        EXPECT_EQ(pixel(window.view, fx, fy), r.fill) << r.exits << " " << r.hover_y;
        EXPECT_EQ(pixel(window.view, tx, ty), r.outline) << r.exits << " " << r.hover_y;
        EXPECT_EQ(pixel(window.view, tx, ty - 1), black); // the halo
    }
    // With mask 0 every arrow's tip is grey.
    view.set_exits(0);
    view.pointer_moved(100, 100);
    memory_raster window(201, 201);
    view.compose(window.view, nullptr);
    for (const automap_arrow& arrow : a) {
        xirr_point p[7];
        automap_arrow_points(arrow.angle, arrow.size, p);
        EXPECT_EQ(pixel(window.view, arrow.x + p[0].x, arrow.y + p[0].y), (rgb{96, 96, 96}))
            << arrow.label;
    }
}

} // namespace
