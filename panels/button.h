#pragma once
// The captioned drawn button: its five state images are built from the
// current button theme, its caption and its lit flag.
#include "graphics/font.h"
#include "panels/image_button.h"

#include <string>

// Face, then the bevel (bevel_flat draws none), over the whole bitmap.
void draw_button_face(xirr_bitmap& bitmap, const xirr_color& face, int bevel);
// The longest prefix that fits in W - 2 (at least one character), centred.
void draw_caption(xirr_bitmap& bitmap, const xirr_font* font, const char* text,
                  const xirr_color& colour);

// The large button font the buttons draw their captions with; the owner of
// the shared fonts sets it and keeps it alive.
void set_large_button_font(const xirr_font* font);
const xirr_font* large_button_font();

class xirr_button : public xirr_image_button {
  public:
    static constexpr size_t caption_limit = 400;

    xirr_button(wxWindow* parent, wxWindowID id, const wxString& name = "image button",
                const wxSize& size = wxSize(20, 20));

    // nullptr means empty; the first 400 characters are kept.
    void set_caption(const char* text);
    const std::string& caption() const { return caption_; }
    void set_lit(int lit);
    int lit() const { return lit_; }
    void set_toggle_mode(bool toggle);

    // A font of this button's own instead of the shared large button font.
    void set_caption_font(const xirr_font* font);
    const xirr_font* caption_font() const;

    void update_layout(bool bitmap_recreated) override;
    virtual void rebuild_images();

  private:
    std::string caption_;
    int lit_ = 1;
    const xirr_font* font_ = nullptr;
};
