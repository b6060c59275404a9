#pragma once
// Server-defined popup windows without their widgets: the "window_create"
// payload, the client size from characters, pulling a window back from the
// display's edge, the button row and the "&Popups" menu ids.
#include <string>
#include <vector>

enum class window_create_error { none, no_name, no_title, no_size, no_command, empty_name };

struct window_create_payload {
    std::string name;
    std::string title;
    std::string command; // at most popup_command_max characters
    int width_chars = 0;
    int height_chars = 0;
    bool noscroll = false;
    bool nowrap = false;
    bool menuonly = false;
};

constexpr int popup_command_max = 400;
// Popup windows one connection may define: each is a top-level window, so a
// server sending thousands of definitions may not make thousands of them.
constexpr size_t popup_window_limit = 64;

// Five lines: name, title, size, command, options (the last may be empty or
// missing its line feed). Lines are cut at 5999 characters. An empty name is
// malformed: nothing could show or find the window.
window_create_error parse_window_create(const char* data, int length, window_create_payload* out);
// The log line for an error ("" for none).
const char* window_create_error_message(window_create_error error);

struct popup_size {
    int width, height;
};
// Client size for a window of w × h characters (each at least 1) in a font
// of char_width × line_height pixels.
popup_size popup_client_size(int width_chars, int height_chars, int char_width, int line_height);

// Where an opened window goes: a position too near the display's edge comes
// back to 48; the flags say which coordinate was reset (each is logged).
struct popup_position {
    int x, y;
    bool x_reset, y_reset;
};
popup_position popup_keep_on_display(int x, int y, int width, int display_width,
                                     int display_height);

struct popup_rect {
    int x, y, width, height;
};
// The row of buttons, newest first, in the manager's rectangle.
std::vector<popup_rect> popup_row_layout(int x, int y, int height, int buttons);

// Menu entries: the n-th window added since the menu was reset gets id 94 + n;
// from the seventeenth on there is none.
constexpr int popup_menu_first_id = 94;
constexpr int popup_menu_entries = 16;
