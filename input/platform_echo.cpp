// GTK: an idle source of high priority runs once the key event is dispatched,
// ahead of timers, sockets and the frame clock, and paints the top-level
// window's invalid region right there.
#include "input/platform_echo.h"

#include <gtk/gtk.h>
#include <wx/window.h>

namespace {

gboolean paint_pending(gpointer data) {
    GtkWidget* widget = static_cast<GtkWidget*>(data);
    GdkWindow* window = gtk_widget_get_realized(widget) ? gtk_widget_get_window(widget) : nullptr;
    if (window) {
        // The frame clock's own pacing is what this steps past; the call is
        // deprecated only as a general way of drawing.
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        gdk_window_process_updates(window, TRUE);
        G_GNUC_END_IGNORE_DEPRECATIONS
        gdk_display_flush(gdk_window_get_display(window));
    }
    return G_SOURCE_REMOVE;
}

} // namespace

bool toolkit_input_waiting() {
    return gdk_events_pending() != FALSE;
}

void paint_after_event(wxWindow* window) {
    if (!window) return;
    GtkWidget* widget = static_cast<GtkWidget*>(window->GetHandle());
    GtkWidget* top = widget ? gtk_widget_get_toplevel(widget) : nullptr;
    if (!top || !gtk_widget_is_toplevel(top)) return;
    g_idle_add_full(G_PRIORITY_HIGH, paint_pending, g_object_ref(top), g_object_unref);
}
