#pragma once
// The main window's menu bar: every item with its id, label and kind. The
// handlers live in the main window; check marks follow the configuration.
#include <wx/menu.h>

namespace menu_id {
enum : int {
    connect = 1,
    disconnect = 2,
    save_logfile = 3,
    save_and_quit = 4,
    verify_exit = 5,  // the frame's close request
    clear_scrollback = 6,
    use_default_preferences = 35,
    default_color_background = 60,
    font_colors_first = 61,  // 61 Default, 62 ZMud, 63 GMud, 64 Bright
    bigger_font = 65,
    smaller_font = 66,
    change_font = 67,
    change_button_font = 68,
    automap = 69,
    docked_map = 70,
    big_map = 71,
    medium_map = 72,
    small_map = 73,
    increase_map = 74,
    decrease_map = 75,
    keyboard_shortcuts = 76,
    basic_commands = 77,
    more_commands = 78,
    web_first = 79,  // 79..92: web links
    web_last = 92,
    about = 93,
    popup_first = 94,  // 94..109: popup windows, newest first
    popup_last = 109,
    popups_not_connected = 110,
    popups_reset_positions = 111,
};
}

// Theme codes of the nine colour radios, in menu order (Red .. Grey).
extern const int theme_codes[9];
// Background styles of the six style radios (None, Solid, Maze1, Maze2, Maze3, Bubbles).
extern const int background_style_codes[6];
// font_colors_setting of the four font colour radios (Default, ZMud, GMud, Bright).
extern const int font_color_codes[4];

wxMenuBar* build_menu_bar();

// A fresh "&Popups" menu holding only the disabled "Not Connected" item.
wxMenu* build_popups_menu();

// The menu id a setting value selects in a radio group, or 0 when none.
int theme_menu_id(int first_id, int theme_code);
int background_style_menu_id(int style);
int font_colors_menu_id(int setting);
