// The main window as the command line's host (input_host): the displays it
// scrolls, the keys that reach panels, and the input line's focus and flash.
#include "window/mw.h"

#include "automap/automap_display.h"
#include "config/shared_fonts.h"
#include "config/vx_config.h"
#include "display/find_bar.h"
#include "input/button_bars_widgets.h"
#include "input/input_window.h"
#include "panels/channel_window.h"
#include "window/main_display.h"

// Keys go to the input line's edit control when the input window exists; without it, focus falls
// back to the frame itself so keystrokes still land in this window.
void xirr_mw::focus_input_window() {
    if (input_window_)
        input_window_->line_edit()->SetFocus();
    else
        SetFocus();
}

void xirr_mw::flash_input_window() {
    if (input_window_) input_window_->flash_border();
}

void xirr_mw::flash_hint_buttons() {
    if (hint_buttons_) hint_buttons_->flash_all();
}

// The display reports liveness as an int, and any nonzero value counts as live.
bool xirr_mw::main_display_is_live() {
    return main_display()->is_live() != 0;
}

void xirr_mw::lock_main_display() {
    main_display()->lock_scrolling();
}

// Every scroll and page step locks the main display first and then moves it, so the display stays
// locked until something unlocks it, as change_text_font_size does.
void xirr_mw::main_scroll_up(int lines) {
    lock_main_display();
    main_display()->scroll_up(lines);
}

void xirr_mw::main_scroll_down(int lines) {
    lock_main_display();
    main_display()->scroll_down(lines);
}

void xirr_mw::main_page_up() {
    lock_main_display();
    main_display()->page_up();
}

void xirr_mw::main_page_down() {
    lock_main_display();
    main_display()->page_down();
}

bool xirr_mw::main_display_has_selection() {
    return main_display()->text_control()->model().selection().has_selection != 0;
}

void xirr_mw::clear_main_selection() {
    main_display()->text_control()->clear_selection();
}

// With no channel window there is no channel display to hold back, so the channel side counts as
// live.
bool xirr_mw::channel_display_is_live() {
    return !channel_window_ || channel_window_->current_display()->is_live() != 0;
}

void xirr_mw::unlock_channel_display() {
    if (channel_window_) channel_window_->current_display()->unlock_scrolling();
}

// A channel request opens the channel display's find bar only when the channel window exists and
// is shown; otherwise it does nothing and never falls back to the main display.
void xirr_mw::open_find(bool channel) {
    if (!channel)
        main_display()->open_find_bar();
    else if (channel_window_ && channel_window_->shown())
        channel_window_->current_display()->open_find_bar();
}

// Returns whether a shown find bar was actually closed. A missing channel window, display or bar,
// or a bar that is hidden, gives false and changes nothing.
bool xirr_mw::close_find(bool channel) {
    xirr_ansi_display* display = main_display();
    if (channel) display = channel_window_ ? channel_window_->current_display() : nullptr;
    xirr_find_bar* bar = display ? display->find_bar() : nullptr;
    if (!bar || !bar->IsShown()) return false;
    bar->close();
    return true;
}

void xirr_mw::clear_channel_selection() {
    if (channel_window_) channel_window_->current_display()->text_control()->clear_selection();
}

void xirr_mw::toggle_popup_button(int number) {
    if (popup_manager_) popup_manager_->toggle_row_button(number);
}

void xirr_mw::toggle_automap() {
    show_automap(!VxConfig::instance().get_automap_display());
}

// Only the sign of steps matters: each call makes exactly one increase or decrease, so steps of 3
// still grows the map by one step. Zero steps, or no automap, returns before any relayout.
void xirr_mw::change_automap_size(int steps) {
    if (!automap_display_ || steps == 0) return;
    if (steps > 0)
        automap_display_->increase_size();
    else
        automap_display_->decrease_size();
    layout();
    Refresh();
}

// The shared text font is changed in place. For example, 10 points with delta -8 gives 2, which is
// below 3, so the call returns and nothing changes. On success the main display is unlocked before
// the new font is applied.
void xirr_mw::change_text_font_size(int delta) {
    wxFont& font = xirr_shared_fonts::instance().text_font();
    int size = font.GetPointSize() + delta;
    if (size < 3) return;
    font.SetPointSize(size);
    unlock_main_display();
    apply_text_font();
}
