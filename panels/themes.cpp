/*
 * Holds nine constant button and background colour themes keyed by theme code, tracks the current
 * one and derives button painting colours from it. build_themes fills the lookup records once. The
 * find functions map a code to its record, and the switch functions store that record as current,
 * falling back to the blue_index row. Callers read colours through current_button_theme,
 * theme_color and the bevel helpers. button_image_colors and fkey_image_colors choose which theme
 * colour indices each button image state uses.
 */
#include "panels/themes.h"

#include "foundation/log.h"

namespace {

// Row i of both tables belongs to theme_codes[i]. blue_index 6 is the row of code 1, which serves
// unknown codes and every fallback.
constexpr int theme_codes[9] = {2, 40, 0, 50, 60, 70, 1, 80, 90};
constexpr int blue_index = 6;

// By theme, in the order of theme_codes; each row lists colours 0..25.
constexpr xirr_button_theme button_table[9] = {
    {{{192, 0, 0}, {192, 0, 0},     {255, 192, 0}, {80, 0, 0}, {255, 255, 255}, {96, 96, 96},
      {64, 0, 0},  {255, 255, 255}, {128, 96, 0},  {48, 0, 0}, {255, 255, 255}, {128, 128, 128},
      {64, 0, 0},  {255, 255, 255}, {64, 64, 64},  {48, 0, 0}, {192, 192, 192}, {128, 128, 128},
      {48, 0, 0},  {255, 255, 255}, {96, 96, 96},  {32, 0, 0}, {255, 255, 255}, {48, 48, 48},
      {32, 0, 0},  {96, 96, 96}}},
    {{{160, 96, 64}, {160, 96, 64},   {160, 96, 64}, {80, 48, 32}, {255, 255, 255}, {96, 96, 96},
      {64, 48, 32},  {255, 255, 255}, {128, 96, 64}, {48, 32, 16}, {255, 255, 255}, {128, 128, 128},
      {64, 48, 32},  {255, 255, 255}, {64, 64, 64},  {48, 32, 16}, {192, 192, 192}, {128, 128, 128},
      {48, 32, 16},  {255, 255, 255}, {96, 96, 96},  {32, 24, 16}, {255, 255, 255}, {48, 48, 48},
      {32, 24, 16},  {96, 96, 96}}},
    {{{192, 192, 0}, {192, 192, 0},   {255, 255, 0}, {96, 96, 96}, {255, 255, 255}, {192, 192, 0},
      {64, 64, 64},  {255, 255, 255}, {192, 192, 0}, {48, 48, 48}, {255, 255, 255}, {255, 255, 0},
      {64, 64, 64},  {255, 255, 255}, {128, 128, 0}, {48, 48, 48}, {192, 192, 192}, {255, 255, 0},
      {48, 48, 48},  {255, 255, 255}, {192, 192, 0}, {32, 32, 32}, {255, 255, 255}, {96, 96, 48},
      {32, 32, 32},  {96, 96, 96}}},
    {{{144, 192, 0}, {144, 192, 0},   {192, 255, 0}, {72, 96, 0}, {255, 255, 255}, {144, 192, 0},
      {48, 64, 0},   {255, 255, 255}, {144, 192, 0}, {32, 48, 0}, {255, 255, 255}, {192, 255, 0},
      {48, 64, 0},   {255, 255, 255}, {96, 128, 0},  {32, 48, 0}, {192, 192, 192}, {192, 255, 0},
      {32, 48, 0},   {255, 255, 255}, {144, 192, 0}, {16, 32, 0}, {255, 255, 255}, {72, 96, 48},
      {16, 32, 0},   {96, 96, 96}}},
    {{{0, 192, 0}, {0, 192, 0},     {128, 255, 128}, {0, 80, 0}, {255, 255, 255}, {48, 96, 48},
      {0, 64, 0},  {255, 255, 255}, {0, 128, 0},     {0, 48, 0}, {255, 255, 255}, {64, 128, 64},
      {0, 64, 0},  {255, 255, 255}, {32, 64, 32},    {0, 48, 0}, {192, 192, 192}, {64, 128, 64},
      {0, 48, 0},  {255, 255, 255}, {48, 96, 48},    {0, 32, 0}, {255, 255, 255}, {24, 48, 24},
      {0, 32, 0},  {96, 96, 96}}},
    {{{48, 144, 192}, {48, 144, 192},  {64, 192, 255}, {0, 64, 80}, {255, 255, 255}, {48, 144, 192},
      {0, 48, 64},    {255, 255, 255}, {32, 96, 128},  {0, 32, 48}, {255, 255, 255}, {64, 192, 255},
      {0, 48, 64},    {255, 255, 255}, {0, 96, 128},   {0, 32, 48}, {192, 192, 192}, {0, 192, 255},
      {0, 32, 48},    {255, 255, 255}, {0, 144, 192},  {0, 24, 32}, {255, 255, 255}, {24, 72, 96},
      {0, 24, 32},    {96, 96, 96}}},
    {{{48, 48, 192}, {48, 48, 192}, {64, 64, 255}, {0, 0, 80}, {255, 255, 0},   {48, 48, 192},
      {0, 0, 64},    {255, 255, 0}, {32, 32, 128}, {0, 0, 48}, {255, 255, 0},   {64, 64, 255},
      {0, 0, 64},    {255, 255, 0}, {0, 0, 128},   {0, 0, 48}, {192, 192, 192}, {0, 0, 255},
      {0, 0, 48},    {255, 255, 0}, {0, 0, 192},   {0, 0, 32}, {255, 255, 0},   {24, 24, 96},
      {0, 0, 32},    {96, 96, 96}}},
    {{{192, 96, 192},  {192, 96, 192},  {255, 192, 255}, {80, 0, 80},     {255, 255, 255},
      {96, 48, 96},    {64, 0, 64},     {255, 255, 255}, {128, 64, 128},  {48, 0, 48},
      {255, 255, 255}, {128, 64, 128},  {64, 0, 64},     {255, 255, 255}, {64, 32, 64},
      {48, 0, 48},     {192, 192, 192}, {128, 64, 128},  {48, 0, 48},     {255, 255, 255},
      {96, 48, 96},    {32, 0, 32},     {255, 255, 255}, {48, 24, 48},    {32, 0, 32},
      {96, 96, 96}}},
    {{{192, 192, 192}, {192, 192, 192}, {192, 192, 192}, {80, 80, 80},    {255, 255, 255},
      {128, 128, 128}, {64, 64, 64},    {255, 255, 255}, {96, 96, 96},    {48, 48, 48},
      {255, 255, 255}, {128, 128, 128}, {64, 64, 64},    {255, 255, 255}, {64, 64, 64},
      {32, 32, 32},    {192, 192, 192}, {128, 128, 128}, {48, 48, 48},    {255, 255, 255},
      {96, 96, 96},    {32, 32, 32},    {255, 255, 255}, {64, 64, 64},    {32, 32, 32},
      {96, 96, 96}}},
};

// Three colours per theme, in the same row order as button_table.
constexpr xirr_background_theme background_table[9] = {
    {{{80, 0, 0}, {56, 0, 0}, {32, 0, 0}}},       {{{80, 32, 16}, {56, 24, 16}, {32, 16, 8}}},
    {{{80, 80, 0}, {56, 56, 0}, {32, 32, 0}}},    {{{48, 80, 0}, {32, 56, 0}, {16, 32, 0}}},
    {{{0, 80, 0}, {0, 48, 0}, {0, 32, 0}}},       {{{0, 56, 80}, {0, 40, 64}, {0, 24, 48}}},
    {{{0, 0, 96}, {0, 0, 64}, {0, 0, 32}}},       {{{80, 0, 80}, {56, 0, 56}, {32, 0, 32}}},
    {{{64, 64, 64}, {32, 32, 32}, {16, 16, 16}}},
};

// Until build_themes runs every record is null, so both find functions return null for any code.
bool themes_built = false;
const xirr_button_theme* button_records[9] = {};
const xirr_background_theme* background_records[9] = {};
const xirr_button_theme* current_button = nullptr;
const xirr_background_theme* current_background = nullptr;

// A linear search over the nine codes. A code not listed, such as 3, gives blue_index.
int index_of_code(int code) {
    for (int i = 0; i < 9; ++i)
        if (theme_codes[i] == code) return i;
    return blue_index;
}

} // namespace

