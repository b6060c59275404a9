/*
 * Wraps the automap_view in three toolkit windows. The renderer passes server payloads, wall
 * bumps, clears and animation ticks to its view and repaints through Refresh(false). Its mouse
 * events are folded into pointer_event, which updates the view and may send a clicked direction
 * through the hooks. The display panel creates the renderer as its child and shares its own copy
 * of the hooks with it. It also keeps the title state and frame flash, and saves each cell-size
 * change to the configuration before it lays itself out again. The floating frame turns a close it
 * can veto into the on_close callback or a plain hide.
 */
#include "automap/automap_display.h"

#include "config/shared_fonts.h"
#include "config/vx_config.h"
#include "foundation/log.h"
#include "graphics/font.h"
#include "panels/themes.h"

#include <wx/event.h>

namespace {

// Copies the shared font when it is valid. Otherwise it builds a normal-style, normal-weight font
// of the fallback size and family, so the caller always gets an object.
std::unique_ptr<xirr_font> font_copy(const wxFont& font, int fallback_size, wxFontFamily family) {
    if (font.IsOk()) return std::make_unique<xirr_font>(font);
    return std::make_unique<xirr_font>(fallback_size, family, wxFONTSTYLE_NORMAL,
                                       wxFONTWEIGHT_NORMAL);
}

// A missing logged_in hook counts as logged in.
bool call_logged_in(const automap_hooks& hooks) {
    return !hooks.logged_in || hooks.logged_in();
}

} // namespace

// ---- renderer ----

xirr_automap_renderer::xirr_automap_renderer(wxWindow* parent, const wxString& name,
                                             const automap_hooks& hooks)
    : xirr_embedded_window(parent, wxID_ANY, name), hooks_(hooks) {
    // The lambda reads hooks_ at each query, so the hooks object referred to must outlive this
    // renderer.
    view_.set_logged_in_query([this] { return call_logged_in(hooks_); });
    text_font_ = font_copy(xirr_shared_fonts::instance().text_font(), 9, wxFONTFAMILY_MODERN);
    Bind(wxEVT_ENTER_WINDOW, &xirr_automap_renderer::on_mouse, this);
    Bind(wxEVT_LEAVE_WINDOW, &xirr_automap_renderer::on_mouse, this);
    Bind(wxEVT_MOTION, &xirr_automap_renderer::on_mouse, this);
    Bind(wxEVT_LEFT_DOWN, &xirr_automap_renderer::on_mouse, this);
    Bind(wxEVT_LEFT_UP, &xirr_automap_renderer::on_mouse, this);
    // Right-button presses reach on_mouse too, but it reports them as plain motion.
    Bind(wxEVT_RIGHT_DOWN, &xirr_automap_renderer::on_mouse, this);
    Bind(wxEVT_SET_FOCUS, &xirr_automap_renderer::on_focus, this);
}

xirr_automap_renderer::~xirr_automap_renderer() = default;

void xirr_automap_renderer::display_socket_data(const char* data, int length) {
    view_.decode(data, length);
    Refresh(false);
}

void xirr_automap_renderer::receive_map(const char* data, int length) {
    view_.receive_map(data, length);
    Refresh(false);
}

void xirr_automap_renderer::walkfail(const char* payload) {
    // The wall_bump hook fires only when the view accepted the bump.
    if (view_.bump(payload) && hooks_.wall_bump) hooks_.wall_bump();
}

void xirr_automap_renderer::clear() {
    view_.clear();
    Refresh(false);
}

void xirr_automap_renderer::animation_step() {
    // Repaints only on ticks where the view reports a change.
    if (view_.animation_step()) Refresh(false);
}

void xirr_automap_renderer::set_text_font(const wxFont& font) {
    // An invalid font is ignored, and the previous one stays in use.
    if (!font.IsOk()) return;
    text_font_ = std::make_unique<xirr_font>(font);
    Refresh(false);
}

void xirr_automap_renderer::render(xirr_bitmap& bitmap) {
    xirr_pixel_lock lock(bitmap);
    // If the bitmap's pixels cannot be locked, the frame is skipped and the old image stays.
    if (!lock.ok()) return;
    // The view is handed a null glyph set when no font was made.
    view_.compose(lock.view(), text_font_ ? &text_font_->glyphs() : nullptr);
}

void xirr_automap_renderer::pointer_event(int type, int x, int y) {
    bool repaint = false;
    const char* word = nullptr;
    switch (type) {
    case pointer_enter:
        repaint = view_.pointer_entered();
        break;
    case pointer_leave:
        repaint = view_.pointer_left();
        break;
    case pointer_left_down:
        word = view_.click(x, y);
        break;
    default:
        break;
    }
    // Every event except a leave also reports the position, so an enter or a click updates the
    // hover state as well.
    if (type != pointer_leave && view_.pointer_moved(x, y)) repaint = true;
    if (repaint) Refresh(false);
    // The direction goes out after the repaint request, and only for a left press that the view
    // answered with a word.
    if (word && hooks_.send_direction) hooks_.send_direction(word);
}

void xirr_automap_renderer::on_mouse(wxMouseEvent& event) {
    const wxEventType t = event.GetEventType();
    int type = pointer_motion;
    if (t == wxEVT_ENTER_WINDOW)
        type = pointer_enter;
    else if (t == wxEVT_LEAVE_WINDOW)
        type = pointer_leave;
    else if (t == wxEVT_LEFT_DOWN)
        type = pointer_left_down;
    pointer_event(type, event.GetX(), event.GetY());
    event.Skip();
}

