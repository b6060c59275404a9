#include "display/textctrl_model.h"

#include "display/address_finder.h"
#include "display/display_log.h"
#include "foundation/bulk_allocate.h"
#include "foundation/log.h"
#include "foundation/text.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

// clang-format off
const char xirr_transliteration[129] =
    "E 'f\"-tt^%S<O Z "
    " ''\"\"*--~ s>o zY"
    " !cLoY|S-Ca<!-R-"
    "ox23'uP..1o>   ?"
    "AAAAAAACEEEEIIII"
    "DNOOOOOxOUUUUYPS"
    "aaaaaaaceeeeiiii"
    "onooooo/ouuuuypy";
// clang-format on

namespace {

// Chunk records come from one pool for every control (GUI thread only).
void* chunk_pool = nullptr;

// The first refill is a plain block; a scrollback that keeps growing gets
// huge-page blocks, so its records cost a page fault per 2 MB, not per 4 KB.
void* refill_chunk_pool() {
    static int refills = 0;
    char* block = refills++ ? xirr_text_store::huge_block() : nullptr;
    if (!block) {
        void* first =
            xirr_bulk_allocate(sizeof(xirr_textctrl_chunk), "class xirr_textctrl_chunk", 262144);
        // Pool blocks live for the whole run; keep them reachable for leak checkers.
        static auto* blocks = new std::vector<void*>;
        blocks->push_back(first);
        return first;
    }
    const size_t size = sizeof(xirr_textctrl_chunk);
    const size_t count = xirr_text_store::block_size / size;
    for (size_t k = 0; k < count; ++k)
        xirr_free_list_set_next(block + k * size, k + 1 < count ? block + (k + 1) * size : nullptr);
    return block;
}

xirr_textctrl_chunk* new_chunk() {
    if (!chunk_pool) chunk_pool = refill_chunk_pool();
    void* record = chunk_pool;
    chunk_pool = xirr_free_list_next(record);
    auto* chunk = static_cast<xirr_textctrl_chunk*>(record);
    chunk->text = "";
    chunk->next = nullptr;
    chunk->length = 0;
    chunk->width = 0;
    chunk->color = 0;
    return chunk;
}

void free_chunk(xirr_textctrl_chunk* chunk) {
    xirr_free_list_set_next(chunk, chunk_pool);
    chunk_pool = chunk;
}

void free_chain(xirr_textctrl_chunk* chunk) {
    while (chunk) {
        xirr_textctrl_chunk* next = chunk->next;
        free_chunk(chunk);
        chunk = next;
    }
}

const xirr_color selection_background(64, 64, 64);

} // namespace

static_assert(sizeof(xirr_textctrl_chunk) % alignof(xirr_textctrl_chunk) == 0,
              "pooled chunk records must stay aligned");

xirr_textctrl_model::xirr_textctrl_model() {
    for (int& w : widths_)
        w = 0;
    ensure_line(0);
}

xirr_textctrl_model::~xirr_textctrl_model() {
    empty_all_lines();
    free_chain(master_first_);
}

// ---------------------------------------------------------------- lines

namespace {
// What a line that was never written reads as.
const xirr_textctrl_line never_written_line = {nullptr, nullptr, 0, 0};
} // namespace

xirr_textctrl_line* xirr_textctrl_model::line_at(int index) {
    if (index < 0 || index >= capacity_) return nullptr;
    std::unique_ptr<xirr_textctrl_line[]>& page = line_pages_[size_t(index / line_page_size)];
    if (!page) {
        page.reset(new xirr_textctrl_line[line_page_size]);
        std::memset(page.get(), 0, sizeof(xirr_textctrl_line) * line_page_size);
    }
    return &page[index % line_page_size];
}

const xirr_textctrl_line* xirr_textctrl_model::get_line(int index) const {
    if (index < 0 || index >= capacity_) return nullptr;
    const auto& page = line_pages_[size_t(index / line_page_size)];
    return page ? &page[index % line_page_size] : &never_written_line;
}

