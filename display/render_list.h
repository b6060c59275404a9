#pragma once
// The ANSI display's render list: its runs in the order shown. A text control
// showing the display's text reads its runs from here (display/textctrl_model.h).
#include "display/pooled_allocator.h"
#include "graphics/color.h"

#include <cstdint>
#include <deque>

// One run of same-coloured text shown since the last clear.
// Sixteen bytes: the colour as shown (0xRRGGBB) shares a word with the
// attribute, the colour code and the continuation mark.
struct xirr_render_list {
    const char* text; // in the display's text store; `length` bytes
    int32_t length;
    uint32_t packed;

    static uint32_t pack(uint32_t rgb, int attribute, int color_code, bool continues);
    uint32_t color() const { return packed & 0xFFFFFFu; }
    int attribute() const;
    int color_code() const;
    // Whether this node goes on the text of the one before in the same colour
    // (a long run is closed in pieces, so that old text can be freed).
    bool continues() const { return (packed >> 31) != 0; }
    xirr_color foreground() const { return xirr_color::from_packed(color()); }
};

using xirr_render_lists = std::deque<xirr_render_list, xirr_pooled_allocator<xirr_render_list>>;
