/*
 * Wires a wxWidgets window to its text model. Mouse events are turned into model selection calls.
 * Painting hands the model, the current glyphs and the find marks to repaint_internal. One
 * animation counter drives both colour flashes and selection auto-scroll. The link and focus hooks
 * are file-wide statics, so every control shares the last opener and handler set.
 */
#include "display/textctrl.h"

#include "config/vx_config.h"
#include "display/ansi_display.h"
#include "display/textctrl_painting.h"
#include "foundation/clipboard.h"
#include "foundation/log.h"
#include "foundation/random.h"
#include "graphics/bitmap.h"
#include "graphics/screen_blit.h"

#include <cstdio>

namespace {

// One hook pair for all controls; each set_ call replaces the previous pair, and a null function
// disables the hook.
void (*url_opener)(const char*, void*) = nullptr;
void* url_opener_data = nullptr;
bool (*focus_handler)(wxWindow*, void*) = nullptr;
void* focus_handler_data = nullptr;

} // namespace

void xirr_textctrl::set_url_opener(void (*opener)(const char*, void*), void* data) {
    url_opener = opener;
    url_opener_data = data;
}

void xirr_textctrl::set_focus_handler(bool (*handler)(wxWindow*, void*), void* data) {
    focus_handler = handler;
    focus_handler_data = data;
}

bool xirr_textctrl::hand_focus_away(wxWindow* from) {
    // False when no handler was ever set, so the caller falls back to its own handling.
    return focus_handler && focus_handler(from, focus_handler_data);
}

xirr_textctrl::xirr_textctrl(wxWindow* parent, const wxString& name)
    : xirr_embedded_window(parent, wxID_ANY, name, wxSize(20, 20), wxBORDER_NONE) {
    // The model only knows a function and a void pointer; the lambda turns that pointer back into
    // this control and asks for a repaint without erasing the background.
    model_.set_refresh_callback(
        [](void* self) { static_cast<xirr_textctrl*>(self)->Refresh(false); }, this);
    // Every button, motion, enter/leave, wheel and magnify event goes through one handler, which
    // sorts them itself.
    for (const wxEventTypeTag<wxMouseEvent>& type :
         {wxEVT_LEFT_DOWN,    wxEVT_LEFT_UP,       wxEVT_LEFT_DCLICK, wxEVT_MIDDLE_DOWN,
          wxEVT_MIDDLE_UP,    wxEVT_MIDDLE_DCLICK, wxEVT_RIGHT_DOWN,  wxEVT_RIGHT_UP,
          wxEVT_RIGHT_DCLICK, wxEVT_AUX1_DOWN,     wxEVT_AUX1_UP,     wxEVT_AUX1_DCLICK,
          wxEVT_AUX2_DOWN,    wxEVT_AUX2_UP,       wxEVT_AUX2_DCLICK, wxEVT_MOTION,
          wxEVT_ENTER_WINDOW, wxEVT_LEAVE_WINDOW,  wxEVT_MOUSEWHEEL,  wxEVT_MAGNIFY})
        Bind(type, &xirr_textctrl::on_mouse, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &xirr_textctrl::on_capture_lost, this);
    Bind(wxEVT_SET_FOCUS, &xirr_textctrl::on_focus, this);
}

xirr_textctrl::~xirr_textctrl() {
    // Capture is released and the control leaves the animation list that start_counter joins, so
    // no callback reaches a destroyed window.
    if (HasCapture()) ReleaseMouse();
    animation_list_unregister(this);
}

void xirr_textctrl::set_font(const xirr_font& font) {
    font_ = std::make_unique<xirr_font>(font);
    // All 256 byte values are measured because the model sums widths by unsigned byte, including
    // bytes it transliterates away; set_metrics rewraps only when these widths differ from the
    // last font's.
    int widths[256];
    for (int c = 0; c < 256; ++c)
        font_->glyph_size(c, &widths[c], nullptr);
    int height = 0;
    font_->glyph_size('f', nullptr, &height);
    if (VxConfig::instance().get_compact_mode()) height -= 1;
    model_.set_metrics(widths, height);
}

void xirr_textctrl::clear_selection() {
    model_.selection().clear();
    Refresh(false);
}

void xirr_textctrl::update_layout(bool) {
    model_.set_client_size(raster_size().x, raster_size().y);
    Refresh(false);
}

namespace {
// Stands in until set_font is called, so rendering before a font exists draws with an empty glyph
// set.
const glyph_set no_glyphs;
}