xirr_textctrl_line* xirr_textctrl_model::ensure_line(int index) {
    while (index >= capacity_) {
        if (capacity_ > 0) ++index_growths_;
        capacity_ += line_index_step;
        line_pages_.resize(size_t(capacity_ / line_page_size));
    }
    return line_at(index);
}

void xirr_textctrl_model::empty_line(xirr_textctrl_line* line) {
    free_chain(line->first);
    line->first = line->tail = nullptr;
    line->width = 0;
    line->ends_with_line_feed = 0;
}

void xirr_textctrl_model::empty_all_lines() {
    for (int i = 0; i <= current_line_; ++i)
        if (xirr_textctrl_line* line = line_at(i)) empty_line(line);
    // Pages past line 0 are made again on first use.
    if (line_pages_.size() > 1)
        for (size_t p = 1; p < line_pages_.size(); ++p)
            line_pages_[p].reset();
}

int xirr_textctrl_model::line_length(int index) const {
    const xirr_textctrl_line* line = get_line(index);
    int n = 0;
    if (line)
        for (const xirr_textctrl_chunk* c = line->first; c; c = c->next)
            n += c->length;
    return n;
}

std::string xirr_textctrl_model::line_text(int index) const {
    std::string out;
    const xirr_textctrl_line* line = get_line(index);
    if (line)
        for (const xirr_textctrl_chunk* c = line->first; c; c = c->next)
            out.append(c->text, size_t(c->length));
    return out;
}

// ---------------------------------------------------------------- metrics

void xirr_textctrl_model::set_metrics(const int widths[256], int line_height) {
    for (int i = 0; i < 256; ++i)
        widths_[i] = widths[i];
    line_height_ = line_height;
    rewrap_all();
}

bool xirr_textctrl_model::set_client_size(int width, int height) {
    client_width_ = width;
    client_height_ = height;
    if (width == last_width_) return false;
    last_width_ = width;
    rewrap_all();
    return true;
}

int xirr_textctrl_model::text_width(const char* text, int length) const {
    int w = 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    for (int i = 0; i < length; ++i)
        w += widths_[p[i]];
    return w;
}

int xirr_textctrl_model::get_visible_line_count() const {
    if (line_height_ <= 0) {
        if (xirr_debug_level >= 1)
            display_log("Error in xirr_textctrl::get_visible_line_count(), font height %d.\n",
                        line_height_);
        return 20;
    }
    return std::max(client_height_ / line_height_, 1);
}

void xirr_textctrl_model::get_max_char_size(int* width, int* height) const {
    int widest = 0;
    for (int c = 32; c <= 126; ++c)
        widest = std::max(widest, widths_[c]);
    if (width) *width = widest;
    if (height) *height = line_height_;
}

// ---------------------------------------------------------------- view

void xirr_textctrl_model::set_view_line(int n) {
    int highest = current_line_;
    if (!top_anchored_) highest += get_visible_line_count();
    if (n > highest) n = highest;
    if (n < 0) n = 0;
    view_line_ = n;
}

int xirr_textctrl_model::scroll_to_top_position(int p) {
    if (!top_anchored_) p += get_visible_line_count();
    set_view_line(p);
    return view_line_;
}

void xirr_textctrl_model::get_scroll_info(int* position, int* range, int* visible) const {
    int v = get_visible_line_count();
    *visible = v;
    if (top_anchored_) {
        *position = view_line_;
        *range = current_line_ + v + 1;
    } else {
        *position = view_line_ - v;
        *range = current_line_;
    }
}

// ---------------------------------------------------------------- appending

void xirr_textctrl_model::set_colors(const xirr_color& foreground, const xirr_color& background) {
    foreground_ = foreground;
    background_ = background;
    resting_background_ = background;
}

void xirr_textctrl_model::append_text(const char* text) {
    if (!text) return;
    append_text(text, int(std::strlen(text)));
}

