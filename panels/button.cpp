/*
 * Draws captioned buttons from theme colours. A file-level pointer holds the shared large font
 * that buttons without a font of their own use. draw_button_face fills a bitmap and adds a
 * two-pixel bevel, and draw_caption centres the longest prefix of the text that fits. Each
 * xirr_button setter stores its value and calls rebuild_images, which redraws all five state
 * images into one bitmap of the button's size.
 */
#include "panels/button.h"

namespace {
const xirr_font* shared_large_button_font = nullptr;
}

void set_large_button_font(const xirr_font* font) {
    shared_large_button_font = font;
}
const xirr_font* large_button_font() {
    return shared_large_button_font;
}

void draw_button_face(xirr_bitmap& bitmap, const xirr_color& face, int bevel) {
    const int w = bitmap.GetWidth(), h = bitmap.GetHeight();
    bitmap.Clear(face);
    if (bevel == bevel_flat) return;
    const xirr_color light = bevel_light(face), dark = bevel_dark(face);
    // Raised puts the light colour on the upper-left edges and sunken puts it on the lower-right
    // edges.
    const xirr_color& upper_left = bevel == bevel_raised ? light : dark;
    const xirr_color& lower_right = bevel == bevel_raised ? dark : light;
    // One pixel lock for all eight edges: the toolkit's lock costs more than a line.
    xirr_pixel_lock lock(bitmap);
    if (!lock.ok()) return;
    const pixel_view& v = lock.view();
    // Two lines per edge make the bevel two pixels wide. Pixel (0,0) is left in the face colour,
    // since the outer lines start at 1.
    raster_draw_line(v, 0, 1, 0, h - 1, upper_left);
    raster_draw_line(v, 1, 1, 1, h - 2, upper_left);
    raster_draw_line(v, 1, 0, w - 1, 0, upper_left);
    raster_draw_line(v, 1, 1, w - 2, 1, upper_left);
    raster_draw_line(v, w - 1, 1, w - 1, h - 1, lower_right);
    // The inner lower-right lines start at 2, leaving the upper-left inner corner pixels as they
    // were drawn.
    raster_draw_line(v, w - 2, 2, w - 2, h - 2, lower_right);
    raster_draw_line(v, 1, h - 1, w - 1, h - 1, lower_right);
    raster_draw_line(v, 2, h - 2, w - 2, h - 2, lower_right);
}

void draw_caption(xirr_bitmap& bitmap, const xirr_font* font, const char* text,
                  const xirr_color& colour) {
    if (!font || !text) return;
    const int w = bitmap.GetWidth(), h = bitmap.GetHeight();
    // One pixel of margin is kept on each side, so text is fitted to the width minus 2.
    int k = glyph_fit_count(font->glyphs(), text, w - 2);
    std::string shown(text, static_cast<size_t>(k));
    int tw = 0, th = 0;
    xirr_bitmap::GetTextExtent(font, shown.c_str(), &tw, &th);
    // Centred, then clamped to 0. For example, width 40 with text width 30 gives x = 20 - 15 = 5,
    // and text width 50 gives -5, clamped to 0.
    int x = w / 2 - tw / 2, y = h / 2 - th / 2;
    if (x <= 0) x = 0;
    if (y <= 0) y = 0;
    bitmap.DrawTextTransparent(font, shown.c_str(), x, y, colour);
}

xirr_button::xirr_button(wxWindow* parent, wxWindowID id, const wxString& name, const wxSize& size)
    : xirr_image_button(parent, id, name, size) {
    rebuild_images();
}

void xirr_button::set_caption(const char* text) {
    caption_ = text ? text : "";
    // The limit counts bytes of the std::string, so a multibyte character can be cut.
    if (caption_.size() > caption_limit) caption_.resize(caption_limit);
    rebuild_images();
}

void xirr_button::set_lit(int lit) {
    lit_ = lit;
    rebuild_images();
}

void xirr_button::set_toggle_mode(bool toggle) {
    xirr_image_button::set_toggle_mode(toggle);
    rebuild_images();
}

void xirr_button::set_caption_font(const xirr_font* font) {
    font_ = font;
    rebuild_images();
}

const xirr_font* xirr_button::caption_font() const {
    // The shared font may be null, and then draw_caption draws nothing.
    return font_ ? font_ : shared_large_button_font;
}

void xirr_button::update_layout(bool bitmap_recreated) {
    // The images are sized from bitmap(), so they are only redrawn when that bitmap was recreated.
    if (bitmap_recreated) rebuild_images();
}

void xirr_button::rebuild_images() {
    // Built in this order: down, down with hover, up, up with hover, disabled.
    static const int order[image_slot_count] = {image_down, image_down_hover, image_up,
                                                image_up_hover, image_disabled};
    // A single face bitmap is cleared and redrawn for each slot, so no slot carries marks from the
    // one before.
    xirr_bitmap face(bitmap().GetWidth(), bitmap().GetHeight());
    const int w = face.GetWidth(), h = face.GetHeight();
    for (int slot : order) {
        xirr_image_colors c = button_image_colors(slot, toggle_mode(), lit_ != 0);
        draw_button_face(face, theme_color(c.face), c.bevel);
        // A negative frame index means that state draws no frame.
        if (c.frame >= 0) draw_frame_rect(face, theme_color(c.frame), w, h);
        draw_caption(face, caption_font(), caption_.c_str(), theme_color(c.caption));
        set_image(slot, &face);
    }
    // Refresh(false) repaints without erasing the background first.
    Refresh(false);
}
