#pragma once
// Looking at and poking the real client's windows on the test's X display.
#include <cstdint>
#include <string>
#include <vector>

struct x11_rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const x11_rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

class x11_session {
  public:
    x11_session(); // opens $DISPLAY
    ~x11_session();
    x11_session(const x11_session&) = delete;
    x11_session& operator=(const x11_session&) = delete;

    bool ok() const { return display_ != nullptr; }
    // The first top-level window whose name is exactly `name`, waiting up to ms; 0 if none.
    unsigned long find_window(const std::string& name, int ms);
    std::string window_name(unsigned long window);
    // Size of the window's client area.
    bool window_size(unsigned long window, int* width, int* height);
    // The window's pixels (client area), row by row; empty on failure.
    std::vector<x11_rgb> capture(unsigned long window, int* width, int* height);
    // The names of the top-level windows shown now that a window manager would
    // manage (menus and tooltips, which bypass it, are left out).
    std::vector<std::string> shown_top_level_names();
    // Asks the window to close as a window manager would (WM_DELETE_WINDOW).
    void request_close(unsigned long window);

  private:
    void* display_ = nullptr;
};
