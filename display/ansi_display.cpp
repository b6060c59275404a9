/*
 * The window side of a text display: a text control whose model the core base drives, a vertical
 * scroll bar at the right edge, an optional find bar across the top, and a one-pixel double frame
 * that turns red while scrolled back and can flash. The model has to exist before the core base is
 * built, so the control is made inside the base initialisers and handed to the member afterwards.
 * Each layout change and each Refresh re-derives the split height and resyncs the scroll bar from
 * the model. Scroll bar and wheel events go into the core's scrolling, and focus is handed back to
 * the command input.
 */
#include "display/ansi_display.h"

#include "display/find_bar.h"
#include "display/textctrl_painting.h"
#include "graphics/bitmap.h"
#include "graphics/screen_blit.h"

#include <wx/dc.h>
#include <wx/filedlg.h>
#include <wx/region.h>
#include <wx/settings.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// One callback and data pair for the whole process, set through set_status_refresher; while it is
// null, lock changes announce nothing.
void (*status_refresher)(void*) = nullptr;
void* status_refresher_data = nullptr;

} // namespace

xirr_ansi_scrollbar::xirr_ansi_scrollbar(wxWindow* parent)
    : wxScrollBar(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSB_VERTICAL) {}

void xirr_ansi_display::set_status_refresher(void (*refresher)(void*), void* data) {
    status_refresher = refresher;
    status_refresher_data = data;
}

// The core refers to the text control's model, so the control is made while
// the bases are built and handed to the member afterwards.
xirr_textctrl* xirr_ansi_display::text_being_built_ = nullptr;

// Runs inside the constructor's initialiser list, before text_ exists; the static carries the new
// control across to the text_ initialiser.
xirr_textctrl_model& xirr_ansi_display::build_text(wxWindow* self, const wxString& name) {
    text_being_built_ = new xirr_textctrl(self, name);
    return text_being_built_->model();
}

// Bases are built in declaration order: the window first, so it can parent the control, then the
// core with the control's model, and only then text_ takes the pointer left by build_text.
xirr_ansi_display::xirr_ansi_display(wxWindow* parent, const wxString& name)
    : xirr_embedded_window(parent, wxID_ANY, name, wxSize(20, 20), wxBORDER_NONE),
      xirr_ansi_display_core(build_text(this, name)), text_(text_being_built_),
      scrollbar_(new xirr_ansi_scrollbar(this)) {
    // The static only bridges the initialiser list; clearing it leaves no pointer for the next
    // construction to pick up.
    text_being_built_ = nullptr;
    text_->set_owner(this);
    layout_children();
    // The scroll bar's events reach its parent here.
    for (const wxEventTypeTag<wxScrollEvent>& type :
         {wxEVT_SCROLL_TOP, wxEVT_SCROLL_BOTTOM, wxEVT_SCROLL_LINEUP, wxEVT_SCROLL_LINEDOWN,
          wxEVT_SCROLL_PAGEUP, wxEVT_SCROLL_PAGEDOWN, wxEVT_SCROLL_THUMBTRACK,
          wxEVT_SCROLL_THUMBRELEASE, wxEVT_SCROLL_CHANGED})
        Bind(type, &xirr_ansi_display::on_scroll, this);
    Bind(wxEVT_SET_FOCUS, &xirr_ansi_display::on_focus, this);
    Bind(wxEVT_MOUSEWHEEL, &xirr_ansi_display::on_mouse, this);
}

xirr_ansi_display::~xirr_ansi_display() {
    animation_list_unregister(this);
}

void xirr_ansi_display::set_font(const xirr_font& font) {
    text_->set_font(font);
    force_color_reapplication();
    process_ansi_color();
    update_scrollbar();
    Refresh(false);
    text_->Refresh(false);
}

// Wrapping changes where every line breaks, so the model is rebuilt from the stored runs rather
// than patched.
void xirr_ansi_display::set_word_wrap(int flag) {
    text_model().set_word_wrap(flag);
    rerender();
}

// Any nonzero flag becomes 1, so the comparison with the stored state sees 2 and 1 as the same
// setting.
void xirr_ansi_display::show_scrollbar(int flag) {
    flag = flag ? 1 : 0;
    if (flag == scrollbar_shown_) return;
    scrollbar_shown_ = flag;
    update_layout(false);
}

void xirr_ansi_display::set_border(int flag) {
    bordered_ = flag ? 1 : 0;
    update_layout(false);
}

