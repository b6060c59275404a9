#pragma once
// The nine button themes (26 colours) and nine background themes (3 colours),
// chosen by theme code; "theme colour N" means colour N of the current button
// theme. Pure tables and selection: no toolkit needed.
#include "graphics/color.h"

struct xirr_button_theme {
    xirr_color color[26];
};

struct xirr_background_theme {
    xirr_color color[3];
};

// Theme codes of the per-character settings and their menu labels.
enum xirr_theme_code {
    theme_code_red = 2,
    theme_code_brown = 40,
    theme_code_yellow = 0,
    theme_code_ygreen = 50,
    theme_code_green = 60,
    theme_code_cyan = 70,
    theme_code_blue = 1,
    theme_code_purple = 80,
    theme_code_grey = 90,
};

// Builds the eighteen records once (start-up); later calls change nothing.
void build_themes();
// Makes the record of the code current (unknown codes give Blue); the code is
// the character's current_theme / current_background_theme setting.
void switch_button_theme(int code);
void switch_background_theme(int code);

// The current records; Blue when none has been selected.
const xirr_button_theme& current_button_theme();
const xirr_background_theme& current_background_theme();
// Colour N of the current button theme (N outside 0..25 gives black).
xirr_color theme_color(int index);

// The record of a code as built, or nullptr before build_themes.
const xirr_button_theme* find_button_theme(int code);
const xirr_background_theme* find_background_theme(int code);

// Bevel styles of draw_button_face.
enum xirr_bevel { bevel_flat = 0, bevel_raised = 1, bevel_sunken = 2 };
xirr_color bevel_light(const xirr_color& face);
xirr_color bevel_dark(const xirr_color& face);

// The five state images of a drawn button.
enum xirr_image_slot {
    image_up = 0,
    image_up_hover = 1,
    image_down = 2,
    image_down_hover = 3,
    image_disabled = 4,
    image_slot_count = 5
};

// Theme indices of one image: frame (-1: no frame), face, caption (-1: none)
// and the bevel.
struct xirr_image_colors {
    int frame;
    int face;
    int caption;
    int bevel;
};
xirr_image_colors button_image_colors(int slot, bool toggle_mode, bool lit);
// Function-key buttons: the label lines only while active; their small "F%d"
// caption is always white and not part of this table.
xirr_image_colors fkey_image_colors(int slot, bool active);
