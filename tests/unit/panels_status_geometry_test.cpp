// Status display geometry: the arrangements and the compaction walk, fills,
// hundred marks, the experience stack and the tooltip areas. Text is measured
// with synthetic glyphs of uneven widths, so a wrong template shows up.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "panels/status_geometry.h"

namespace {

constexpr int glyph_height = 13;

// Widths vary as 3 + code % 5, so texts of equal length can differ in width and a layout measuring
// the wrong template gives different numbers.
int glyph_width(unsigned char c) {
    return 3 + c % 5;
}

// Coverage buffers are never read by measuring; they only make the views valid.
struct test_glyphs {
    std::vector<uint8_t> pixels = std::vector<uint8_t>(16 * glyph_height * 4);
    glyph_set set;
    test_glyphs() {
        for (int c = 32; c < 127; ++c) {
            pixel_view& g = set.glyph[c];
            g.data = pixels.data();
            g.width = glyph_width(c);
            g.height = glyph_height;
            // A 16-pixel stride exceeds the widest glyph of 7, so every view stays inside the
            // shared buffer.
            g.stride = 16 * 4;
        }
    }
};

// Sums glyph widths the way the layout is expected to measure its templates.
int width_of(const char* text) {
    int w = 0;
    for (const char* p = text; *p; ++p)
        w += glyph_width(static_cast<unsigned char>(*p));
    return w;
}

// Compaction level, bar width and the left x of each column that update_status_layout must
// produce.
struct expected_columns {
    int level, w, hp_x, mana_x, move_x, experience_x;
};

// The layout rule written out from the design, for n columns.
expected_columns expected_for(int W, bool four) {
    // Level 0 has full labels, level 1 short labels, level 2 drops the maximum; the measured
    // widths of these templates drive the layout.
    const char* t[3][4] = {
        {" hp:0000/0000   ", " mana:0000/0000   ", " move:0000/0000   ", " exp: FULL "},
        {" hp:0000/0000 ", " mn:0000/0000 ", " mv:0000/0000 ", " xp: FULL"},
        {" hp:0000  ", " mn:0000  ", " mv:0000  ", " xp: FULL"}};
    const int n = four ? 4 : 3;
    // A level is taken when the bar width it leaves exceeds a tenth of W for four columns or a
    // seventh for three.
    const int threshold = four ? W / 10 : W / 7;
    for (int level = 0; level < 3; ++level) {
        int w1 = width_of(t[level][0]), w2 = width_of(t[level][1]), w3 = width_of(t[level][2]);
        int w4 = four ? width_of(t[level][3]) : 0;
        // Twenty pixels are taken off along with the texts, and the rest is split evenly between
        // the n bars.
        int w = (W - (w1 + w2 + w3 + w4) - 20) / n;
        if (w > threshold) {
            // Each column is its bar followed by its label, so the next bar starts w plus that
            // label's width further on; with three columns experience_x repeats move.
            int hp = 10, mana = hp + w + w1, move = mana + w + w2;
            return {level, w, hp, mana, move, four ? move + w + w3 : move};
        }
    }
    // Level 3 shows no text: bars share W - 50, at least 15 wide, each followed by 10 pixels; W =
    // 60 gives (60 - 50) / 3 = 3, raised to 15.
    int w = (W - 50) / n;
    if (w < 15) w = 15;
    int hp = 10, mana = hp + w + 10, move = mana + w + 10;
    return {3, w, hp, mana, move, four ? move + w + 10 : move};
}

TEST(StatusGeometry, CompactionWalkInFourAndThreeColumns) {
    test_glyphs glyphs;
    const struct {
        status_show_flags flags;
        // Four columns only when bars and experience show without the enemy; every other
        // arrangement uses three.
        bool four;
    } arrangements[] = {
        {{true, true, false}, true},    // B: bars and experience
        {{true, false, false}, false},  // C: bars only
        {{true, true, true}, false},    // C: with the enemy
        {{false, false, true}, false},  // C: enemy only
        {{false, false, false}, false}, // C: nothing
    };
    for (const auto& a : arrangements) {
        std::set<int> levels;
        int previous_level = 0;
        // Narrowing in steps of 7 from 1400 to 0 must meet every level from 0 to 3 in each
        // arrangement.
        for (int W = 1400; W >= 0; W -= 7) {
            status_layout layout;
            update_status_layout(layout, W, 21, a.flags, &glyphs.set);
            expected_columns e = expected_for(W, a.four);
            SCOPED_TRACE("W=" + std::to_string(W) + " four=" + std::to_string(a.four));
            EXPECT_EQ(layout.compaction_level, e.level);
            EXPECT_EQ(layout.bar_width, e.w);
            EXPECT_EQ(layout.hp_x, e.hp_x);
            EXPECT_EQ(layout.mana_x, e.mana_x);
            EXPECT_EQ(layout.move_x, e.move_x);
            EXPECT_EQ(layout.experience_x, e.experience_x);
            // Narrowing never goes back to a roomier level.
            EXPECT_GE(layout.compaction_level, previous_level);
            previous_level = layout.compaction_level;
            levels.insert(layout.compaction_level);
        }
        EXPECT_EQ(levels, (std::set<int>{0, 1, 2, 3}));
    }
}

TEST(StatusGeometry, LevelThreeWidthIsAtLeastFifteen) {
    test_glyphs glyphs;
    status_layout layout;
    update_status_layout(layout, 60, 21, {true, false, false}, &glyphs.set);
    EXPECT_EQ(layout.compaction_level, 3);
    EXPECT_EQ(layout.bar_width, 15);
    EXPECT_EQ(layout.mana_x, 10 + 15 + 10);
    EXPECT_EQ(layout.move_x, 10 + 2 * (15 + 10));
}

TEST(StatusGeometry, ExperienceOnlyKeepsTheLevel) {
    test_glyphs glyphs;
    status_layout layout;
    update_status_layout(layout, 200, 21, {true, true, false}, &glyphs.set);
    ASSERT_EQ(layout.compaction_level, 3);
    const int hp_x = layout.hp_x, mana_x = layout.mana_x, move_x = layout.move_x;
    // With bars hidden the call keeps the compaction level and bar positions an earlier call set,
    // so the result depends on call history; experience alone starts at 10 and takes 2W / 3.
    update_status_layout(layout, 900, 21, {false, true, false}, &glyphs.set);
    EXPECT_EQ(layout.compaction_level, 3);
    EXPECT_EQ(layout.experience_x, 10);
    EXPECT_EQ(layout.bar_width, 2 * 900 / 3);
    EXPECT_EQ(layout.hp_x, hp_x);
    EXPECT_EQ(layout.mana_x, mana_x);
    EXPECT_EQ(layout.move_x, move_x);

    status_layout fresh;
    update_status_layout(fresh, 900, 21, {false, true, false}, &glyphs.set);
    // A layout never updated with bars shown stays at level 0.
    EXPECT_EQ(fresh.compaction_level, 0);
}

TEST(StatusGeometry, Rows) {
    test_glyphs glyphs;
    const int th = glyph_height;
    const struct {
        status_show_flags flags;
        int H;
        bool two_rows;
    } cases[] = {
        {{true, true, true}, 42, true},    {{true, false, true}, 43, true},
        {{true, true, false}, 21, false},  {{false, true, true}, 21, false},
        {{false, false, true}, 25, false}, {{false, true, false}, 21, false},
    };
    // Two rows only when bars and enemy both show: the enemy takes the top half and the main bars
    // the bottom, each bar a quarter of H centred in its half; at H = 42 the bar is 10 tall, the
    // enemy bar at 5, the main bar at 26, texts at 4 and 25.
    for (const auto& c : cases) {
        status_layout l;
        update_status_layout(l, 800, c.H, c.flags, &glyphs.set);
        const int H = c.H;
        if (c.two_rows) {
            EXPECT_EQ(l.bar_height, H / 4);
            EXPECT_EQ(l.enemy_bar_y, H / 8);
            EXPECT_EQ(l.main_bar_y, H / 8 + H / 2);
            EXPECT_EQ(l.enemy_text_y, (H / 2 - th) / 2);
            EXPECT_EQ(l.main_text_y, H / 2 + (H / 2 - th) / 2);
        } else {
            // In one row the bars are half of H at H / 4, and the text is centred in the full
            // height.
            EXPECT_EQ(l.bar_height, H / 2);
            EXPECT_EQ(l.enemy_bar_y, H / 4);
            EXPECT_EQ(l.main_bar_y, H / 4);
            EXPECT_EQ(l.enemy_text_y, (H - th) / 2);
            EXPECT_EQ(l.main_text_y, (H - th) / 2);
        }
    }
}

// The fill is w x current / max held within 0..w; a max of 0 or below gives full for a positive
// current and 0 otherwise, and 199 for INT_MAX - 1 needs the product 200 x (INT_MAX - 1), beyond
// 32 bits.
TEST(StatusGeometry, Fills) {
    const struct {
        int w;
        int32_t current, max;
        int fill;
    } gauges[] = {
        {100, 50, 200, 25},
        {100, 199, 200, 99},
        {100, 300, 200, 100},
        {100, -5, 200, 0},
        {100, 1, 0, 100},
        {100, 0, 0, 0},
        {100, 1, -7, 100},
        {100, -1, 1, 0},
        {200, INT_MAX - 1, INT_MAX, 199},
        {200, INT_MAX, INT_MAX, 200},
        {200, INT_MIN, INT_MAX, 0},
    };
    for (const auto& g : gauges)
        EXPECT_EQ(gauge_fill(g.w, g.current, g.max), g.fill)
            << g.w << " " << g.current << "/" << g.max;

    const struct {
        int w;
        int32_t percent;
        int fill;
    } enemies[] = {{80, -1, 0},   {80, 0, 0},    {80, 50, 40},      {80, 99, 79},
                   {80, 100, 80}, {80, 250, 80}, {80, INT_MAX, 80}, {80, INT_MIN, 0}};
    // The enemy fill is w x percent / 100 held within 0..w: 99 percent of 80 gives 79.
    for (const auto& e : enemies)
        EXPECT_EQ(enemy_gauge_fill(e.w, e.percent), e.fill) << e.percent;
}

// The literal rule: for t = 100, 200, ... while t < max, one mark at w*t/max + x.
std::vector<hundred_mark> literal_marks(int w, int x0, int64_t current, int64_t max) {
    std::vector<hundred_mark> out;
    // t runs in 64 bits, so stepping by 100 cannot overflow as it nears a max close to INT_MAX.
    for (int64_t t = 100; t < max; t += 100) {
        int x = int(w * t / max) + x0;
        // Hundreds falling in the same column merge into one mark, which can then be both reached
        // and ahead.
        if (out.empty() || out.back().x != x) out.push_back({x, false, false});
        if (current >= t)
            out.back().reached = true;
        else
            out.back().ahead = true;
    }
    return out;
}

bool same_marks(const std::vector<hundred_mark>& a, const std::vector<hundred_mark>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].reached != b[i].reached || a[i].ahead != b[i].ahead)
            return false;
    return true;
}

