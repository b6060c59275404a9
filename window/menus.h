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
    verify_exit = 5, // the frame's close request
    clear_scrollback = 6,
    use_default_preferences = 35,
    default_color_background = 60,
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
    web_first = 79, // 79..92: web links
    web_last = 92,
    about = 93,
    popup_first = 94, // 94..109: popup windows, newest first
    popup_last = 109,
    popups_not_connected = 110,
    popups_reset_positions = 111,
};
}

wxMenuBar* build_menu_bar();

// A fresh "&Popups" menu holding only the disabled "Not Connected" item.
wxMenu* build_popups_menu();
