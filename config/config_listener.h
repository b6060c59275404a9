#pragma once
// How configuration reaches the windows: the setters store a value, then tell the
// listener what to bring into step. The main window implements it; configuration
// never includes window or panel headers. Every method has a do-nothing default.

// Command ids of the menu items whose check marks follow settings.
namespace config_menu {
enum : int {
    layout_embedded = 7,
    layout_left_top = 8,
    layout_left_bottom = 9,
    popup_buttons = 10,
    hint_buttons = 11,
    direction_buttons = 12,
    function_key_buttons = 13,
    status_bar = 14,
    sky_bar = 15,
    hp_bar = 16,
    exp_bar = 17,
    enemy_hp_bar = 18,
    group_off = 19,
    group_horizontal = 20,
    group_vertical = 21,
    group_bar_invert = 22,
    channel_window = 23,
    channel_dupe = 24,
    color_flash = 25,
    select_last_command = 26,
    command_separator = 27,
    local_echo = 28,
    number_pad = 29,
    main_scrollbar = 30,
    locking_scrollback = 31,
    split_scrollback = 115,
    url_linking = 32,
    compact_font = 33,
    enable_sounds = 34,
    keep_journal = 120,
    // Speech (system settings): ids 125..139.
    speech = 125,
    speech_stop_on_typing = 126,
    speech_filters = 127,
    // Radio items in the order Red, Brown, Yellow, YGreen, Green, Cyan, Blue, Purple, Grey.
    background_color_first = 36,
    button_color_first = 45,
    // Radio items in the order None, Solid, Maze1, Maze2, Maze3, Bubbles.
    background_style_first = 54,
    font_colors_first = 61, // 61..64: Default, ZMud, GMud, Bright
    automap = 69,
    docked_map = 70,
};

// Setting values of the radio groups, in menu order.
extern const int theme_codes[9];            // Red .. Grey
extern const int background_style_codes[6]; // None .. Bubbles
extern const int font_color_codes[4];       // Default, ZMud, GMud, Bright

// The radio item a setting value selects, or -1 when it selects none.
int theme_item(int first_id, int theme_code);
int button_color_item(int theme_code);
int background_color_item(int theme_code);
int background_style_item(int style);
int font_colors_item(int setting);
int layout_item(int layout);      // 0 embedded, 1 left top, 2 left bottom
int group_item(int group_status); // 0 off, 1 vertical, 2 horizontal
} // namespace config_menu

// Panels whose visibility a setter decides.
enum class config_panel {
    status_bar,
    sky_bar,
    status_display,
    group_display,
    channel_window,
    main_scrollbar,
};

class config_listener {
  public:
    virtual ~config_listener() = default;

    // Status bar, sky bar and status display are shown or hidden only while logged in.
    virtual bool config_logged_in() const { return false; }
    // A check item (or, for a radio group, the item to select) follows a setting.
    virtual void config_menu_check(int menu_id, bool checked) {}
    // Recompute the layout and send the main window a size event.
    virtual void config_relayout() {}
    // A setting reported in the client status line changed (the refresh-pending flag).
    virtual void config_client_status_dirty() {}
    virtual void config_show_panel(config_panel panel, bool shown) {}
    // The status display's three bar flags changed.
    virtual void config_status_display_flags(int exp_display, int hpbar_enable,
                                             int enemy_hpbar_enable) {}
    // compact_mode changed: hand the text font to the panels again.
    virtual void config_text_font_changed() {}
    // current_layout changed: rebuild the layout.
    virtual void config_layout_changed() {}
    // A theme code changed: re-apply the colour themes to the panels; redraw the
    // background too when the background colour or style changed.
    virtual void config_themes_changed(bool background_changed) {}
    // The current record changed as a whole (login, defaults restored): refresh the status
    // display, sky bar, channel window, automap size, scrollbar and layout from it, hand the
    // shared fonts to every panel (which stores them back through set_*_font_from) and relayout.
    virtual void config_character_changed() {}
    // The split view's setting or its share changed.
    virtual void config_split_view_changed() {}
    // Audio output; start returns false when no output could be opened.
    virtual bool config_start_audio() { return true; }
    virtual void config_stop_audio() {}
    // Speech turned on or off (the system setting or the run's --speech).
    virtual void config_speech_changed(bool on) {}
    // The current character's speech filters changed.
    virtual void config_speech_filters_changed() {}
    // "Keep Session Journal" switched.
    virtual void config_journal_changed(bool on) {}
};
