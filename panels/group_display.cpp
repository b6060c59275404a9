/*
 * Keeps the member list behind the main group display and turns it into pixels. A group tag
 * replaces the list through the parser, then resize_to_fit asks the geometry code for the needed
 * height and moves the panel. render hands the list, the measured row metrics and the configured
 * settings to the headless drawing code. Mouse events only update the row tooltip and are passed
 * on.
 */
#include "panels/group_display.h"

#include "config/shared_fonts.h"
#include "config/vx_config.h"
#include "foundation/toolkit_text.h"
#include "graphics/bitmap.h"
#include "graphics/font.h"
#include "panels/group_drawing.h"
#include "panels/themes.h"

#include <wx/tooltip.h>

xirr_group_display::xirr_group_display(wxWindow* parent, wxWindowID id)
    : xirr_embedded_window(parent, id, "main group display", wxSize(20, 20), wxBORDER_NONE) {
    // Without a usable shared font an 11-point teletype font is used, so the row metrics are
    // measured from real glyphs.
    wxFont& shared = xirr_shared_fonts::instance().large_button_font();
    if (shared.IsOk())
        font_ = std::make_unique<xirr_font>(shared);
    else
        font_ = std::make_unique<xirr_font>(11, wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL,
                                            wxFONTWEIGHT_NORMAL);
    for (int type : {wxEVT_MOTION, wxEVT_ENTER_WINDOW, wxEVT_LEAVE_WINDOW, wxEVT_LEFT_DOWN,
                     wxEVT_LEFT_UP, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP})
        Bind(wxEventTypeTag<wxMouseEvent>(type), &xirr_group_display::on_mouse, this);
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
        // A handler that returns true consumes the focus event; otherwise the window takes focus
        // as usual.
        if (!focus_handler_ || !focus_handler_(this, focus_data_)) event.Skip();
    });
    // reset hides the panel until the first group tag arrives; measure then sizes it for an empty
    // list, which needs 1 pixel.
    reset();
    measure();
}

xirr_group_display::~xirr_group_display() = default;

void xirr_group_display::apply_group_tag(const char* payload, int length) {
    members_ = parse_group_payload(payload, length);
    // An empty result means the first line failed to parse, so the panel hides without resizing.
    if (members_.empty()) {
        Show(false);
        return;
    }
    resize_to_fit();
    // The panel is resized either way but shown only while the group_status_display setting is
    // nonzero.
    Show(VxConfig::instance().get_group_status_display() != 0);
    Refresh(false);
}

void xirr_group_display::reset() {
    Show(false);
    members_.clear();
    members_.shrink_to_fit();
}

void xirr_group_display::set_row_mode(int mode) {
    if (mode == row_mode_) return;
    row_mode_ = mode;
    Refresh(false);
}

void xirr_group_display::set_large_button_font(const wxFont& font) {
    if (!font.IsOk()) return;
    font_ = std::make_unique<xirr_font>(font);
    measure();
    Refresh(false);
}

void xirr_group_display::measure() {
    // A null font gives the default metrics, 24 for member rows and 13 for follower rows.
    metrics_ = measure_group_metrics(font_ ? &font_->glyphs() : nullptr);
    resize_to_fit();
}

void xirr_group_display::resize_to_fit() {
    const int needed = preferred_height();
    const wxRect r = GetRect();
    if (r.height == needed) return;
    // In layout 2 the bottom edge stays put: a panel at y 100 with height 50 that needs 76 moves
    // to y 74.
    const int y = group_resized_y(VxConfig::instance().get_current_layout(), r.y, r.height, needed);
    set_size_and_position(r.x, y, r.width, needed);
}

void xirr_group_display::set_focus_handler(bool (*handler)(wxWindow*, void*), void* data) {
    focus_handler_ = handler;
    focus_data_ = data;
}

void xirr_group_display::render(xirr_bitmap& bitmap) {
    xirr_pixel_lock lock(bitmap);
    // A bitmap whose pixels cannot be locked is left undrawn.
    if (!lock.ok()) return;
    const VxConfig& config = VxConfig::instance();
    group_draw_settings s;
    s.row_mode = row_mode_;
    s.setting = config.get_group_status_display();
    s.inverted = config.get_group_status_inverted_bars() != 0;
    s.line_colour = theme_color(1);
    draw_group_display(lock.view(), font_ ? &font_->glyphs() : nullptr, members_, metrics_, s);
}

void xirr_group_display::update_tooltip(int y) {
    const int i = group_member_at(members_, metrics_, y);
    const std::string wanted = i < 0 ? "" : group_tooltip(members_[size_t(i)]);
    // The toolkit is touched only on a change, so hovering one row does not flicker.
    if (wanted == tooltip_) return;
    tooltip_ = wanted;
    if (wanted.empty())
        UnsetToolTip();
    else
        SetToolTip(game_wx_text(wanted));
}

void xirr_group_display::on_mouse(wxMouseEvent& event) {
    update_tooltip(event.GetY());
    event.Skip();
}
