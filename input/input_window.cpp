/*
 * Hosts the command line inside a black, framed panel and can draw a caption word at its right
 * end. update_layout sizes the child edit to the client area minus a 2-pixel margin and the
 * caption's width. set_caption re-runs that layout before repainting, so the text and the caption
 * don't overlap.
 */
#include "input/input_window.h"

#include "graphics/font.h"
#include "graphics/raster.h"
#include "panels/button.h"
#include "panels/status_drawing.h"

xirr_input_window::xirr_input_window(wxWindow* parent, const wxString& name, input_host* host)
    : xirr_embedded_window(parent, wxID_ANY, name, wxSize(20, 20), wxBORDER_NONE),
      edit_(new xirr_line_edit(this, name + " input window", host)) {
    update_layout(false);
}

void xirr_input_window::update_layout(bool) {
    wxSize size = GetClientSize();
    edit_->SetSize(2, 1, size.GetWidth() - 4 - caption_width(), size.GetHeight() - 2);
}

int xirr_input_window::caption_width() const {
    const xirr_font* font = large_button_font();
    if (caption_.empty() || !font) return 0;
    int width = 0, height = 0;
    glyph_text_extent(font->glyphs(), caption_.c_str(), -1, &width, &height);
    // 12 pixels beyond the text's width are reserved, and render starts the text 4 pixels inside
    // that space. An empty caption or a missing font reserves nothing.
    return width + 12;
}

void xirr_input_window::set_caption(const std::string& caption) {
    caption_ = caption;
    update_layout(false);
    Refresh();
}

void xirr_input_window::render(xirr_bitmap& bitmap) {
    xirr_pixel_lock lock(bitmap);
    if (!lock.ok()) return;
    raster_clear(lock.view(), xirr_color(0, 0, 0));
    // The edges are drawn with the flash state, so flash_border shows through the animation steps
    // that animation_callback drives.
    draw_panel_edges(lock.view(), edge_all, flash().running(), flash().remaining);
    const int width = caption_width();
    if (width > 0) {
        int w = 0, h = 0;
        glyph_text_extent(large_button_font()->glyphs(), caption_.c_str(), -1, &w, &h);
        raster_draw_text_transparent(lock.view(), large_button_font()->glyphs(), caption_.c_str(),
                                     lock.view().width - width + 4, (lock.view().height - h) / 2,
                                     xirr_color(200, 160, 60));
    }
}

void xirr_input_window::flash_border() {
    start_flash();
}

bool xirr_input_window::animation_callback(int elapsed_ms) {
    return step_flash(elapsed_ms);
}
