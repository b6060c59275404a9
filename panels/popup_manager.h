#pragma once
// xirr_popup_manager: the popup windows the server defines with
// "window_create", their buttons in the row at the bottom of the main window
// (newest first) or reachable through the "&Popups" menu only, and what the
// main window asks of them: lookups by name for the text target, placements,
// flashes, fonts and themes.
#include "panels/popup_logic.h"
#include "panels/transparent_window.h"

#include <wx/font.h>

#include <string>
#include <vector>

class xirr_ansi_display;
class xirr_popup_button;
class xirr_popup_window;

// What the popups need from the main window.
class popup_host {
  public:
    virtual ~popup_host() = default;
    // A command the server defined, submitted without echo.
    virtual void popup_command(const char* text) = 0;
    // The "&Popups" entry of a new window: its menu id, or -1 when it gets none.
    virtual int popup_menu_add(const char* name) = 0;
    virtual void popup_menu_check(int id, bool checked) = 0;
    // The menu back to its single "Not Connected" entry.
    virtual void popup_menu_reset() = 0;
    // The keyboard focus back to the command line.
    virtual void popup_focus_input() = 0;
    // The usable display size the windows are kept within.
    virtual popup_size popup_display_size() = 0;
};

class xirr_popup_manager : public xirr_transparent_window {
  public:
    xirr_popup_manager(wxWindow* parent, popup_host* host);
    ~xirr_popup_manager() override;

    popup_host* host() const { return host_; }
    // The text font the windows' displays get (and get again when it changes).
    void change_font(const wxFont& font);

    // The "window_create" tag; false only when the window limit refused it.
    bool create_window(const char* data, int length);
    // By label, the row first, then the menu-only buttons; null when none.
    xirr_popup_button* find_button(const std::string& name) const;
    // The display of the window of that name, or null.
    xirr_ansi_display* find_display(const char* name) const;

    // Position and size of every window into the character's placements.
    void save_placements();
    // Every window to (48, 48) at its size from characters; placements likewise.
    void reset_positions();
    // Placements saved, every button and window destroyed, the menu reset.
    void destroy_all();
    void flash_all();
    // The window of the "&Popups" entry with this id; false when none has it.
    bool toggle_menu_entry(int id);
    // Control and a digit: the window of row button 1..10 (left to right).
    void toggle_row_button(int number);

    const std::vector<xirr_popup_button*>& row() const { return row_; }
    const std::vector<xirr_popup_button*>& menu_only() const { return menu_only_; }
    // A button going away leaves the lists.
    void button_destroyed(xirr_popup_button* button);

    // ---- xirr_transparent_window ----
    void apply_visibility(bool shown) override;
    void relayout() override;
    void restyle() override;

  private:
    // The client size from characters in the display's font, within the display.
    void size_from_characters(xirr_popup_window* window);
    std::vector<xirr_popup_button*> all_buttons() const;

    popup_host* host_;
    wxFont text_font_;
    std::vector<xirr_popup_button*> row_;
    std::vector<xirr_popup_button*> menu_only_;
};
