// The main window's side of the tabbed channel window: the divert tags, the
// diverted text, its place in the layout and the keys that reach the display
// on show.
#include "panels/channel_window.h"
#include "window/client_texts.h"
#include "window/layout.h"
#include "window/main_display.h"
#include "window/mw.h"

void xirr_mw::create_channel_window() {
    channel_window_ = std::make_unique<xirr_channel_window>(this);
}

void xirr_mw::place_channel_window(const layout_place& place) {
    if (!channel_window_) return;
    xirr_channel_window& w = *channel_window_;
    // Laying the tabs out again is only worth it when the rectangle moved.
    if (place.placed && (place.x != w.x() || place.y != w.y() || place.width != w.width() ||
                         place.height != w.height()))
        w.set_rect(place.x, place.y, place.width, place.height);
    if (place.shown != w.shown()) w.set_shown(place.shown);
}

void xirr_mw::channel_clear_all() {
    channel_limit_said_ = false;
    if (channel_window_) channel_window_->remove_all_channels();
}
