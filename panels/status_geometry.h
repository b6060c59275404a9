#pragma once
// Geometry of the main status display: the three arrangements with their four
// compaction levels, gauge fills, hundred marks, the experience stack and the
// tooltip areas. Headless; text is measured with the glyphs of the large
// button font (a null glyph set measures every text as 0 x 0).
#include "graphics/raster.h"

#include <cstdint>
#include <vector>

// Copies of the three settings the panel draws by.
struct status_show_flags {
    bool bars = false;       // hpbar_enable: hp, mana, move
    bool experience = false; // exp_display
    bool enemy = false;      // enemy_hpbar_enable
};

struct status_layout {
    int compaction_level = 0; // 0..3
    int width = 0;            // W
    int height = 0;           // H
    int bar_width = 0;        // w
    int bar_height = 0;       // h
    int hp_x = 0, mana_x = 0, move_x = 0, experience_x = 0;
    int main_bar_y = 0, main_text_y = 0;
    int enemy_bar_y = 0, enemy_text_y = 0;
};

// Recomputes `layout` for a W x H panel. With only the experience gauge shown
// the compaction level and the hp, mana and move columns keep their values.
void update_status_layout(status_layout& layout, int width, int height,
                          const status_show_flags& flags, const glyph_set* glyphs);

// Width of text in the glyphs (0 without glyphs).
int status_text_width(const glyph_set* glyphs, const char* text);
// Height of the font's glyphs (0 without glyphs).
int status_text_height(const glyph_set* glyphs);

// w x current / max clamped to 0..w; a max of 0 or less counts as 1.
int gauge_fill(int w, int32_t current, int32_t max);
// w x percent / 100 clamped to 0..w.
int enemy_gauge_fill(int w, int32_t percent);

// One pixel column holding hundred marks (t = 100, 200, ... below max at
// x = w x t / max + column x). `reached` when some mark there has current >= t
// (drawn as bright and dark dots), `ahead` when some has current < t (drawn as
// a short white line, over the dots).
struct hundred_mark {
    int x;
    bool reached;
    bool ahead;
};
// Every column with at least one mark, left to right. Work is bounded by the
// gauge width, not by max / 100.
std::vector<hundred_mark> hundred_marks(int w, int column_x, int32_t current, int32_t max);

// One drawn part of the experience stack, in drawing order.
struct experience_segment {
    int fill;  // pixels, 1..w
    int shade; // fill colour (shade, 0, shade)
    int edge;  // top and bottom rows (edge, 0, edge)
};
std::vector<experience_segment> experience_stack(int w, const int32_t* parts, int count);

// Percent of the first experience part, 0 when negative.
int experience_percent(int32_t first_part);

// The tooltip for a mouse position, or null for none.
const char* status_tooltip_at(const status_layout& layout, const status_show_flags& flags, int x,
                              int y);
