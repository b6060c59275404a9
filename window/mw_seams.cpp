// Stand-ins for the main window's panels that are not built yet.
#include "window/mw.h"

void xirr_mw::display_main_text(const char*) {}
void xirr_mw::refresh_main_display() {}
bool xirr_mw::main_display_has_partial_line() { return false; }
void xirr_mw::render_main_partial_line() {}
void xirr_mw::main_display_reset_colors() {}
void xirr_mw::unlock_main_display() {}
void xirr_mw::clear_main_display() {}
void xirr_mw::main_display_debug_fill() {}
void xirr_mw::select_colour_scheme(int) {}
void xirr_mw::target_colorflash(const char*) {}
bool xirr_mw::input_password_mode() { return false; }
void xirr_mw::input_show_history() {}
void xirr_mw::input_set_normal_mode() {}
void xirr_mw::channel_clear_all() {}
void xirr_mw::menu_popup_command(int) {}
void xirr_mw::status_bar_ping(long) {}
void xirr_mw::tag_dirs(const char*) {}
void xirr_mw::tag_hint_button(const char*, const char*) {}
void xirr_mw::tag_fkey_button(const char*, const char*) {}
void xirr_mw::clear_hint_buttons() {}
void xirr_mw::login_show_buttons() {}
void xirr_mw::flash_automap() {}
void xirr_mw::flash_hint_buttons() {}
void xirr_mw::flash_popup_buttons() {}
void xirr_mw::flash_main_display() {}
void xirr_mw::flash_input_window() {}
void xirr_mw::hand_text_font(const wxFont&) {}
void xirr_mw::hand_button_font(const wxFont&, const wxFont&) {}
void xirr_mw::restyle_panels() {}
