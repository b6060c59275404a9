#pragma once
// The automap's windows: the renderer (the V x V view with its mouse), the
// "main automap" panel with its title strip and frame, and the small
// floating window the panel lives in when it is not docked. They own the
// logic of automap/map_view.h and add only the toolkit around it.
#include "automap/map_view.h"
#include "automap/panel_drawing.h"
#include "panels/embedded_window.h"
#include "panels/frame.h"

#include <functional>
#include <memory>
#include <string>

class xirr_font;
class wxFont;
class wxMouseEvent;
class wxFocusEvent;
class wxCloseEvent;

// What the automap asks of the program around it.
struct automap_hooks {
    std::function<bool()> logged_in;
    // A clicked arrow's direction, submitted as a typed command with echo.
    std::function<void(const char*)> send_direction;
    // Hands the keyboard focus back to the command input; false when it could not.
    std::function<bool(wxWindow*)> focus_back;
    std::function<void()> wall_bump;
};

class xirr_automap_renderer : public xirr_embedded_window {
  public:
    xirr_automap_renderer(wxWindow* parent, const wxString& name, const automap_hooks& hooks);
    ~xirr_automap_renderer() override;

    automap_view& view() { return view_; }
    const automap_view& view() const { return view_; }

    void display_socket_data(const char* data, int length);
    void receive_map(const char* data, int length);
    void walkfail(const char* payload);
    void set_exits(int mask) { view_.set_exits(mask); }
    void clear();
    // One main-timer tick of the slide, bump and pulse.
    void animation_step();

    void set_text_font(const wxFont& font);
    const xirr_font* text_font() const { return text_font_.get(); }

    void update_layout(bool) override {}
    void render(xirr_bitmap& bitmap) override;

    // Pointer events as the toolkit delivers them (tests call them directly).
    void pointer_event(int type, int x, int y);
    enum pointer_type { pointer_enter, pointer_leave, pointer_motion, pointer_left_down };

  private:
    void on_mouse(wxMouseEvent& event);
    void on_focus(wxFocusEvent& event);

    const automap_hooks& hooks_;
    automap_view view_;
    std::unique_ptr<xirr_font> text_font_;
};

class xirr_automap_display : public xirr_embedded_window {
  public:
    xirr_automap_display(wxWindow* parent, const automap_hooks& hooks, wxWindowID id = wxID_ANY);
    ~xirr_automap_display() override;

    xirr_automap_renderer* renderer() { return renderer_; }

    // Cell-size operations, each followed by the panel's relayout; the size
    // in force is stored as the automap_size setting.
    int set_cell_size(int n);
    int increase_size();
    int decrease_size();
    int cell_size() const { return renderer_->view().cell_size(); }
    // Twice the cell size: the overlay margin of the embedded layout.
    int margin() const { return 2 * cell_size(); }
    // (V + 2) x (V + 23), the renderer at (1, 22) with V x V.
    void relayout_panel();

    void set_area_name(const char* name);
    const std::string& area_name() const { return area_name_; }
    void set_combat(bool on);
    bool combat() const { return combat_; }
    // Connection lost: no combat, no area name, an empty map.
    void clear();

    void set_large_button_font(const wxFont& font);
    void set_text_font(const wxFont& font) { renderer_->set_text_font(font); }

    void update_layout(bool) override {}
    void render(xirr_bitmap& bitmap) override;
    bool animation_callback(int elapsed_ms) override;
    bool animation_active() const override;

    static constexpr size_t area_name_max = 5999;

  private:
    void on_focus(wxFocusEvent& event);

    automap_hooks hooks_;
    xirr_automap_renderer* renderer_ = nullptr; // a child window: the toolkit owns it
    std::string area_name_;
    bool combat_ = false;
    std::unique_ptr<xirr_font> large_font_;
};

// The floating window of an undocked map: "Mirethorn Map", not resizable, its
// client size always the panel's. Its close button hides the map instead.
class xirr_automap_frame : public xirr_frame {
  public:
    xirr_automap_frame(wxWindow* parent, std::function<void()> on_close);

  private:
    void on_close(wxCloseEvent& event);
    std::function<void()> on_close_;
};
