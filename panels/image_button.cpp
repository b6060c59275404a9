/*
 * Implements the image button, a panel that shows the image chosen by its up, down or disabled
 * state and by hover, with the shared flash drawn over it as a cut-corner frame. Mouse events
 * drive the state in press mode or toggle mode. Each click sends a button command event to the
 * window's handlers and then plays the sound that set_button_click_sound registered for all
 * buttons.
 */
#include "panels/image_button.h"

namespace {
xirr_click_sound_fn click_sound = nullptr;
void* click_sound_user = nullptr;
} // namespace

void set_button_click_sound(xirr_click_sound_fn play, void* user_data) {
    click_sound = play;
    click_sound_user = user_data;
}

xirr_image_button::xirr_image_button(wxWindow* parent, wxWindowID id, const wxString& name,
                                     const wxSize& size)
    : xirr_embedded_window(parent, id, name, size) {
    Bind(wxEVT_ENTER_WINDOW, &xirr_image_button::on_mouse, this);
    Bind(wxEVT_LEAVE_WINDOW, &xirr_image_button::on_mouse, this);
    Bind(wxEVT_LEFT_DOWN, &xirr_image_button::on_mouse, this);
    Bind(wxEVT_LEFT_DCLICK, &xirr_image_button::on_mouse, this);
    Bind(wxEVT_LEFT_UP, &xirr_image_button::on_mouse, this);
    Bind(wxEVT_MIDDLE_DOWN, &xirr_image_button::on_mouse, this);
    Bind(wxEVT_MIDDLE_DCLICK, &xirr_image_button::on_mouse, this);
    Bind(wxEVT_RIGHT_DOWN, &xirr_image_button::on_mouse, this);
    Bind(wxEVT_RIGHT_DCLICK, &xirr_image_button::on_mouse, this);
}

void xirr_image_button::set_image(int slot, const xirr_bitmap* image) {
    if (slot < 0 || slot >= image_slot_count) return;
    if (!image) {
        images_[slot].reset();
        return;
    }
    // The slot keeps its own bitmap, made at 1×1 on first use and then filled from the given image
    // with CopyFrom; a null image empties the slot.
    if (!images_[slot]) images_[slot] = std::make_unique<xirr_bitmap>(1, 1);
    images_[slot]->CopyFrom(*image);
}

const xirr_bitmap* xirr_image_button::image(int slot) const {
    if (slot < 0 || slot >= image_slot_count) return nullptr;
    return images_[slot].get();
}

const xirr_bitmap* xirr_image_button::shown_image() const {
    switch (state_) {
    case state_up:
        // Hover images are optional: without one the plain up or down image is shown.
        return hover_ && images_[image_up_hover] ? images_[image_up_hover].get()
                                                 : images_[image_up].get();
    case state_down:
        return hover_ && images_[image_down_hover] ? images_[image_down_hover].get()
                                                   : images_[image_down].get();
    default:
        // Any state other than up or down shows the disabled image, which may be null.
        return images_[image_disabled].get();
    }
}

void xirr_image_button::set_state(int state) {
    if (state == state_) return;
    state_ = state;
    Refresh(false);
}

void xirr_image_button::render(xirr_bitmap& bitmap) {
    const xirr_bitmap* shown = shown_image();
    if (shown)
        bitmap.DrawBitmap(shown, 0, 0);
    else
        bitmap.Clear(xirr_color(0, 0, 0));
    // Odd remaining flash steps draw a white frame and even ones a black frame.
    if (flash().running()) {
        xirr_color c = flash().phase() ? xirr_color(255, 255, 255) : xirr_color(0, 0, 0);
        draw_frame_rect(bitmap, c, bitmap.GetWidth(), bitmap.GetHeight());
    }
}

void xirr_image_button::click() {
    wxCommandEvent event(wxEVT_BUTTON, GetId());
    event.SetEventObject(this);
    ProcessWindowEvent(event);
    // The sound plays after the event's handlers have run.
    if (click_sound) click_sound(click_sound_user);
}

void xirr_image_button::on_mouse(wxMouseEvent& event) {
    // The event is skipped first so other handlers also see it, even while the button is disabled.
    event.Skip();
    if (state_ == state_disabled) return;
    const int old_state = state_;
    const bool old_hover = hover_;
    const wxEventType type = event.GetEventType();
    // A quick second press arrives as a double click; it is a press all the same.
    const bool left_press = type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_DCLICK;
    const bool any_press = left_press || type == wxEVT_MIDDLE_DOWN || type == wxEVT_MIDDLE_DCLICK ||
                           type == wxEVT_RIGHT_DOWN || type == wxEVT_RIGHT_DCLICK;
    if (type == wxEVT_LEAVE_WINDOW) {
        hover_ = false;
        // Leaving the window releases a press-mode button that was held down.
        if (!toggle_mode_) state_ = state_up;
    } else if (type == wxEVT_ENTER_WINDOW) {
        hover_ = true;
    } else if (!toggle_mode_) {
        if (left_press) {
            state_ = state_down;
            // The click fires on the press, not on the release.
            click();
        } else if (type == wxEVT_LEFT_UP) {
            state_ = state_up;
        }
    } else if (any_press) {
        // In toggle mode a press of any mouse button flips between up and down and then clicks.
        state_ = state_ == state_down ? state_up : state_down;
        click();
    }
    // Only a change of state or hover triggers a repaint.
    if (state_ != old_state || hover_ != old_hover) Refresh(false);
}