// Example: a 400x300 bordered panel with a 16-pixel bar shown puts the bar at x=384 at full
// height, and the text at (2,2) sized 380x296 when no find bar is open.
void xirr_ansi_display::layout_children() {
    const int w = raster_size().x, h = raster_size().y;
    const int s = scrollbar_width();
    scrollbar_->SetSize(w - s, 0, s, h);
    const int inset = bordered_ ? 2 : 0;
    const int shown = scrollbar_shown_ ? s : 0;
    // Each layout puts the display back into live mode, following the newest line, unless the core
    // holds the view.
    unlock_scrolling();
    scrollbar_->Show(scrollbar_shown_ != 0);
    // An open find bar takes a strip at the top of the text.
    int bar = 0;
    if (find_bar_ && find_bar_->IsShown()) {
        bar = find_bar_->GetBestSize().GetHeight();
        find_bar_->SetSize(inset, inset, w - 2 * inset - shown, bar);
        find_bar_->Layout();
    }
    text_->set_size_and_position(inset, inset + bar, w - 2 * inset - shown, h - 2 * inset - bar);
    update_split();
    update_scrollbar();
}

void xirr_ansi_display::update_layout(bool) {
    layout_children();
}

void xirr_ansi_display::update_scrollbar() {
    // A display made before its font has no lines to measure yet; set_font
    // syncs the bar once it has one.
    if (text_model().line_height() <= 0) return;
    int position = 0, range = 0, visible = 0;
    text_model().get_scroll_info(&position, &range, &visible);
    // Every batch of text lands here; the toolkit's bar costs a round of
    // signals per call, so it is only told about a change.
    if (scrollbar_->GetThumbPosition() == position && scrollbar_->GetThumbSize() == visible &&
        scrollbar_->GetRange() == range && scrollbar_->GetPageSize() == visible)
        return;
    scrollbar_->SetScrollbar(position, visible, range, visible);
}

// With no border only a change in the flash step causes a redraw; drawn_flash_step_ starts at -1,
// so the first bordered render always draws.
void xirr_ansi_display::render(xirr_bitmap& canvas) {
    bool flash_changed = flash().remaining != drawn_flash_step_;
    if (!bordered_ && !flash_changed) return;
    xirr_pixel_lock lock(canvas);
    if (lock.ok()) draw_frame(lock.view(), 0, 0);
}

// Normal colours are grey inside and white outside, red while not live, and while the flash runs
// both are white on odd remaining steps and black on even ones. The width leaves out the scroll
// bar strip.
void xirr_ansi_display::draw_frame(const pixel_view& view, int x, int y) {
    drawn_flash_step_ = flash().remaining;
    const int shown = scrollbar_shown_ ? scrollbar_width() : 0;
    const int w = raster_size().x - shown, h = raster_size().y;
    xirr_color inner(128, 128, 128), outer(255, 255, 255);
    if (flash().running()) {
        inner = outer = (flash().remaining & 1) ? xirr_color(255, 255, 255) : xirr_color(0, 0, 0);
    } else if (!is_live()) {
        inner = xirr_color(192, 0, 0);
        outer = xirr_color(255, 0, 0);
    }
    // Every side is one pixel wide, so a clipped filled rectangle draws it
    // into whichever strip it crosses.
    auto rectangle = [&](int x1, int y1, int x2, int y2, const xirr_color& c) {
        raster_fill_rectangle(view, x1 - x, y1 - y, x2 - x, y1 - y, c);
        raster_fill_rectangle(view, x1 - x, y2 - y, x2 - x, y2 - y, c);
        raster_fill_rectangle(view, x1 - x, y1 - y, x1 - x, y2 - y, c);
        raster_fill_rectangle(view, x2 - x, y1 - y, x2 - x, y2 - y, c);
    };
    rectangle(1, 1, w - 2, h - 2, inner);
    rectangle(0, 0, w - 1, h - 1, outer);
}

// Each rectangle of the region is filled and framed on the spot, with its offset passed so
// draw_frame's coordinates land in panel space.
void xirr_ansi_display::paint_pieces(wxDC& dc, const wxRegion& pieces) {
    for (wxRegionIterator piece(pieces); piece; ++piece)
        xirr_paint_drawn(dc, piece.GetRect(), [this](const pixel_view& view, int x, int y) {
            // What no frame line covers lies under the text and the bar.
            raster_fill_rectangle(view, 0, 0, view.width - 1, view.height - 1, xirr_color(0, 0, 0));
            if (bordered_) draw_frame(view, x, y);
        });
}

// The animation list then calls animation_callback, whose result reports whether the flash is
// still running; the destructor unregisters the display.
void xirr_ansi_display::flash_border() {
    flash().start();
    animation_list_register(this);
    if (flash().take_change()) Refresh(false);
}

bool xirr_ansi_display::animation_callback(int elapsed_ms) {
    flash().step(elapsed_ms);
    if (flash().take_change()) {
        Refresh(false);
        update_scrollbar();
    }
    return flash().running();
}

void xirr_ansi_display::refresh_status_bar() {
    if (status_refresher) status_refresher(status_refresher_data);
}

void xirr_ansi_display::focus_command_input() {
    xirr_textctrl::hand_focus_away(this);
}

