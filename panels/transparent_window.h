#pragma once
// A window-less manager that places its child windows straight into a parent
// (channel window, popup manager, button bars): a rectangle and a shown flag.
#include <wx/window.h>

class xirr_transparent_window {
  public:
    explicit xirr_transparent_window(wxWindow* parent) : parent_(parent) {}
    virtual ~xirr_transparent_window() = default;
    virtual void apply_visibility(bool shown) {}
    virtual void relayout() {}
    // Redraw the looks of the buttons after a theme change.
    virtual void restyle() {}

    void set_rect(int x, int y, int width, int height) {
        x_ = x;
        y_ = y;
        width_ = width;
        height_ = height;
        relayout();
    }
    void set_shown(bool shown) {
        shown_ = shown;
        apply_visibility(shown);
    }

    wxWindow* parent() const { return parent_; }
    int x() const { return x_; }
    int y() const { return y_; }
    int width() const { return width_; }
    int height() const { return height_; }
    bool shown() const { return shown_; }

  protected:
    wxWindow* parent_;
    int x_ = 0;
    int y_ = 0;
    int width_ = 10;
    int height_ = 10;
    bool shown_ = true;
};
