#pragma once
// The "main group display": one row per member of the character's group with
// hit-point, mana and movement gauges, followers in shorter rows. The "group"
// tag replaces the whole list; the panel resizes itself to fit.
#include "panels/embedded_window.h"
#include "panels/group_geometry.h"
#include "panels/group_values.h"

#include <memory>
#include <string>
#include <vector>

class xirr_font;
class wxFont;
class wxMouseEvent;

class xirr_group_display : public xirr_embedded_window {
  public:
    explicit xirr_group_display(wxWindow* parent, wxWindowID id = wxID_ANY);
    ~xirr_group_display() override;

    // The "group" tag: the new list, or hidden when its first line is bad.
    void apply_group_tag(const char* payload, int length);
    // Hidden and emptied (creation, connection lost).
    void reset();
    // 1 as a side panel (layouts 1 and 2), 2 over the main text (layout 0).
    void set_row_mode(int mode);
    int row_mode() const { return row_mode_; }
    // The large button font: row heights are measured again and the panel resized.
    void set_large_button_font(const wxFont& font);
    // The height the list needs.
    int preferred_height() const { return group_needed_height(members_, metrics_); }
    // Height to the list's needs; in layout 2 the bottom edge stays.
    void resize_to_fit();
    // Keyboard focus goes back to the command input through this.
    void set_focus_handler(bool (*handler)(wxWindow* from, void* data), void* data);

    const std::vector<xirr_group_member>& members() const { return members_; }
    const group_metrics& metrics() const { return metrics_; }
    const xirr_font* font() const { return font_.get(); }
    const std::string& tooltip_text() const { return tooltip_; }

    void update_layout(bool) override {}
    void render(xirr_bitmap& bitmap) override;
    // Sets or removes the tooltip for a mouse y.
    void update_tooltip(int y);

  private:
    void on_mouse(wxMouseEvent& event);
    void measure();

    std::vector<xirr_group_member> members_;
    int row_mode_ = 0;
    group_metrics metrics_;
    std::unique_ptr<xirr_font> font_;
    std::string tooltip_;
    bool (*focus_handler_)(wxWindow*, void*) = nullptr;
    void* focus_data_ = nullptr;
};
