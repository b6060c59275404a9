/*
 * Keeps the server-defined popups: for each definition it parses the payload, builds a window and
 * a button linked both ways, and files the button either in the visible row (newest first) or in
 * the menu-only list. Window sizes and positions are read from and written back to VxConfig
 * placements keyed by the button's label. Commands, menu entries and the display size all go
 * through the popup_host, and without a host they are skipped or default to 640 × 480. Buttons
 * call button_destroyed on the manager while it is attached, and destroy_all and the destructor
 * detach them first.
 */
#include "panels/popup_manager.h"

#include "config/vx_config.h"
#include "display/ansi_display.h"
#include "foundation/log.h"
#include "graphics/font.h"
#include "panels/popup_window.h"

#include <wx/app.h>

#include <algorithm>

xirr_popup_manager::xirr_popup_manager(wxWindow* parent, popup_host* host)
    : xirr_transparent_window(parent), host_(host) {}

// Detaching stops each button's destructor from calling button_destroyed on a manager that is
// already gone.
xirr_popup_manager::~xirr_popup_manager() {
    // The buttons are the main window's children and go with it.
    for (xirr_popup_button* button : all_buttons())
        button->detach_manager();
}

// Returns a copy, row first, so callers can clear or change the lists while they walk it.
std::vector<xirr_popup_button*> xirr_popup_manager::all_buttons() const {
    std::vector<xirr_popup_button*> all(row_);
    all.insert(all.end(), menu_only_.begin(), menu_only_.end());
    return all;
}

bool xirr_popup_manager::create_window(const char* data, int length) {
    window_create_payload p;
    window_create_error error = parse_window_create(data, length, &p);
    if (error != window_create_error::none) {
        XIRR_LOG(2, "%s", window_create_error_message(error));
        // A malformed payload is only logged; the false result is kept for the window limit.
        return true;
    }
    // Buttons keep the name as their caption does, so a longer name is only
    // ever found (and refused as a duplicate) by its cut form.
    std::string label = p.name.substr(0, xirr_button::caption_limit);
    // A repeated name keeps the existing window and button unchanged.
    if (find_button(label)) return true;
    // The limit counts row and menu-only buttons together.
    if (row_.size() + menu_only_.size() >= popup_window_limit) {
        XIRR_LOG(2, "Warning in xirr_popup_manager::create_window(), too many popup windows.\n");
        return false;
    }

    auto* window = new xirr_popup_window(parent_, label, p.title);
    xirr_ansi_display* display = window->display();
    if (text_font_.IsOk()) display->set_font(xirr_font(text_font_));
    display->set_no_scroll_lock(1);
    display->set_border(0);
    display->text_model().set_top_anchored(1);

    VxConfig& config = VxConfig::instance();
    // The saved placement is keyed by the cut label. It takes the new character size, and a saved
    // width above 0 wins over the size from characters, clamped to the display.
    xirr_popup_placement placement = config.get_popup_placement(label.c_str());
    placement.char_width = p.width_chars;
    placement.char_height = p.height_chars;
    window->set_char_size(p.width_chars, p.height_chars);
    popup_size screen = host_ ? host_->popup_display_size() : popup_size{640, 480};
    if (placement.width > 0) {
        window->SetSize(std::clamp(placement.width, 1, screen.width),
                        std::clamp(placement.height, 1, screen.height));
    } else {
        size_from_characters(window);
    }
    window->fit_display();
    window->set_command(p.command);
    // The saved position is applied unchecked here; it is pulled back from the display's edge only
    // when the button opens the window.
    window->Move(placement.x, placement.y);
    config.store_popup_placement(placement);

    if (p.noscroll) display->show_scrollbar(0);
    if (p.nowrap) display->set_word_wrap(0);

    int menu_id = host_ ? host_->popup_menu_add(label.c_str()) : -1;
    // The button gets the menu id, or -1 when there is no host; toggle_menu_entry matches on it
    // later.
    auto* button = new xirr_popup_button(parent_, this, label, menu_id);
    button->link_window(window);
    window->set_controller(button);
    if (p.menuonly) {
        // Menu-only buttons stay hidden and are never laid out. Row buttons go in front, so
        // row_[0] is the newest and leftmost.
        menu_only_.insert(menu_only_.begin(), button);
        button->Hide();
    } else {
        row_.insert(row_.begin(), button);
        button->Show(shown_);
        relayout();
    }
    return true;
}

void xirr_popup_manager::size_from_characters(xirr_popup_window* window) {
    int char_width = 0, line_height = 0;
    // The display's largest character cell is used. For example, 80 × 24 characters in an 8 × 16
    // cell give a 640 × 392 client area, then capped to the display size.
    window->display()->text_model().get_max_char_size(&char_width, &line_height);
    popup_size size =
        popup_client_size(window->char_width(), window->char_height(), char_width, line_height);
    // Hostile sizes end at the display's edges.
    popup_size screen = host_ ? host_->popup_display_size() : popup_size{640, 480};
    window->SetClientSize(std::min(size.width, screen.width), std::min(size.height, screen.height));
}

