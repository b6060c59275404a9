// Find in the scrollback, over the text control's own lines: plain text, case,
// regular expressions, matches across wrap points and colour runs, stepping
// with wrap-around, counting over calls, live text, the budget's drop, rewraps
// and clears.
#include "tests/unit/display_fixture.h"

#include "display/ansi_display_core.h"
#include "display/text_find.h"

#include <string>
#include <vector>

using namespace display_test;

namespace {

// The bytes of a match, read from the rows it covers.
std::string match_text(const xirr_textctrl_model& m, const xirr_text_find::match& found) {
    std::string out;
    int row = found.row;
    size_t offset = size_t(found.offset);
    while (out.size() < size_t(found.length) && row <= m.get_line_count()) {
        const std::string line = m.line_text(row++);
        if (offset < line.size()) out += line.substr(offset, size_t(found.length) - out.size());
        offset = 0;
    }
    return out;
}

xirr_text_find::outcome step(xirr_text_find& f, xirr_text_find::direction way,
                             bool include = false) {
    f.start(way, include);
    while (!f.run(1000)) {
    }
    return f.last_outcome();
}

long long count_all(xirr_text_find& f, int rows_per_call = 1 << 30) {
    while (!f.count(rows_per_call)) {
    }
    return f.total();
}

void add(xirr_textctrl_model& m, uint32_t color, const char* text) {
    m.set_colors(xirr_color::from_packed(color), xirr_color(0, 0, 0));
    m.append_text(text);
}

// Twelve columns: "around the golden gate" wraps inside "golden gate", and
// "a gold coin" is three colour runs.
void fill_story(xirr_textctrl_model& m) {
    fixed_pitch(m, 5, 12);
    add(m, 0xaaaaaa, "You see a ");
    add(m, 0xff0000, "gold");
    add(m, 0xaaaaaa, " coin.\n");
    add(m, 0xaaaaaa, "A long line wraps around the golden gate.\n");
    add(m, 0x00ff00, "Tab:\tGOLD\n");
    add(m, 0xaaaaaa, "gold");
}

} // namespace

TEST(DisplayFind, StepsOlderThenWrapsAsATableSays) {
    struct find_case {
        const char* pattern;
        bool case_sensitive;
        bool regex;
        std::vector<std::string> newest_first; // what each step older finds
    };
    const std::vector<find_case> cases = {
        {"gold", false, false, {"gold", "GOLD", "gold", "gold"}},
        {"gold", true, false, {"gold", "gold", "gold"}},
        {"golden gate", false, false, {"golden gate"}}, // across a wrap point
        {"a gold coin", false, false, {"a gold coin"}}, // across colour runs
        {"around the golden", false, false, {"around the golden"}},
        {"Tab:    GOLD", true, false, {"Tab:    GOLD"}}, // the tab as stored
        {"\\bgold\\b", false, true, {"gold", "GOLD", "gold"}},
        {"g[a-z]+n g", false, true, {"golden g"}},
        {"coin.*gold", false, true, {}}, // never across a line feed
        {"silver", false, false, {}},
        {"gold(", false, true, {}}, // invalid: finds nothing
    };
    for (const find_case& c : cases) {
        SCOPED_TRACE(c.pattern);
        xirr_textctrl_model m;
        fill_story(m);
        ASSERT_EQ(m.line_text(3), "line wraps "); // the story wraps as the cases expect
        xirr_text_find f(m);
        f.set_pattern(xirr_text_pattern(c.pattern, c.case_sensitive, c.regex));
        EXPECT_EQ(count_all(f), (long long)c.newest_first.size());
        std::vector<std::string> seen;
        std::vector<xirr_text_find::match> places;
        for (size_t i = 0; i < c.newest_first.size(); ++i) {
            EXPECT_EQ(step(f, xirr_text_find::older), xirr_text_find::found);
            xirr_text_find::match at;
            ASSERT_TRUE(f.current(&at));
            seen.push_back(match_text(m, at));
            places.push_back(at);
            EXPECT_EQ(f.ordinal(), (long long)(c.newest_first.size() - i));
        }
        EXPECT_EQ(seen, c.newest_first);
        if (c.newest_first.empty()) {
            EXPECT_EQ(step(f, xirr_text_find::older), xirr_text_find::not_found);
            EXPECT_FALSE(f.current(nullptr));
            continue;
        }
        // Past the oldest the search wraps to the newest; newer goes back again.
        EXPECT_EQ(step(f, xirr_text_find::older), xirr_text_find::wrapped);
        xirr_text_find::match at;
        ASSERT_TRUE(f.current(&at));
        EXPECT_EQ(at.row, places.front().row);
        EXPECT_EQ(at.offset, places.front().offset);
        EXPECT_EQ(step(f, xirr_text_find::newer), xirr_text_find::wrapped);
        ASSERT_TRUE(f.current(&at));
        EXPECT_EQ(at.row, places.back().row);
        for (size_t i = places.size() - 1; i-- > 0;) {
            EXPECT_EQ(step(f, xirr_text_find::newer), xirr_text_find::found);
            ASSERT_TRUE(f.current(&at));
            EXPECT_EQ(at.row, places[i].row);
            EXPECT_EQ(at.offset, places[i].offset);
        }
    }
}

