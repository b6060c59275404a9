// The main window's side of the automap: the panel and its floating frame,
// the tags that feed them, docking, visibility, the map-size menu items and
// the overlay place in the embedded layout.
#include "window/mw.h"

#include "sound/audio_output.h"

#include "automap/automap_display.h"
#include "config/vx_config.h"
#include "foundation/log.h"
#include "window/main_display.h"
#include "window/menus.h"

#include <wx/menu.h>

// Builds the panel's hooks as lambdas over this window, so the panel reaches the login state,
// command sending, focus return and the bump sound only through them. Both windows start hidden;
// apply_automap_settings later sizes, places and shows them.
void xirr_mw::create_automap() {
    automap_hooks hooks;
    hooks.logged_in = [this] { return is_logged_in(); };
    hooks.send_direction = [this](const char* word) { send_command(word, 1); };
    hooks.focus_back = [this](wxWindow* w) { return transfer_focus_main(w); };
    hooks.wall_bump = [] { xirr_audio_wall_bump::play(); };
    // The wall-bump sound joins here once audio output exists.
    automap_frame_ = new xirr_automap_frame(this, [this] { show_automap(false); });
    automap_display_ = new xirr_automap_display(this, hooks);
    automap_display_->Hide();
    automap_frame_->Hide();
}

void xirr_mw::flash_automap() {
    if (!automap_display_) return;
    // Turning the map on here also saves the setting, so after the flash the map stays shown.
    if (!VxConfig::instance().get_automap_display()) show_automap(true);
    automap_display_->start_flash();
}

void xirr_mw::show_automap(bool shown) {
    // The setting is stored as 1 or 0 and apply_automap_visibility reads it back, so every
    // visibility change goes through the configuration first.
    VxConfig::instance().set_automap_display(shown ? 1 : 0);
    apply_automap_visibility();
}

void xirr_mw::apply_automap_visibility() {
    const VxConfig& c = VxConfig::instance();
    const bool shown = c.get_automap_display() != 0;
    if (automap_display_) {
        // The frame is shown before the panel, and only while floating; a docked panel's frame
        // stays hidden as place_automap left it.
        if (shown && !c.get_automap_docked() && automap_frame_) automap_frame_->Show();
        automap_display_->Show(shown);
        if (!shown && automap_frame_) automap_frame_->Hide();
    }
    // The size items are greyed out while the map is off; FindItem skips any of these ids the bar
    // does not hold, since Enable needs an existing item.
    if (wxMenuBar* bar = GetMenuBar())
        for (int id : {menu_id::big_map, menu_id::medium_map, menu_id::small_map,
                       menu_id::increase_map, menu_id::decrease_map})
            if (bar->FindItem(id)) bar->Enable(id, shown);
    layout();
    Refresh();
}

// Picks the panel's parent from the docked setting: docked goes into the game text in layout 0 and
// onto this window in the other layouts, and floating goes into the frame, whose client area is
// then sized to the panel.
void xirr_mw::place_automap() {
    if (!automap_display_ || !automap_frame_) return;
    const VxConfig& c = VxConfig::instance();
    automap_display_->Show(c.get_automap_display() != 0);
    if (c.get_automap_docked()) {
        wxWindow* parent = this;
        if (c.get_current_layout() == 0 && main_display() && main_display()->text_control())
            parent = main_display()->text_control();
        if (automap_display_->GetParent() != parent) automap_display_->Reparent(parent);
        automap_frame_->Hide();
    } else {
        if (automap_display_->GetParent() != automap_frame_)
            automap_display_->Reparent(automap_frame_);
        automap_display_->Move(0, 0);
        automap_frame_->SetClientSize(automap_display_->GetSize());
        automap_frame_->Show(c.get_automap_display() != 0);
        automap_frame_->Refresh();
    }
}

void xirr_mw::toggle_automap_docked() {
    VxConfig& c = VxConfig::instance();
    // Docking or undocking a hidden map first shows it, so the toggle always has a visible result.
    if (!c.get_automap_display()) show_automap(true);
    c.set_automap_docked(c.get_automap_docked() ? 0 : 1);
    // The panel is reparented before layout runs, because place_automap_in_layout decides its case
    // from the parent.
    place_automap();
    layout();
    Refresh();
}

void xirr_mw::set_automap_cell_size(int n) {
    if (!automap_display_) return;
    automap_display_->set_cell_size(n);
    layout();
    Refresh();
}

// The cell size is set first, so place_automap fits the floating frame to the panel's new size.
void xirr_mw::apply_automap_settings() {
    if (!automap_display_) return;
    automap_display_->set_cell_size(VxConfig::instance().get_automap_size());
    place_automap();
    apply_automap_visibility();
}

void xirr_mw::connection_clear_automap() {
    if (automap_display_) automap_display_->clear();
}

automap_layout_size xirr_mw::automap_panel_extent() const {
    // A missing panel reports 0 by 0, so the layout leaves it no room.
    if (!automap_display_) return {0, 0};
    wxSize s = automap_display_->GetSize();
    return {s.x, s.y};
}

// Called by layout with r.automap; the placed coordinates apply only when the docked panel sits on
// this window.
void xirr_mw::place_automap_in_layout(bool placed, int x, int y) {
    if (!automap_display_ || !automap_frame_) return;
    const VxConfig& c = VxConfig::instance();
    if (!c.get_automap_docked()) {
        // Floating: the frame's client area is the panel.
        if (automap_display_->GetParent() == automap_frame_) {
            automap_display_->Move(0, 0);
            automap_frame_->SetClientSize(automap_display_->GetSize());
        }
        return;
    }
    if (automap_display_->GetParent() == this) {
        if (placed) automap_display_->Move(x, y);
        return;
    }
    // Embedded: over the top-right corner of the game text, a margin of twice
    // the cell size from its edges; shown only while logged in.
    xirr_main_window* display = main_display();
    if (!display || automap_display_->GetParent() != display->text_control()) return;
    const wxSize text = display->text_control()->GetClientSize();
    const int m = automap_display_->margin();
    const wxSize own = automap_display_->GetSize();
    // Example: a text area 800 wide, a panel 200 wide and a margin of 16 give x = 800 - 200 - 16 =
    // 584 and y = 16.
    automap_display_->Move(text.x - own.x - m, m);
    automap_display_->Show(is_logged_in() && c.get_automap_display());
}