TEST(StatusGeometry, HundredMarks) {
    // Max 250: marks at 100 and 200 only.
    auto marks = hundred_marks(100, 10, 150, 250);
    ASSERT_EQ(marks.size(), 2u);
    // 100 x 100 / 250 + 10 = 50 and 100 x 200 / 250 + 10 = 90; current 150 reaches only the first.
    EXPECT_EQ(marks[0].x, 100 * 100 / 250 + 10);
    EXPECT_TRUE(marks[0].reached);
    EXPECT_FALSE(marks[0].ahead);
    EXPECT_EQ(marks[1].x, 100 * 200 / 250 + 10);
    EXPECT_FALSE(marks[1].reached);
    EXPECT_TRUE(marks[1].ahead);
    // Marks need t < max, so max 100 gives none and 101 gives one; a negative max gives none.
    EXPECT_TRUE(hundred_marks(100, 10, 50, 100).empty());
    EXPECT_EQ(hundred_marks(100, 10, 50, 101).size(), 1u);
    EXPECT_TRUE(hundred_marks(100, 10, 50, -500).empty());

    // Against the literal loop, including many marks per column.
    const int widths[] = {1, 7, 15, 64, 133};
    const int32_t maxima[] = {101, 199, 200, 201, 250, 999, 1000, 4321, 20000, 99999};
    const int32_t currents[] = {-1, 0, 99, 100, 101, 150, 200, 2500, 19999, 100000};
    // Every width, maximum and current combination is compared mark by mark, covering columns with
    // many hundreds.
    for (int w : widths)
        for (int32_t max : maxima)
            for (int32_t current : currents)
                EXPECT_TRUE(same_marks(hundred_marks(w, 3, current, max),
                                       literal_marks(w, 3, current, max)))
                    << "w=" << w << " max=" << max << " current=" << current;
}

