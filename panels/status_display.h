#pragma once
// The "main status display": drawn hp, mana and movement gauges, the enemy's
// health and the experience stack under the main text, fed by the "hp", "xpp"
// and "enemyhp" tags. Its base, shared with the status bar, draws the panel
// edges and makes them flash.
#include "panels/embedded_window.h"
#include "panels/status_drawing.h"
#include "panels/status_geometry.h"
#include "panels/status_values.h"

#include <memory>
#include <string>

class xirr_font;
class wxFont;
class wxMouseEvent;

class xirr_status_display_base : public xirr_embedded_window {
  public:
    xirr_status_display_base(wxWindow* parent, wxWindowID id, const wxString& name);

    // Bits: 1 top, 2 right, 4 bottom, 8 left.
    void set_edge_mask(int mask) { edge_mask_ = mask; }
    int edge_mask() const { return edge_mask_; }

    // The edges flash through the panel's flash counter: start_flash (16 steps
    // of 200 ms, restarting a running flash) and this hook.
    bool animation_callback(int elapsed_ms) override;

    // Back to no data and hidden; the status display and the status bar each
    // say what that means for them.
    virtual void reset_values() {}

  protected:
    // The edges over the full client size (the start of every render).
    void draw_panel_edges(xirr_bitmap& bitmap);

  private:
    int edge_mask_ = 0;
};

class xirr_status_display : public xirr_status_display_base {
  public:
    explicit xirr_status_display(wxWindow* parent, wxWindowID id = wxID_ANY);
    ~xirr_status_display() override;

    // Tag payloads from the dispatcher ("ncombat" passes an empty enemyhp payload).
    void apply_hp_tag(const char* payload);
    void apply_xpp_tag(const char* payload);
    void apply_enemyhp_tag(const char* payload);

    // No data, no enemy, no experience; hidden. The caller repaints.
    virtual void reset_values();

    // The three settings copied into the show flags (relayouts and repaints).
    void set_show_flags(int hpbar_enable, int exp_display, int enemy_hpbar_enable);
    // Login and setting changes: the show flags, then shown exactly when one is on.
    void show_for_settings(int hpbar_enable, int exp_display, int enemy_hpbar_enable);

    // The large button font; the panel keeps its own glyph copy.
    void set_large_button_font(const wxFont& font);

    const xirr_status_values& values() const { return values_; }
    const status_show_flags& show_flags() const { return flags_; }
    const status_layout& layout() const { return layout_; }
    const xirr_font* font() const { return font_.get(); }
    // The tooltip in force ("" for none).
    const std::string& tooltip_text() const { return tooltip_; }

    void update_layout(bool bitmap_recreated) override;
    void render(xirr_bitmap& bitmap) override;

    // Sets or removes the tooltip for a position in the panel.
    void update_tooltip(int x, int y);

  private:
    void on_mouse(wxMouseEvent& event);
    static status_settings current_settings();

    xirr_status_values values_;
    status_show_flags flags_;
    status_layout layout_;
    std::unique_ptr<xirr_font> font_;
    std::string tooltip_;
};