// Matching is exact, so callers must pass the label in its cut form.
xirr_popup_button* xirr_popup_manager::find_button(const std::string& name) const {
    for (xirr_popup_button* button : row_)
        if (button->label() == name) return button;
    for (xirr_popup_button* button : menu_only_)
        if (button->label() == name) return button;
    return nullptr;
}

xirr_ansi_display* xirr_popup_manager::find_display(const char* name) const {
    xirr_popup_button* button = find_button(name ? name : "");
    if (!button || !button->target()) return nullptr;
    return button->target()->display();
}

// Read-modify-write of each placement, so fields other than position and size, such as the
// character size, are kept.
void xirr_popup_manager::save_placements() {
    VxConfig& config = VxConfig::instance();
    for (xirr_popup_button* button : all_buttons()) {
        xirr_popup_window* window = button->target();
        if (!window) continue;
        xirr_popup_placement placement = config.get_popup_placement(button->label().c_str());
        wxPoint at = window->GetPosition();
        wxSize size = window->GetSize();
        placement.x = at.x;
        placement.y = at.y;
        placement.width = size.x;
        placement.height = size.y;
        config.store_popup_placement(placement);
    }
}

void xirr_popup_manager::reset_positions() {
    VxConfig& config = VxConfig::instance();
    for (xirr_popup_button* button : all_buttons()) {
        xirr_popup_window* window = button->target();
        if (!window) continue;
        window->Move(48, 48);
        size_from_characters(window);
        window->fit_display();
        xirr_popup_placement placement = config.get_popup_placement(button->label().c_str());
        placement.x = 48;
        placement.y = 48;
        // A zero width makes the next create_window size the window from characters again rather
        // than from a saved size.
        placement.width = 0;
        placement.height = 0;
        config.store_popup_placement(placement);
    }
}

void xirr_popup_manager::destroy_all() {
    // Placements are saved first, while every window still exists.
    save_placements();
    std::vector<xirr_popup_button*> all = all_buttons();
    // The lists are emptied before any button goes, and detaching means no button reports back
    // into them.
    row_.clear();
    menu_only_.clear();
    for (xirr_popup_button* button : all) {
        // A window's command may itself end the connection, with that button's
        // toggle still running: the buttons go once the event is over.
        button->detach_manager();
        if (xirr_popup_window* window = button->target()) {
            // Both links are cut before Destroy, so the window's destructor does not call back
            // into the button and the button's destructor does not destroy the window a second
            // time.
            window->set_controller(nullptr);
            button->link_window(nullptr);
            window->Destroy();
        }
        button->Hide();
        // With an application object running, deletion waits for idle time, so the button whose
        // click ran this code is not freed under its own handler.
        if (wxTheApp)
            wxTheApp->ScheduleForDestruction(button);
        else
            button->Destroy();
    }
    if (host_) host_->popup_menu_reset();
}

void xirr_popup_manager::button_destroyed(xirr_popup_button* button) {
    // The button is removed from whichever list holds it; a button in neither list leaves both
    // unchanged.
    row_.erase(std::remove(row_.begin(), row_.end(), button), row_.end());
    menu_only_.erase(std::remove(menu_only_.begin(), menu_only_.end(), button), menu_only_.end());
}

// Only row buttons flash, because menu-only ones are never shown.
void xirr_popup_manager::flash_all() {
    for (xirr_popup_button* button : row_)
        button->start_flash();
}

bool xirr_popup_manager::toggle_menu_entry(int id) {
    // Each button keeps the id of its entry, so menu-only windows and windows
    // past the sixteenth never shift which entry opens what.
    if (id < 0) return false;
    for (xirr_popup_button* button : all_buttons()) {
        if (button->menu_id() == id) {
            button->toggle_state();
            return true;
        }
    }
    return false;
}

// Numbers run from 1; since row_ holds the newest first, 1 is the leftmost button. Numbers outside
// the row are ignored.
void xirr_popup_manager::toggle_row_button(int number) {
    if (number < 1 || number > static_cast<int>(row_.size())) return;
    row_[static_cast<size_t>(number - 1)]->toggle_state();
}

void xirr_popup_manager::change_font(const wxFont& font) {
    text_font_ = font;
    for (xirr_popup_button* button : all_buttons())
        button->change_font(font);
}

void xirr_popup_manager::apply_visibility(bool shown) {
    // Buttons are laid out before they are shown, so they never appear at stale positions;
    // menu-only buttons stay hidden either way.
    if (shown) relayout();
    for (xirr_popup_button* button : row_)
        button->Show(shown);
}

void xirr_popup_manager::relayout() {
    // The layout returns exactly one rectangle per row button, so places[i] belongs to row_[i].
    std::vector<popup_rect> places =
        popup_row_layout(x_, y_, height_, static_cast<int>(row_.size()));
    for (size_t i = 0; i < row_.size(); ++i) {
        const popup_rect& r = places[i];
        row_[i]->set_size_and_position(r.x, r.y, r.width, r.height);
        row_[i]->Refresh(false);
    }
}

void xirr_popup_manager::restyle() {
    for (xirr_popup_button* button : all_buttons())
        button->rebuild_images();
}