void xirr_textctrl::render(xirr_bitmap& bitmap) {
    xirr_pixel_lock lock(bitmap);
    if (!lock.ok()) return;
    repaint_internal(model_, lock.view(), font_ ? font_->glyphs() : no_glyphs, marks_);
}

void xirr_textctrl::paint_pieces(wxDC& dc, const wxRegion& pieces) {
    const glyph_set& glyphs = font_ ? font_->glyphs() : no_glyphs;
    for (wxRegionIterator piece(pieces); piece; ++piece)
        xirr_paint_drawn(dc, piece.GetRect(), [&](const pixel_view& view, int x, int y) {
            repaint_internal(model_, view, glyphs, marks_, x, y);
        });
}

// ---------------------------------------------------------------- animation

void xirr_textctrl::start_counter(int steps, int period_ms) {
    // A running counter is never shortened: with 20 steps left, start_auto_scroll(15) leaves 20;
    // with 3 left it lifts them to 15. The period is set only on a fresh start.
    if (!flash().running()) {
        flash().start();
        flash().remaining = steps;
        flash().period = period_ms;
        animation_list_register(this);
    } else if (flash().remaining < steps) {
        flash().remaining = steps;
    }
    if (flash().take_change()) Refresh(false);
}

void xirr_textctrl::start_auto_scroll() {
    start_counter(15, 15);
}

void xirr_textctrl::blend_flashes() {
    model_.set_background(color_flash_.blend_flashes(model_.resting_background()));
}

void xirr_textctrl::parse_colorflash(const char* arguments) {
    int steps = color_flash_.parse_colorflash(arguments);
    if (steps <= 0) return;
    blend_flashes();
    start_counter(steps, 15);
}

bool xirr_textctrl::animation_callback(int elapsed_ms) {
    flash().step(elapsed_ms);
    bool changed = flash().take_change();
    if (changed && color_flash_.flash_count() > 0) blend_flashes();
    // Auto-scroll moves one step when the remaining count is 1 modulo 4; at 1 it is raised to 4
    // first, so the counter cannot run out while the scroll speed is nonzero.
    if (model_.selection().auto_scroll_speed != 0 && flash().remaining % 4 == 1) {
        if (flash().remaining < 4) flash().remaining = 4;
        model_.selection().auto_scroll_step(*this);
    }
    if (changed) Refresh(false);
    if (!flash().running() && color_flash_.flash_count() > 0) {
        // The last step has passed: the flashes end and the background rests.
        while (color_flash_.flash_count() > 0)
            blend_flashes();
        Refresh(false);
    }
    return flash().running();
}

// ---------------------------------------------------------------- mouse

bool xirr_textctrl::divider_mouse(wxMouseEvent& event) {
    const int split = model_.split_height();
    // Nothing to do without an owner, or when there is no split and no drag in progress.
    if (!owner_ || (!split && !dragging_divider_)) return false;
    // The divider's top is `split` pixels above the bottom; with client height 400 and split 100
    // it is at 300, and y counts as near from 298 up to just under 302 + split_divider_height.
    const int divider = model_.client_height() - split;
    const bool near =
        event.GetY() >= divider - 2 && event.GetY() < divider + split_divider_height + 2;
    if (dragging_divider_) {
        // A drag also ends when the left button is found up without a release event, so a missed
        // release cannot leave the divider stuck.
        if (event.LeftUp() || !event.LeftIsDown()) {
            dragging_divider_ = false;
            release_mouse();
            owner_->split_drag_ended();
        } else if (event.Dragging()) {
            owner_->drag_split_to(event.GetY());
        }
        return true;
    }
    // While not dragging, the cursor is reset on every event, so it returns to normal once the
    // pointer leaves the zone.
    SetCursor(near ? wxCursor(wxCURSOR_SIZENS) : wxNullCursor);
    if (near && event.LeftDown()) {
        dragging_divider_ = true;
        capture_mouse();
        return true;
    }
    return false;
}

void xirr_textctrl::on_mouse(wxMouseEvent& event) {
    if (divider_mouse(event)) return;
    xirr_textctrl_mouse m;
    m.x = event.GetX();
    m.y = event.GetY();
    m.any_button_down = event.ButtonIsDown(wxMOUSE_BTN_ANY);
    m.left_is_down = event.LeftIsDown();
    // Presses and releases are tested before the wheel and motion; right and middle releases,
    // enter/leave and magnify match no case and keep the default kind.
    if (event.LeftDown())
        m.what = xirr_textctrl_mouse::left_down;
    else if (event.LeftUp())
        m.what = xirr_textctrl_mouse::left_up;
    else if (event.RightDown())
        m.what = xirr_textctrl_mouse::right_down;
    else if (event.MiddleDown())
        m.what = xirr_textctrl_mouse::middle_down;
    else if (event.GetWheelRotation() != 0 && event.GetWheelAxis() == wxMOUSE_WHEEL_VERTICAL) {
        m.what = xirr_textctrl_mouse::wheel;
        m.wheel_rotation = event.GetWheelRotation();
    } else if (event.Dragging() || event.Moving())
        m.what = xirr_textctrl_mouse::motion;
    model_.selection().mouse_event_handler(m, *this);
}