void build_themes() {
    // Repeated calls do nothing. The records only point into the constant tables, so no colours
    // are copied.
    if (themes_built) return;
    for (int i = 0; i < 9; ++i) {
        button_records[i] = &button_table[i];
        background_records[i] = &background_table[i];
    }
    themes_built = true;
}

const xirr_button_theme* find_button_theme(int code) {
    return button_records[index_of_code(code)];
}

const xirr_background_theme* find_background_theme(int code) {
    return background_records[index_of_code(code)];
}

void switch_button_theme(int code) {
    current_button = nullptr;
    current_button = find_button_theme(code);
    // On this fallback the requested code is written to the log.
    if (!current_button) {
        // Before build_themes there are no records; the Blue table still is.
        current_button = &button_table[blue_index];
        XIRR_LOG(2, "Error in switch_button_theme() - null theme for index %d.\n", code);
    }
}

void switch_background_theme(int code) {
    current_background = nullptr;
    current_background = find_background_theme(code);
    if (!current_background) {
        current_background = &background_table[blue_index];
        XIRR_LOG(2, "Error in switch_background_theme() - null theme for index %d.\n", code);
    }
}

// Before any switch this returns the blue_index row, so callers get a theme in every case.
const xirr_button_theme& current_button_theme() {
    return current_button ? *current_button : button_table[blue_index];
}