void xirr_textctrl_model::append_text(const char* text, int length) {
    if (!text || length < 0) return;
    if (skip_leading_newlines_) {
        while (length > 0 && *text == '\n') {
            ++text;
            --length;
        }
        skip_leading_newlines_ = 0;
    }
    std::lock_guard<std::recursive_mutex> guard(lock_);

    // A tab grows to at most 8 blanks.
    size_t room = size_t(length);
    if (std::memchr(text, '\t', size_t(length))) room *= 8;
    char* out = store_.begin_store(room);
    size_t n = 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    for (int i = 0; i < length; ++i) {
        unsigned char c = p[i];
        if (c >= 0x80) {
            out[n++] = xirr_transliteration[c - 0x80];
            ++tab_column_;
        } else if (c == '\t') {
            int next = tab_column_ / 8 * 8 + 8;
            while (tab_column_ < next) {
                out[n++] = ' ';
                ++tab_column_;
            }
        } else if (c == '\n' || c == '\r') {
            out[n++] = char(c);
            tab_column_ = 0;
        } else {
            out[n++] = char(c);
            ++tab_column_;
        }
    }
    store_.commit(n);

    xirr_textctrl_chunk* master = new_chunk();
    master->text = out;
    master->length = int(n);
    master->width = text_width(out, int(n));
    master->color = foreground_.packed();
    if (master_tail_)
        master_tail_->next = master;
    else
        master_first_ = master;
    master_tail_ = master;
    ++master_count_;
    add_chunk_to_lines(master);
}

void xirr_textctrl_model::advance_line() {
    ++current_line_;
    ensure_line(current_line_);
    if (!frozen_ && !top_anchored_) view_line_ = current_line_;
}

void xirr_textctrl_model::add_chunk_to_lines(const xirr_textctrl_chunk* master) {
    const char* p = master->text;
    const char* end = p + master->length;
    for (;;) {
        const char* lf = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
        const char* segment_end = lf ? lf : end;
        add_line_chunk(p, int(segment_end - p), master->color);
        if (!lf) break;
        line_at(current_line_)->ends_with_line_feed = 1;
        advance_line();
        p = lf + 1;
        if (p == end) break;
    }
}

void xirr_textctrl_model::add_line_chunk(const char* text, int length, uint32_t color) {
    xirr_textctrl_line* line = line_at(current_line_);
    xirr_textctrl_chunk* chunk = new_chunk();
    chunk->text = text;
    chunk->length = length;
    chunk->width = text_width(text, length);
    chunk->color = color;
    if (line->tail)
        line->tail->next = chunk;
    else
        line->first = chunk;
    line->tail = chunk;
    line->width += chunk->width;
    if (word_wrap_ && line->width >= client_width_) calc_break_position(current_line_);
}

bool xirr_textctrl_model::find_break_chunk(xirr_textctrl_chunk* start, xirr_textctrl_chunk** chunk,
                                           int* offset) const {
    const int w = client_width_;
    long long total = 0;
    xirr_textctrl_chunk* last_char = nullptr;
    int last_char_offset = 0;
    xirr_textctrl_chunk* last_blank = nullptr;
    int last_blank_offset = 0;
    for (xirr_textctrl_chunk* c = start; c; c = c->next) {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(c->text);
        for (int i = 0; i < c->length; ++i) {
            total += widths_[p[i]];
            if (total >= w) {
                if (last_blank) {
                    *chunk = last_blank;
                    *offset = last_blank_offset;
                    return true;
                }
                if (last_char) {
                    *chunk = last_char;
                    *offset = last_char_offset;
                    return true;
                }
                return false;
            }
            last_char = c;
            last_char_offset = i + 1;
            if (p[i] == ' ' || p[i] == '\t') {
                last_blank = c;
                last_blank_offset = i + 1;
            }
        }
    }
    if (!last_char) return false;
    *chunk = last_char;
    *offset = last_char_offset;
    return true;
}

