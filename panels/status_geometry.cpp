/*
 * Computes where the status panel's pieces go and how large they are. update_status_layout fills a
 * status_layout from the panel size, the show flags and measured text widths, and both the drawing
 * code and status_tooltip_at read that layout back. The fill, mark and stack helpers turn values
 * into pixel counts clamped to a gauge width. They use 64-bit products so that w times a large
 * value cannot overflow.
 */
#include "panels/status_geometry.h"

int status_text_width(const glyph_set* glyphs, const char* text) {
    if (!glyphs) return 0;
    int width = 0, height = 0;
    glyph_text_extent(*glyphs, text, -1, &width, &height);
    return width;
}

int status_text_height(const glyph_set* glyphs) {
    if (!glyphs) return 0;
    int width = 0, height = 0;
    // Only the height of this fixed sample string is used.
    glyph_text_extent(*glyphs, " hp:0000/0000", -1, &width, &height);
    return height;
}

namespace {

// Text templates per compaction level 0..2: hp, mana, move, experience.
const char* const level_templates[3][4] = {
    {" hp:0000/0000   ", " mana:0000/0000   ", " move:0000/0000   ", " exp: FULL "},
    {" hp:0000/0000 ", " mn:0000/0000 ", " mv:0000/0000 ", " xp: FULL"},
    // Level 2 keeps the level-1 experience width.
    {" hp:0000  ", " mn:0000  ", " mv:0000  ", " xp: FULL"},
};

// Columns start at x 10. Each next column begins after the previous bar plus a gap, and that gap
// holds the previous column's text.
void place_columns(status_layout& layout, int w, int gap1, int gap2, int gap3) {
    layout.bar_width = w;
    layout.hp_x = 10;
    layout.mana_x = layout.hp_x + w + gap1;
    layout.move_x = layout.mana_x + w + gap2;
    layout.experience_x = layout.move_x + w + gap3;
}

} // namespace

void update_status_layout(status_layout& layout, int width, int height,
                          const status_show_flags& flags, const glyph_set* glyphs) {
    const int W = width, H = height;
    layout.width = W;
    layout.height = H;

    // With experience alone there is one bar, two thirds of the width wide.
    if (flags.experience && !flags.bars && !flags.enemy) {
        layout.experience_x = 10;
        layout.bar_width = 2 * W / 3;
    } else {
        // Four columns with experience beside the bars, else three.
        const bool four = flags.bars && flags.experience && !flags.enemy;
        const int n = four ? 4 : 3;
        const int threshold = four ? W / 10 : W / 7;
        int level = 0;
        int w = 0, w1 = 0, w2 = 0, w3 = 0, w4 = 0;
        // Tries levels from the widest texts to the narrowest and keeps the first whose bar width
        // beats the threshold. For example, W 700 with three columns gives threshold 100; if the
        // level-0 texts measure 300, w = (700 - 300 - 20) / 3 = 126, so level 0 is kept. If no
        // level fits, the loop ends with level 3.
        for (; level < 3; ++level) {
            w1 = status_text_width(glyphs, level_templates[level][0]);
            w2 = status_text_width(glyphs, level_templates[level][1]);
            w3 = status_text_width(glyphs, level_templates[level][2]);
            w4 = four ? status_text_width(glyphs, level_templates[level][3]) : 0;
            w = (W - (w1 + w2 + w3 + w4) - 20) / n;
            if (w > threshold) break;
        }
        layout.compaction_level = level;
        // Level 3 leaves no room for text: every gap becomes 10 and the bar is at least 15 wide.
        if (level == 3) {
            w = (W - 50) / n;
            if (w < 15) w = 15;
            place_columns(layout, w, 10, 10, 10);
        } else {
            place_columns(layout, w, w1, w2, w3);
        }
        // Without a fourth column the experience gauge shares the move column. It is drawn on the
        // enemy row, which is the bar row unless both the enemy and the bars are shown.
        if (!four) layout.experience_x = layout.move_x;
    }

    const int th = status_text_height(glyphs);
    // Two rows are used when both are shown. For example, H 80 with text height 14 gives bars 20
    // high at y 10 and 50, enemy text at 13 and main text at 53.
    if (flags.enemy && flags.bars) {
        layout.bar_height = H / 4;
        layout.enemy_bar_y = H / 8;
        layout.main_bar_y = H / 8 + H / 2;
        layout.enemy_text_y = (H / 2 - th) / 2;
        layout.main_text_y = H / 2 + layout.enemy_text_y;
    } else {
        layout.bar_height = H / 2;
        layout.enemy_bar_y = layout.main_bar_y = H / 4;
        layout.enemy_text_y = layout.main_text_y = (H - th) / 2;
    }
}