TEST(DisplayFind, AnInvalidPatternSaysWhy) {
    xirr_text_pattern p("gold(", false, true);
    EXPECT_FALSE(p.ok());
    EXPECT_NE(p.error().find("missing )"), std::string::npos) << p.error();
}

TEST(DisplayFind, TypingMoreKeepsTheCurrentMatchWhileItStillMatches) {
    xirr_textctrl_model m;
    fill_story(m);
    xirr_text_find f(m);
    f.set_pattern(xirr_text_pattern("g", false, false));
    step(f, xirr_text_find::older, true);
    step(f, xirr_text_find::older); // now on "GOLD"
    xirr_text_find::match before, after;
    ASSERT_TRUE(f.current(&before));
    f.set_pattern(xirr_text_pattern("go", false, false));
    EXPECT_EQ(step(f, xirr_text_find::older, true), xirr_text_find::found);
    ASSERT_TRUE(f.current(&after));
    EXPECT_EQ(after.row, before.row);
    EXPECT_EQ(after.offset, before.offset);
    EXPECT_EQ(match_text(m, after), "GO");
    // A longer word that no longer matches there moves to the next older one.
    f.set_pattern(xirr_text_pattern("golden", false, false));
    EXPECT_EQ(step(f, xirr_text_find::older, true), xirr_text_find::found);
    ASSERT_TRUE(f.current(&after));
    EXPECT_EQ(match_text(m, after), "golden");
}

TEST(DisplayFind, HighlightsEveryVisiblePieceAndTheCurrentOne) {
    xirr_textctrl_model m;
    fill_story(m);
    xirr_text_find f(m);
    f.set_pattern(xirr_text_pattern("golden gate", false, false));
    step(f, xirr_text_find::older);
    xirr_text_find::match at;
    ASSERT_TRUE(f.current(&at));
    std::vector<xirr_text_find::row_piece> pieces;
    f.visible_matches(0, m.get_line_count(), pieces);
    // Rows "around the " / "golden gate." hold "golden " and "gate"... as wrapped here.
    std::string joined;
    ASSERT_FALSE(pieces.empty());
    for (const auto& p : pieces) {
        EXPECT_TRUE(p.current);
        joined += m.line_text(p.row).substr(size_t(p.from), size_t(p.to - p.from));
    }
    EXPECT_EQ(joined, "golden gate");
    EXPECT_EQ(pieces.front().row, at.row);
    EXPECT_GE(pieces.size(), 2u) << "the match spans a wrap point";
    // Only the rows asked for: the second half alone.
    f.visible_matches(pieces.back().row, pieces.back().row, pieces);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].from, 0);

    f.set_pattern(xirr_text_pattern("gold", false, false));
    f.visible_matches(0, m.get_line_count(), pieces);
    EXPECT_EQ(pieces.size(), 4u);
    // The current place is where "golden" began, and "gold" begins there too.
    int current = 0;
    for (const auto& p : pieces)
        current += p.current;
    EXPECT_EQ(current, 1);
}

TEST(DisplayFind, CountsOverCallsAndFollowsLiveText) {
    xirr_textctrl_model m;
    fixed_pitch(m, 20, 100);
    for (int i = 0; i < 5000; ++i)
        m.append_text(i % 7 ? "the goblin flees\n" : "nothing here\n");
    xirr_text_find f(m);
    f.set_pattern(xirr_text_pattern("goblin", false, false));
    const long long expected = 5000 - (5000 + 6) / 7;
    // A small budget takes several calls and comes to the same total.
    int calls = 1;
    while (!f.count(1000))
        ++calls;
    EXPECT_GE(calls, 4);
    EXPECT_EQ(f.total(), expected);
    // The newest match is the last of them.
    step(f, xirr_text_find::older);
    EXPECT_EQ(f.ordinal(), expected);
    xirr_text_find::match at;
    ASSERT_TRUE(f.current(&at));
    EXPECT_EQ(at.row, 4999);
    // Text arriving is counted; the current match keeps its place.
    for (int i = 0; i < 3000; ++i)
        m.append_text("a goblin and a GOBLIN\n");
    EXPECT_EQ(count_all(f, 1000), expected + 6000);
    EXPECT_EQ(f.ordinal(), expected);
    // A partial line counts as it grows.
    m.append_text("goblin");
    EXPECT_EQ(count_all(f), expected + 6001);
    // Searching is bounded too: going round a big store takes several calls.
    f.set_pattern(xirr_text_pattern("dragon", false, false));
    f.start(xirr_text_find::older, false);
    calls = 1;
    while (!f.run(500))
        ++calls;
    EXPECT_GE(calls, 10);
    EXPECT_EQ(f.last_outcome(), xirr_text_find::not_found);
}