void xirr_ansi_display::on_scroll(wxScrollEvent& event) {
    scroll_to_position(event.GetPosition());
}

// When focus is not handed elsewhere, the event is skipped so the toolkit still handles it.
void xirr_ansi_display::on_focus(wxFocusEvent& event) {
    if (!xirr_textctrl::hand_focus_away(this)) event.Skip();
}

// Scrolling by wheel first takes the display out of live mode; a zero rotation only locks. Three
// lines per notch, capped by scroll_up at half the visible lines.
void xirr_ansi_display::on_mouse(wxMouseEvent& event) {
    lock_scrolling();
    if (event.GetWheelRotation() > 0)
        scroll_up(3);
    else if (event.GetWheelRotation() < 0)
        scroll_down(3);
}

// Filter index 1 is the second entry, plain text; any other index writes HTML. Both the outcome
// and an open failure are reported as text in the display itself.
void save_logfile(wxWindow* parent, xirr_ansi_display* display) {
    wxFileDialog dialog(
        parent, "Save Logfile", "", "", "Save as HTML|*.html|Save as Plain Text|*.txt",
        wxFD_SAVE | wxFD_OVERWRITE_PROMPT, wxDefaultPosition, wxDefaultSize, "filedlg");
    if (dialog.ShowModal() != wxID_OK) return;
    const std::string path = dialog.GetPath().ToStdString();
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        display->display_text("\n\nError - unable to open file '");
        display->display_text(path.c_str());
        display->display_text("'.\nLogfile was not saved!\n\n");
    } else if (dialog.GetFilterIndex() == 1) {
        display->write_text_log(file);
        display->display_text("\n\nPlain text log saved to file '");
        display->display_text(path.c_str());
        display->display_text("'.\n\n");
    } else {
        display->write_html_log(file);
        display->display_text("\n\nHTML log saved to file '");
        display->display_text(path.c_str());
        display->display_text("'.\n\n");
    }
    if (file) std::fclose(file);
    display->Refresh(false);
    display->text_control()->Refresh(false);
}

// A best width from 1 to 64 is accepted; otherwise the system metric, and 16 when that too is not
// positive.
int xirr_ansi_display::scrollbar_width() const {
    // The toolkit's own width for a vertical bar; a bar not yet realised may report none.
    int s = scrollbar_->GetBestSize().GetWidth();
    if (s <= 0 || s > 64) s = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, scrollbar_);
    return s > 0 ? s : 16;
}

void xirr_ansi_display::open_find_bar() {
    if (!find_bar_) find_bar_ = new xirr_find_bar(this);
    find_bar_->open();
}

void xirr_ansi_display::enable_split(bool on) {
    if (on == split_enabled_) return;
    split_enabled_ = on;
    update_split();
}

// The share is in thousandths of the text height, kept in 1..1000; an unchanged value skips the
// split update.
void xirr_ansi_display::set_split_share(int per_mille) {
    per_mille = std::clamp(per_mille, 1, 1000);
    if (per_mille == split_share_) return;
    split_share_ = per_mille;
    update_split();
}

// Example: height 600 and y=450 give (600-450)*1000/600 = 250. A y below the bottom goes negative
// and clamps to 1; a negative y clamps to 1000. The listener hears nothing until split_drag_ended.
void xirr_ansi_display::drag_split_to(int y) {
    const int height = text_model().client_height();
    if (height <= 0) return;
    split_share_ = std::clamp((height - y) * 1000 / height, 1, 1000);
    update_split();
}

void xirr_ansi_display::split_drag_ended() {
    if (split_listener_) split_listener_(split_share_, split_listener_data_);
}

// Example: 600 pixels after the divider, 20-pixel lines and share 250 give 600*250/1000/20 = 7
// rows, inside 3..27, so the lower part is 140 pixels plus the divider. Fewer than six lines of
// height make the upper limit drop below 3 and remove the split; a live display never splits.
void xirr_ansi_display::update_split() {
    xirr_textctrl_model& m = text_model();
    const int h = m.line_height();
    int lower = 0;
    if (split_enabled_ && !is_live() && h > 0) {
        // Three lines at least on either side, or no split at all.
        const int height = m.client_height() - split_divider_height;
        const int rows = std::min(std::max(height * split_share_ / 1000 / h, 3), height / h - 3);
        if (rows >= 3) lower = rows * h + split_divider_height;
    }
    // The text control is only repainted when the split height actually changes.
    if (lower == m.split_height()) return;
    m.set_split_height(lower);
    text_->Refresh(false);
}

void xirr_ansi_display::Refresh(bool erase_background, const wxRect* rect) {
    xirr_embedded_window::Refresh(erase_background, rect);
    // Null only while the bases are being built.
    if (!text_) return;
    update_split();
    text_->Refresh(false);
    update_scrollbar();
}
