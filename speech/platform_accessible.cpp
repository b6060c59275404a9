// ATK on the GTK widget of each panel (wxWindow::GetHandle).
#include "speech/accessible.h"

#include <atk/atk.h>
#include <gtk/gtk.h>
#include <wx/window.h>

#include <cstring>

namespace {

// Returns null when the window is null or has no native widget; every caller then does nothing or
// returns an empty string.
AtkObject* accessible_of(wxWindow* window) {
    if (!window) return nullptr;
    GtkWidget* widget = static_cast<GtkWidget*>(window->GetHandle());
    return widget ? gtk_widget_get_accessible(widget) : nullptr;
}

// Maps each role to its ATK role; a value outside the enum falls back to the panel role.
AtkRole atk_role(accessible_role role) {
    switch (role) {
    case accessible_role::panel:
        return ATK_ROLE_PANEL;
    case accessible_role::button:
        return ATK_ROLE_PUSH_BUTTON;
    case accessible_role::text:
        return ATK_ROLE_TEXT;
    case accessible_role::frame:
        return ATK_ROLE_FRAME;
    }
    return ATK_ROLE_PANEL;
}

// A null held string equals only an empty wanted string, so setting "" on an object with no name
// sends no event; otherwise the texts are compared by content.
bool same(const char* held, const std::string& wanted) {
    return held ? wanted == held : wanted.empty();
}

} // namespace

void set_accessible(wxWindow* window, const std::string& name, const std::string& description,
                    accessible_role role) {
    AtkObject* a = accessible_of(window);
    if (!a) return;
    // Each change is an event for every listening screen reader: only changes go out.
    if (atk_object_get_role(a) != atk_role(role)) atk_object_set_role(a, atk_role(role));
    if (!same(atk_object_get_name(a), name)) atk_object_set_name(a, name.c_str());
    if (!same(atk_object_get_description(a), description))
        atk_object_set_description(a, description.c_str());
}

// A null object and a null name both read as an empty string, the same rule that same() applies.
std::string accessible_name(wxWindow* window) {
    AtkObject* a = accessible_of(window);
    const char* name = a ? atk_object_get_name(a) : nullptr;
    return name ? name : "";
}

std::string accessible_description(wxWindow* window) {
    AtkObject* a = accessible_of(window);
    const char* text = a ? atk_object_get_description(a) : nullptr;
    return text ? text : "";
}
