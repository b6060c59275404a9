#include "window/main_display.h"

#include "config/vx_config.h"

xirr_main_window::xirr_main_window(wxWindow* parent) : xirr_ansi_display(parent, "") {}

void xirr_main_window::set_overlays(wxWindow* automap, wxWindow* group) {
    automap_overlay_ = automap;
    group_overlay_ = group;
}

void xirr_main_window::update_layout(bool recreated) {
    const int wanted = VxConfig::instance().get_mw_scrollbar_enable() ? 1 : 0;
    if (wanted != scrollbar_shown())
        show_scrollbar(wanted); // lays the display out
    else
        xirr_ansi_display::update_layout(recreated);
    // The overlays' places depend on the automap's own size and margin and on
    // the group's preferred height; the frame's layout places them.
}
