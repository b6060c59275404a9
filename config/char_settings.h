#pragma once
// The integer settings of a character record, one row each. The record's fields,
// the file's elements, the load checks, the getters and setters (get_<name>,
// set_<name>) and the menu marks are all generated from this table, so adding a
// setting is one row here plus, when a change needs more than a check mark, a
// relayout or the refresh-pending flag, one hook in vx_config.cpp.
#include "config/config_listener.h"

// The words of the table's columns.
namespace char_setting_terms {

// How a loaded value is brought into range (never applied by the setters).
struct setting_check {
    enum kind_t { none, low_bit, range_or_default, clamp } kind;
    int low;
    int high;
    int fallback;

    constexpr int apply(int value) const {
        switch (kind) {
        case low_bit:
            return value & 1;
        case range_or_default:
            return value < low || value > high ? fallback : value;
        case clamp:
            return value < low ? low : value > high ? high : value;
        case none:
            break;
        }
        return value;
    }
};
constexpr setting_check keep_any{setting_check::none, 0, 0, 0};
constexpr setting_check keep_low_bit{setting_check::low_bit, 0, 1, 0};
constexpr setting_check range_or(int low, int high, int fallback) {
    return {setting_check::range_or_default, low, high, fallback};
}
constexpr setting_check clamp_to(int low, int high) {
    return {setting_check::clamp, low, high, low};
}

// The menu item a setting's value is shown by: a check item that follows the value,
// or a radio group whose item for the value is selected.
struct setting_menu {
    enum kind_t { none, check, radio } kind;
    int id;
    int (*item_of)(int value);
};
constexpr setting_menu no_menu{setting_menu::none, -1, nullptr};
constexpr setting_menu check_item(int id) {
    return {setting_menu::check, id, nullptr};
}
constexpr setting_menu radio_item(int (*item_of)(int)) {
    return {setting_menu::radio, -1, item_of};
}

// When the setter stores a value: every time, or only when it differs.
enum setting_store { always, if_changed };

// What the setter does after the menu mark and the hook.
enum setting_effect : unsigned {
    no_effect = 0,
    relayout = 1, // recompute the layout, send a size event
    mark = 2,     // the refresh-pending flag: the client status line is sent again
};

} // namespace char_setting_terms

