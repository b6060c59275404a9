/*
 * Renders the status panel into a pixel view with the raster primitives. draw_panel_edges paints
 * the border first, then draw_status_contents lays texts, gauges, hundred marks and the experience
 * stack over it at positions read from a status_layout. The fill widths, marks and stack segments
 * come from the geometry functions, so this code only turns those numbers into pixels. Later steps
 * overwrite earlier pixels where they overlap, so the order of drawing matters.
 */
#include "panels/status_drawing.h"

#include <cstdio>
#include <string>

namespace {

const xirr_color black(0, 0, 0);
const xirr_color white(255, 255, 255);
const xirr_color grey(128, 128, 128);

} // namespace

// Each pair gives the fill colour and the darker colour of the fill's top and bottom rows. The
// hundred-mark dots reuse the same pair.
const status_gauge_colors hp_gauge_colors = {{255, 32, 32}, {128, 0, 0}};
const status_gauge_colors mana_gauge_colors = {{64, 96, 255}, {0, 64, 160}};
const status_gauge_colors move_gauge_colors = {{255, 255, 64}, {160, 160, 0}};
const status_gauge_colors enemy_gauge_colors = {{255, 128, 64}, {128, 64, 32}};

void draw_panel_edges(const pixel_view& view, int edge_mask, bool flash_running,
                      int flash_remaining) {
    // A zero mask returns before the flash is looked at, so a flashing panel with no edges stays
    // bare.
    if (edge_mask == 0 || !view.valid()) return;
    int m = edge_mask;
    xirr_color a = white, b = grey;
    // During a flash both colours take one phase colour. A remaining count of 3 gives white and 2
    // gives black, so each step of the countdown toggles the border.
    if (flash_running) {
        m |= edge_top;
        a = b = (flash_remaining & 1) ? white : black;
    }
    const int cw = view.width, ch = view.height;
    if (m & edge_left) {
        raster_draw_line(view, 0, 0, 0, ch, a);
        raster_draw_line(view, 1, 0, 1, ch, b);
    }
    if (m & edge_right) {
        raster_draw_line(view, cw - 1, 0, cw - 1, ch, a);
        raster_draw_line(view, cw - 2, 0, cw - 2, ch, a);
    }
    if (m & edge_top) raster_draw_line(view, 0, 0, cw, 0, a);
    if (m & edge_bottom) raster_draw_line(view, 0, ch - 1, cw, ch - 1, a);
}

// Draws only the two sides, h+2 pixels tall from y0, and a midline across the interior. draw_gauge
// then paints its fill over the left part of that midline, so the line shows only over the empty
// part.
void draw_gauge_frame(const pixel_view& view, int x0, int y0, int w, int h) {
    raster_draw_line(view, x0, y0, x0, y0 + h + 1, white);
    raster_draw_line(view, x0 + w + 1, y0, x0 + w + 1, y0 + h + 1, white);
    raster_draw_line(view, x0, y0 + h / 2 + 1, x0 + w, y0 + h / 2 + 1, white);
}

void draw_gauge(const pixel_view& view, int x0, int y0, int w, int h, int fill,
                const status_gauge_colors& colors) {
    draw_gauge_frame(view, x0, y0, w, h);
    if (fill >= 1) {
        raster_fill_rectangle(view, x0 + 1, y0 + 1, x0 + fill, y0 + h, colors.bright);
        raster_draw_line(view, x0 + 1, y0 + 1, x0 + fill, y0 + 1, colors.dark);
        raster_draw_line(view, x0 + 1, y0 + h, x0 + fill, y0 + h, colors.dark);
    }
    // A partial gauge gets black dots at the top and bottom of its last filled column. A full or
    // empty gauge gets none.
    if (fill > 0 && fill < w) {
        raster_set_pixel(view, x0 + fill, y0 + 1, 0, 0, 0);
        raster_set_pixel(view, x0 + fill, y0 + h, 0, 0, 0);
    }
}

namespace {

void draw_text(const pixel_view& view, const glyph_set* glyphs, const char* text, int x, int y) {
    if (glyphs) raster_draw_text_transparent(view, *glyphs, text, x, y, white);
}

// ym is the row of the gauge frame's midline (main_bar_y - 1 + h/2 + 1), so an ahead mark is a
// three-pixel tick through it. Reached dots sit at y-1 and y+h+1, outside the fill rows.
void draw_marks(const pixel_view& view, const status_layout& layout, int column_x, int32_t current,
                int32_t max, const status_gauge_colors& colors) {
    const int y = layout.main_bar_y, h = layout.bar_height;
    const int ym = y + h / 2;
    for (const hundred_mark& mark : hundred_marks(layout.bar_width, column_x, current, max)) {
        if (mark.reached) {
            raster_set_pixel(view, mark.x, y - 1, colors.bright.r, colors.bright.g,
                             colors.bright.b);
            raster_set_pixel(view, mark.x, y + h + 1, colors.dark.r, colors.dark.g, colors.dark.b);
        }
        if (mark.ahead) raster_draw_line(view, mark.x, ym + 1, mark.x, ym - 1, white);
    }
}

} // namespace

