// The "map" payload decoder: a table of payloads and the cells, extras and
// log lines they give, each fed whole, split once at every offset and byte by
// byte; and a dense grid that survives a round trip through the encoder.
#include "automap/map_grid.h"
#include "tests/support/log_capture.h"
#include "tests/support/split_feeding.h"
#include "tests/unit/automap_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace automap_test;

// One expected nonzero value: the cell at (x, y) and which of its d fields holds it.
struct cell_value {
    int x, y, field, value;
};

// Direction 0 means no direction letter is expected to be decoded; pulse 0 means no pulse.
struct decode_case {
    const char* name;
    std::string payload;
    char direction;
    int pulse;
    std::vector<cell_value> cells; // every other field of every cell is 0
    std::vector<std::string> log;  // "bogus char" lines as "<code>@<section>"
};

// Empty lines up to a section: n lines of one placeholder character '@' (0).
std::string filler(int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
        s += "@\n";
    return s;
}

// Section-3 lines of one all-zero room each.
std::string rooms(int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
        s += "@@@@\n";
    return s;
}

// Expected cells follow build_payload's layout, where each value is its character minus 64. For
// example, "BDB\n" gives direction B, then D (4) at (1,0) d4 and B (2) at (3,0) d4. filler(12),
// filler(23), filler(35) and filler(47) skip section 1, then 2, 2a and 2b, reaching sections 2,
// 2a, 2b and 3. rooms(11) fills section 3, so the pulse byte follows it.
std::vector<decode_case> cases() {
    return {
        {"empty payload", "", 0, 0, {}, {}},
        {"direction letter only", "A", 'A', 0, {}, {}},
        {"H is the last direction", "H", 'H', 0, {}, {}},
        {"I is no direction", "I", 0, 0, {}, {}},
        {"first section-1 line", "BDB\n", 'B', 0, {{1, 0, 4, 4}, {3, 0, 4, 2}}, {}},
        {"line feeds between lines are skipped",
         "C\n\n\nD\n\n\nC",
         'C',
         0,
         {{1, 2, 4, 4}, {1, 4, 4, 3}},
         {"0@1"}},
        {"eleven characters fill a section-1 line",
         "AD" + std::string(9, '@') + "D\nC",
         'A',
         0,
         {{1, 0, 4, 4}, {21, 0, 4, 4}, {1, 2, 4, 3}},
         {"0@1"}},
        {"a twelfth character is bogus; the next line continues",
         "AD" + std::string(9, '@') + "DEXY\nC\n",
         'A',
         0,
         {{1, 0, 4, 4}, {21, 0, 4, 4}, {1, 2, 4, 3}},
         {"69@1"}},
        {"a line cut by the end of the payload", "AD", 'A', 0, {{1, 0, 4, 4}}, {"0@1"}},
        {"a NUL ends the payload", std::string("AD\0D\n", 5), 'A', 0, {{1, 0, 4, 4}}, {"0@1"}},
        {"section 2 has twelve positions",
         "A" + filler(12) + "DB" + std::string(9, '@') + "B\n",
         'A',
         0,
         {{0, 1, 4, 4}, {2, 1, 4, 2}, {22, 1, 4, 2}},
         {}},
        {"section 2a keeps the low six bits",
         "A" + filler(23) + "\x7f" + "C\n",
         'A',
         0,
         {{0, 0, 4, (0x7f - 64) & 63}, {2, 0, 4, 3}},
         {}},
        {"section 2b goes to the high half",
         "A" + filler(35) + "B\n" + "@D\n",
         'A',
         0,
         {{0, 0, 4, 2 << 16}, {2, 2, 4, 4 << 16}},
         {}},
        {"section 2a and 2b share a corner",
         "A" + filler(23) + "C\n" + filler(11) + "D\n",
         'A',
         0,
         {{0, 0, 4, 3 | (4 << 16)}},
         {}},
        {"section 3 groups of four",
         "A" + filler(47) + "DBCEFGHI\n",
         'A',
         0,
         {{1, 1, 0, 4},
          {1, 1, 1, 2},
          {1, 1, 2, 3},
          {1, 1, 3, 5},
          {3, 1, 0, 6},
          {3, 1, 1, 7},
          {3, 1, 2, 8},
          {3, 1, 3, 9}},
         {}},
        {"a group past the end is not read",
         "A" + filler(47) + "DBCEFG",
         'A',
         0,
         {{1, 1, 0, 4}, {1, 1, 1, 2}, {1, 1, 2, 3}, {1, 1, 3, 5}},
         {"70@3"}},
        {"growing pulse after section 3", "A" + filler(47) + rooms(11) + "A", 'A', 1, {}, {}},
        {"shrinking pulse", "E" + filler(47) + rooms(11) + "B\n", 'E', 2, {}, {}},
        {"any other pulse character", "A" + filler(47) + rooms(11) + "C", 'A', 0, {}, {}},
        {"a short section 3 leaves no pulse",
         "A" + filler(47) + rooms(10) + "A",
         'A',
         0,
         {},
         {"65@3"}},
        {"bytes above 127 are values too", "A\xc4\n", 'A', 0, {{1, 0, 4, 0xc4 - 64}}, {}},
    };
}

// Everything one decode produced, so one comparison checks grid, extras and log together.
struct decode_result {
    automap_grid grid;
    automap_payload_extras extras;
    std::string log;
};

