/*
 * Tracks a mouse selection over the model's lines as an anchor, where the left button went down,
 * and a current point that follows the pointer. normalize orders the two into start and end, which
 * selected_range, selection_text and the painter read, so it must run before them. Pixel points
 * become a line and byte offset by retracing the painted rows and character widths.
 * mouse_event_handler and auto_scroll_step move the current point, lock or scroll the owner
 * through the host, and copy the selected text to the clipboard after each change. capture_lost
 * copies once more, then drops the selection.
 */
#include "display/textctrl_selection.h"

#include "display/address_finder.h"
#include "display/textctrl_model.h"
#include "foundation/log.h"

#include <algorithm>
#include <climits>

// selecting, ignore_until_release and auto_scroll_speed keep their values.
void xirr_textctrl_selection::clear() {
    has_selection = 0;
    start_line = start_offset = end_line = end_offset = 0;
    anchor_line = anchor_offset = 0;
    current_line = current_offset = 0;
}

void xirr_textctrl_selection::normalize() {
    // Equal points count as anchor first; both end offsets are inclusive.
    bool anchor_first = anchor_line < current_line ||
                        (anchor_line == current_line && anchor_offset <= current_offset);
    if (anchor_first) {
        start_line = anchor_line;
        start_offset = anchor_offset;
        end_line = current_line;
        end_offset = current_offset;
    } else {
        start_line = current_line;
        start_offset = current_offset;
        end_line = anchor_line;
        end_offset = anchor_offset;
    }
}

bool xirr_textctrl_selection::selected_range(int index, long long* from, long long* to) const {
    if (!has_selection || index < start_line || index > end_line) return false;
    if (start_line == end_line) {
        *from = start_offset;
        *to = end_offset;
        // A start past the line's length is only logged; the range is still returned.
        if (model_.line_length(index) < start_offset)
            XIRR_LOG(2, "Error in xirr_textctrl::render_partially_selected_nsn_line(), offset < "
                        "start offset?\n");
    } else if (index == start_line) {
        *from = start_offset;
        *to = LLONG_MAX;
    } else if (index == end_line) {
        *from = 0;
        *to = end_offset;
    } else {
        *from = 0;
        *to = LLONG_MAX;
    }
    return true;
}

void xirr_textctrl_selection::translate_xy_to_line_and_offset(int x, int y, int* line,
                                                              int* offset) const {
    const int h = model_.line_height();
    if (h <= 0) {
        XIRR_LOG(1, "Error in xirr_textctrl::translate_xy_to_line_and_offset(), font height %d.\n",
                 h);
        *line = 0;
        *offset = 0;
        return;
    }
    const int last = model_.get_line_count();
    int base = model_.view_line();
    int y0 = model_.client_height() - h;
    // Row origins follow the painter. Top-anchored rows start at y=0; otherwise the base line's
    // row sits at client_height - h. With a split, points at or below upper count from the newest
    // line, and points above it from the view line.
    if (model_.is_top_anchored()) {
        base = std::max(base, 0);
        y0 = 0;
    } else if (const int split = model_.split_height()) {
        // Below the divider the newest lines show; above it, the view line's.
        const int upper = model_.client_height() - split;
        if (y >= upper)
            base = last;
        else
            y0 = upper - h;
    }
    int d = y - y0;
    // Rounds toward minus infinity so that points above y0 give negative rows. With h=16, d=-1 and
    // d=-16 give -1, and d=-17 gives -2.
    int rows = d >= 0 ? d / h : -((-d + h - 1) / h);
    // Summed in long long, then clamped to [0, last].
    long long n = static_cast<long long>(base) + rows;
    if (n < 0) n = 0;
    if (n > last) n = last;
    int index = int(n);
    const xirr_textctrl_line* record = model_.get_line(index);
    if (!record) {
        // Without a line record the result is (last, 0); index 0 is not logged.
        if (index != 0)
            XIRR_LOG(1, "Error in xirr_textctrl::translate_xy_to_line_and_offset(), null line %d\n",
                     index);
        *line = last;
        *offset = 0;
        return;
    }
    const int* widths = model_.char_widths();
    // Negative x counts as 0. The first byte whose right edge reaches x is chosen: widths of 8 and
    // x=20 give running sums of 8, 16 and 24, so offset 2. An x past the end gives the line's byte
    // count.
    const int target = std::max(x, 0);
    long long running = 0;
    int k = 0;
    for (xirr_line_chunks c(record); c; ++c) {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(c->text);
        for (int i = 0; i < c->length; ++i, ++k) {
            running += widths[p[i]];
            if (running >= target) {
                *line = index;
                *offset = k;
                return;
            }
        }
    }
    *line = index;
    *offset = k;
}

