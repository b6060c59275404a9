#include "display/textctrl_model.h"

#include "foundation/bulk_allocate.h"
#include "foundation/log.h"

#include <algorithm>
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
        XIRR_LOG(1, "Error in xirr_textctrl::get_visible_line_count(), font height %d.\n",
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
    if (refresh_) refresh_(refresh_data_);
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
            XIRR_LOG(1,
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
            XIRR_LOG(1, "Error in xirr_textctrl::calc_break_position(), next line has stuff in "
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
    selection_.clear();
    std::lock_guard<std::recursive_mutex> guard(lock_);
    empty_all_lines();
    current_line_ = 0;
    view_line_ = 0;
    for (const xirr_textctrl_chunk* m = master_first_; m; m = m->next)
        add_chunk_to_lines(m);
}

void xirr_textctrl_model::clear_text() {
    selection_.clear();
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