void xirr_textctrl_model::calc_break_position(int line_index) {
    for (;;) {
        xirr_textctrl_line* line = line_at(line_index);
        xirr_textctrl_chunk* start = line->first;
        xirr_textctrl_chunk* chunk = nullptr;
        int offset = 0;
        if (!find_break_chunk(start, &chunk, &offset)) return;
        bool found = false;
        for (xirr_textctrl_chunk* c = start; c; c = c->next)
            if (c == chunk) {
                found = true;
                break;
            }
        if (!found) {
            if (xirr_debug_level >= 1)
                display_log(
                    "Error in xirr_textctrl::calc_break_position(), broken chunk not in list?\n");
            return;
        }

        xirr_textctrl_chunk* rest = new_chunk();
        rest->text = chunk->text + offset;
        rest->length = chunk->length - offset;
        rest->width = text_width(rest->text, rest->length);
        rest->color = chunk->color;
        rest->next = chunk->next;
        chunk->length = offset;
        chunk->width -= rest->width;
        chunk->next = nullptr;
        line->tail = chunk;

        int rest_width = 0;
        xirr_textctrl_chunk* rest_tail = rest;
        for (xirr_textctrl_chunk* c = rest; c; c = c->next) {
            rest_width += c->width;
            rest_tail = c;
        }
        line->width -= rest_width;

        advance_line();
        line_index = current_line_;
        xirr_textctrl_line* next = line_at(line_index);
        if (next->first) {
            if (xirr_debug_level >= 1)
                display_log("Error in xirr_textctrl::calc_break_position(), next line has stuff in "
                            "it?\n");
            empty_line(next);
        }
        next->first = rest;
        next->tail = rest_tail;
        next->width = rest_width;
        next->ends_with_line_feed = 0;
        if (rest_width < client_width_) return;
    }
}

void xirr_textctrl_model::rewrap_all() {
    clear_selection();
    std::lock_guard<std::recursive_mutex> guard(lock_);
    empty_all_lines();
    current_line_ = 0;
    view_line_ = 0;
    for (const xirr_textctrl_chunk* m = master_first_; m; m = m->next)
        add_chunk_to_lines(m);
}

void xirr_textctrl_model::clear_text() {
    clear_selection();
    std::lock_guard<std::recursive_mutex> guard(lock_);
    empty_all_lines();
    current_line_ = 0;
    tab_column_ = 0;
    view_line_ = 0;
    skip_leading_newlines_ = 1;
    free_chain(master_first_);
    master_first_ = master_tail_ = nullptr;
    master_count_ = 0;
    store_.clear();
    ensure_line(0);
}

// ---------------------------------------------------------------- painting

void xirr_textctrl_model::repaint_internal(const pixel_view& view, const glyph_set& glyphs) {
    raster_clear(view, background_);
    const int h = line_height_;
    if (h <= 0) {
        if (xirr_debug_level >= 1)
            display_log("Error in xirr_textctrl::repaint_internal(), font height %d.\n", h);
        return;
    }
    const int height = client_height_;
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (top_anchored_) {
        for (int y = 0, i = std::max(view_line_, 0); y < height && i <= current_line_; y += h, ++i)
            draw_line(view, glyphs, i, y);
    } else {
        for (int y = height - h - 1, i = view_line_; y > -h && i >= 0; y -= h, --i)
            if (i <= current_line_) draw_line(view, glyphs, i, y);
    }
}

void xirr_textctrl_model::draw_line(const pixel_view& view, const glyph_set& glyphs, int index,
                                    int y) {
    const xirr_textctrl_line* line = get_line(index);
    if (!line) return;
    // Which characters of this line are selected: [from, to], both inclusive.
    long long from = 1, to = 0;
    const selection_state& s = selection_;
    if (s.has_selection && index >= s.start_line && index <= s.end_line) {
        if (s.start_line == s.end_line) {
            from = s.start_offset;
            to = s.end_offset;
            if (line_length(index) < s.start_offset && xirr_debug_level >= 2)
                display_log(
                    "Error in xirr_textctrl::render_partially_selected_nsn_line(), offset < "
                    "start offset?\n");
        } else if (index == s.start_line) {
            from = s.start_offset;
            to = LLONG_MAX;
        } else if (index == s.end_line) {
            from = 0;
            to = s.end_offset;
        } else {
            from = 0;
            to = LLONG_MAX;
        }
    }
    int x = 1;
    long long k = 0;
    for (const xirr_textctrl_chunk* c = line->first; c && x < view.width; c = c->next) {
        const xirr_color fg = c->foreground();
        const unsigned char* p = reinterpret_cast<const unsigned char*>(c->text);
        for (int i = 0; i < c->length; ++i, ++k) {
            const unsigned char ch = p[i];
            if (x >= view.width) break;
            const pixel_view* glyph = ch < 128 ? glyphs.find(ch) : nullptr;
            bool selected = k >= from && k <= to;
            if (glyph) {
                if (selected)
                    raster_draw_glyph(view, *glyph, x, y, fg, selection_background);
                else
                    raster_draw_glyph_transparent(view, *glyph, x, y, fg);
            } else if (selected && widths_[ch] > 0) {
                raster_fill_rectangle(view, x, y, x + widths_[ch] - 1, y + line_height_ - 1,
                                      selection_background);
            }
            x += widths_[ch];
        }
    }
}

