#pragma once
// Painting the scrollback: the visible lines of a line model, with its
// selection, into a raw pixel view with pre-rendered glyphs.
#include "graphics/raster.h"

class xirr_textctrl_model;

// Clears the view with the model's background and draws the lines the view
// line names, bottom-up or top-down by the model's anchoring.
void repaint_internal(const xirr_textctrl_model& model, const pixel_view& view,
                      const glyph_set& glyphs);