bool xirr_textctrl_selection::selection_text(std::string* out) const {
    out->clear();
    // Every line is checked first, so a missing one yields false and an empty string rather than
    // partial text.
    for (int i = start_line; i <= end_line; ++i) {
        if (!model_.get_line(i)) {
            XIRR_LOG(1, "Error in copy_selection_to_clipboard(), line %d NULL.\n", i);
            out->clear();
            return false;
        }
    }
    if (start_line == end_line) {
        std::string t = model_.line_text(start_line);
        // For a single line, bytes start_offset through end_offset inclusive are taken, cut at the
        // line's end.
        for (int k = std::max(start_offset, 0); k <= end_offset && k < int(t.size()); ++k)
            out->push_back(t[size_t(k)]);
        return true;
    }
    std::string first = model_.line_text(start_line);
    if (start_offset < int(first.size())) out->append(first, size_t(std::max(start_offset, 0)));
    // CRLF is written only after lines that end with a line feed, so continuation lines join
    // without a break; none follows the last line.
    if (model_.get_line(start_line)->ends_with_line_feed()) out->append("\r\n");
    for (int i = start_line + 1; i < end_line; ++i) {
        out->append(model_.line_text(i));
        if (model_.get_line(i)->ends_with_line_feed()) out->append("\r\n");
    }
    std::string last = model_.line_text(end_line);
    for (int k = 0; k <= end_offset && k < int(last.size()); ++k)
        out->push_back(last[size_t(k)]);
    return true;
}

bool xirr_textctrl_selection::select_address_at(int line, int offset, std::string* url) {
    if (!model_.get_line(line)) {
        if (line != 0) XIRR_LOG(1, "Error in url_clicked_on(), null line %d.\n", line);
        return false;
    }
    std::string text = model_.line_text(line);
    int first = 0, last = 0;
    if (!find_address(text.data(), int(text.size()), offset, &first, &last)) return false;
    // find_address gives an inclusive span, so first 4 and last 10 copy 7 bytes.
    url->assign(text, size_t(first), size_t(last - first + 1));
    // All points are set together, so the selection is already in order and normalize leaves it
    // unchanged.
    anchor_line = current_line = start_line = end_line = line;
    anchor_offset = start_offset = first;
    current_offset = end_offset = last;
    has_selection = 1;
    return true;
}

// ---------------------------------------------------------------- mouse

void xirr_textctrl_selection::copy_if_selected(xirr_textctrl_host& host) {
    if (!has_selection) return;
    // start and end must be current before selection_text reads them.
    normalize();
    std::string text;
    if (selection_text(&text)) host.copy_selection_to_clipboard(text);
    host.refresh();
}

