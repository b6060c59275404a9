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
void xirr_mw::channel_clear_all() {}
void xirr_mw::menu_popup_command(int) {}
void xirr_mw::status_bar_ping(long) {}
void xirr_mw::flash_automap() {}
void xirr_mw::flash_popup_buttons() {}
void xirr_mw::flash_main_display() {}
void xirr_mw::hand_text_font(const wxFont&) {}
bool xirr_mw::main_display_is_live() { return true; }
void xirr_mw::lock_main_display() {}
void xirr_mw::main_scroll_up(int) {}
void xirr_mw::main_scroll_down(int) {}
void xirr_mw::main_page_up() {}
void xirr_mw::main_page_down() {}
bool xirr_mw::main_display_has_selection() { return false; }
void xirr_mw::clear_main_selection() {}
void xirr_mw::place_main_display(int, int, int, int) {}
