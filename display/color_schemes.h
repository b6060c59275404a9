#pragma once
// The four ANSI colour schemes: 24 packed 0xRRGGBB entries each, addressed by
// colour row and intensity. One process-wide pointer selects the active table.
#include <cstdint>

enum xirr_scheme_entry : int {
    scheme_white = 0,
    scheme_red = 3,
    scheme_yellow = 6,
    scheme_green = 9,
    scheme_cyan = 12,
    scheme_blue = 15,
    scheme_magenta = 18,
    scheme_default = 21,
    // Added to a row: dim 0, normal 1, bold 2.
    scheme_dim = 0,
    scheme_normal = 1,
    scheme_bold = 2,
};

constexpr int xirr_scheme_count = 4;
constexpr int xirr_scheme_entries = 24;

extern const uint32_t xirr_color_schemes[xirr_scheme_count][xirr_scheme_entries];
extern const char* const xirr_color_scheme_names[xirr_scheme_count];

// The active table (all displays share it); "default" at start.
extern const uint32_t* xirr_color_scheme;

// Points the active table at scheme 0..3; other indexes select "default".
void xirr_select_color_scheme(int index);