// Losing capture ends a divider drag as a release would; release_mouse is not called because the
// capture is already gone.
void xirr_textctrl::on_capture_lost(wxMouseCaptureLostEvent&) {
    if (dragging_divider_) {
        dragging_divider_ = false;
        if (owner_) owner_->split_drag_ended();
    }
    model_.selection().capture_lost(*this);
    Refresh(false);
}

void xirr_textctrl::on_focus(wxFocusEvent& event) {
    // The event is passed on only when focus could not be handed away, so the default focus
    // handling still runs then.
    if (!hand_focus_away(this)) event.Skip();
}

void xirr_textctrl::capture_mouse() {
    // Capture is taken at most once, so a single release_mouse undoes it.
    if (!HasCapture()) CaptureMouse();
}

void xirr_textctrl::release_mouse() {
    if (HasCapture()) ReleaseMouse();
}

void xirr_textctrl::copy_selection_to_clipboard(const std::string& text) {
    set_clipboard_data(text.c_str());
}

bool xirr_textctrl::url_clicked_on(int line, int offset) {
    // Returns false when hotlinking is off or no address is under the click, leaving the click to
    // ordinary selection.
    if (!VxConfig::instance().get_url_hotlinking()) return false;
    std::string url;
    if (!model_.selection().select_address_at(line, offset, &url)) return false;
    // The address is copied to the clipboard even when no opener is set.
    if (url_opener) url_opener(url.c_str(), url_opener_data);
    copy_selection_to_clipboard(url);
    Refresh(false);
    // Tells the selection to ignore the rest of this press, so the click does not also start a
    // selection.
    model_.selection().ignore_until_release = 1;
    return true;
}

// Each owner_ forwarder does nothing when the control has no owning display.
void xirr_textctrl::owner_lock_scrolling() {
    if (owner_) owner_->lock_scrolling();
}

void xirr_textctrl::owner_unlock_scrolling() {
    if (owner_) owner_->unlock_scrolling();
}

void xirr_textctrl::owner_scroll_up(int lines) {
    if (owner_) owner_->scroll_up(lines);
}

void xirr_textctrl::owner_scroll_down(int lines) {
    if (owner_) owner_->scroll_down(lines);
}

// ---------------------------------------------------------------- diagnostics

void xirr_textctrl::debug_fill(int render_list_entries) {
    xirr_random& random = xirr_global_random();
    long long characters = 0;
    char word[16];
    for (int line = 0; line < 100000; ++line) {
        int words = random.uniform(50);
        for (int w = 0; w < words; ++w) {
            int n = 1 + random.uniform(10);
            int k = 0;
            // Letters run downward from 'a' + n to 'b': n = 3 gives "dcb " with k = 4.
            for (int c = n; c >= 1; --c)
                word[k++] = char('a' + c);
            word[k++] = ' ';
            word[k] = 0;
            xirr_color fg(random.uniform(255), random.uniform(255), random.uniform(255));
            xirr_color bg(random.uniform(255), random.uniform(255), random.uniform(255));
            model_.set_colors(fg, bg);
            model_.append_text(word, k);
            characters += k;
        }
        model_.append_text("\n", 1);
        characters += 1;
    }
    char done[128];
    // Both figures are truncated to int; kb counts thousands of characters, not 1024s.
    std::snprintf(done, sizeof done, "%d characters written (%d kb).\n", int(characters),
                  int(characters / 1000));
    model_.append_text(done);
    std::printf("size of xirr_textctrl_chunk %5d\n", xirr_textctrl_model::chunk_record_size());
    std::printf("size of xirr_textctrl_line  %5d\n", xirr_textctrl_model::line_record_size());
    std::printf("size of wxString            %5d\n", int(sizeof(wxString)));
    std::printf("size of xirr_render_list    %5d\n", int(sizeof(xirr_render_list)));
    std::printf("entries in render list   %8d\n", render_list_entries);
    std::fflush(stdout);
    Refresh(false);
}