void xirr_automap_renderer::on_focus(wxFocusEvent& event) {
    // The event is consumed only when the hook handed focus back. With no hook, or a failed
    // hand-back, the toolkit handles it.
    if (!hooks_.focus_back || !hooks_.focus_back(this)) event.Skip();
}

// ---- panel ----

xirr_automap_display::xirr_automap_display(wxWindow* parent, const automap_hooks& hooks,
                                           wxWindowID id)
    : xirr_embedded_window(parent, id, "main automap"), hooks_(hooks) {
    // The renderer keeps a reference to this panel's own hooks_ copy, which lives as long as the
    // panel that holds the child.
    renderer_ = new xirr_automap_renderer(this, GetName() + " renderer", hooks_);
    large_font_ =
        font_copy(xirr_shared_fonts::instance().large_button_font(), 8, wxFONTFAMILY_TELETYPE);
    Bind(wxEVT_SET_FOCUS, &xirr_automap_display::on_focus, this);
    animation_list_register(this);
    relayout_panel();
}

xirr_automap_display::~xirr_automap_display() = default;

void xirr_automap_display::relayout_panel() {
    const int v = renderer_->view().view_size();
    const automap_panel_size size = automap_panel_size_for(v);
    set_size(size.width, size.height);
    renderer_->set_size_and_position(automap_view_left, automap_view_top, v, v);
    Refresh(false);
    renderer_->Refresh(false);
}

int xirr_automap_display::set_cell_size(int n) {
    // The value stored and returned is the one the view reports back, not the requested n.
    const int cs = renderer_->view().set_cell_size(n);
    VxConfig::instance().set_automap_size(cs);
    relayout_panel();
    return cs;
}

int xirr_automap_display::increase_size() {
    // Moves in steps of two; for example, 10 asks for 12, and the view decides the value kept.
    return set_cell_size(cell_size() + 2);
}

int xirr_automap_display::decrease_size() {
    return set_cell_size(cell_size() - 2);
}

void xirr_automap_display::set_area_name(const char* name) {
    area_name_ = name ? name : "";
    // Longer names are cut to area_name_max bytes.
    if (area_name_.size() > area_name_max) area_name_.resize(area_name_max);
    Refresh(false);
}

void xirr_automap_display::set_combat(bool on) {
    combat_ = on;
    Refresh(false);
}

void xirr_automap_display::clear() {
    combat_ = false;
    area_name_.clear();
    renderer_->clear();
    Refresh(false);
}

void xirr_automap_display::set_large_button_font(const wxFont& font) {
    if (!font.IsOk()) return;
    large_font_ = std::make_unique<xirr_font>(font);
    Refresh(false);
}

void xirr_automap_display::render(xirr_bitmap& bitmap) {
    xirr_pixel_lock lock(bitmap);
    if (!lock.ok()) return;
    // Not being logged in outranks combat, and combat outranks the area name.
    automap_title title = !call_logged_in(hooks_) ? automap_title::not_logged_in
                          : combat_               ? automap_title::combat
                                                  : automap_title::area;
    const flash_counter& f = flash();
    automap_draw_panel(lock.view(), large_font_ ? &large_font_->glyphs() : nullptr, title,
                       area_name_, automap_frame_colour(theme_color(0), f.running(), f.remaining));
}

bool xirr_automap_display::animation_callback(int elapsed_ms) {
    renderer_->animation_step();
    // The pending change is taken before the flash advances, so a change made on the previous tick
    // is drawn now.
    if (flash().take_change()) Refresh(false);
    if (flash().running()) flash().step(elapsed_ms);
    return true;
}

// The map stays on the animation list; it rests between slides and flashes.
bool xirr_automap_display::animation_active() const {
    const flash_counter& f = flash();
    // Active while the view animates, the flash runs, or the shown flash count still differs from
    // the remaining one.
    return renderer_->view().animating() || f.running() || f.shown != f.remaining;
}

void xirr_automap_display::on_focus(wxFocusEvent& event) {
    if (!hooks_.focus_back || !hooks_.focus_back(this)) event.Skip();
}

// ---- floating frame ----

xirr_automap_frame::xirr_automap_frame(wxWindow* parent, std::function<void()> on_close)
    : xirr_frame(parent, wxID_ANY, "Mirethorn Map", wxSize(100, 100),
                 wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxFRAME_FLOAT_ON_PARENT |
                     wxFRAME_TOOL_WINDOW | wxCLIP_CHILDREN),
      on_close_(std::move(on_close)) {
    SetBackgroundColour(*wxBLACK);
    Bind(wxEVT_CLOSE_WINDOW, &xirr_automap_frame::on_close, this);
}

void xirr_automap_frame::on_close(wxCloseEvent& event) {
    // The map is hidden, never destroyed: the main window owns it for life.
    if (event.CanVeto()) {
        // Vetoing keeps the window alive; the callback, or Hide when there is none, takes it off
        // screen.
        event.Veto();
        if (on_close_)
            on_close_();
        else
            Hide();
        return;
    }
    // A close that cannot be vetoed goes on to the default handling.
    event.Skip();
}