// ---------------------------------------------------------------- selection

void xirr_textctrl_model::clear_selection() {
    int selecting = selection_.selecting;
    int ignore = selection_.ignore_until_release;
    int speed = selection_.auto_scroll_speed;
    selection_ = selection_state();
    selection_.selecting = selecting;
    selection_.ignore_until_release = ignore;
    selection_.auto_scroll_speed = speed;
}

void xirr_textctrl_model::normalize_selection() {
    selection_state& s = selection_;
    bool anchor_first = s.anchor_line < s.current_line ||
                        (s.anchor_line == s.current_line && s.anchor_offset <= s.current_offset);
    if (anchor_first) {
        s.start_line = s.anchor_line;
        s.start_offset = s.anchor_offset;
        s.end_line = s.current_line;
        s.end_offset = s.current_offset;
    } else {
        s.start_line = s.current_line;
        s.start_offset = s.current_offset;
        s.end_line = s.anchor_line;
        s.end_offset = s.anchor_offset;
    }
}

void xirr_textctrl_model::translate_xy_to_line_and_offset(int x, int y, int* line,
                                                          int* offset) const {
    const int h = line_height_;
    if (h <= 0) {
        if (xirr_debug_level >= 1)
            display_log(
                "Error in xirr_textctrl::translate_xy_to_line_and_offset(), font height %d.\n", h);
        *line = 0;
        *offset = 0;
        return;
    }
    int base = view_line_;
    int y0 = client_height_ - h;
    if (top_anchored_) {
        base = std::max(base, 0);
        y0 = 0;
    }
    int d = y - y0;
    int rows = d >= 0 ? d / h : -((-d + h - 1) / h);
    long long n = static_cast<long long>(base) + rows;
    if (n < 0) n = 0;
    if (n > current_line_) n = current_line_;
    int index = int(n);
    const xirr_textctrl_line* record = get_line(index);
    if (!record) {
        if (index != 0 && xirr_debug_level >= 1)
            display_log("Error in xirr_textctrl::translate_xy_to_line_and_offset(), null line %d\n",
                        index);
        *line = current_line_;
        *offset = 0;
        return;
    }
    const int target = std::max(x, 0);
    long long running = 0;
    int k = 0;
    for (const xirr_textctrl_chunk* c = record->first; c; c = c->next) {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(c->text);
        for (int i = 0; i < c->length; ++i, ++k) {
            running += widths_[p[i]];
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

bool xirr_textctrl_model::selection_text(std::string* out) const {
    out->clear();
    const selection_state& s = selection_;
    for (int i = s.start_line; i <= s.end_line; ++i) {
        if (!get_line(i)) {
            if (xirr_debug_level >= 1)
                display_log("Error in copy_selection_to_clipboard(), line %d NULL.\n", i);
            out->clear();
            return false;
        }
    }
    if (s.start_line == s.end_line) {
        std::string t = line_text(s.start_line);
        for (int k = std::max(s.start_offset, 0); k <= s.end_offset && k < int(t.size()); ++k)
            out->push_back(t[size_t(k)]);
        return true;
    }
    std::string first = line_text(s.start_line);
    if (s.start_offset < int(first.size())) out->append(first, size_t(std::max(s.start_offset, 0)));
    if (get_line(s.start_line)->ends_with_line_feed) out->append("\r\n");
    for (int i = s.start_line + 1; i < s.end_line; ++i) {
        out->append(line_text(i));
        if (get_line(i)->ends_with_line_feed) out->append("\r\n");
    }
    std::string last = line_text(s.end_line);
    for (int k = 0; k <= s.end_offset && k < int(last.size()); ++k)
        out->push_back(last[size_t(k)]);
    return true;
}

bool xirr_textctrl_model::select_address_at(int line, int offset, std::string* url) {
    if (!get_line(line)) {
        if (line != 0 && xirr_debug_level >= 1)
            display_log("Error in url_clicked_on(), null line %d.\n", line);
        return false;
    }
    std::string text = line_text(line);
    int first = 0, last = 0;
    if (!find_address(text.data(), int(text.size()), offset, &first, &last)) return false;
    url->assign(text, size_t(first), size_t(last - first + 1));
    selection_state& s = selection_;
    s.anchor_line = s.current_line = s.start_line = s.end_line = line;
    s.anchor_offset = s.start_offset = first;
    s.current_offset = s.end_offset = last;
    s.has_selection = 1;
    return true;
}

// ---------------------------------------------------------------- mouse

void xirr_textctrl_model::copy_if_selected(xirr_textctrl_host& host) {
    if (!selection_.has_selection) return;
    normalize_selection();
    std::string text;
    if (selection_text(&text)) host.copy_selection_to_clipboard(text);
    host.refresh();
}

void xirr_textctrl_model::mouse_event_handler(const xirr_textctrl_mouse& e,
                                              xirr_textctrl_host& host) {
    selection_state& s = selection_;
    s.auto_scroll_speed = 0;
    const bool pressed = e.any_button_down || e.what == xirr_textctrl_mouse::left_down ||
                         e.what == xirr_textctrl_mouse::right_down ||
                         e.what == xirr_textctrl_mouse::middle_down;
    if (!pressed && e.wheel_rotation == 0 && e.what != xirr_textctrl_mouse::left_up) return;

    if (s.ignore_until_release) {
        if (e.what == xirr_textctrl_mouse::left_up) s.ignore_until_release = 0;
        return;
    }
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
    int x = e.x, y = e.y;
    if (x < 0) {
        x = client_width_;
        y -= line_height_;
    }
    int line = 0, offset = 0;
    translate_xy_to_line_and_offset(x, y, &line, &offset);

    if (e.what == xirr_textctrl_mouse::left_down) {
        if (host.url_clicked_on(line, offset)) return;
        s.selecting = 1;
        s.has_selection = 0;
        s.anchor_line = s.current_line = line;
        s.anchor_offset = s.current_offset = offset;
        host.refresh();
        host.capture_mouse();
    } else if (e.what == xirr_textctrl_mouse::motion) {
        s.current_line = line;
        s.current_offset = offset;
        const int height = client_height_ > 0 ? client_height_ : 1;
        if (e.y < 0) {
            s.auto_scroll_speed = int(static_cast<long long>(e.y) * 2 * line_height_ / height);
            host.start_auto_scroll();
            translate_xy_to_line_and_offset(0, 0, &s.current_line, &s.current_offset);
        } else if (e.y > client_height_) {
            s.auto_scroll_speed =
                int(static_cast<long long>(e.y - client_height_) * 2 * line_height_ / height);
            host.start_auto_scroll();
            translate_xy_to_line_and_offset(0, 2 * client_height_, &s.current_line,
                                            &s.current_offset);
        } else if ((s.anchor_line != s.current_line || s.anchor_offset != s.current_offset) &&
                   host.has_owner()) {
            host.owner_lock_scrolling();
        }
    } else if (s.selecting) {
        s.selecting = 0;
        s.current_line = line;
        s.current_offset = offset;
        host.release_mouse();
    }
    if (s.anchor_line != s.current_line || s.anchor_offset != s.current_offset) s.has_selection = 1;
    copy_if_selected(host);
}

void xirr_textctrl_model::auto_scroll_step(xirr_textctrl_host& host) {
    selection_state& s = selection_;
    if (s.auto_scroll_speed == 0) return;
    host.owner_lock_scrolling();
    if (s.auto_scroll_speed < 0) {
        host.owner_scroll_up(-s.auto_scroll_speed);
        translate_xy_to_line_and_offset(0, 0, &s.current_line, &s.current_offset);
    } else {
        host.owner_scroll_down(s.auto_scroll_speed);
        translate_xy_to_line_and_offset(0, 4 * client_height_, &s.current_line, &s.current_offset);
    }
    copy_if_selected(host);
}

void xirr_textctrl_model::capture_lost(xirr_textctrl_host& host) {
    if (xirr_debug_level >= 2) display_log("xirr_textctrl::mouse_event_handler()\n");
    if (selection_.has_selection) {
        normalize_selection();
        std::string text;
        if (selection_text(&text)) host.copy_selection_to_clipboard(text);
    }
    selection_.has_selection = 0;
    selection_.selecting = 0;
}

// ---------------------------------------------------------------- colour flash

xirr_color GetColorFromHexString(const char* text) {
    if (!text || std::strlen(text) < 6) {
        if (xirr_debug_level >= 2)
            display_log("xirr_textctrl::GetColorFromHexString() - string too short.\n");
        return xirr_color(0, 0, 0);
    }
    int value = 0;
    for (int i = 0; i < 6; ++i) {
        char c = text[i];
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else {
            if (xirr_debug_level >= 2)
                display_log(
                    "xirr_textctrl::GetColorFromHexString() - string doesn't appear to be hex.\n");
            return xirr_color(0, 0, 0);
        }
        value = value * 16 + d;
    }
    return xirr_color::from_packed(uint32_t(value));
}

int xirr_textctrl_model::parse_colorflash(const char* arguments) {
    const char* word = arguments;
    while (word && (*word == ' ' || *word == '\t' || *word == '\n'))
        ++word;
    xirr_color start = GetColorFromHexString(word);
    word = word ? next_arg(word) : nullptr;
    xirr_color target = GetColorFromHexString(word);
    word = word ? next_arg(word) : nullptr;
    int duration = 0;
    // A duration below 1 cannot be blended (it would divide by zero or run backwards).
    if (!parse_int(word, &duration) || duration < 1) {
        if (xirr_debug_level >= 2)
            display_log("xirr_textctrl::parse_colorflash() - bad duration.\n");
        return 0;
    }
    flash f;
    f.color = start;
    f.segments.push_back({target, duration, 0});
    long long total = static_cast<long long>(duration) + 1;
    word = next_arg(word);
    while (word) {
        xirr_color colour = GetColorFromHexString(word);
        word = next_arg(word);
        if (!parse_int(word, &duration) || duration < 1) {
            if (xirr_debug_level >= 2)
                display_log("xirr_textctrl::parse_colorflash() - bad subsequent duration.\n");
            break;
        }
        f.segments.push_back({colour, duration, 0});
        total += static_cast<long long>(duration) + 1;
        word = next_arg(word);
    }
    flashes_.insert(flashes_.begin(), std::move(f));
    blend_flashes();
    return int(std::min<long long>(total, INT_MAX));
}

void xirr_textctrl_model::blend_flashes() {
    bool any = false;
    xirr_color top(0, 0, 0);
    for (size_t i = 0; i < flashes_.size();) {
        flash& f = flashes_[i];
        if (f.current >= f.segments.size()) {
            flashes_.erase(flashes_.begin() + long(i));
            continue;
        }
        xirr_flash_segment& seg = f.segments[f.current];
        const long long d = seg.duration, s = seg.done;
        auto mix = [&](int target, int from) {
            return int(
                (static_cast<long long>(target) * s + static_cast<long long>(from) * (d - s)) / d);
        };
        xirr_color c(mix(seg.target.r, f.color.r), mix(seg.target.g, f.color.g),
                     mix(seg.target.b, f.color.b));
        if (d - s < 1) {
            f.color = seg.target;
            ++f.current;
        } else {
            ++seg.done;
        }
        if (!any) {
            top = c;
            any = true;
        } else {
            top = xirr_color(std::max(top.r, c.r), std::max(top.g, c.g), std::max(top.b, c.b));
        }
        ++i;
    }
    background_ = any ? top : resting_background_;
}
