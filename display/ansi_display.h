#pragma once
// xirr_ansi_display: the one text widget of the client (main output, channel
// tabs, popup windows). Its logic lives in xirr_ansi_display_core; this class
// adds the text control and scroll bar windows, the border and its flash,
// layout, focus and the saved logs.
#include "display/ansi_display_core.h"
#include "display/textctrl.h"
#include "panels/embedded_window.h"

#include <wx/scrolbar.h>

class xirr_find_bar;

class xirr_ansi_scrollbar : public wxScrollBar {
  public:
    explicit xirr_ansi_scrollbar(wxWindow* parent);
};

class xirr_ansi_display : public xirr_embedded_window, public xirr_ansi_display_core {
  public:
    xirr_ansi_display(wxWindow* parent, const wxString& name);
    ~xirr_ansi_display() override;

    xirr_textctrl* text_control() { return text_; }
    xirr_ansi_scrollbar* scroll_bar() { return scrollbar_; }

    void set_font(const xirr_font& font);
    void set_word_wrap(int flag);
    void show_scrollbar(int flag);
    int scrollbar_shown() const { return scrollbar_shown_; }
    void set_border(int flag);
    void flash_border();

    // ---- find ----
    // Opens the find bar over this display (made on first use), focused.
    void open_find_bar();
    // The bar, or null before the first open.
    xirr_find_bar* find_bar() { return find_bar_; }

    // ---- split view ----
    // While not live, the newest lines show below a divider in the lower
    // `per_mille` share of the text (never less than three lines).
    void enable_split(bool on);
    bool split_enabled() const { return split_enabled_; }
    void set_split_share(int per_mille);
    int split_share() const { return split_share_; }
    static constexpr int default_split_share = 250;
    // Where a dragged share goes when the drag ends (the per-character setting).
    void set_split_share_listener(void (*listener)(int per_mille, void* data), void* data) {
        split_listener_ = listener;
        split_listener_data_ = data;
    }
    // The divider dragged to `y` in the text control, and let go.
    void drag_split_to(int y);
    void split_drag_ended();

    // Repaints the border, the text control and the scroll bar.
    void Refresh(bool erase_background = true, const wxRect* rect = nullptr) override;

    // ---- xirr_embedded_window ----
    void update_layout(bool recreated) override;
    void render(xirr_bitmap& bitmap) override;
    bool animation_callback(int elapsed_ms) override;

    // Where lock changes are announced (the status bar's scroll-lock light).
    static void set_status_refresher(void (*refresher)(void* data), void* data);

  protected:
    void request_refresh() override { Refresh(false); }
    void refresh_status_bar() override;
    void update_scrollbar() override;
    void focus_command_input() override;
    // Lays out the text control and the scroll bar in the client area.
    void layout_children();
    int scrollbar_width() const;
    // Only the frame of this panel shows: its pieces are drawn on the spot
    // instead of from a window-sized bitmap.
    void paint_pieces(wxDC& dc, const wxRegion& pieces) override;

  private:
    static xirr_textctrl_model& build_text(wxWindow* self, const wxString& name);
    static xirr_textctrl* text_being_built_;

    void on_scroll(wxScrollEvent& event);
    void on_focus(wxFocusEvent& event);
    void on_mouse(wxMouseEvent& event);

    xirr_textctrl* text_;
    xirr_ansi_scrollbar* scrollbar_;
    int scrollbar_shown_ = 1;
    int bordered_ = 1;
    int drawn_flash_step_ = -1;
    // Toolkit-owned child, made on first use.
    xirr_find_bar* find_bar_ = nullptr;

    // The frame's two rectangles in this moment's colours, into a view
    // whose top-left pixel is (x, y) of the panel.
    void draw_frame(const pixel_view& view, int x, int y);

    void update_split();
    bool split_enabled_ = false;
    int split_share_ = default_split_share;
    void (*split_listener_)(int, void*) = nullptr;
    void* split_listener_data_ = nullptr;
};

// The "Save Logfile" dialog and writer for a display (the main display).
void save_logfile(wxWindow* parent, xirr_ansi_display* display);
