#pragma once
// The server's colour flash: the background of a text control moves through
// a chain of (colour, steps) segments, one step per animation tick. Several
// flashes may run at once; the brighter component of each wins.
#include "graphics/color.h"

#include <cstddef>
#include <vector>

class xirr_color_flash {
  public:
    // A server decides how many flashes run and for how long; every step walks
    // them all, so both are bounded. A new flash past the count replaces the
    // oldest; a longer segment is shortened; later segments are dropped.
    static constexpr int max_flashes = 16;
    static constexpr int max_segment_steps = 3000; // a minute of 20 ms ticks
    static constexpr int max_segments = 64;

    // Starts a flash from "start colour duration colour duration ...";
    // returns the counter steps it needs (0 when nothing was started).
    int parse_colorflash(const char* arguments);
    // One blending step over every flash; returns the background colour,
    // `resting` once no flash is left.
    xirr_color blend_flashes(const xirr_color& resting);
    int flash_count() const { return int(flashes_.size()); }

  private:
    struct segment {
        xirr_color target;
        int duration;
        int done;
    };
    struct flash {
        xirr_color color;
        std::vector<segment> segments;
        std::size_t current = 0;
    };

    std::vector<flash> flashes_; // newest first
};

// Colour from the first six characters of text as RRGGBB; black (logged) otherwise.
xirr_color GetColorFromHexString(const char* text);
