#pragma once
// A drawn button: five pre-rendered state images (the two hover images are
// optional), a state (0 up, 1 down, 2 disabled), hover and toggle mode.
// A click sends the toolkit's button event and plays the click sound.
#include "panels/embedded_window.h"
#include "panels/themes.h"

#include <memory>

class xirr_image_button : public xirr_embedded_window {
  public:
    enum { state_up = 0, state_down = 1, state_disabled = 2 };

    xirr_image_button(wxWindow* parent, wxWindowID id, const wxString& name = "image button",
                      const wxSize& size = wxSize(20, 20));

    // Stores a copy of the image for the slot (xirr_image_slot); nullptr clears it.
    void set_image(int slot, const xirr_bitmap* image);
    const xirr_bitmap* image(int slot) const;
    // The image painted for the current state and hover.
    const xirr_bitmap* shown_image() const;

    int state() const { return state_; }
    void set_state(int state); // repaints when it changes
    bool hovering() const { return hover_; }
    bool toggle_mode() const { return toggle_mode_; }
    void set_toggle_mode(bool toggle) { toggle_mode_ = toggle; }

    void update_layout(bool bitmap_recreated) override {}
    void render(xirr_bitmap& bitmap) override;
    bool animation_callback(int elapsed_ms) override { return step_flash(elapsed_ms); }

  protected:
    void on_mouse(wxMouseEvent& event);
    void click();

    std::unique_ptr<xirr_bitmap> images_[image_slot_count];
    int state_ = state_up;
    bool hover_ = false;
    bool toggle_mode_ = false;
};

// The click sound is the audio mixer's; until it is wired, clicks are silent.
// Plain function pointer with one user-data pointer; nullptr for silence.
using xirr_click_sound_fn = void (*)(void* user_data);
void set_button_click_sound(xirr_click_sound_fn play, void* user_data);
