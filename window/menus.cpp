/*
 * Builds the main window's menu bar from seven menus, each made by its own helper and appended in
 * order. The popups menu can also be built on its own so it can be made again. Item ids come from
 * menu_id, from config_menu and, in the map and info menus, from plain numbers, so the code that
 * acts on an item finds it by id alone. Once appended, wxWidgets owns each menu and submenu, so
 * none of them is freed here.
 */
#include "window/menus.h"

#include "config/config_listener.h"

namespace {

// The order fixes the ids: colour i gets first_id + i, so Red is first_id and Grey is first_id +
// 8.
const char* const colour_names[9] = {"Red",  "Brown", "Yellow", "YGreen", "Green",
                                     "Cyan", "Blue",  "Purple", "Grey"};

// Plain items only: they act on a click and carry no checked state.
wxMenu* file_menu() {
    wxMenu* m = new wxMenu;
    m->Append(menu_id::connect, "&Connect");
    m->Append(menu_id::disconnect, "&Disconnect");
    m->AppendSeparator();
    m->Append(menu_id::save_logfile, "&Save Logfile");
    m->AppendSeparator();
    m->Append(menu_id::clear_scrollback, "C&lear Scrollback");
    m->AppendSeparator();
    m->Append(menu_id::save_and_quit, "Save and &Quit");
    return m;
}

// In each radio submenu, the consecutive radio items form one group. The Bar Invert check item
// after the separator stands apart from that group.
wxMenu* preferences_menu() {
    using namespace config_menu;
    wxMenu* m = new wxMenu;
    // The items follow the order of current_layout in layout_settings: Embedded, Left Top, Left
    // Bottom.
    wxMenu* layout = new wxMenu;
    layout->AppendRadioItem(layout_embedded, "Embedded");
    layout->AppendRadioItem(layout_left_top, "Left Top");
    layout->AppendRadioItem(layout_left_bottom, "Left Bottom");
    m->AppendSubMenu(layout, "Layout");
    wxMenu* group = new wxMenu;
    group->AppendRadioItem(group_off, "Off");
    group->AppendRadioItem(group_vertical, "Vertical");
    group->AppendRadioItem(group_horizontal, "Horizontal");
    group->AppendSeparator();
    group->AppendCheckItem(group_bar_invert, "Bar Invert");
    m->AppendSubMenu(group, "Group Display");
    m->AppendCheckItem(status_bar, "&Status Bar");
    m->AppendCheckItem(sky_bar, "S&ky Bar");
    m->AppendCheckItem(hp_bar, "HP Bar");
    m->AppendCheckItem(enemy_hp_bar, "Enemy HP Bar");
    m->AppendCheckItem(exp_bar, "E&xp Bar");
    m->AppendCheckItem(color_flash, "Show &Color Flash Events");
    m->AppendSeparator();
    m->AppendCheckItem(channel_window, "Tabbed &Channel Window");
    m->AppendCheckItem(channel_dupe, "D&uplicate Channel Sends in Main Window");
    m->AppendSeparator();
    m->AppendCheckItem(popup_buttons, "&Popup Buttons");
    m->AppendCheckItem(function_key_buttons, "&Function Key Buttons");
    m->AppendCheckItem(direction_buttons, "&Direction Buttons");
    m->AppendCheckItem(hint_buttons, "&Hint Buttons");
    m->AppendSeparator();
    m->AppendCheckItem(select_last_command, "Select &Last Command");
    m->AppendCheckItem(local_echo, "&Enable Local Echo");
    m->AppendCheckItem(command_separator, "Command Separator");
    m->AppendCheckItem(number_pad, "Move Using &Number Pad");
    m->AppendSeparator();
    m->AppendCheckItem(main_scrollbar, "Main Scrollbar");
    m->AppendCheckItem(locking_scrollback, "Locking Scrollback");
    m->AppendCheckItem(split_scrollback, "Split Scrollback");
    m->AppendCheckItem(url_linking, "Enable URL Linking");
    m->AppendSeparator();
    m->AppendCheckItem(enable_sounds, "Enable Sounds");
    m->AppendCheckItem(keep_journal, "Keep Session Journal");
    m->AppendCheckItem(speech, "Speech");
    m->AppendCheckItem(speech_stop_on_typing, "Stop Speech When Typing");
    // Speech Filters is a plain item among check items, so it acts on a click with no checked
    // state.
    m->Append(speech_filters, "Speech Filters...");
    m->AppendSeparator();
    // This id comes from menu_id, not from config_menu like the items above it.
    m->Append(menu_id::use_default_preferences, "Use Default Preferences");
    return m;
}

// Check items kept one-of by the main window: a toolkit radio group always
// shows one item checked, and a theme code outside the table must show none.
wxMenu* colour_items(int first_id) {
    wxMenu* m = new wxMenu;
    // Exactly nine items, matching the nine names in colour_names.
    for (int i = 0; i < 9; ++i)
        m->AppendCheckItem(first_id + i, colour_names[i]);
    return m;
}

wxMenu* themes_menu() {
    using namespace config_menu;
    wxMenu* m = new wxMenu;
    // Button colours and background colours come from the same builder but use separate id ranges.
    m->AppendSubMenu(colour_items(button_color_first), "Button Colors");
    m->AppendSubMenu(colour_items(background_color_first), "Background Colors");
    wxMenu* styles = new wxMenu;
    // The styles are radio items at background_style_first + i, in the order listed.
    const char* const style_names[6] = {"None", "Solid", "Maze1", "Maze2", "Maze3", "Bubbles"};
    for (int i = 0; i < 6; ++i)
        styles->AppendRadioItem(background_style_first + i, style_names[i]);
    m->AppendSubMenu(styles, "Background Styles");
    m->Append(menu_id::default_color_background, "Default Color/Background");
    m->AppendSeparator();
    // The four font colour schemes form one radio group of consecutive ids from font_colors_first.
    wxMenu* fonts = new wxMenu;
    fonts->AppendRadioItem(config_menu::font_colors_first, "Default");
    fonts->AppendRadioItem(config_menu::font_colors_first + 1, "ZMud Font Colors");
    fonts->AppendRadioItem(config_menu::font_colors_first + 2, "GMud Font Colors");
    fonts->AppendRadioItem(config_menu::font_colors_first + 3, "Bright Font Colors");
    m->AppendSubMenu(fonts, "Font Colors");
    m->Append(menu_id::bigger_font, "Bigger Font");
    m->Append(menu_id::smaller_font, "Smaller Font");
    // Compact Font is the only check item in this menu.
    m->AppendCheckItem(compact_font, "Compact Font");
    m->AppendSeparator();
    m->Append(menu_id::change_font, "Change &Font");
    m->Append(menu_id::change_button_font, "Change &Button Font");
    return m;
}

wxMenu* maps_menu() {
    wxMenu* m = new wxMenu;
    // Maps in the info menu also uses id 83, so the same handler answers both items.
    m->Append(83, "&Online Maps");
    m->AppendSeparator();
    // Automap and Docked Map are check items, unlike the size commands below them.
    m->AppendCheckItem(menu_id::automap, "&Automap");
    m->AppendCheckItem(menu_id::docked_map, "Docked Map");
    m->AppendSeparator();
    m->Append(menu_id::big_map, "Big Map");
    m->Append(menu_id::medium_map, "Medium Map");
    m->Append(menu_id::small_map, "Small Map");
    m->AppendSeparator();
    m->Append(menu_id::increase_map, "Increase Map Size");
    m->Append(menu_id::decrease_map, "Decrease Map Size");
    return m;
}

wxMenu* info_menu() {
    wxMenu* m = new wxMenu;
    // Every id in this menu is a plain number rather than a named constant, and the numbers do not
    // follow the menu's order.
    m->Append(79, "Mirethorn &Web Site");
    m->Append(80, "Player &Forums");
    m->Append(82, "&Help Search");
    m->AppendSeparator();
    m->Append(83, "&Maps");
    m->Append(86, "&Quests");
    m->Append(85, "S&pells and Skills");
    m->Append(84, "&Shops and Stores");
    m->AppendSeparator();
    m->Append(88, "Game &Rules");
    m->Append(89, "All &Commands");
    m->Append(90, "S&ocials");
    m->Append(91, "F.A.&Q.");
    m->AppendSeparator();
    m->Append(92, "Recent &Changes");
    return m;
}

wxMenu* help_menu() {
    wxMenu* m = new wxMenu;
    m->Append(menu_id::keyboard_shortcuts, "&Keyboard Shortcuts");
    m->Append(menu_id::basic_commands, "&Basic Commands");
    m->Append(menu_id::more_commands, "&More Commands");
    m->AppendSeparator();
    m->Append(menu_id::about, "&About");
    return m;
}

} // namespace

// Starts with a single disabled placeholder, so the menu is never empty and the placeholder cannot
// be chosen.
wxMenu* build_popups_menu() {
    wxMenu* m = new wxMenu;
    m->Append(menu_id::popups_not_connected, "Not Connected");
    m->Enable(menu_id::popups_not_connected, false);
    return m;
}

// The menus appear left to right in append order, and the & in each title marks its access key.
wxMenuBar* build_menu_bar() {
    wxMenuBar* bar = new wxMenuBar;
    bar->Append(file_menu(), "&File");
    bar->Append(preferences_menu(), "&Preferences");
    bar->Append(themes_menu(), "&Themes");
    bar->Append(build_popups_menu(), "&Popups");
    bar->Append(maps_menu(), "&Maps");
    bar->Append(info_menu(), "Online &Info");
    bar->Append(help_menu(), "&Help");
    return bar;
}
