/*
 * Maps setting values to the command ids of radio menu items. For the theme, background style and
 * font colour groups, the value's position in a code table is added to the group's first id.
 * Layout and group status instead index a three-entry id array. Every function returns -1 for a
 * value that no item stands for.
 */
#include "config/config_listener.h"

namespace config_menu {

const int theme_codes[9] = {2, 40, 0, 50, 60, 70, 1, 80, 90};
const int background_style_codes[6] = {0, 1, 2, 3, 5, 4};
const int font_color_codes[4] = {0, 2, 3, 1};

namespace {

// A linear search in which the first matching position wins. For example, background_style_item(5)
// finds 5 at index 4 and returns 54 + 4 = 58.
int find_item(const int* codes, int count, int first_id, int value) {
    for (int i = 0; i < count; ++i)
        if (codes[i] == value) return first_id + i;
    return -1;
}

} // namespace

int theme_item(int first_id, int theme_code) {
    return find_item(theme_codes, 9, first_id, theme_code);
}

int button_color_item(int theme_code) {
    return theme_item(button_color_first, theme_code);
}

int background_color_item(int theme_code) {
    return theme_item(background_color_first, theme_code);
}

int layout_item(int layout) {
    static const int items[] = {layout_embedded, layout_left_top, layout_left_bottom};
    return layout >= 0 && layout <= 2 ? items[layout] : -1;
}

int group_item(int group_status) {
    // Status 1 maps to group_vertical (21) and 2 maps to group_horizontal (20), so the value order
    // is not the id order.
    static const int items[] = {group_off, group_vertical, group_horizontal};
    return group_status >= 0 && group_status <= 2 ? items[group_status] : -1;
}

int background_style_item(int style) {
    return find_item(background_style_codes, 6, background_style_first, style);
}

int font_colors_item(int setting) {
    return find_item(font_color_codes, 4, font_colors_first, setting);
}

} // namespace config_menu