const xirr_background_theme& current_background_theme() {
    return current_background ? *current_background : background_table[blue_index];
}

// Indices outside 0..25, -1 included, give black instead of reading past the 26 colours of a row.
xirr_color theme_color(int index) {
    if (index < 0 || index > 25) return xirr_color(0, 0, 0);
    return current_button_theme().color[index];
}

// Raises each channel to 3(c + 32)/2, capped at 255: 0 gives 48, 100 gives 198 and 160 gives 255.
xirr_color bevel_light(const xirr_color& f) {
    auto up = [](int c) {
        int v = 3 * (c + 32) / 2;
        return v > 255 ? 255 : v;
    };
    return xirr_color(up(f.r), up(f.g), up(f.b));
}

// Halves each channel, truncating, so 255 gives 127.
xirr_color bevel_dark(const xirr_color& f) {
    return xirr_color(f.r / 2, f.g / 2, f.b / 2);
}

// Each result holds three theme colour indices and a bevel style, and -1 lies outside
// theme_color's range. Down states use indices 18..22 in toggle mode and 14..16 otherwise. Up
// states use 3..7 when lit and 9..13 otherwise. Any other slot gets 24 and 25, raised.
xirr_image_colors button_image_colors(int slot, bool toggle_mode, bool lit) {
    switch (slot) {
    case image_down:
        return toggle_mode ? xirr_image_colors{-1, 18, 19, bevel_sunken}
                           : xirr_image_colors{-1, 15, 16, bevel_sunken};
    case image_down_hover:
        return toggle_mode ? xirr_image_colors{20, 21, 22, bevel_sunken}
                           : xirr_image_colors{14, 15, 16, bevel_sunken};
    case image_up:
        return lit ? xirr_image_colors{-1, 3, 4, bevel_raised}
                   : xirr_image_colors{-1, 9, 10, bevel_raised};
    case image_up_hover:
        return lit ? xirr_image_colors{5, 6, 7, bevel_raised}
                   : xirr_image_colors{11, 12, 13, bevel_raised};
    default:
        return xirr_image_colors{-1, 24, 25, bevel_raised};
    }
}

// Inactive key images put -1 in the third position of every state. The inactive up-hover state
// pairs 11 with 9, where the button code uses 11, 12 and 13.
xirr_image_colors fkey_image_colors(int slot, bool active) {
    switch (slot) {
    case image_down:
        return active ? xirr_image_colors{-1, 15, 16, bevel_sunken}
                      : xirr_image_colors{-1, 15, -1, bevel_sunken};
    case image_down_hover:
        return active ? xirr_image_colors{14, 15, 16, bevel_sunken}
                      : xirr_image_colors{14, 15, -1, bevel_sunken};
    case image_up:
        return active ? xirr_image_colors{-1, 3, 4, bevel_raised}
                      : xirr_image_colors{-1, 24, -1, bevel_raised};
    case image_up_hover:
        return active ? xirr_image_colors{5, 6, 7, bevel_raised}
                      : xirr_image_colors{11, 9, -1, bevel_raised};
    default:
        return active ? xirr_image_colors{-1, 24, 25, bevel_raised}
                      : xirr_image_colors{-1, 24, -1, bevel_raised};
    }
}
