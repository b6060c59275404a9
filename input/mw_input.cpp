// The main window's command line and button bars: the host they act through,
// and the connection, tag and login events that reach them.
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
