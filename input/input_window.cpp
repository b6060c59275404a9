#include "input/input_window.h"

#include "graphics/raster.h"
#include "panels/status_drawing.h"

xirr_input_window::xirr_input_window(wxWindow* parent, const wxString& name, input_host* host)
    : xirr_embedded_window(parent, wxID_ANY, name, wxSize(20, 20), wxBORDER_NONE),
      edit_(new xirr_line_edit(this, name + " input window", host)) {
    update_layout(false);
}

void xirr_input_window::update_layout(bool) {
    wxSize size = GetClientSize();
    edit_->SetSize(2, 1, size.GetWidth() - 4, size.GetHeight() - 2);
}

void xirr_input_window::render(xirr_bitmap& bitmap) {
    xirr_pixel_lock lock(bitmap);
    if (!lock.ok()) return;
    raster_clear(lock.view(), xirr_color(0, 0, 0));
    draw_panel_edges(lock.view(), edge_all, flash().running(), flash().remaining);
}

void xirr_input_window::flash_border() {
    start_flash();
}

bool xirr_input_window::animation_callback(int elapsed_ms) {
    return step_flash(elapsed_ms);
}
