/*
 * Connects the headless status-bar code to two windows. The sky bar is a child window that draws
 * the sky for its last stored state. The status bar owns the values, the layout, its font and
 * copies of the pictures. Tag handlers change the values and ask for repaints, and update_layout
 * recomputes the layout and moves the sky bar into its slot. render locks the pictures and the
 * target, draws through draw_status_bar and then draws the edges. Mouse events go through
 * status_bar_mouse_at, which either unlocks the main display through the hook or changes the
 * tooltip.
 */
#include "panels/status_bar.h"

#include "config/shared_fonts.h"
#include "config/vx_config.h"
#include "foundation/random.h"
#include "graphics/bitmap.h"
#include "graphics/font.h"
#include "panels/sky_drawing.h"

#include <wx/image.h>
#include <wx/tooltip.h>

#include <optional>

// ---- sky bar ----

xirr_sky_bar::xirr_sky_bar(wxWindow* parent, wxWindowID id)
    : xirr_embedded_window(parent, id, "sky bar", wxSize(20, 20), wxBORDER_NONE) {
    // Calling it here makes the shared stars at the first construction, drawing from the global
    // generator then rather than at the first paint.
    stars();
    tooltip_ = sky_initial_tooltip;
    SetToolTip(wxString::FromUTF8(sky_initial_tooltip));
}

const std::vector<sky_star>& xirr_sky_bar::stars() {
    // A function-local static, so it is built once per process on the first call and shared by
    // every sky bar.
    static const std::vector<sky_star> made = make_sky_stars(xirr_global_random());
    return made;
}

void xirr_sky_bar::set_sky_state(int outdoors, int sky_visible, int overcast, int terrain,
                                 int current_minute) {
    sky_ = {outdoors, sky_visible, overcast, terrain, current_minute};
    tooltip_ = sky_tooltip(sky_);
    SetToolTip(wxString::FromUTF8(tooltip_.c_str()));
    Refresh(false);
}

void xirr_sky_bar::render(xirr_bitmap& bitmap) {
    xirr_pixel_lock lock(bitmap);
    // If the lock fails nothing is drawn.
    if (!lock.ok()) return;
    draw_sky(lock.view(), sky_, stars());
}

// ---- status bar ----

xirr_status_bar::xirr_status_bar(wxWindow* parent, wxWindowID id)
    : xirr_status_display_base(parent, id, "main status bar") {
    // Falls back to an 11 point teletype font when the shared large button font is not usable.
    wxFont& shared = xirr_shared_fonts::instance().large_button_font();
    if (shared.IsOk())
        font_ = std::make_unique<xirr_font>(shared);
    else
        font_ = std::make_unique<xirr_font>(11, wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL,
                                            wxFONTWEIGHT_NORMAL);
    // As a child window its lifetime follows the parent's, so the raw pointer is never deleted
    // here.
    sky_bar_ = new xirr_sky_bar(this);
    // Mask 15 sets all four edge bits.
    set_edge_mask(15);
    for (int type : {wxEVT_MOTION, wxEVT_ENTER_WINDOW, wxEVT_LEAVE_WINDOW, wxEVT_LEFT_DOWN,
                     wxEVT_LEFT_DCLICK, wxEVT_LEFT_UP, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP})
        Bind(wxEventTypeTag<wxMouseEvent>(type), &xirr_status_bar::on_mouse, this);
    // Resetting hides the bar and applies the sky bar setting before the first layout.
    reset_values();
    update_layout(true);
}

xirr_status_bar::~xirr_status_bar() = default;

void xirr_status_bar::update_sky_display(const char* payload) {
    // Starts from the current state, so a rejected payload changes nothing.
    sky_state sky = sky_bar_->state();
    if (values_.apply_skystate(payload, &sky) != skystate_result::accepted) return;
    sky_bar_->set_sky_state(sky.outdoors, sky.sky_visible, sky.overcast, sky.terrain,
                            sky.current_minute);
    // The bar repaints as well, because the time text changed.
    Refresh(false);
}

void xirr_status_bar::set_icons(const char* flags) {
    values_.set_icons(flags);
    Refresh(false);
}

