// The main window's focus on the command line and the flashes of the input
// line and the hint bar (the server's "config" commands).
#include "window/mw.h"

#include "config/vx_config.h"
#include "input/button_bars_widgets.h"
#include "input/input_window.h"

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
