#pragma once
// Puts a panel's software bitmap on the screen. The toolkit's own bitmap
// drawing converts the whole raster (and caches a shared-memory copy of it)
// on every paint; this hands the toolkit's painter just the damaged area,
// converted once into the layout it takes without further work.
#include "graphics/raster.h"

#include <wx/gdicmn.h>

#include <functional>

class wxDC;
class xirr_bitmap;

// Draws the part of `bitmap` inside `area` (window coordinates, the bitmap at
// 0, 0) through the paint context of `dc`.
void xirr_paint_bitmap(wxDC& dc, const xirr_bitmap& bitmap, const wxRect& area);

// Paints `area` (window coordinates) with pixels drawn on the spot, a strip
// at a time: `draw` fills the view it is given, whose top-left pixel is
// (x, y) of the window. Nothing the size of the area is kept.
void xirr_paint_drawn(wxDC& dc, const wxRect& area,
                      const std::function<void(const pixel_view& view, int x, int y)>& draw);
