/*
 * Paints the group display into a raw pixel view. draw_group_display clears to black and walks the
 * members top down. It puts a gap before the first dash-marked follower, asks plan_group_row where
 * each name and gauge goes, and draws the frame last. draw_group_gauge fills from the left in row
 * mode 1 or from the right in mode 2, or the missing part when inverted.
 */
#include "panels/group_drawing.h"

namespace {

const xirr_color black(0, 0, 0);
const xirr_color white(255, 255, 255);

void pixel(const pixel_view& v, int x, int y, const xirr_color& c) {
    raster_set_pixel(v, x, y, c.r, c.g, c.b);
}

} // namespace

const group_gauge_colors group_hp_colors = {{160, 0, 0}, {255, 64, 128}};
const group_gauge_colors group_mana_colors = {{0, 64, 160}, {64, 128, 255}};
const group_gauge_colors group_move_colors = {{192, 192, 0}, {255, 255, 128}};

void draw_group_gauge(const pixel_view& v, int x, int y, int w, int h, int32_t value, int32_t max,
                      const group_gauge_colors& colors, int mode, bool inverted,
                      group_gauge_style style) {
    // f is the filled width in pixels, from 0 to w; for example w 40, value 30 and max 120 give
    // 10.
    const int f = group_gauge_fill(w, value, max);
    // Track gauges use lighter grey lines (128) than framed gauges (64).
    const bool track = style == gauge_track;
    const xirr_color F = track ? xirr_color(128, 128, 128) : xirr_color(64, 64, 64);
    const xirr_color& A = colors.fill;
    const xirr_color& B = colors.top;
    if (track) raster_draw_line(v, x + 1, y - 1 + h / 2, x - 2 + w, y - 1 + h / 2, F);
    int end_x = x; // left end line of the track style
    if (mode != 2) {
        // Outside mode 2 the track's two end lines sit one pixel further left.
        end_x = x - 1;
        if (inverted) {
            // Inverted in mode 1, the colour runs from the fill's end to the right edge, so a full
            // gauge (a equal to b) draws no colour, only the black marker.
            const int a = x - 1 + f, b = x - 1 + w;
            if (a < b) {
                raster_fill_rectangle(v, a, y + 1, b, y + h - 2, A);
                raster_draw_line(v, a, y, b, y, B);
            }
            // A black pixel on the top line marks where the value ends.
            pixel(v, a, y, black);
            if (track) {
                pixel(v, b, y + h - 2, black);
            } else {
                raster_draw_line(v, b, y, b, y + h - 1, F);
                raster_draw_line(v, x, y + h - 1, x + w - 2, y + h - 1, F);
            }
        } else {
            raster_fill_rectangle(v, x, y + 1, x - 1 + f, y + h - 2, A);
            raster_draw_line(v, x, y, x - 1 + f, y, B);
            pixel(v, x - 1 + f, y, black);
            if (track) {
                pixel(v, x - 1 + f, y + h - 2, black);
            } else {
                raster_draw_line(v, x - 1, y - 1, x - 1, y - 1 + h, F);
                raster_draw_line(v, x, y + h - 1, x + w - 2, y + h - 1, F);
            }
        }
    } else if (!inverted) {
        // Mode 2 grows the fill leftward from the right edge at x + w - 1.
        raster_fill_rectangle(v, x + w - f, y + 1, x + w - 1, y + h - 2, A);
        raster_draw_line(v, x + w - f, y, x + w - 1, y, B);
        pixel(v, x + w - f, y, black);
        if (track) {
            pixel(v, x + w - f, y + h - 2, black);
        } else {
            raster_draw_line(v, x + w, y - 1, x + w, y - 1 + h, F);
            raster_draw_line(v, x + 1, y + h - 1, x + w - 1, y + h - 1, F);
        }
    } else {
        // c is where the uncoloured part ends; a full gauge puts c at x and draws no colour.
        const int c = x + w - f;
        if (x < c) {
            raster_fill_rectangle(v, x, y + 1, c, y + h - 2, A);
            raster_draw_line(v, x, y, c, y, B);
        }
        pixel(v, c, y, black);
        if (track) {
            pixel(v, x, y + h - 2, black);
        } else {
            raster_draw_line(v, x - 1, y, x - 1, y + h - 1, F);
            raster_draw_line(v, x, y + h - 1, x + w - 1, y + h - 1, F);
        }
    }
    if (track) {
        raster_draw_line(v, end_x, y - 1, end_x, y - 1 + h, F);
        raster_draw_line(v, end_x + w, y - 1, end_x + w, y - 1 + h, F);
    }
}

void draw_group_display(const pixel_view& v, const glyph_set* glyphs,
                        const std::vector<xirr_group_member>& members, const group_metrics& metrics,
                        const group_draw_settings& s) {
    if (!v.valid()) return;
    const int W = v.width, H = v.height;
    raster_clear(v, black);
    int y = 1;
    bool seen_dash = false;
    for (size_t i = 0; i < members.size(); ++i) {
        const xirr_group_member& m = members[i];
        // Only the first dash-marked member gets the gap; dot-marked followers and later dash rows
        // do not.
        if (m.kind == group_dash_kind && !seen_dash) {
            seen_dash = true;
            // The separator line is drawn only when rows precede it, so the rows below move down 4
            // pixels with the line and 3 without.
            if (i > 0) {
                y += 1;
                raster_draw_line(v, 2, y, W - 3, y, s.line_colour);
            }
            y += 3;
        }
        const int rh = metrics.row_height(m.kind);
        int tw = 0, th = 0;
        if (glyphs) glyph_text_extent(*glyphs, m.name.c_str(), -1, &tw, &th);
        // Rows start 1 pixel in from the left and are W - 2 wide, which leaves the frame free.
        const group_row_plan p = plan_group_row(m, 1, y, W - 2, rh, s.row_mode, s.setting, tw, th);
        if (glyphs)
            raster_draw_text_transparent(v, *glyphs, m.name.c_str(), p.name_x, p.name_y, white);
        const group_gauge_colors* colors[3] = {&group_hp_colors, &group_mana_colors,
                                               &group_move_colors};
        // Followers have two gauges, hit points and movement, so the second gauge takes the
        // movement colours.
        if (p.gauge_count == 2) colors[1] = &group_move_colors;
        for (int g = 0; g < p.gauge_count; ++g)
            draw_group_gauge(v, p.gauge[g].x, p.gauge[g].y, p.gauge_width, p.gauge_height,
                             p.gauge[g].value, p.gauge[g].max, *colors[g], s.row_mode, s.inverted,
                             p.style);
        // Each row is followed by a 1-pixel gap, matching the +1 per row in group_needed_height.
        y += rh + 1;
        // Rows past the bottom cannot be seen; a long list stops costing there.
        if (y > H) break;
    }
    // The frame is drawn after the rows so nothing covers it, and then its four corner pixels are
    // cleared to black.
    raster_draw_line(v, 0, 1, 0, H - 1, s.line_colour);
    raster_draw_line(v, 1, 0, W - 1, 0, s.line_colour);
    raster_draw_line(v, W - 1, 1, W - 1, H - 1, s.line_colour);
    raster_draw_line(v, 1, H - 1, W - 1, H - 1, s.line_colour);
    pixel(v, 0, 0, black);
    pixel(v, W - 1, 0, black);
    pixel(v, 0, H - 1, black);
    pixel(v, W - 1, H - 1, black);
}
