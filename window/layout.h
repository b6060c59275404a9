#pragma once
// Where the main window's panels go, for the three layouts: a pure function of
// the client size, the settings and the panels' own sizes, so it is tested
// without a display.

struct layout_settings {
    int current_layout = 0; // 0 Embedded, 1 Left Top, 2 Left Bottom
    bool direction_button_enable = true;
    bool hint_button_enable = true;
    bool fkey_button_display = true;
    bool popup_display = true;
    bool status_bar = true;
    int input_height = 48;
    bool hpbar_enable = true;
    bool exp_display = true;
    bool enemy_hpbar_enable = true;
    int group_status_display = 1; // 0 off
    bool automap_docked = true;
    bool automap_display = true;
    bool logged_in = false;
    bool channel_window_enable = false;
    int channel_window_height = 25; // percent
};

// The panels' own sizes that the layout respects.
struct layout_panel_sizes {
    int direction_width = 0;
    int direction_height = 0;
    int automap_width = 0;
    int automap_height = 0;
    int group_height = 0; // the group display's preferred height
    int fkey_width = 0;   // the function-key row's preferred width at height 46
};

struct layout_place {
    bool placed = false; // the layout gave it a rectangle
    bool shown = false;  // the layout decided it is visible
    int x = 0, y = 0, width = 0, height = 0;
};

struct layout_result {
    layout_place direction, hint, automap, group, fkey, popup, status_bar, input, status_display,
        channel, main_display;
    // The status display's bars, as the layout tells it.
    bool status_hp = false, status_exp = false, status_enemy = false;
    bool automap_in_frame_column = false; // layouts 1 and 2 with a docked, displayed map
};

layout_result compute_layout(int width, int height, const layout_settings& s,
                             const layout_panel_sizes& sizes);
