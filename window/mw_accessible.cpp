// The accessible window: every drawn panel gets a name and a description
// holding its readout, every drawn button the button role and its caption.
// Panels come and go (buttons, channels, popups), so the tree is walked again
// when a value changed and now and then.
#include "window/mw.h"

#include "automap/automap_display.h"
#include "display/ansi_display.h"
#include "display/textctrl.h"
#include "foundation/game_text.h"
#include "panels/button.h"
#include "panels/channel_window.h"
#include "panels/group_display.h"
#include "panels/popup_window.h"
#include "panels/status_bar.h"
#include "panels/status_display.h"
#include "speech/accessible.h"
#include "speech/readouts.h"
#include "speech/spoken_lines.h"
#include "window/main_display.h"

#include <wx/toplevel.h>

namespace {

// The newest line of a text display that holds text.
std::string newest_line(xirr_ansi_display* display) {
    // Gives an empty string when the display has no text control, and also when none of the lines
    // looked at has words.
    if (!display->text_control()) return std::string();
    xirr_textctrl_model& m = display->text_control()->model();
    // The model's lock is held for the whole walk, so every line is read from one state of the
    // model.
    std::lock_guard<std::recursive_mutex> hold(m.lock());
    // Newest first, at most 50 indices are tried: with a line count of 120, i runs from 120 down
    // to 71. A display whose recent lines hold no words reads as empty.
    for (int i = m.get_line_count(), seen = 0; i >= 0 && seen < 50; --i, ++seen) {
        std::string text = spoken_text(m.line_text(i));
        if (has_words(text)) return text;
    }
    return std::string();
}

std::string name_of(wxWindow* w) {
    return std::string(w->GetName().utf8_str());
}

} // namespace

void xirr_mw::describe_accessible(wxWindow* w) {
    // Buttons are handled first and return at once. A button with an empty caption falls back to
    // its window name.
    if (auto* button = dynamic_cast<xirr_button*>(w)) {
        std::string caption = game_text_utf8(button->caption());
        set_accessible(w, caption.empty() ? name_of(w) : caption, std::string(),
                       accessible_role::button);
        return;
    }
    // The main display is compared before the generic display cast, since it is passed as an
    // xirr_ansi_display and would otherwise get only its window name.
    if (w == main_display_) {
        set_accessible(w, "main display", newest_line(main_display_), accessible_role::panel);
    } else if (auto* display = dynamic_cast<xirr_ansi_display*>(w)) {
        std::string name = name_of(w);
        if (dynamic_cast<xirr_channel_display*>(w)) name = "channel " + name;
        set_accessible(w, name, newest_line(display), accessible_role::panel);
    } else if (auto* text = dynamic_cast<xirr_textctrl*>(w)) {
        // The parent's accessible name is read back here, so this relies on the tree walk
        // describing each parent before its children.
        std::string parent = accessible_name(text->GetParent());
        set_accessible(w, parent.empty() ? std::string("text") : parent + " text", std::string(),
                       accessible_role::panel);
    } else if (w == status_display_) {
        set_accessible(w, "main status display", gauges_readout(status_display_->values()),
                       accessible_role::panel);
    } else if (w == status_bar_) {
        const xirr_status_bar_values& v = status_bar_->values();
        // Sky state is passed only when there is time text and a sky bar exists; otherwise the
        // readout gets nullptr.
        const sky_state* sky = v.time_text.empty() || !status_bar_->sky_bar()
                                   ? nullptr
                                   : &status_bar_->sky_bar()->state();
        set_accessible(w, "main status bar", status_bar_readout(v, sky), accessible_role::panel);
    } else if (status_bar_ && w == status_bar_->sky_bar()) {
        const xirr_status_bar_values& v = status_bar_->values();
        set_accessible(w, "sky bar",
                       time_readout(v.time_text, v.time_text.empty()
                                                     ? nullptr
                                                     : &status_bar_->sky_bar()->state()),
                       accessible_role::panel);
    } else if (w == group_display_) {
        set_accessible(w, "main group display", group_readout(group_display_->members()),
                       accessible_role::panel);
    } else if (w == automap_display_) {
        set_accessible(w, "main automap", room_readout(automap_display_->area_name(), exits_mask_),
                       accessible_role::panel);
    } else if (dynamic_cast<xirr_embedded_window*>(w) && !w->GetName().empty()) {
        set_accessible(w, name_of(w), std::string(), accessible_role::panel);
    }
}

void xirr_mw::describe_accessible_tree(wxWindow* w) {
    // A pre-order walk: each window is described before its children.
    describe_accessible(w);
    for (wxWindow* child : w->GetChildren())
        describe_accessible_tree(child);
}

void xirr_mw::update_accessible_panels() {
    // The flag is cleared and the time stamped before the walk, so tick_accessible measures from
    // this update.
    accessible_dirty_ = false;
    accessible_last_ = std::chrono::steady_clock::now();
    for (wxWindow* top : wxTopLevelWindows) {
        // The popup windows and the floating map are frames of their own.
        if (top != this && top->GetParent() != this) continue;
        for (wxWindow* child : top->GetChildren())
            describe_accessible_tree(child);
    }
}

void xirr_mw::tick_accessible() {
    const auto now = std::chrono::steady_clock::now();
    const auto since = now - accessible_last_;
    // Changed values show within a quarter second; new panels within one.
    if ((accessible_dirty_ && since >= std::chrono::milliseconds(250)) ||
        since >= std::chrono::seconds(1))
        update_accessible_panels();
}
