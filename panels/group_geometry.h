#pragma once
// Geometry of the group display: row heights from the font, the panel's
// needed height and where it goes when it grows, each row's name and gauge
// places, gauge fills and the tooltip row. Headless.
#include "graphics/raster.h"
#include "panels/group_values.h"

#include <vector>

struct group_metrics {
    int full = 24;    // kind 0 rows
    int short_h = 13; // follower rows
    int row_height(int kind) const { return kind == group_member_kind ? full : short_h; }
};

// short = height of "Abcdefg" − 2, full = 2 × short − 2 (the defaults without glyphs).
group_metrics measure_group_metrics(const glyph_set* glyphs);

// i × short + a × full + i + a + 1, plus 6 when there are followers.
int group_needed_height(const std::vector<xirr_group_member>& members,
                        const group_metrics& metrics);

// The panel's new top edge: in layout 2 the bottom edge stays put.
int group_resized_y(int current_layout, int y, int old_height, int new_height);

enum group_gauge_style { gauge_framed = 0, gauge_track = 1 };

struct group_gauge_place {
    int x = 0, y = 0;
    int32_t value = 0, max = 0;
};

// One row's drawing plan.
struct group_row_plan {
    int name_x = 0, name_y = 0;
    int gauge_width = 0, gauge_height = 0;
    group_gauge_style style = gauge_framed;
    int gauge_count = 0; // 3 for members, 2 (hp, move) for followers
    group_gauge_place gauge[3];
};

// The row at (x, y) of w x h in row mode 1 or 2; `setting` is
// group_status_display; (tw, th) the name's text size.
group_row_plan plan_group_row(const xirr_group_member& member, int x, int y, int w, int h, int mode,
                              int setting, int tw, int th);

// The gauge's fill: w × value / max clamped to 0..w, max below 1 as 1.
int group_gauge_fill(int w, int32_t value, int32_t max);

// Index of the member under a mouse y, or -1.
int group_member_at(const std::vector<xirr_group_member>& members, const group_metrics& metrics,
                    int mouse_y);
// "Status for group member '<name>'."
std::string group_tooltip(const xirr_group_member& member);