// X(name, default, load check, store, menu, hook, effects), in file order. name is
// the field, the file element and the accessor suffix; hook names a function of
// vx_config.cpp (no_hook when none).
#define XIRR_CHAR_SETTINGS(X)                                                                      \
    X(font_size, 9, range_or(2, 150, 10), always, no_menu, no_hook, no_effect)                     \
    X(button_font_size, 6, keep_any, always, no_menu, no_hook, no_effect)                          \
    X(keypad_walking, 1, keep_low_bit, always, check_item(config_menu::number_pad), no_hook,       \
      no_effect)                                                                                   \
    X(url_hotlinking, 1, keep_low_bit, always, check_item(config_menu::url_linking), no_hook,      \
      no_effect)                                                                                   \
    X(compact_mode, 0, keep_low_bit, always, check_item(config_menu::compact_font),                \
      hook_text_font, no_effect)                                                                   \
    X(local_echo, 1, keep_low_bit, always, check_item(config_menu::local_echo), no_hook,           \
      no_effect)                                                                                   \
    X(cmd_separator, 1, keep_low_bit, always, check_item(config_menu::command_separator), no_hook, \
      mark)                                                                                        \
    X(cmd_pushthrough, 0, keep_low_bit, always, check_item(config_menu::select_last_command),      \
      no_hook, no_effect)                                                                          \
    X(hint_button_enable, 1, keep_low_bit, if_changed, check_item(config_menu::hint_buttons),      \
      no_hook, relayout | mark)                                                                    \
    X(direction_button_enable, 0, keep_low_bit, if_changed,                                        \
      check_item(config_menu::direction_buttons), no_hook, relayout | mark)                        \
    X(fkey_button_display, 0, keep_low_bit, if_changed,                                            \
      check_item(config_menu::function_key_buttons), no_hook, relayout | mark)                     \
    X(button_tooltips, 0, keep_low_bit, always, no_menu, no_hook, no_effect)                       \
    X(status_bar, 1, keep_low_bit, if_changed, check_item(config_menu::status_bar),                \
      hook_status_bar, relayout | mark)                                                            \
    X(sky_bar, 1, keep_low_bit, if_changed, check_item(config_menu::sky_bar), hook_sky_bar,        \
      relayout | mark)                                                                             \
    X(exp_display, 1, keep_low_bit, if_changed, check_item(config_menu::exp_bar),                  \
      hook_status_display, relayout | mark)                                                        \
    X(hpbar_enable, 1, keep_low_bit, if_changed, check_item(config_menu::hp_bar),                  \
      hook_status_display, relayout | mark)                                                        \
    X(hp_display, 0, keep_low_bit, always, no_menu, no_hook, no_effect)                            \
    X(enemy_hpbar_enable, 1, keep_low_bit, if_changed, check_item(config_menu::enemy_hp_bar),      \
      hook_status_display, relayout | mark)                                                        \
    X(enemy_hp_display, 1, keep_low_bit, always, no_menu, no_hook, no_effect)                      \
    X(group_status_display, 1, range_or(0, 2, 0), if_changed, radio_item(config_menu::group_item), \
      hook_group_display, relayout | mark)                                                         \
    X(group_status_inverted_bars, 1, keep_low_bit, always,                                         \
      check_item(config_menu::group_bar_invert), no_hook, no_effect)                               \
    X(popup_display, 1, keep_low_bit, if_changed, check_item(config_menu::popup_buttons), no_hook, \
      relayout | mark)                                                                             \
    X(locking_scrollback_enable, 0, keep_low_bit, always,                                          \
      check_item(config_menu::locking_scrollback), no_hook, no_effect)                             \
    X(mw_scrollbar_enable, 1, keep_low_bit, if_changed, check_item(config_menu::main_scrollbar),   \
      hook_scrollbar, relayout)                                                                    \
    X(current_layout, 2, clamp_to(0, 2), if_changed, radio_item(config_menu::layout_item),         \
      hook_layout, mark)                                                                           \
    X(current_theme, 1, keep_any, if_changed, radio_item(config_menu::button_color_item),          \
      hook_button_theme, mark)                                                                     \
    X(current_background_theme, 2, keep_any, if_changed,                                           \
      radio_item(config_menu::background_color_item), hook_background, mark)                       \
    X(font_colors_setting, 0, range_or(0, 3, 0), always, no_menu, no_hook, mark)                   \
    X(theme_bg_setting, 3, range_or(0, 5, 3), if_changed,                                          \
      radio_item(config_menu::background_style_item), hook_background, mark)                       \
    X(automap_docked, 1, keep_low_bit, always, check_item(config_menu::docked_map), no_hook, mark) \
    X(automap_display, 1, keep_low_bit, always, check_item(config_menu::automap), no_hook, mark)   \
    X(automap_size, 11, range_or(1, 400, 11), always, no_menu, no_hook, no_effect)                 \
    X(input_height, 48, range_or(24, 800, 48), always, no_menu, no_hook, no_effect)                \
    X(channel_window_enable, 0, keep_low_bit, if_changed, check_item(config_menu::channel_window), \
      hook_channel_window, relayout | mark)                                                        \
    X(channel_window_height, 25, range_or(10, 80, 25), always, no_menu, no_hook, relayout)         \
    X(channel_window_dupe, 1, keep_low_bit, always, check_item(config_menu::channel_dupe),         \
      no_hook, mark)                                                                               \
    X(colorflash_enable, 1, keep_low_bit, always, check_item(config_menu::color_flash), no_hook,   \
      mark)                                                                                        \
    X(split_scrollback, 0, keep_low_bit, always, check_item(config_menu::split_scrollback),        \
      hook_split_view, no_effect)                                                                  \
    X(split_share, 250, range_or(1, 1000, 250), always, no_menu, hook_split_view, no_effect)

// One name per row, for indexing the generated descriptors.
enum class char_setting_id : int {
#define XIRR_SETTING_ID(name, ...) name,
    XIRR_CHAR_SETTINGS(XIRR_SETTING_ID)
#undef XIRR_SETTING_ID
        count
};

// Each setting's load check by name, for code that bounds a value the way a load
// would (char_setting_limits::channel_window_height.high is 80).
namespace char_setting_limits {
using namespace char_setting_terms;
#define XIRR_SETTING_LIMIT(name, default_value, check, ...) constexpr setting_check name = check;
XIRR_CHAR_SETTINGS(XIRR_SETTING_LIMIT)
#undef XIRR_SETTING_LIMIT
} // namespace char_setting_limits