void xirr_textctrl_selection::mouse_event_handler(const xirr_textctrl_mouse& e,
                                                  xirr_textctrl_host& host) {
    // Every event stops auto-scroll; only motion outside the control restarts it.
    auto_scroll_speed = 0;
    const bool pressed = e.any_button_down || e.what == xirr_textctrl_mouse::left_down ||
                         e.what == xirr_textctrl_mouse::right_down ||
                         e.what == xirr_textctrl_mouse::middle_down;
    // Events with no button down, no wheel turn and no left release are dropped.
    if (!pressed && e.wheel_rotation == 0 && e.what != xirr_textctrl_mouse::left_up) return;

    // Everything, the left release included, is swallowed until that release clears the flag.
    if (ignore_until_release) {
        if (e.what == xirr_textctrl_mouse::left_up) ignore_until_release = 0;
        return;
    }
    // A wheel turn scrolls the owner by 3 and locks its scrolling; a right or middle press unlocks
    // it.
    if (e.wheel_rotation > 0) {
        host.owner_lock_scrolling();
        host.owner_scroll_up(3);
    } else if (e.wheel_rotation < 0) {
        host.owner_lock_scrolling();
        host.owner_scroll_down(3);
    }
    if (e.what == xirr_textctrl_mouse::right_down || e.what == xirr_textctrl_mouse::middle_down)
        host.owner_unlock_scrolling();

    const bool left_event = e.what == xirr_textctrl_mouse::left_down ||
                            e.what == xirr_textctrl_mouse::left_up ||
                            (e.what == xirr_textctrl_mouse::motion && e.left_is_down);
    if (!left_event) return;
    const int h = model_.line_height();
    const int client_height = model_.client_height();
    int x = e.x, y = e.y;
    // A negative x maps to the right edge one line higher, so the point falls at the end of the
    // row above.
    if (x < 0) {
        x = model_.client_width();
        y -= h;
    }
    int line = 0, offset = 0;
    translate_xy_to_line_and_offset(x, y, &line, &offset);

    if (e.what == xirr_textctrl_mouse::left_down) {
        // A click on an address that the host handles starts no selection.
        if (host.url_clicked_on(line, offset)) return;
        selecting = 1;
        has_selection = 0;
        anchor_line = current_line = line;
        anchor_offset = current_offset = offset;
        host.refresh();
        host.capture_mouse();
    } else if (e.what == xirr_textctrl_mouse::motion) {
        current_line = line;
        current_offset = offset;
        const int height = client_height > 0 ? client_height : 1;
        if (e.y < 0) {
            // Speed grows with the distance outside and truncates toward zero. Example: h=16,
            // height 480: e.y=-60 gives -4, scrolling up, while e.y=-10 gives 0, so
            // auto_scroll_step does nothing.
            auto_scroll_speed = int(static_cast<long long>(e.y) * 2 * h / height);
            host.start_auto_scroll();
            // The current point jumps to the top-left row here, or in the branch below to a point
            // well past the bottom row.
            translate_xy_to_line_and_offset(0, 0, &current_line, &current_offset);
        } else if (e.y > client_height) {
            auto_scroll_speed = int(static_cast<long long>(e.y - client_height) * 2 * h / height);
            host.start_auto_scroll();
            translate_xy_to_line_and_offset(0, 2 * client_height, &current_line, &current_offset);
        } else if ((anchor_line != current_line || anchor_offset != current_offset) &&
                   host.has_owner()) {
            host.owner_lock_scrolling();
        }
    } else if (selecting) {
        selecting = 0;
        current_line = line;
        current_offset = offset;
        host.release_mouse();
    }
    // has_selection is set once the points differ and is cleared only by a new press, so every
    // later event copies the text again.
    if (anchor_line != current_line || anchor_offset != current_offset) has_selection = 1;
    copy_if_selected(host);
}

void xirr_textctrl_selection::auto_scroll_step(xirr_textctrl_host& host) {
    // A speed of 0 means no auto-scroll, as after any mouse event.
    if (auto_scroll_speed == 0) return;
    host.owner_lock_scrolling();
    if (auto_scroll_speed < 0) {
        host.owner_scroll_up(-auto_scroll_speed);
        // After scrolling, the current point moves to the top row or well past the bottom, and the
        // grown selection is copied.
        translate_xy_to_line_and_offset(0, 0, &current_line, &current_offset);
    } else {
        host.owner_scroll_down(auto_scroll_speed);
        translate_xy_to_line_and_offset(0, 4 * model_.client_height(), &current_line,
                                        &current_offset);
    }
    copy_if_selected(host);
}

void xirr_textctrl_selection::capture_lost(xirr_textctrl_host& host) {
    XIRR_LOG(2, "xirr_textctrl::mouse_event_handler()\n");
    // Copies what was selected, then drops the selection and the drag; auto_scroll_speed is left
    // as it is.
    if (has_selection) {
        normalize();
        std::string text;
        if (selection_text(&text)) host.copy_selection_to_clipboard(text);
    }
    has_selection = 0;
    selecting = 0;
}
