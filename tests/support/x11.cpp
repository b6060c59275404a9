/*
 * Wraps an Xlib connection behind an opaque pointer so callers need no X headers. The constructor
 * retries opening the display, and each query gives an empty or zero result when no connection was
 * made. find_window repeats a depth-first name search from the root until a deadline. capture
 * reads the window's size and then its image, unpacking each pixel into r, g and b. request_close
 * sends a WM_DELETE_WINDOW client message and flushes it at once.
 */
#include "tests/support/x11.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <thread>

namespace {

// Casts the stored void* back to the Display* it holds.
Display* dpy(void* d) {
    return static_cast<Display*>(d);
}

// Depth-first search that tests w's own name before its children and returns the first match in
// pre-order. It returns 0 when nothing matches or XQueryTree fails. The loop stops at the first
// nonzero result, and the children list is freed only after it.
unsigned long search(Display* d, Window w, const std::string& name) {
    char* text = nullptr;
    if (XFetchName(d, w, &text) && text) {
        bool match = name == text;
        XFree(text);
        if (match) return w;
    }
    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &count)) return 0;
    unsigned long found = 0;
    for (unsigned int i = 0; i < count && !found; ++i)
        found = search(d, children[i], name);
    if (children) XFree(children);
    return found;
}

} // namespace

x11_session::x11_session() {
    // The X server sometimes drops a fresh connection on a loaded machine;
    // a few more attempts get one.
    for (int attempt = 0; attempt < 5 && !display_; ++attempt)
        display_ = XOpenDisplay(nullptr);
}

x11_session::~x11_session() {
    if (display_) XCloseDisplay(dpy(display_));
}

unsigned long x11_session::find_window(const std::string& name, int ms) {
    if (!display_) return 0;
    // "root" is answered directly with the root window, with no search or wait, so a window
    // actually named root cannot be found this way.
    if (name == "root") return DefaultRootWindow(dpy(display_));
    // The search always runs at least once, even with ms 0, and sleeps 50 ms between tries; ms 200
    // gives about five searches.
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        unsigned long w = search(dpy(display_), DefaultRootWindow(dpy(display_)), name);
        if (w || std::chrono::steady_clock::now() >= end) return w;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

std::vector<std::string> x11_session::shown_top_level_names() {
    std::vector<std::string> names;
    if (!display_) return names;
    Display* d = dpy(display_);
    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    // Only direct children of the root are examined, not their descendants.
    if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) return names;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes a;
        // Windows that are unmapped, not viewable, override-redirect or whose attributes cannot be
        // read are skipped; an unnamed shown window contributes an empty name.
        if (!XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable ||
            a.override_redirect)
            continue;
        names.push_back(window_name(children[i]));
    }
    if (children) XFree(children);
    return names;
}

std::string x11_session::window_name(unsigned long window) {
    char* text = nullptr;
    std::string result;
    // XFetchName allocates the text, which is freed after copying; on any failure the result stays
    // empty.
    if (display_ && XFetchName(dpy(display_), window, &text) && text) {
        result = text;
        XFree(text);
    }
    return result;
}

bool x11_session::window_size(unsigned long window, int* width, int* height) {
    XWindowAttributes a;
    // On failure width and height are left untouched.
    if (!display_ || !XGetWindowAttributes(dpy(display_), window, &a)) return false;
    *width = a.width;
    *height = a.height;
    return true;
}

std::vector<x11_rgb> x11_session::capture(unsigned long window, int* width, int* height) {
    std::vector<x11_rgb> pixels;
    if (!window_size(window, width, height)) return pixels;
    // Grabs the whole client area from its origin, all planes, in ZPixmap form.
    XImage* image = XGetImage(dpy(display_), window, 0, 0, *width, *height, AllPlanes, ZPixmap);
    if (!image) return pixels;
    // Row-major order: with width 100, pixel (3, 2) lands at index 2 * 100 + 3 = 203.
    pixels.resize(static_cast<size_t>(*width) * *height);
    for (int y = 0; y < *height; ++y)
        for (int x = 0; x < *width; ++x) {
            unsigned long p = XGetPixel(image, x, y);
            x11_rgb& c = pixels[static_cast<size_t>(y) * *width + x];
            // Each channel is masked out of the pixel value and shifted down by a fixed 16, 8 or 0
            // bits.
            c.r = static_cast<int>((p & image->red_mask) >> 16);
            c.g = static_cast<int>((p & image->green_mask) >> 8);
            c.b = static_cast<int>(p & image->blue_mask);
        }
    XDestroyImage(image);
    return pixels;
}

void x11_session::request_close(unsigned long window) {
    if (!display_) return;
    Display* d = dpy(display_);
    // Zero-initialised, so every field not set below is 0.
    XEvent e = {};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    // The WM_PROTOCOLS message type with WM_DELETE_WINDOW in l[0] is the ICCCM close request;
    // passing False to XInternAtom creates an atom that does not exist yet.
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    // Sent to the window itself with no event mask, then flushed, because no later call on this
    // connection may flush it.
    XSendEvent(d, window, False, NoEventMask, &e);
    XFlush(d);
}