TEST(DisplayFind, RewrapAndClearKeepTheCurrentMatchRight) {
    xirr_textctrl_model m;
    fixed_pitch(m, 20, 100);
    for (int i = 0; i < 300; ++i)
        m.append_text(i == 100 ? "the password is swordfish, said the guard at the gate\n"
                               : "the goblin flees north and the guard looks on\n");
    xirr_text_find f(m);
    f.set_pattern(xirr_text_pattern("swordfish", false, false));
    step(f, xirr_text_find::older);
    xirr_text_find::match at;
    ASSERT_TRUE(f.current(&at));
    EXPECT_EQ(at.row, 100);
    EXPECT_EQ(count_all(f), 1);
    // Narrow: every line wraps; the same text is current, on its new row.
    m.set_client_size(12 * char_width, 200);
    ASSERT_TRUE(f.current(&at));
    EXPECT_GT(at.row, 200);
    EXPECT_EQ(match_text(m, at), "swordfish");
    EXPECT_EQ(count_all(f), 1);
    std::vector<xirr_text_find::row_piece> pieces;
    f.visible_matches(at.row - 3, at.row + 3, pieces);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_TRUE(pieces[0].current);
    // A clear takes everything: no match, nothing counted, nothing shown.
    m.clear_text();
    EXPECT_FALSE(f.current(nullptr));
    EXPECT_EQ(count_all(f), 0);
    f.visible_matches(0, 10, pieces);
    EXPECT_TRUE(pieces.empty());
    m.append_text("swordfish again\n");
    EXPECT_EQ(count_all(f), 1);
}

TEST(DisplayFind, TheBudgetsDropTakesItsMatchesAndNothingDangles) {
    struct budget_guard {
        budget_guard() { xirr_ansi_display_core::set_scrollback_budget(size_t(16) << 20); }
        ~budget_guard() {
            xirr_ansi_display_core::set_scrollback_budget(
                xirr_ansi_display_core::default_scrollback_budget);
        }
    } guard;
    xirr_textctrl_model m;
    fixed_pitch(m, 20, 100);
    xirr_ansi_display_core d(m);
    xirr_text_find f(m);
    f.set_pattern(xirr_text_pattern("goblin", false, false));
    auto feed = [&](int lines, const char* text) {
        for (int i = 0; i < lines; ++i)
            d.display_text(text);
    };
    feed(1000, "an old goblin from long ago\n");
    step(f, xirr_text_find::older); // current: in text that is about to go
    EXPECT_EQ(count_all(f), 1000);
    // Keep counting while the flood passes the budget.
    long long gone_before = 0;
    // Until the drops reach the current match's line (the oldest blocks are small).
    while (m.lines_dropped() < 1000) {
        feed(1000, "the goblin strikes you\n");
        count_all(f, 20000);
    }
    EXPECT_FALSE(f.current(nullptr)) << "the current match went with its text";
    EXPECT_GT(f.dropped_matches(), gone_before);
    // The count is what the kept lines hold, and stays so through more drops.
    for (int round = 0; round < 3; ++round) {
        const long long dropped = m.lines_dropped();
        while (m.lines_dropped() == dropped)
            feed(1000, "the goblin strikes you\n");
        long long kept = 0;
        for (int i = 0; i <= m.get_line_count(); ++i)
            kept += m.line_text(i).find("goblin") != std::string::npos;
        EXPECT_EQ(count_all(f, 50000), kept) << round;
    }
    // A match in kept text stays right while older text goes under it.
    feed(1, "the dragon wakes\n");
    f.set_pattern(xirr_text_pattern("dragon", false, false));
    step(f, xirr_text_find::older);
    xirr_text_find::match at;
    ASSERT_TRUE(f.current(&at));
    const long long dropped = m.lines_dropped();
    while (m.lines_dropped() == dropped)
        feed(1000, "the goblin strikes you\n");
    ASSERT_TRUE(f.current(&at));
    EXPECT_EQ(match_text(m, at), "dragon");
    EXPECT_EQ(count_all(f), 1);
    EXPECT_EQ(f.ordinal(), 1);
}
