/*
 * Implements the panel base, which passes animation ticks to the flash counter and draws the edges
 * that the edge mask selects. It also implements the main status display. That display applies the
 * hp, xpp and enemyhp payloads to its values, then repaints, shows or hides itself as each result
 * says. Settings are read from the config for each tag and copied into show flags that decide the
 * layout. At each render the layout, the values and the glyphs go to draw_status_contents. Mouse
 * events only change the tooltip.
 */
#include "panels/status_display.h"

#include "config/shared_fonts.h"
#include "config/vx_config.h"
#include "graphics/bitmap.h"
#include "graphics/font.h"
#include "panels/status_drawing.h"

#include <wx/tooltip.h>

xirr_status_display_base::xirr_status_display_base(wxWindow* parent, wxWindowID id,
                                                   const wxString& name)
    : xirr_embedded_window(parent, id, name, wxSize(20, 20), wxBORDER_NONE) {}

bool xirr_status_display_base::animation_callback(int elapsed_ms) {
    // The flash counter's result is returned to the animation driver unchanged.
    return step_flash(elapsed_ms);
}

void xirr_status_display_base::draw_panel_edges(xirr_bitmap& bitmap) {
    xirr_pixel_lock lock(bitmap);
    if (!lock.ok()) return;
    ::draw_panel_edges(lock.view(), edge_mask_, flash().running(), flash().remaining);
}

xirr_status_display::xirr_status_display(wxWindow* parent, wxWindowID id)
    : xirr_status_display_base(parent, id, "main status display") {
    // Falls back to a 9 point teletype font, smaller than the status bar's.
    wxFont& shared = xirr_shared_fonts::instance().large_button_font();
    if (shared.IsOk())
        font_ = std::make_unique<xirr_font>(shared);
    else
        font_ = std::make_unique<xirr_font>(9, wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL,
                                            wxFONTWEIGHT_NORMAL);
    Bind(wxEVT_MOTION, &xirr_status_display::on_mouse, this);
    Bind(wxEVT_ENTER_WINDOW, &xirr_status_display::on_mouse, this);
    Bind(wxEVT_LEAVE_WINDOW, &xirr_status_display::on_mouse, this);
    Bind(wxEVT_LEFT_DOWN, &xirr_status_display::on_mouse, this);
    Bind(wxEVT_LEFT_UP, &xirr_status_display::on_mouse, this);
    Bind(wxEVT_RIGHT_DOWN, &xirr_status_display::on_mouse, this);
    Bind(wxEVT_RIGHT_UP, &xirr_status_display::on_mouse, this);
    reset_values();
    update_layout(true);
}

xirr_status_display::~xirr_status_display() = default;

status_settings xirr_status_display::current_settings() {
    const VxConfig& config = VxConfig::instance();
    // Read fresh on each call, so a changed setting applies from the next tag.
    return {config.get_hpbar_enable() != 0, config.get_exp_display() != 0,
            config.get_enemy_hpbar_enable() != 0};
}

void xirr_status_display::apply_hp_tag(const char* payload) {
    if (values_.apply_hp(payload)) Refresh(false);
}

void xirr_status_display::apply_xpp_tag(const char* payload) {
    if (values_.apply_xpp(payload, current_settings().exp_display)) Refresh(false);
}

void xirr_status_display::apply_enemyhp_tag(const char* payload) {
    enemyhp_result result = values_.apply_enemyhp(payload, current_settings());
    // The result can drop the enemy show flag, request a repaint and set visibility; untouched
    // leaves visibility as it is.
    if (result.clear_enemy_shown) flags_.enemy = false;
    if (result.repaint) Refresh(false);
    if (result.visible != enemyhp_result::untouched) Show(result.visible == enemyhp_result::show);
}

void xirr_status_display::reset_values() {
    values_.reset();
    Show(false);
}

void xirr_status_display::set_show_flags(int hpbar_enable, int exp_display,
                                         int enemy_hpbar_enable) {
    flags_.bars = hpbar_enable != 0;
    flags_.experience = exp_display != 0;
    flags_.enemy = enemy_hpbar_enable != 0;
    // The flags decide the layout, so it is recomputed before the repaint.
    update_layout(false);
    Refresh(false);
}

void xirr_status_display::show_for_settings(int hpbar_enable, int exp_display,
                                            int enemy_hpbar_enable) {
    set_show_flags(hpbar_enable, exp_display, enemy_hpbar_enable);
    // Shown when at least one of the three settings is non-zero.
    Show(hpbar_enable || exp_display || enemy_hpbar_enable);
}

void xirr_status_display::set_large_button_font(const wxFont& font) {
    if (!font.IsOk()) return;
    font_ = std::make_unique<xirr_font>(font);
    // New glyph sizes need a new layout.
    update_layout(false);
    Refresh(false);
}

void xirr_status_display::update_layout(bool) {
    const wxSize client = GetClientSize();
    // Unlike the status bar's update_layout, this one does not repaint; its callers do.
    update_status_layout(layout_, client.GetWidth(), client.GetHeight(), flags_,
                         font_ ? &font_->glyphs() : nullptr);
}

void xirr_status_display::render(xirr_bitmap& bitmap) {
    bitmap.Clear(xirr_color(0, 0, 0));
    // The edges lock the bitmap themselves, so they are drawn before this function takes its own
    // lock.
    draw_panel_edges(bitmap);
    xirr_pixel_lock lock(bitmap);
    if (!lock.ok()) return;
    draw_status_contents(lock.view(), font_ ? &font_->glyphs() : nullptr, values_, flags_, layout_);
}

void xirr_status_display::update_tooltip(int x, int y) {
    const char* tip = status_tooltip_at(layout_, flags_, x, y);
    std::string wanted = tip ? tip : "";
    // Skips re-applying an unchanged tooltip on every motion event.
    if (wanted == tooltip_) return;
    tooltip_ = wanted;
    if (tip)
        SetToolTip(wxString::FromUTF8(tip));
    else
        UnsetToolTip();
}

void xirr_status_display::on_mouse(wxMouseEvent& event) {
    update_tooltip(event.GetX(), event.GetY());
    // Lets other handlers see the event.
    event.Skip();
}
