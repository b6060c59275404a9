#pragma once
// xirr_textctrl: the owner-drawn scrollback inside every ANSI display. It keeps
// its text in a line model (display/textctrl_model.h), paints only the visible
// lines into its off-screen bitmap, and turns mouse events into selection,
// copying, links and scrolling of its owning display.
#include "display/color_flash.h"
#include "display/textctrl_model.h"
#include "display/textctrl_painting.h"
#include "graphics/font.h"
#include "panels/embedded_window.h"

#include <memory>
#include <string>

class xirr_ansi_display;

class xirr_textctrl : public xirr_embedded_window, public xirr_textctrl_host {
  public:
    xirr_textctrl(wxWindow* parent, const wxString& name);
    ~xirr_textctrl() override;

    xirr_textctrl_model& model() { return model_; }
    void set_owner(xirr_ansi_display* owner) { owner_ = owner; }
    xirr_ansi_display* owner() const { return owner_; }

    // Measures the 256 widths and the line height ('f', one less in compact
    // mode) and rewraps.
    void set_font(const xirr_font& font);
    const xirr_font* font() const { return font_.get(); }

    // Text and view, as the model; painting waits for the owner's refresh,
    // except that a new view line repaints at once.
    void append_text(const char* text) { model_.append_text(text); }
    void set_colors(const xirr_color& fg, const xirr_color& bg) { model_.set_colors(fg, bg); }
    void clear_text() { model_.clear_text(); }
    void set_view_line(int n) { model_.set_view_line(n); }
    int scroll_to_top_position(int p) { return model_.scroll_to_top_position(p); }

    // The find bar's matches to mark while it is open; null: none.
    void set_find_marks(xirr_find_marks* marks) {
        marks_ = marks;
        Refresh(false);
    }

    // Starts a colour flash ("colorflash" tag arguments).
    void parse_colorflash(const char* arguments);
    void clear_selection();

    // Appends 100,000 lines of random words and prints the record sizes.
    void debug_fill(int render_list_entries);

    // ---- xirr_embedded_window ----
    void update_layout(bool recreated) override;
    void render(xirr_bitmap& bitmap) override;
    bool animation_callback(int elapsed_ms) override;
    // Draws the text straight into each painted strip: a window-sized bitmap
    // kept for the scrollback would cost more memory than the rest of it.
    void paint_pieces(wxDC& dc, const wxRegion& pieces) override;

    // ---- xirr_textctrl_host ----
    bool has_owner() const override { return owner_ != nullptr; }
    void owner_lock_scrolling() override;
    void owner_unlock_scrolling() override;
    void owner_scroll_up(int lines) override;
    void owner_scroll_down(int lines) override;
    void refresh() override { Refresh(false); }
    void capture_mouse() override;
    void release_mouse() override;
    void copy_selection_to_clipboard(const std::string& text) override;
    bool url_clicked_on(int line, int offset) override;
    void start_auto_scroll() override;

    // Where link clicks go (the main window's open_url); none: links do nothing.
    static void set_url_opener(void (*opener)(const char* url, void* data), void* data);
    // Where keyboard focus goes (the command input); false when it could not.
    static void set_focus_handler(bool (*handler)(wxWindow* from, void* data), void* data);
    static bool hand_focus_away(wxWindow* from);

  private:
    void on_mouse(wxMouseEvent& event);
    // The split's divider: a press near it drags it; true when the event was its.
    bool divider_mouse(wxMouseEvent& event);
    void on_capture_lost(wxMouseCaptureLostEvent& event);
    void on_focus(wxFocusEvent& event);
    void start_counter(int steps, int period_ms);
    // One step of every colour flash; the background follows.
    void blend_flashes();

    xirr_textctrl_model model_;
    xirr_color_flash color_flash_;
    std::unique_ptr<xirr_font> font_;
    xirr_ansi_display* owner_ = nullptr;
    xirr_find_marks* marks_ = nullptr;
    bool dragging_divider_ = false;
};
