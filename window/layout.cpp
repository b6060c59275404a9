/*
 * Computes each panel's rectangle by cutting the client area from the outside in. The right column
 * narrows the usable width U, and layouts 1 and 2 push the left edge X past a docked map or the
 * group column. The bottom rows, status bar, input and status display are then stacked upward from
 * the bottom edge B. The channel window takes a share from the top edge T, and the main display
 * fills what is left. A panel's shown flag is set separately from its rectangle.
 */
#include "window/layout.h"

namespace {

void place(layout_place& p, int x, int y, int w, int h) {
    p.placed = true;
    p.x = x;
    p.y = y;
    p.width = w;
    p.height = h;
}

} // namespace

layout_result compute_layout(int W, int H, const layout_settings& s, const layout_panel_sizes& z) {
    layout_result r;
    int U = W;
    int X = 0;
    int B = H;
    int T = 0;

    // Right column: direction buttons over hint buttons.
    r.direction.shown = s.direction_button_enable;
    r.hint.shown = s.hint_button_enable;
    if (s.direction_button_enable || s.hint_button_enable) {
        // The column is direction_width wide with 2 pixels on each side: W 800 with a width of 60
        // gives U 736 and buttons at x 738.
        U = W - z.direction_width - 4;
        int y = 2;
        if (s.direction_button_enable) {
            place(r.direction, U + 2, 2, z.direction_width, z.direction_height);
            y = z.direction_height + 4;
        }
        // The hint buttons run from below the direction buttons, or from y 2 when those are off,
        // to the bottom edge.
        if (s.hint_button_enable) place(r.hint, U + 2, y, z.direction_width, H - y);
    }

    // Left column of layouts 1 and 2: the docked automap and the group display.
    bool map_in_column = s.automap_docked && s.automap_display;
    bool group_on = s.group_status_display != 0;
    bool bottom_row = s.fkey_button_display || s.popup_display;
    if (s.current_layout == 1 || s.current_layout == 2) {
        r.automap_in_frame_column = map_in_column;
        // 160 is the group column's width when no docked map sets it.
        int c = 160;
        if (s.current_layout == 1) {
            int y = 2;
            if (map_in_column) {
                c = z.automap_width;
                place(r.automap, 2, 2, z.automap_width, z.automap_height);
                r.automap.shown = true;
                y = z.automap_height + 12;
            }
            if (group_on) place(r.group, 2, y, c, z.group_height);
        } else {
            // Layout 2 stacks upward from 2 pixels above the bottom: the map first, then the group
            // above it. Without a map, room is left first for the 46-pixel bottom row.
            int y = H - 2;
            if (map_in_column) {
                c = z.automap_width;
                y -= z.automap_height;
                place(r.automap, 2, y, z.automap_width, z.automap_height);
                r.automap.shown = true;
                y -= 10;
            } else if (bottom_row) {
                y -= 46;
            }
            if (group_on) place(r.group, 2, y - z.group_height, c, z.group_height);
        }
        // X leaves 4 pixels beside the column, giving 164 for the 160-wide group. Layout 0 keeps X
        // at 0.
        X = map_in_column ? z.automap_width + 4 : group_on ? 164 : 0;
    }

    // Keeps every width of U - X at least 1 when the columns meet.
    if (U <= X) U = X + 1;

    // Bottom rows, from the bottom up.
    if (bottom_row) {
        B -= 46;
        int x = X;
        r.fkey.shown = s.fkey_button_display;
        if (r.fkey.shown) {
            place(r.fkey, X, B, z.fkey_width, 46);
            x = X + z.fkey_width;
        }
        r.popup.shown = s.popup_display;
        // The popup row runs to W, under the right column, rather than stopping at U.
        if (r.popup.shown) place(r.popup, x, B, W - x, 46);
    }
    if (s.status_bar) {
        B -= 21;
        place(r.status_bar, X, B, U - X, 21);
    }
    B -= s.input_height;
    place(r.input, X, B, U - X, s.input_height);
    r.input.shown = true;

    r.status_hp = s.hpbar_enable;
    r.status_exp = s.exp_display;
    r.status_enemy = s.enemy_hpbar_enable;
    if (s.hpbar_enable && s.enemy_hpbar_enable) {
        // Uses two 21-pixel rows when both HP bars show, and one row for any other non-empty mix.
        B -= 42;
        place(r.status_display, X, B, U - X, 42);
    } else if (s.hpbar_enable || s.exp_display || s.enemy_hpbar_enable) {
        B -= 21;
        place(r.status_display, X, B, U - X, 21);
    }

    if (s.logged_in && s.channel_window_enable) {
        // Takes a percentage of the height still free: B 400, T 0 and 25 percent give 100.
        int h = (B - T) * s.channel_window_height / 100;
        place(r.channel, X, T, U - X, h);
        r.channel.shown = true;
        T += h;
    }

    place(r.main_display, X, T, U - X, B - T);
    r.main_display.shown = true;
    return r;
}