void draw_status_contents(const pixel_view& view, const glyph_set* glyphs,
                          const xirr_status_values& values, const status_show_flags& flags,
                          const status_layout& layout) {
    if (!view.valid()) return;
    const int w = layout.bar_width, h = layout.bar_height;
    const int level = layout.compaction_level;
    // Fills are computed up front. For example, w 120 with hp 30 of 60 gives hp_fill 60.
    const int hp_fill = gauge_fill(w, values.hp, values.max_hp);
    const int mana_fill = gauge_fill(w, values.mana, values.max_mana);
    const int move_fill = gauge_fill(w, values.move, values.max_move);

    char text[64];
    // Level 3 drops every bar and experience text and leaves only the enemy name. Levels 0..2
    // print the label forms measured by the templates in status_geometry.cpp, so each text fits
    // the gap kept after its bar, starting at x + w + 1.
    if (level < 3) {
        if (flags.bars) {
            if (level == 2)
                std::snprintf(text, sizeof text, " hp:%4d", values.hp);
            else
                std::snprintf(text, sizeof text, " hp:%4d/%d", values.hp, values.max_hp);
            draw_text(view, glyphs, text, layout.hp_x + w + 1, layout.main_text_y);

            if (level == 0)
                std::snprintf(text, sizeof text, " mana:%4d/%d", values.mana, values.max_mana);
            else if (level == 1)
                std::snprintf(text, sizeof text, " mn:%4d/%d", values.mana, values.max_mana);
            else
                std::snprintf(text, sizeof text, " mn:%4d", values.mana);
            draw_text(view, glyphs, text, layout.mana_x + w + 1, layout.main_text_y);

            if (level == 0)
                std::snprintf(text, sizeof text, " move:%4d/%d", values.move, values.max_move);
            else if (level == 1)
                std::snprintf(text, sizeof text, " mv:%4d/%d", values.move, values.max_move);
            else
                std::snprintf(text, sizeof text, " mv:%4d", values.move);
            draw_text(view, glyphs, text, layout.move_x + w + 1, layout.main_text_y);
        }
        if (flags.experience) {
            const char* label = level == 0 ? "exp" : "xp";
            // After apply_xpp's sort, experience[0] is the largest part. For example, 755 per
            // mille shows 75%, and 1000 gives 100, which shows FULL.
            int percent = experience_percent(values.experience[0]);
            if (percent >= 100)
                std::snprintf(text, sizeof text, " %s: FULL", label);
            else
                std::snprintf(text, sizeof text, " %s: %d%%", label, percent);
            // With the enemy row shown, the experience text moves to that row, where its gauge is
            // drawn below.
            draw_text(view, glyphs, text, layout.experience_x + w + 1,
                      flags.enemy ? layout.enemy_text_y : layout.main_text_y);
        }
    }

    if (flags.enemy) {
        std::string name = " " + values.enemy_name;
        draw_text(view, glyphs, name.c_str(), layout.hp_x + w + 1, layout.enemy_text_y);
    }

    if (flags.bars) {
        // Gauges start one pixel up and left of the layout origin, so the frame sides fall just
        // outside a fill that begins exactly at hp_x, mana_x, move_x and main_bar_y.
        const int y0 = layout.main_bar_y - 1;
        draw_gauge(view, layout.hp_x - 1, y0, w, h, hp_fill, hp_gauge_colors);
        draw_gauge(view, layout.mana_x - 1, y0, w, h, mana_fill, mana_gauge_colors);
        draw_gauge(view, layout.move_x - 1, y0, w, h, move_fill, move_gauge_colors);
        draw_marks(view, layout, layout.hp_x, values.hp, values.max_hp, hp_gauge_colors);
        draw_marks(view, layout, layout.mana_x, values.mana, values.max_mana, mana_gauge_colors);
        draw_marks(view, layout, layout.move_x, values.move, values.max_move, move_gauge_colors);
    }

    if (flags.enemy) {
        draw_gauge(view, layout.hp_x - 1, layout.enemy_bar_y - 1, w, h,
                   enemy_gauge_fill(w, values.enemy_percent), enemy_gauge_colors);
    }

    if (flags.experience) {
        const int x = layout.experience_x, y = layout.enemy_bar_y;
        // Only a frame is drawn here; the stack fills x..x+fill-1 by y..y+h-1 inside it. Segments
        // come largest first, so each smaller, lighter segment paints over the left part of the
        // one before it.
        draw_gauge_frame(view, x - 1, y - 1, w, h);
        for (const experience_segment& s :
             experience_stack(w, values.experience, xirr_status_values::experience_parts)) {
            raster_fill_rectangle(view, x, y, x + s.fill - 1, y + h - 1,
                                  xirr_color(s.shade, 0, s.shade));
            const xirr_color edge(s.edge, 0, s.edge);
            raster_draw_line(view, x, y, x + s.fill - 1, y, edge);
            raster_draw_line(view, x, y + h - 1, x + s.fill - 1, y + h - 1, edge);
        }
    }
}
