#pragma once
// Selection, hit testing and the mouse rules of the scrollback, over a line
// model they only read: where a drag began and where it is now, the
// normalised range that is painted grey, and the text that goes to the
// clipboard. What the rules ask of windows goes through xirr_textctrl_host.
#include <string>

class xirr_textctrl_model;

// What the mouse rules ask of the widget and of the owning display.
class xirr_textctrl_host {
  public:
    virtual ~xirr_textctrl_host() = default;
    virtual bool has_owner() const { return false; }
    virtual void owner_lock_scrolling() {}
    virtual void owner_unlock_scrolling() {}
    virtual void owner_scroll_up(int lines) {}
    virtual void owner_scroll_down(int lines) {}
    virtual void refresh() {}
    virtual void capture_mouse() {}
    virtual void release_mouse() {}
    virtual void copy_selection_to_clipboard(const std::string& text) {}
    // Opens the address under (line, offset) when links are on; true when handled.
    virtual bool url_clicked_on(int line, int offset) { return false; }
    // Starts (or re-arms) the 15-step auto-scroll counter.
    virtual void start_auto_scroll() {}
};

struct xirr_textctrl_mouse {
    enum kind { other, left_down, left_up, motion, right_down, middle_down, wheel };
    kind what = other;
    int x = 0;
    int y = 0;
    bool left_is_down = false; // during motion: dragging
    bool any_button_down = false;
    int wheel_rotation = 0;
};

// The selection state of one text control and the rules that change it. Both
// ends are inclusive; offsets count characters within a display line.
class xirr_textctrl_selection {
  public:
    explicit xirr_textctrl_selection(const xirr_textctrl_model& model) : model_(model) {}

    int selecting = 0;
    int has_selection = 0;
    int start_line = 0, start_offset = 0, end_line = 0, end_offset = 0;
    int anchor_line = 0, anchor_offset = 0;
    int current_line = 0, current_offset = 0;
    int ignore_until_release = 0;
    int auto_scroll_speed = 0;

    // Zeroes has_selection and the positions; a drag in progress goes on.
    void clear();
    // start/end from anchor/current (line first, then offset).
    void normalize();
    // Which characters of display line `index` are selected: [*from, *to];
    // false when none are.
    bool selected_range(int index, long long* from, long long* to) const;

    void translate_xy_to_line_and_offset(int x, int y, int* line, int* offset) const;
    // The selected text with "\r\n" after lines that ended with a line feed;
    // false (and logged) when a line is missing.
    bool selection_text(std::string* out) const;
    // Finds the address under (line, offset) and selects exactly it; the
    // address goes to *url. False when there is none.
    bool select_address_at(int line, int offset, std::string* url);

    // The mouse rules of selection, wheel and buttons.
    void mouse_event_handler(const xirr_textctrl_mouse& event, xirr_textctrl_host& host);
    // One auto-scroll step while dragging outside the control.
    void auto_scroll_step(xirr_textctrl_host& host);
    // Mouse capture lost: keep what was selected, end the drag.
    void capture_lost(xirr_textctrl_host& host);

  private:
    void copy_if_selected(xirr_textctrl_host& host);

    const xirr_textctrl_model& model_;
};
