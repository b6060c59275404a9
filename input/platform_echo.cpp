// GTK: an idle source of high priority runs once the key event is dispatched,
// ahead of timers, sockets and the frame clock, and paints the widget's part
// of the top-level window right there. The rest of the window's invalid
// region (the text display's repaint during a flood, 10-20 ms) is handed back
// to the frame clock, so the key's glyph does not wait for it.
#include "input/platform_echo.h"

#include <gtk/gtk.h>
#include <wx/window.h>

namespace {

// The widget's drawn extent in the coordinates of the top-level's window;
// false when it is not on screen.
bool extent_in_toplevel(GtkWidget* widget, GdkWindow* top_window, cairo_rectangle_int_t* out) {
    GtkAllocation clip;
    gtk_widget_get_clip(widget, &clip);
    double x = clip.x, y = clip.y;
    GdkWindow* window = gtk_widget_get_window(widget);
    for (; window && window != top_window; window = gdk_window_get_parent(window))
        gdk_window_coords_to_parent(window, x, y, &x, &y);
    if (window != top_window || clip.width <= 0 || clip.height <= 0) return false;
    *out = {int(x), int(y), clip.width, clip.height};
    return true;
}

// Moves the invalid area of window and of every window inside it, in the
// coordinates of the top-level's window (window at x, y there), into taken.
// Children first: asked for a window's area, the toolkit keeps the parts its
// children cover.
void take_update_area(GdkWindow* window, int x, int y, cairo_region_t* taken) {
    for (GList* child = gdk_window_peek_children(window); child; child = child->next) {
        GdkWindow* inner = GDK_WINDOW(child->data);
        int cx = 0, cy = 0;
        gdk_window_get_position(inner, &cx, &cy);
        take_update_area(inner, x + cx, y + cy, taken);
    }
    if (cairo_region_t* area = gdk_window_get_update_area(window)) {
        cairo_region_translate(area, x, y);
        cairo_region_union(taken, area);
        cairo_region_destroy(area);
    }
}

gboolean paint_pending(gpointer data) {
    GtkWidget* widget = static_cast<GtkWidget*>(data);
    GtkWidget* top = gtk_widget_get_toplevel(widget);
    if (!gtk_widget_is_toplevel(top) || !gtk_widget_is_drawable(widget)) return G_SOURCE_REMOVE;
    GdkWindow* window = gtk_widget_get_window(top);
    cairo_rectangle_int_t extent;
    if (!window || !extent_in_toplevel(widget, window, &extent)) return G_SOURCE_REMOVE;
    // Only the widget's part is drawn now; the rest stays invalid, and the
    // frame clock, asked again, draws it at its usual time.
    cairo_region_t* rest = cairo_region_create();
    take_update_area(window, 0, 0, rest);
    cairo_region_t* now = cairo_region_create_rectangle(&extent);
    cairo_region_intersect(now, rest);
    cairo_region_subtract(rest, now);
    if (!cairo_region_is_empty(now)) {
        gdk_window_invalidate_region(window, now, TRUE);
        // The frame clock's own pacing is what this steps past; the call is
        // deprecated only as a general way of drawing.
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        gdk_window_process_updates(window, TRUE);
        G_GNUC_END_IGNORE_DEPRECATIONS
        gdk_display_flush(gdk_window_get_display(window));
    }
    if (!cairo_region_is_empty(rest)) gdk_window_invalidate_region(window, rest, TRUE);
    cairo_region_destroy(now);
    cairo_region_destroy(rest);
    return G_SOURCE_REMOVE;
}

} // namespace

bool toolkit_input_waiting() {
    return gdk_events_pending() != FALSE;
}

void paint_after_event(wxWindow* window) {
    if (!window) return;
    GtkWidget* widget = static_cast<GtkWidget*>(window->GetHandle());
    if (!widget) return;
    g_idle_add_full(G_PRIORITY_HIGH, paint_pending, g_object_ref(widget), g_object_unref);
}
