/*
 * Provides the base for self-painted panels and a shared list of animating panels. Each panel
 * keeps an off-screen bitmap of its client size, drops it when the size changes and recreates it
 * lazily in `bitmap()`. On paint it renders the whole bitmap and blits only the parts not covered
 * by shown child panels. Animating panels are chained through their `animation_next` field into
 * one global singly linked list. A timer drives that list with `animation_list_tick_all`, and a
 * panel leaves the list when its callback returns false or it is destroyed. An optional wake hook
 * is called on each registration so that a stopped timer can restart.
 */
#include "panels/embedded_window.h"

#include "foundation/log.h"
#include "graphics/screen_blit.h"

#include <wx/dcclient.h>

namespace {
xirr_embedded_window* animation_head = nullptr;
void (*animation_wake)(void*) = nullptr;
void* animation_wake_data = nullptr;
} // namespace

void animation_list_register(xirr_embedded_window* window) {
    // Registering a window that is already listed would link it into a cycle, so duplicates and
    // null are ignored.
    if (!window || animation_list_contains(window)) return;
    window->animation_next = animation_head;
    animation_head = window;
    // Each new registration calls the wake hook so that a timer which stopped for lack of
    // animations can start again.
    if (animation_wake) animation_wake(animation_wake_data);
}

void animation_list_unregister(xirr_embedded_window* window) {
    // Walking the links by pointer-to-pointer lets removal of the head use the same code as any
    // other node. A window not in the list is left alone.
    for (xirr_embedded_window** link = &animation_head; *link; link = &(*link)->animation_next) {
        if (*link == window) {
            *link = window->animation_next;
            window->animation_next = nullptr;
            return;
        }
    }
}

bool animation_list_contains(const xirr_embedded_window* window) {
    for (xirr_embedded_window* w = animation_head; w; w = w->animation_next)
        if (w == window) return true;
    return false;
}

void animation_list_tick_all(int elapsed_ms) {
    for (xirr_embedded_window* w = animation_head; w;) {
        // The next pointer is read before the callback, because unregistering clears
        // `animation_next` and would otherwise end the walk early.
        xirr_embedded_window* next = w->animation_next;
        if (!w->animation_callback(elapsed_ms)) animation_list_unregister(w);
        w = next;
    }
}

bool animation_list_active() {
    for (xirr_embedded_window* w = animation_head; w; w = w->animation_next)
        if (w->animation_active()) return true;
    return false;
}

void animation_list_set_wake(void (*wake)(void*), void* data) {
    animation_wake = wake;
    animation_wake_data = data;
}

// Draws a one-pixel outline whose four corners are set black, so the frame looks rounded.
void draw_frame_rect(xirr_bitmap& bitmap, const xirr_color& colour, int width, int height) {
    const int w = width, h = height;
    bitmap.DrawLine(0, 1, 0, h - 1, colour);
    bitmap.DrawLine(1, 0, w - 1, 0, colour);
    bitmap.DrawLine(w - 1, 1, w - 1, h - 1, colour);
    bitmap.DrawLine(1, h - 1, w - 1, h - 1, colour);
    const xirr_color black(0, 0, 0);
    bitmap.SetPixel(0, 0, black);
    bitmap.SetPixel(w - 1, 0, black);
    bitmap.SetPixel(0, h - 1, black);
    bitmap.SetPixel(w - 1, h - 1, black);
}

xirr_embedded_window::xirr_embedded_window(wxWindow* parent, wxWindowID id, const wxString& name,
                                           const wxSize& size, long style)
    : wxWindow(parent, id, wxDefaultPosition, size, style, name),
      size_(size.x < 1 ? 1 : size.x, size.y < 1 ? 1 : size.y) {
    // The panel covers every pixel itself; the toolkit must not clear first.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &xirr_embedded_window::on_paint, this);
    Bind(wxEVT_ERASE_BACKGROUND, &xirr_embedded_window::on_erase_background, this);
    Bind(wxEVT_SIZE, &xirr_embedded_window::on_size, this);
}