namespace {

int clamp_fill(int64_t fill, int w) {
    if (fill > w) fill = w;
    if (fill < 0) fill = 0;
    return static_cast<int>(fill);
}

} // namespace

int gauge_fill(int w, int32_t current, int32_t max) {
    // For example, w 100, current 37 and max 50 give 74. With max 1, a current of -1 gives -100,
    // which clamps to 0.
    int64_t m = max > 0 ? max : 1;
    return clamp_fill(int64_t(w) * current / m, w);
}

int enemy_gauge_fill(int w, int32_t percent) {
    return clamp_fill(int64_t(w) * percent / 100, w);
}

std::vector<hundred_mark> hundred_marks(int w, int column_x, int32_t current, int32_t max) {
    std::vector<hundred_mark> marks;
    // A max of 100 or less has no hundred below it.
    if (max <= 100 || w <= 0) return marks;
    const int64_t M = max, W = w;
    const int64_t last = (M - 1) / 100 * 100; // largest t below max
    // Column k = w*t/max holds the marks with k*max <= w*t < (k+1)*max.
    for (int64_t k = 0; k < W; ++k) {
        // lo is the smallest t mapping to column k, rounded up to a multiple of 100, and hi is the
        // largest, rounded down and capped at last. For example, with w 50 and max 250, t 100
        // lands in column 20 (lo 100, hi 104 rounded down to 100) and t 200 lands in column 40.
        // With current 120 the first is reached and the second is ahead.
        int64_t lo = (k * M + W - 1) / W;
        lo = (lo + 99) / 100 * 100;
        if (lo < 100) lo = 100;
        int64_t hi = ((k + 1) * M - 1) / W / 100 * 100;
        if (hi > last) hi = last;
        if (lo > hi) continue;
        marks.push_back({column_x + int(k), lo <= current, hi > current});
    }
    return marks;
}

std::vector<experience_segment> experience_stack(int w, const int32_t* parts, int count) {
    std::vector<experience_segment> segments;
    // Stops at the first zero part. Shades step by 32 from 48 and cap at 192 from the sixth part
    // on, and edges add 96 and cap at 255; part 0 gets shade 48 and edge 144. Negative parts and
    // parts too small for one pixel are skipped.
    for (int i = 0; i < count && parts[i] != 0; ++i) {
        int shade = 48 + 32 * i;
        if (shade > 192) shade = 192;
        int fill = clamp_fill(int64_t(w) * parts[i] / 1000, w);
        if (fill <= 0) continue;
        int edge = shade + 96;
        if (edge > 255) edge = 255;
        segments.push_back({fill, shade, edge});
    }
    return segments;
}

int experience_percent(int32_t first_part) {
    // Converts per mille to percent, truncating: 755 gives 75 and 1000 gives 100.
    int64_t percent = int64_t(first_part) * 100 / 1000;
    return percent < 0 ? 0 : int(percent);
}

const char* status_tooltip_at(const status_layout& layout, const status_show_flags& flags, int x,
                              int y) {
    const int w = layout.bar_width, h = layout.bar_height;
    // Both ends are inclusive, so a hit area is one pixel wider and taller than its fill. The
    // checks run in order, so the bars win over the enemy gauge and the enemy gauge wins over
    // experience.
    auto within = [](int v, int a, int b) { return v >= a && v <= b; };
    const bool main_row = within(y, layout.main_bar_y, layout.main_bar_y + h);
    const bool enemy_row = within(y, layout.enemy_bar_y, layout.enemy_bar_y + h);
    if (flags.bars && main_row) {
        if (within(x, layout.hp_x, layout.hp_x + w)) return "Your current health.";
        if (within(x, layout.mana_x, layout.mana_x + w)) return "Your current mana.";
        if (within(x, layout.move_x, layout.move_x + w)) return "Your current movement.";
    }
    if (flags.enemy && enemy_row && within(x, layout.hp_x, layout.hp_x + w))
        return "Your current enemy's health.";
    if (flags.experience && enemy_row && within(x, layout.experience_x, layout.experience_x + w))
        return "Your accumulated experience towards your next level.";
    return nullptr;
}
