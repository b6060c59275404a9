/*
 * Computes the group display's layout without touching a window. It derives row heights from the
 * font and the height the member list needs. It also gives the panel's new top edge after a
 * resize, each row's name and gauge positions, gauge fill widths and the member under a mouse y.
 */
#include "panels/group_geometry.h"

#include <algorithm>

group_metrics measure_group_metrics(const glyph_set* glyphs) {
    group_metrics m;
    if (!glyphs) return m;
    int w = 0, h = 0;
    // The sample text gives the font's line height; for example a height of 15 makes follower rows
    // 13 and member rows 24, the same as the defaults.
    glyph_text_extent(*glyphs, "Abcdefg", -1, &w, &h);
    m.short_h = h - 2;
    m.full = 2 * m.short_h - 2;
    return m;
}

int group_needed_height(const std::vector<xirr_group_member>& members,
                        const group_metrics& metrics) {
    int followers = 0, full = 0;
    for (const xirr_group_member& member : members)
        (member.kind == group_member_kind ? full : followers) += 1;
    // Each row adds 1 pixel of gap, plus 1 at the top. With the default metrics, two members and
    // one follower give 13 + 48 + 3 + 1 = 65, and the follower adds 6 more for 71.
    int h = followers * metrics.short_h + full * metrics.full + followers + full + 1;
    if (followers > 0) h += 6;
    return h;
}

int group_resized_y(int current_layout, int y, int old_height, int new_height) {
    return current_layout == 2 ? y + old_height - new_height : y;
}

group_row_plan plan_group_row(const xirr_group_member& member, int x, int y, int w, int h, int mode,
                              int setting, int tw, int th) {
    group_row_plan p;
    const bool stacked = setting == 1;
    const bool full = member.kind == group_member_kind;
    // Stacked gauges (setting 1) take about 7/16 of the width, and side-by-side gauges take about
    // a third each; neither goes below 1. For w 100 that is (7 × 97) / 16 - 3 = 39 stacked, and 97
    // / 3 - 3 = 29 otherwise.
    const int bw = stacked ? std::max((7 * (w - 3)) / 16 - 3, 1) : std::max((w - 3) / 3 - 3, 1);
    p.gauge_width = bw;

    p.name_x = 3;
    p.name_y = y;
    // Mode 2 right-aligns the name of unstacked members; for followers it is right-aligned but
    // never placed over the gauges.
    if (mode == 2) {
        if (stacked) {
            p.name_x = bw + 6;
            p.name_y = std::max(y + 1 + (h - th) / 2, 1);
        } else if (full) {
            p.name_x = w - tw;
            p.name_y = y;
        } else {
            p.name_x = std::max(w - tw, bw + 6);
            p.name_y = std::max(y + (h - th) / 2, 1);
        }
    } else if (full) {
        if (stacked) {
            p.name_x = bw + 6;
            p.name_y = std::max(y + 1 + (h - th) / 2, 1);
        }
    } else {
        p.name_x = bw + 6;
        p.name_y = std::max(y + (h - th) / 2, 1);
    }

    const int gx = x + 3;
    if (full && stacked) {
        // Three framed gauges share the row height with 1-pixel gaps; a row of height 24 gives
        // gauges 6 high.
        const int bh = std::max((h - 4) / 3, 1);
        const int gy = std::max(y + 2, 1);
        p.gauge_height = bh;
        p.style = gauge_framed;
        p.gauge_count = 3;
        p.gauge[0] = {gx, gy, member.hp, member.max_hp};
        p.gauge[1] = {gx, gy + bh + 1, member.mana, member.max_mana};
        p.gauge[2] = {gx, gy + 2 * (bh + 1), member.move, member.max_move};
    } else if (full) {
        // Side by side, the three track gauges are a quarter of the row high, sit near the row's
        // bottom and stand bw + 3 apart.
        const int bh = std::max(h / 4, 1);
        const int gy = std::max(y + h - bh * 3 / 2, 1);
        p.gauge_height = bh;
        p.style = gauge_track;
        p.gauge_count = 3;
        p.gauge[0] = {gx, gy, member.hp, member.max_hp};
        p.gauge[1] = {x + 6 + bw, gy, member.mana, member.max_mana};
        p.gauge[2] = {x + 9 + 2 * bw, gy, member.move, member.max_move};
    } else {
        const int bh = std::max((h - 3) / 2, 1);
        const int gy = std::max(y + 1, 1);
        p.gauge_height = bh;
        p.style = gauge_framed;
        p.gauge_count = 2;
        p.gauge[0] = {gx, gy, member.hp, member.max_hp};
        p.gauge[1] = {gx, gy + bh + 1, member.move, member.max_move};
    }
    return p;
}

int group_gauge_fill(int w, int32_t value, int32_t max) {
    // A zero or negative maximum counts as 1, so the division never divides by zero.
    if (max < 1) max = 1;
    // The 64-bit product cannot overflow for any int32 value. For example w 40, value 150 and max
    // 100 give 60, which is clamped to 40.
    int64_t f = int64_t(w) * value / max;
    if (f < 0) f = 0;
    if (f > w) f = w;
    return int(f);
}

int group_member_at(const std::vector<xirr_group_member>& members, const group_metrics& metrics,
                    int mouse_y) {
    int r = mouse_y - 1;
    bool seen_dash = false;
    for (size_t i = 0; i < members.size() && r >= 0; ++i) {
        if (members[i].kind == group_dash_kind && !seen_dash) {
            seen_dash = true;
            r -= 3;
        }
        const int rh = metrics.row_height(members[i].kind);
        // Using <= counts the 1-pixel gap below a row as part of that row; a mouse y of 0 starts r
        // negative and gives -1.
        if (r <= rh) return int(i);
        r -= rh + 1;
    }
    return -1;
}

std::string group_tooltip(const xirr_group_member& member) {
    return "Status for group member '" + member.name + "'.";
}