xirr_embedded_window::~xirr_embedded_window() {
    // A destroyed panel must not stay on the list the timer walks.
    animation_list_unregister(this);
}

// The base handler logs and returns false, so a window that registers without overriding it leaves
// the list on its first tick.
bool xirr_embedded_window::animation_callback(int) {
    XIRR_LOG(1, "Error in xirr_embedded_window::animation_callback(), this handler should "
                "never be called.\n");
    return false;
}

bool xirr_embedded_window::ensure_bitmap(int width, int height) {
    // Returns true only when the size really changes. The bitmap is then dropped and rebuilt at
    // the new size on the next `bitmap()` call.
    if (size_ == wxSize(width, height)) return false;
    size_ = wxSize(width, height);
    bitmap_.reset();
    return true;
}

xirr_bitmap& xirr_embedded_window::bitmap() {
    if (!bitmap_) bitmap_ = std::make_unique<xirr_bitmap>(size_.x, size_.y);
    return *bitmap_;
}

void xirr_embedded_window::set_size(int width, int height) {
    // Sizes are clamped to at least 1, matching the constructor, so the bitmap never has a zero
    // dimension.
    if (width < 1) width = 1;
    if (height < 1) height = 1;
    bool recreated = ensure_bitmap(width, height);
    wxWindow::SetSize(width, height);
    // `update_layout` is told whether the bitmap was dropped, so subclasses can skip work when the
    // size is unchanged.
    update_layout(recreated);
}

void xirr_embedded_window::set_size_and_position(int x, int y, int width, int height) {
    if (width < 1) width = 1;
    if (height < 1) height = 1;
    bool recreated = ensure_bitmap(width, height);
    wxWindow::SetSize(x, y, width, height, wxSIZE_ALLOW_MINUS_ONE);
    update_layout(recreated);
}

void xirr_embedded_window::Refresh(bool erase_background, const wxRect* rect) {
    wxWindow::Refresh(erase_background, rect);
}

void xirr_embedded_window::start_flash() {
    flash_.start();
    // Registering puts the panel on the ticked list. The first look change, if any, is painted at
    // once rather than waiting for a tick.
    animation_list_register(this);
    if (flash_.take_change()) Refresh(false);
}

bool xirr_embedded_window::step_flash(int elapsed_ms) {
    flash_.step(elapsed_ms);
    if (flash_.take_change()) Refresh(false);
    // Returns whether the flash is still running, so a caller on the animation tick can tell when
    // to stop stepping it.
    return flash_.running();
}

void xirr_embedded_window::on_paint(wxPaintEvent&) {
    // The paint DC is built before the hidden check, because a paint handler must create one to
    // end the paint cycle.
    wxPaintDC dc(this);
    if (!IsShown()) return;
    // Panels inside this one paint themselves opaquely over it in the same
    // frame (the main display's text over its frame): only what none of them
    // covers is handed on, so a refresh of the text is not drawn twice.
    wxRegion uncovered = GetUpdateRegion();
    for (wxWindow* child : GetChildren())
        if (child->IsShown() && dynamic_cast<xirr_embedded_window*>(child))
            uncovered.Subtract(child->GetRect());
    paint_pieces(dc, uncovered);
}

void xirr_embedded_window::paint_pieces(wxDC& dc, const wxRegion& pieces) {
    // The whole bitmap is rendered once, and then each rectangle of the uncovered region is
    // blitted from it.
    render(bitmap());
    for (wxRegionIterator piece(pieces); piece; ++piece)
        xirr_paint_bitmap(dc, *bitmap_, piece.GetRect());
}

void xirr_embedded_window::on_size(wxSizeEvent& event) {
    // Sizing that bypasses set_size (a sizer, a frame filling its only child)
    // still gets a bitmap of the window's size.
    wxSize client = GetClientSize();
    // The client size is clamped to 1, as in `set_size`. Layout is redone only when the bitmap was
    // actually dropped.
    int w = client.x < 1 ? 1 : client.x, h = client.y < 1 ? 1 : client.y;
    if (ensure_bitmap(w, h)) update_layout(true);
    event.Skip();
}