TEST(StatusGeometry, HundredMarksOfAHugeMaximumStayWithinTheGauge) {
    const int w = 120, x0 = 40;
    const int32_t max = INT_MAX, current = 1500000000;
    auto marks = hundred_marks(w, x0, current, max);
    // With INT_MAX the hundreds far outnumber the 120 columns, so each column holds exactly one
    // mark.
    ASSERT_EQ(marks.size(), size_t(w));
    for (size_t k = 0; k < marks.size(); ++k)
        EXPECT_EQ(marks[k].x, x0 + int(k));
    // The column of t = current holds both a reached mark and, after it, one ahead.
    const int64_t t = int64_t(current) / 100 * 100;
    // 120 x 1500000000 / INT_MAX puts the last reached hundred in column 83; its neighbours must
    // be purely reached or purely ahead.
    const int column = int(int64_t(w) * t / max);
    EXPECT_TRUE(marks[column].reached);
    EXPECT_TRUE(marks[column].ahead);
    EXPECT_FALSE(marks[column - 1].ahead);
    EXPECT_FALSE(marks[column + 1].reached);
}

TEST(StatusGeometry, ExperienceStack) {
    const int w = 100;
    const int32_t parts[8] = {900, 300, 0, 0, 0, 0, 0, 0};
    auto s = experience_stack(w, parts, 8);
    ASSERT_EQ(s.size(), 2u);
    // Parts are read per thousand of the bar width: 900 fills 90 of 100 and 300 fills 30.
    EXPECT_EQ(s[0].fill, w * 900 / 1000);
    EXPECT_EQ(s[0].shade, 48);
    EXPECT_EQ(s[0].edge, 48 + 96);
    EXPECT_EQ(s[1].fill, w * 300 / 1000);
    EXPECT_EQ(s[1].shade, 80);

    const int32_t all[8] = {1500, 800, 700, 600, 500, 400, 300, 200};
    s = experience_stack(w, all, 8);
    ASSERT_EQ(s.size(), 8u);
    // A part above 1000 is held to the full width.
    EXPECT_EQ(s[0].fill, w);
    for (int i = 0; i < 8; ++i) {
        // Shades rise by 32 per index from 48 and stop at 192; edges are 96 lighter, held to 255.
        int shade = std::min(48 + 32 * i, 192);
        EXPECT_EQ(s[i].shade, shade) << i;
        EXPECT_EQ(s[i].edge, std::min(shade + 96, 255)) << i;
    }
    EXPECT_EQ(s[7].shade, 192);
    EXPECT_EQ(s[7].edge, 255);

    // A zero part ends the stack; a negative one draws nothing but does not.
    const int32_t gaps[8] = {500, -20, 300, 0, 100, 0, 0, 0};
    s = experience_stack(w, gaps, 8);
    ASSERT_EQ(s.size(), 2u);
    // The -20 part is skipped but keeps its index, so 300 at index 2 has shade 112, and the 0 at
    // index 3 ends the stack before the 100.
    EXPECT_EQ(s[1].fill, 30);
    EXPECT_EQ(s[1].shade, 48 + 64);
}

