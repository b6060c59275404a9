#pragma once
// The "main status bar": five indicator pictures the server switches, the sky
// bar, the in-game time of day, the averaged ping and, while the main text is
// scrolled back, a scroll-lock picture that unlocks it when clicked. Fed by
// the "skystate" and "icons" tags and the "vxpong" event.
#include "panels/sky_geometry.h"
#include "panels/status_bar_values.h"
#include "panels/status_display.h"

#include <memory>
#include <string>
#include <vector>

class wxBitmap;

// A small sky for the current minute of the game day: daylight, glows, 200
// drifting stars, the sun and the moon.
class xirr_sky_bar : public xirr_embedded_window {
  public:
    explicit xirr_sky_bar(wxWindow* parent, wxWindowID id = wxID_ANY);

    // Stores the state, sets the tooltip and repaints.
    void set_sky_state(int outdoors, int sky_visible, int overcast, int terrain,
                       int current_minute);

    const sky_state& state() const { return sky_; }
    const std::string& tooltip_text() const { return tooltip_; }
    // The stars every sky bar of the process shares (made once, on first use).
    static const std::vector<sky_star>& stars();

    void update_layout(bool) override {}
    void render(xirr_bitmap& bitmap) override;

  private:
    sky_state sky_;
    std::string tooltip_;
};

class xirr_status_bar : public xirr_status_display_base {
  public:
    // How the bar reaches the main display: whether it is live, and unlocking it.
    using live_query = bool (*)(void* data);
    using unlock_handler = void (*)(void* data);

    explicit xirr_status_bar(wxWindow* parent, wxWindowID id = wxID_ANY);
    ~xirr_status_bar() override;

    // The "skystate" tag.
    void update_sky_display(const char* payload);
    // The "icons" tag (null clears all five).
    void set_icons(const char* flags);
    // The "vxpong" event's stopwatch time; the caller repaints.
    void add_ping_time(long ms);
    // Samples, time and indicators cleared; hidden; the sky bar per its setting.
    void reset_values() override;
    // The sky bar setting (login, menu, reset).
    void show_sky_bar(bool shown);

    void set_large_button_font(const wxFont& font);
    // The scroll-lock picture (21 x 21) and the five indicator pictures (17 x 17);
    // a picture that is not valid is not drawn.
    void set_pictures(const wxBitmap& scroll_lock, const wxBitmap* indicators);
    void set_main_display_hooks(live_query live, unlock_handler unlock, void* data);
    // Called as the main display's live state may have changed: repaints
    // when the scroll-lock picture has to appear or go.
    void main_live_changed();

    const xirr_status_bar_values& values() const { return values_; }
    const status_bar_layout& layout() const { return layout_; }
    const xirr_font* font() const { return font_.get(); }
    xirr_sky_bar* sky_bar() { return sky_bar_; }
    // The tooltip in force ("" for none).
    const std::string& tooltip_text() const { return tooltip_; }

    void update_layout(bool bitmap_recreated) override;
    void render(xirr_bitmap& bitmap) override;

    // One mouse event at x; left_down for a left button press.
    void handle_mouse(int x, bool left_down);

  private:
    void on_mouse(wxMouseEvent& event);
    bool main_live() const { return live_ ? live_(hook_data_) : true; }

    xirr_status_bar_values values_;
    status_bar_layout layout_;
    xirr_sky_bar* sky_bar_ = nullptr;
    std::unique_ptr<xirr_font> font_;
    std::unique_ptr<xirr_bitmap> scroll_lock_;
    std::unique_ptr<xirr_bitmap> indicator_[indicator_count];
    live_query live_ = nullptr;
    unlock_handler unlock_ = nullptr;
    void* hook_data_ = nullptr;
    bool drawn_live_ = true;
    std::string tooltip_;
};