void xirr_status_bar::add_ping_time(long ms) {
    // The stopwatch's long holds far less than a day in practice; clamp anyway.
    if (ms > INT32_MAX) ms = INT32_MAX;
    if (ms < INT32_MIN) ms = INT32_MIN;
    values_.add_ping_time(static_cast<int32_t>(ms));
}

void xirr_status_bar::reset_values() {
    values_.reset();
    Show(false);
    show_sky_bar(VxConfig::instance().get_sky_bar() != 0);
}

void xirr_status_bar::show_sky_bar(bool shown) {
    // Guards against calls made before the sky bar exists.
    if (sky_bar_) sky_bar_->Show(shown);
}

void xirr_status_bar::set_large_button_font(const wxFont& font) {
    if (!font.IsOk()) return;
    font_ = std::make_unique<xirr_font>(font);
    update_layout(false);
}

void xirr_status_bar::set_pictures(const wxBitmap& scroll_lock, const wxBitmap* indicators) {
    // An invalid picture becomes null, and render then skips it.
    auto copy = [](const wxBitmap& picture) -> std::unique_ptr<xirr_bitmap> {
        if (!picture.IsOk()) return nullptr;
        return std::make_unique<xirr_bitmap>(picture.ConvertToImage());
    };
    scroll_lock_ = copy(scroll_lock);
    for (int i = 0; i < indicator_count; ++i)
        indicator_[i] = indicators ? copy(indicators[i]) : nullptr;
    Refresh(false);
}

void xirr_status_bar::set_main_display_hooks(live_query live, unlock_handler unlock, void* data) {
    live_ = live;
    unlock_ = unlock;
    hook_data_ = data;
}

void xirr_status_bar::main_live_changed() {
    // Only the scroll-lock picture depends on the live state, so a repaint is needed only when the
    // live state differs from the one last drawn.
    if (main_live() != drawn_live_) Refresh(false);
}

void xirr_status_bar::update_layout(bool) {
    const wxSize client = GetClientSize();
    layout_ = status_bar_layout_for(client.GetWidth(), client.GetHeight(),
                                    font_ ? &font_->glyphs() : nullptr);
    if (sky_bar_)
        sky_bar_->set_size_and_position(layout_.sky_x, layout_.sky_y, layout_.sky_width,
                                        layout_.sky_height);
    Refresh(false);
}

void xirr_status_bar::render(xirr_bitmap& bitmap) {
    // Recorded for main_live_changed to compare against.
    drawn_live_ = main_live();
    {
        // The pictures stay locked only while they are copied in.
        std::optional<xirr_pixel_lock> locks[1 + indicator_count];
        status_bar_pictures pictures;
        if (scroll_lock_ && scroll_lock_->IsOk()) {
            locks[0].emplace(*scroll_lock_);
            pictures.scroll_lock = locks[0]->view();
        }
        for (int i = 0; i < indicator_count; ++i) {
            if (!indicator_[i] || !indicator_[i]->IsOk()) continue;
            locks[1 + i].emplace(*indicator_[i]);
            pictures.indicator[i] = locks[1 + i]->view();
        }
        xirr_pixel_lock lock(bitmap);
        // A failed lock skips the edges as well.
        if (!lock.ok()) return;
        draw_status_bar(lock.view(), font_ ? &font_->glyphs() : nullptr, values_, layout_,
                        drawn_live_, pictures);
    }
    draw_panel_edges(bitmap);
}

void xirr_status_bar::handle_mouse(int x, bool left_down) {
    const status_bar_mouse m =
        status_bar_mouse_at(layout_, values_.indicator, main_live(), left_down, x);
    if (m.unlock) {
        // The hook may be unset; the repaint still lets the lock picture go once the display is
        // live.
        if (unlock_) unlock_(hook_data_);
        Refresh(false);
        return;
    }
    const std::string wanted = m.tooltip ? m.tooltip : "";
    // Skips re-applying an unchanged tooltip on every motion event.
    if (wanted == tooltip_) return;
    tooltip_ = wanted;
    if (m.tooltip)
        SetToolTip(wxString::FromUTF8(m.tooltip));
    else
        UnsetToolTip();
}

void xirr_status_bar::on_mouse(wxMouseEvent& event) {
    // A quick second click comes as a double-click; it is a click all the same.
    handle_mouse(event.GetX(), event.LeftDown() || event.LeftDClick());
    // Lets other handlers see the event.
    event.Skip();
}