TEST(StatusGeometry, ExperiencePercent) {
    // Percent is part x 100 / 1000, truncated, 0 for negatives, and computed wide enough for
    // INT_MAX.
    EXPECT_EQ(experience_percent(900), 90);
    EXPECT_EQ(experience_percent(999), 99);
    EXPECT_EQ(experience_percent(1000), 100);
    EXPECT_EQ(experience_percent(-5), 0);
    EXPECT_EQ(experience_percent(INT_MAX), int(int64_t(INT_MAX) * 100 / 1000));
}

TEST(StatusGeometry, Tooltips) {
    test_glyphs glyphs;
    const char* health = "Your current health.";
    const char* mana = "Your current mana.";
    const char* movement = "Your current movement.";
    const char* enemy = "Your current enemy's health.";
    const char* experience = "Your accumulated experience towards your next level.";

    status_layout l;
    const status_show_flags all{true, true, true};
    // Two rows at H = 42 and 900 wide: bars accept both edges, x through x + w and y through y +
    // h; the enemy bar spans the hp column and experience sits on the enemy row.
    update_status_layout(l, 900, 42, all, &glyphs.set);
    const int w = l.bar_width, h = l.bar_height;
    const struct {
        int x, y;
        const char* tip;
    } two_rows[] = {
        {l.hp_x, l.main_bar_y, health},
        {l.hp_x + w, l.main_bar_y + h, health},
        {l.hp_x - 1, l.main_bar_y, nullptr},
        {l.hp_x + w + 1, l.main_bar_y, nullptr},
        {l.hp_x, l.main_bar_y - 1, nullptr},
        {l.mana_x + w / 2, l.main_bar_y + 1, mana},
        {l.move_x + w, l.main_bar_y, movement},
        {l.hp_x + 3, l.enemy_bar_y, enemy},
        {l.hp_x + w, l.enemy_bar_y + h, enemy},
        {l.experience_x, l.enemy_bar_y, experience},
        {l.experience_x + w, l.enemy_bar_y + h, experience},
        {l.experience_x + w + 1, l.enemy_bar_y, nullptr},
        {l.mana_x, l.enemy_bar_y, nullptr},
    };
    for (const auto& c : two_rows) {
        const char* tip = status_tooltip_at(l, all, c.x, c.y);
        EXPECT_STREQ(tip ? tip : "(none)", c.tip ? c.tip : "(none)") << c.x << "," << c.y;
    }

    // Hidden gauges have no tooltip; in one row the bars win over experience.
    EXPECT_EQ(status_tooltip_at(l, {false, true, true}, l.hp_x, l.main_bar_y), nullptr);
    EXPECT_EQ(status_tooltip_at(l, {true, false, false}, l.hp_x, l.enemy_bar_y), nullptr);
    status_layout one;
    update_status_layout(one, 900, 21, {true, true, false}, &glyphs.set);
    EXPECT_STREQ(status_tooltip_at(one, {true, true, false}, one.experience_x, one.main_bar_y),
                 experience);
    EXPECT_STREQ(status_tooltip_at(one, {true, true, false}, one.hp_x, one.main_bar_y), health);
}

} // namespace