// Each feeding gets a new decoder over a cleared grid, and finish() follows the last piece, so the
// cases with a payload ending mid-line are tested in every feeding.
decode_result decode_in_pieces(log_capture& capture, const std::vector<std::string>& pieces) {
    decode_result r;
    r.grid.clear();
    automap_payload_decoder decoder(r.grid);
    for (const std::string& piece : pieces)
        decoder.feed(piece.data(), static_cast<int>(piece.size()));
    decoder.finish();
    r.extras = decoder.extras();
    r.log = without_open_line(capture.take());
    return r;
}

// Each "code@section" entry is split at its first '@' into one full error line; "0@1" gives code 0
// and section 1.
std::string expected_log(const std::vector<std::string>& entries) {
    std::string s;
    for (const std::string& e : entries) {
        size_t at = e.find('@');
        s += "Error in xirr_automap_renderer::display_socket_data() - bogus char '" +
             e.substr(0, at) + "' found in section " + e.substr(at + 1) + ".\n";
    }
    return s;
}

// ASSERT_EQ inside this void helper returns from the helper only, so after a grid mismatch the log
// check is skipped while the test goes on to the next feeding.
void expect_decoded(const decode_case& c, const decode_result& r, const std::string& how) {
    SCOPED_TRACE(std::string(c.name) + " (" + how + ")");
    EXPECT_EQ(r.extras.direction, c.direction);
    EXPECT_EQ(r.extras.pulse, c.pulse);
    automap_grid want;
    want.clear();
    // Fields not listed keep the zero that clear() gave them.
    for (const cell_value& v : c.cells)
        want.at(v.x, v.y).d[v.field] = v.value;
    for (int y = 0; y < automap_grid_size; ++y)
        for (int x = 0; x < automap_grid_size; ++x)
            for (int f = 0; f < 5; ++f)
                ASSERT_EQ(r.grid.at(x, y).d[f], want.at(x, y).d[f])
                    << "cell (" << x << "," << y << ") d" << f;
    EXPECT_EQ(r.log, expected_log(c.log));
}

TEST(AutomapDecoder, CasesWholeSplitAndByteByByte) {
    log_capture capture(2);
    for (const decode_case& c : cases()) {
        // Every case is checked under every feeding: a payload of n bytes gives n + 1 feedings,
        // for example 5 for "BDB\n". An empty payload gives 2: whole, and byte by byte with no
        // pieces.
        for_each_split(c.payload, [&](const fed_pieces& f) {
            expect_decoded(c, decode_in_pieces(capture, f.pieces), f.how);
        });
    }
}

// Every value dense_grid puts in the corner halves is below 5, so the encoder's & 63 loses
// nothing. Pulse 'B' decodes to 2, as in the shrinking pulse case.
TEST(AutomapDecoder, DenseGridRoundTrips) {
    automap_grid want = dense_grid();
    std::string payload = build_payload(want, 'F', 'B');
    automap_grid got;
    automap_payload_extras extras =
        automap_decode_payload(got, payload.data(), static_cast<int>(payload.size()));
    EXPECT_EQ(extras.direction, 'F');
    EXPECT_EQ(extras.pulse, 2);
    for (int y = 0; y < automap_grid_size; ++y)
        for (int x = 0; x < automap_grid_size; ++x)
            for (int f = 0; f < 5; ++f)
                ASSERT_EQ(got.at(x, y).d[f], want.at(x, y).d[f]) << x << "," << y << " d" << f;
}

// A direction-only payload must leave every field zero, even over a fully set grid, so decoding
// has to clear the grid first.
TEST(AutomapDecoder, DecodeClearsTheGridFirst) {
    automap_grid g = dense_grid();
    automap_decode_payload(g, "A", 1);
    for (int y = 0; y < automap_grid_size; ++y)
        for (int x = 0; x < automap_grid_size; ++x)
            for (int f = 0; f < 5; ++f)
                ASSERT_EQ(g.at(x, y).d[f], 0);
}

// Integer arithmetic truncates: for 64, dark is 5440 / 100 = 54 and light is 7680 / 100 = 76,
// matching type 40's row. For 240, light is 288, capped to 255. Types 35 and -3 expect type 0's
// shades.
TEST(AutomapTerrain, TableAndShades) {
    // Derived shades: dark = ×85/100, light = ×120/100 capped at 255.
    auto derived = [](int r, int g, int b) {
        auto l = [](int v) { return std::min(255, v * 120 / 100); };
        return std::vector<rgb>{
            {r, g, b}, {r * 85 / 100, g * 85 / 100, b * 85 / 100}, {l(r), l(g), l(b)}};
    };
    struct row {
        int type;
        std::vector<rgb> want; // base, dark, light
    };
    const row rows[] = {
        {0, derived(64, 64, 64)},
        {2, {{128, 90, 34}, {108, 76, 28}, {153, 108, 40}}},
        {12, derived(240, 240, 64)},
        {19, {{0, 240, 240}, {0, 192, 240}, {128, 255, 255}}},
        {24, {{216, 216, 216}, {192, 255, 255}, {216, 255, 255}}},
        {25, {{255, 32, 0}, {224, 0, 0}, {255, 160, 0}}},
        {31, {{255, 255, 255}, {216, 216, 216}, {255, 255, 255}}},
        {34, derived(0, 96, 0)},
        {35, derived(64, 64, 64)},
        {40, {{64, 64, 64}, {54, 54, 54}, {76, 76, 76}}},
        {-3, derived(64, 64, 64)},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.type);
        const automap_terrain& t = automap_terrain_for(r.type);
        EXPECT_EQ(to_rgb(t.base), r.want[0]);
        EXPECT_EQ(to_rgb(t.dark), r.want[1]);
        EXPECT_EQ(to_rgb(t.light), r.want[2]);
    }
}

} // namespace
