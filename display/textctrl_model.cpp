#include "display/textctrl_model.h"

#include "display/record_pool.h"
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

// Chunk records and line pages come from pools shared by every control.
xirr_record_pool& chunk_pool() {
    static xirr_record_pool pool(sizeof(xirr_textctrl_chunk));
    return pool;
}

} // namespace

xirr_record_pool& xirr_textctrl_model::line_page_pool() {
    static xirr_record_pool pool(sizeof(xirr_textctrl_line) * line_page_size);
    return pool;
}

void xirr_textctrl_model::line_page_release::operator()(xirr_textctrl_line* page) const {
    line_page_pool().give(page);
}

static_assert(sizeof(xirr_textctrl_chunk) % alignof(xirr_textctrl_chunk) == 0,
              "pooled chunk records must stay aligned");
static_assert(sizeof(xirr_textctrl_line) == 8, "a line of one colour costs 8 bytes");
static_assert(alignof(xirr_textctrl_chunk) >= 4, "chunk records leave the line's flag bits free");

uint32_t xirr_line_palette[xirr_textctrl_line::palette_size];

namespace {

int palette_size = 0;
int palette_last = -1;                                       // the index asked for last
int16_t palette_slots[2 * xirr_textctrl_line::palette_size]; // index + 1 by hash, 0: free

// The palette index of a colour, added when new; -1 when the palette is full.
// Looked up by hash: every line of one colour asks.
int palette_lookup(uint32_t color) {
    constexpr uint32_t slots = 2 * xirr_textctrl_line::palette_size;
    uint32_t h = (color * 2654435761u) >> 22;
    for (;; h = (h + 1) % slots) {
        const int at = palette_slots[h] - 1;
        if (at < 0) break;
        if (xirr_line_palette[at] == color) return palette_last = at;
    }
    if (palette_size == xirr_textctrl_line::palette_size) return -1;
    xirr_line_palette[palette_size] = color;
    palette_slots[h] = int16_t(palette_size + 1);
    return palette_last = palette_size++;
}

inline int palette_index(uint32_t color) {
    if (palette_last >= 0 && xirr_line_palette[palette_last] == color) return palette_last;
    return palette_lookup(color);
}

constexpr uint64_t line_feed_bit = xirr_textctrl_line::line_feed_bit;
constexpr uint64_t chained_bit = xirr_textctrl_line::chained_bit;

// Holds one chunk in the record itself; false when its text lies too far from
// the record or its colour has no palette index.
inline bool hold_whole(xirr_textctrl_line* line, const char* text, int length, uint32_t color) {
    const long long offset = text - reinterpret_cast<const char*>(line);
    if (offset == 0 || offset != int32_t(offset)) return false;
    const int index = palette_index(color);
    if (index < 0) return false;
    line->word = (line->word & line_feed_bit) | uint32_t(int32_t(offset)) |
                 uint64_t(length) << xirr_textctrl_line::length_shift |
                 uint64_t(index) << xirr_textctrl_line::color_shift;
    return true;
}

inline void hold_chain(xirr_textctrl_line* line, const xirr_textctrl_chunk* chain) {
    line->word = (line->word & line_feed_bit) | chained_bit | reinterpret_cast<uintptr_t>(chain);
}

inline void set_length(xirr_textctrl_line* line, int length) {
    constexpr int shift = xirr_textctrl_line::length_shift;
    line->word = (line->word & ~(xirr_textctrl_line::length_mask << shift)) | uint64_t(length)
                                                                                  << shift;
}

} // namespace

// One chunk into an empty (or emptied) line that cannot hold it whole: a
// chain of one; returns that record.
xirr_textctrl_chunk* xirr_textctrl_model::hold_chained(xirr_textctrl_line* line, const char* text,
                                                       int length, uint32_t color) {
    xirr_textctrl_chunk* chunk = new_chunk();
    *chunk = {text, length, color, nullptr};
    hold_chain(line, chunk);
    return chunk;
}

xirr_textctrl_model::xirr_textctrl_model() {
    for (int& w : widths_)
        w = 0;
    ensure_line(0);
}

xirr_textctrl_model::~xirr_textctrl_model() {
    empty_all_lines();
}

xirr_textctrl_chunk* xirr_textctrl_model::new_chunk() {
    void* record = chunk_pool().take();
    auto* chunk = static_cast<xirr_textctrl_chunk*>(record);
    chunk->text = "";
    chunk->next = nullptr;
    chunk->length = 0;
    chunk->color = 0;
    ++chunks_in_use_;
    return chunk;
}

void xirr_textctrl_model::free_chain(xirr_textctrl_chunk* chunk) {
    while (chunk) {
        xirr_textctrl_chunk* next = chunk->next;
        chunk_pool().give(chunk);
        --chunks_in_use_;
        chunk = next;
    }
}

size_t xirr_textctrl_model::bytes_held() const {
    return store_.bytes_held() + masters_.size() * sizeof(xirr_textctrl_master) +
           size_t(chunks_in_use_) * sizeof(xirr_textctrl_chunk) +
           size_t(pages_made_) * line_page_size * sizeof(xirr_textctrl_line) +
           line_pages_.size() * (sizeof(line_pages_[0]) + sizeof(page_starts_[0]));
}

// ---------------------------------------------------------------- lines

namespace {
// What a line that was never written reads as: the line being filled, or one
// beyond it.
const xirr_textctrl_line never_written_line = {0};
// What a line below L on a page never written reads as.
const xirr_textctrl_line empty_line_fed = {xirr_textctrl_line::line_feed_bit};
} // namespace

xirr_textctrl_line* xirr_textctrl_model::line_at(int index) {
    if (index < 0 || index >= capacity_) return nullptr;
    const int slot = index + first_slot_;
    const int page_index = slot / line_page_size;
    if (size_t(page_index) >= line_pages_.size()) ensure_line(index);
    line_page& page = line_pages_[size_t(page_index)];
    if (!page) {
        page.reset(static_cast<xirr_textctrl_line*>(line_page_pool().take()));
        ++pages_made_;
        // Lines of this page below L were empty lines ended by a line feed.
        for (int i = 0; i < line_page_size; ++i) {
            int line = page_index * line_page_size + i - first_slot_;
            page[i] = line < current_line_ ? empty_line_fed : never_written_line;
        }
    }
    return &page[slot % line_page_size];
}

const xirr_textctrl_line* xirr_textctrl_model::get_line(int index) const {
    if (index < 0 || index >= capacity_) return nullptr;
    const int slot = index + first_slot_;
    if (size_t(slot / line_page_size) >= line_pages_.size()) return &never_written_line;
    const auto& page = line_pages_[size_t(slot / line_page_size)];
    if (page) return &page[slot % line_page_size];
    return index < current_line_ ? &empty_line_fed : &never_written_line;
}

void xirr_textctrl_model::ensure_line(int index) {
    while (index >= capacity_) {
        if (capacity_ > 0) ++index_growths_;
        capacity_ += line_index_step;
    }
    // The pages themselves are listed only as far as the lines reach.
    const size_t pages = size_t((index + first_slot_) / line_page_size + 1);
    if (line_pages_.size() < pages) {
        line_pages_.resize(pages);
        page_starts_.resize(pages);
    }
}

void xirr_textctrl_model::free_line_chunks(xirr_textctrl_line& line) {
    if (line.chained()) free_chain(const_cast<xirr_textctrl_chunk*>(line.chain()));
}

void xirr_textctrl_model::empty_line(xirr_textctrl_line* line) {
    free_line_chunks(*line);
    *line = never_written_line;
}

void xirr_textctrl_model::empty_all_lines() {
    for (size_t p = 0; p < line_pages_.size(); ++p) {
        auto& page = line_pages_[p];
        if (!page) continue;
        for (int i = 0; i < line_page_size; ++i)
            free_line_chunks(page[i]);
        page.reset();
        --pages_made_;
    }
    current_tail_ = nullptr;
    current_line_bytes_ = 0;
    current_width_ = 0;
    first_slot_ = 0;
}

int xirr_textctrl_model::line_length(int index) const {
    int n = 0;
    for (xirr_line_chunks c(get_line(index)); c; ++c)
        n += c->length;
    return n;
}

int xirr_textctrl_model::line_width(int index) const {
    int w = 0;
    for (xirr_line_chunks c(get_line(index)); c; ++c)
        w += text_width(c->text, c->length);
    return w;
}

std::string xirr_textctrl_model::line_text(int index) const {
    std::string out;
    for (xirr_line_chunks c(get_line(index)); c; ++c)
        out.append(c->text, size_t(c->length));
    return out;
}

// ---------------------------------------------------------------- metrics

void xirr_textctrl_model::set_metrics(const int widths[256], int line_height) {
    // Applying the same font again (a login re-applies every setting) must not
    // rewrap a long scrollback: wrapping depends on the widths alone.
    const bool same_widths = std::equal(widths, widths + 256, widths_);
    line_height_ = line_height;
    if (same_widths) return;
    std::copy(widths, widths + 256, widths_);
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

int xirr_textctrl_model::lines_above_split() const {
    if (line_height_ <= 0) return get_visible_line_count();
    return std::max((client_height_ - split_height()) / line_height_, 1);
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
    if (!top_anchored_) p += lines_above_split();
    set_view_line(p);
    return view_line_;
}

void xirr_textctrl_model::get_scroll_info(int* position, int* range, int* visible) const {
    if (top_anchored_) {
        const int v = get_visible_line_count();
        *visible = v;
        *position = view_line_;
        *range = current_line_ + v + 1;
    } else {
        // Above a split the view shows fewer lines: the thumb is their share.
        const int v = lines_above_split();
        *visible = v;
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

// Line feeds at the start of the first text after creation or a clear are dropped once.
void xirr_textctrl_model::drop_leading_newlines(const char*& text, int& length) {
    if (!skip_leading_newlines_) return;
    while (length > 0 && *text == '\n') {
        ++text;
        --length;
    }
    skip_leading_newlines_ = 0;
}

void xirr_textctrl_model::append_text(const char* text, int length) {
    if (!text || length < 0) return;
    drop_leading_newlines(text, length);
    std::lock_guard<std::recursive_mutex> guard(lock_);
    // A rewritten copy is a run of the model's own.
    keep_own_runs();

    // A tab grows to at most 8 blanks. With a shared store whose owner is
    // between runs the copy goes there, in the order of the text.
    size_t room = size_t(length);
    if (std::memchr(text, '\t', size_t(length))) room *= 8;
    const bool shared = shared_ && shared_->open_length() == 0;
    xirr_text_store& store = shared ? *shared_ : store_;
    char* out = store.begin_store(room);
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
    store.commit(n);
    add_master(out, int(n), shared);
}

bool xirr_textctrl_model::needs_copy(const char* text, int length) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    for (int i = 0; i < length; ++i)
        if (p[i] == '\t' || p[i] >= 0x80) return true;
    return false;
}

void xirr_textctrl_model::append_stored(const char* text, int length) {
    if (!text || length < 0) return;
    drop_leading_newlines(text, length);
    std::lock_guard<std::recursive_mutex> guard(lock_);
    // Tab stops in later text count from the last line end (CR is rare here).
    const char* end = text + length;
    const char* line_end = static_cast<const char*>(memrchr(text, '\n', size_t(length)));
    const char* after = line_end ? line_end + 1 : text;
    if (const void* cr = memrchr(after, '\r', size_t(end - after)))
        line_end = static_cast<const char*>(cr);
    tab_column_ = line_end ? int(end - line_end - 1) : tab_column_ + length;
    if (!borrowed_) {
        add_master(text, length, shared_ != nullptr);
        return;
    }
    // The owner's open run holds it: the model only builds its lines.
    if (!head_ && length > 0) head_ = text;
    open_color_ = foreground_.packed();
    add_chunk_to_lines(text, length, open_color_, true);
}

void xirr_textctrl_model::share_store(xirr_text_store* shared, const xirr_render_lists* runs) {
    if (!masters_.empty() || head_) return; // only an empty model changes its store
    shared_ = shared;
    borrowed_ = shared ? runs : nullptr;
    head_end_ = nullptr;
}

void xirr_textctrl_model::keep_own_runs() {
    if (!borrowed_) return;
    master_list own;
    for_each_run([&own](const char* text, int length, uint32_t color, bool) {
        xirr_textctrl_master* tail = own.empty() ? nullptr : &own.back();
        if (tail && tail->color == color && tail->text + tail->length == text)
            tail->length += length;
        else
            own.push_back({text, length, color});
    });
    masters_ = std::move(own);
    borrowed_ = nullptr;
    head_ = head_end_ = nullptr;
}

size_t xirr_textctrl_model::head_run() const {
    const xirr_render_lists& runs = *borrowed_;
    for (size_t i = 0; i < runs.size(); ++i) {
        const char* end = runs[i].text + runs[i].length;
        if (end == head_end_ || (head_ >= runs[i].text && head_ < end)) return i;
    }
    return runs.size();
}

bool xirr_textctrl_model::holds_oldest_shared_block() const {
    if (!shared_) return false;
    if (borrowed_) return head_ && shared_->in_oldest_block(head_);
    for (const xirr_textctrl_master& m : masters_)
        if (is_shared(m)) return shared_->in_oldest_block(m.text);
    return false;
}

int xirr_textctrl_model::shared_master_count() const {
    int n = 0;
    for_each_run([&n](const char*, int, uint32_t, bool shared) { n += shared; });
    return n;
}

int xirr_textctrl_model::master_chunk_count() const {
    int n = 0;
    for_each_run([&n](const char*, int, uint32_t, bool) { ++n; });
    return n;
}

void xirr_textctrl_model::add_master(const char* out, int n, bool shared) {
    const uint32_t color = foreground_.packed();
    xirr_textctrl_master* tail = masters_.empty() ? nullptr : &masters_.back();
    // A run right behind the last one in the store, in the same colour, joins
    // it: a flood of short lines costs their bytes, not a record per line.
    if (tail && tail->color == color && tail->length > 0 && tail->text + tail->length == out)
        tail->length += n;
    else
        masters_.push_back({out, n, color});
    add_chunk_to_lines(out, n, color, shared);
}

void xirr_textctrl_model::advance_line(const char* start, bool after_line_feed, bool shared) {
    ++current_line_;
    ensure_line(current_line_);
    current_tail_ = nullptr;
    current_line_bytes_ = 0;
    current_width_ = 0;
    const int slot = current_line_ + first_slot_;
    if (slot % line_page_size == 0)
        page_starts_[size_t(slot / line_page_size)] = {start, after_line_feed, shared};
    if (!frozen_ && !top_anchored_) view_line_ = current_line_;
}

void xirr_textctrl_model::end_line_with_line_feed() {
    // An empty line on a page never written stays implicit.
    if (!line_pages_[size_t((current_line_ + first_slot_) / line_page_size)]) return;
    line_at(current_line_)->word |= line_feed_bit;
}

void xirr_textctrl_model::add_chunk_to_lines(const char* text, int length, uint32_t color,
                                             bool shared) {
    const char* p = text;
    const char* end = p + length;
    for (;;) {
        const char* lf = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
        const char* segment_end = lf ? lf : end;
        breaking_shared_ = shared;
        add_line_chunk(p, int(segment_end - p), color);
        if (!lf) break;
        end_line_with_line_feed();
        advance_line(lf + 1, true, shared);
        p = lf + 1;
        if (p == end) break;
    }
}

void xirr_textctrl_model::add_line_chunk(const char* text, int length, uint32_t color) {
    // An empty segment adds nothing a line could show or copy.
    while (length > 0) {
        // A full line ends as a wrap would (no line feed: copying joins it
        // again), and only when more text follows.
        if (current_line_bytes_ >= longest_line_) advance_line(text, false, breaking_shared_);
        const int piece = std::min(length, longest_line_ - current_line_bytes_);
        xirr_textctrl_line* line = line_at(current_line_);
        xirr_textctrl_chunk* tail = current_tail_;
        // Text right behind the line's last chunk in the same colour (a run
        // that a dropped CR or a read ended) extends that chunk.
        if (line->empty()) {
            if (!hold_whole(line, text, piece, color))
                current_tail_ = hold_chained(line, text, piece, color);
        } else if (tail) {
            if (tail->color == color && tail->text + tail->length == text) {
                tail->length += piece;
            } else {
                xirr_textctrl_chunk* chunk = new_chunk();
                *chunk = {text, piece, color, nullptr};
                tail->next = chunk;
                current_tail_ = chunk;
            }
        } else if (line->color() == color && line->text() + line->length() == text) {
            set_length(line, line->length() + piece);
        } else {
            // A second colour: the line's one chunk moves into a chain.
            xirr_textctrl_chunk* first = new_chunk();
            xirr_textctrl_chunk* chunk = new_chunk();
            *first = {line->text(), line->length(), line->color(), chunk};
            *chunk = {text, piece, color, nullptr};
            hold_chain(line, first);
            current_tail_ = chunk;
        }
        current_width_ += text_width(text, piece);
        current_line_bytes_ += piece;
        if (word_wrap_ && current_width_ >= client_width_) calc_break_position(current_line_);
        text += piece;
        length -= piece;
    }
}

bool xirr_textctrl_model::find_break_chunk(xirr_textctrl_chunk* start, xirr_textctrl_chunk** chunk,
                                           int* offset, int* kept_width) const {
    const int w = client_width_;
    int total = 0;
    xirr_textctrl_chunk* last_char = nullptr;
    int last_char_offset = 0;
    int last_char_width = 0;
    xirr_textctrl_chunk* last_blank = nullptr;
    int last_blank_offset = 0;
    int last_blank_width = 0;
    for (xirr_textctrl_chunk* c = start; c; c = c->next) {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(c->text);
        for (int i = 0; i < c->length; ++i) {
            total += widths_[p[i]];
            if (total >= w) {
                if (last_blank) {
                    *chunk = last_blank;
                    *offset = last_blank_offset;
                    *kept_width = last_blank_width;
                    return true;
                }
                if (last_char) {
                    *chunk = last_char;
                    *offset = last_char_offset;
                    *kept_width = last_char_width;
                    return true;
                }
                return false;
            }
            last_char = c;
            last_char_offset = i + 1;
            last_char_width = total;
            if (p[i] == ' ' || p[i] == '\t') {
                last_blank = c;
                last_blank_offset = i + 1;
                last_blank_width = total;
            }
        }
    }
    if (!last_char) return false;
    *chunk = last_char;
    *offset = last_char_offset;
    *kept_width = last_char_width;
    return true;
}

void xirr_textctrl_model::calc_break_position(int line_index) {
    for (;;) {
        xirr_textctrl_line* line = line_at(line_index);
        if (line->empty()) return;
        // A line of one colour is walked as a chunk of its own.
        xirr_textctrl_chunk one = {line->text(), line->length(), line->color(), nullptr};
        xirr_textctrl_chunk* start =
            line->chained() ? const_cast<xirr_textctrl_chunk*>(line->chain()) : &one;
        xirr_textctrl_chunk* chunk = nullptr;
        int offset = 0;
        int kept_width = 0;
        if (!find_break_chunk(start, &chunk, &offset, &kept_width)) return;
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

        // The rest becomes the next line's first chunk, with the chunks after it.
        const xirr_textctrl_chunk rest = {chunk->text + offset, chunk->length - offset,
                                          chunk->color, chunk->next};
        chunk->length = offset;
        chunk->next = nullptr;
        if (!line->chained()) {
            set_length(line, offset);
        } else if (chunk == start) {
            // Only the first chunk stays: the line holds it itself where it can.
            if (hold_whole(line, chunk->text, chunk->length, chunk->color)) free_chain(chunk);
        }

        // The rest's width is what the break did not keep: a long run is
        // measured once, not again at every line it wraps to.
        const int rest_width = current_width_ - kept_width;
        int rest_bytes = rest.length;
        xirr_textctrl_chunk* rest_tail = nullptr;
        for (xirr_textctrl_chunk* c = rest.next; c; c = c->next) {
            rest_bytes += c->length;
            rest_tail = c;
        }

        advance_line(rest.text, false, breaking_shared_);
        line_index = current_line_;
        xirr_textctrl_line* next = line_at(line_index);
        if (!next->empty()) {
            XIRR_LOG(1, "Error in xirr_textctrl::calc_break_position(), next line has stuff in "
                        "it?\n");
            empty_line(next);
        }
        if (!rest.next) {
            if (!hold_whole(next, rest.text, rest.length, rest.color))
                current_tail_ = hold_chained(next, rest.text, rest.length, rest.color);
        } else {
            xirr_textctrl_chunk* head = new_chunk();
            *head = rest;
            hold_chain(next, head);
            current_tail_ = rest_tail;
        }
        current_line_bytes_ = rest_bytes;
        current_width_ = rest_width;
        if (rest_width < client_width_) return;
    }
}

void xirr_textctrl_model::rewrap_all() {
    selection_.clear();
    std::lock_guard<std::recursive_mutex> guard(lock_);
    ++layout_generation_;
    empty_all_lines();
    current_line_ = 0;
    view_line_ = 0;
    for_each_run([this](const char* text, int length, uint32_t color, bool shared) {
        add_chunk_to_lines(text, length, color, shared);
    });
}

void xirr_textctrl_model::clear_text() {
    selection_.clear();
    std::lock_guard<std::recursive_mutex> guard(lock_);
    ++layout_generation_;
    empty_all_lines();
    current_line_ = 0;
    tab_column_ = 0;
    view_line_ = 0;
    skip_leading_newlines_ = 1;
    masters_.clear();
    borrowed_ = nullptr;
    head_ = head_end_ = nullptr;
    store_.clear();
    line_pages_.clear();
    page_starts_.clear();
    ensure_line(0);
}

int xirr_textctrl_model::drop_oldest_text() {
    // The block to free: the shared store's (its owner frees it) when the
    // oldest text lives there, else the model's own.
    const bool in_shared =
        borrowed_ ? head_ != nullptr : !masters_.empty() && is_shared(masters_.front());
    const xirr_text_store& target = in_shared ? *shared_ : store_;
    if (target.block_count() < 2) return 0;
    // A page start in the other store says nothing about the target's order.
    auto past_oldest = [&](const page_start& p) {
        return p.shared == in_shared && !target.in_oldest_block(p.at);
    };
    // The first page whose opening line begins past the oldest block: every
    // line from there on has its text in younger blocks.
    const size_t last_page = size_t((current_line_ + first_slot_) / line_page_size);
    size_t page = 1;
    while (page <= last_page && !past_oldest(page_starts_[page]))
        ++page;
    if (page > last_page) return 0;
    int cut = int(page) * line_page_size - first_slot_;
    const char* start = page_starts_[page].at;
    bool after_line_feed = false; // the line feed that follows `start` goes too
    // The kept text starts with a whole line: a cut inside a wrapped paragraph
    // moves on to the line after the paragraph's line feed.
    if (!page_starts_[page].after_line_feed) {
        int c = cut;
        while (c < current_line_ && c < cut + 4096 && !get_line(c - 1)->ends_with_line_feed())
            ++c;
        const char* last_end = nullptr;
        for (xirr_line_chunks k(get_line(c - 1)); k; ++k)
            last_end = k->text + k->length;
        if (c > cut && get_line(c - 1)->ends_with_line_feed() && last_end) {
            cut = c;
            // The line feed comes next in the masters, not always next in
            // memory: a tab run's rewritten copy ends apart from the raw run
            // that a CR LF behind it went on with.
            start = last_end;
            after_line_feed = true;
        }
    }
    // Where the kept text begins among the masters. Lines that stay must never
    // show text no master holds: their block would be freed under them.
    size_t first_kept = 0;
    const char* head = nullptr;
    const char* head_end = nullptr;
    bool found = false;
    if (borrowed_) {
        found = find_borrowed_cut(start, after_line_feed, &head, &head_end);
    } else {
        while (first_kept < masters_.size() &&
               !(start >= masters_[first_kept].text &&
                 start <= masters_[first_kept].text + masters_[first_kept].length))
            ++first_kept;
        found = first_kept < masters_.size();
    }
    if (!found) {
        XIRR_LOG(1, "Error in xirr_textctrl::drop_oldest_text(), cut in no master?\n");
        return 0;
    }

    // A selection in the lines that stay moves with them; one reaching into
    // the dropped lines goes.
    xirr_textctrl_selection& sel = selection_;
    if (std::min({sel.start_line, sel.end_line, sel.anchor_line, sel.current_line}) >= cut) {
        sel.start_line -= cut;
        sel.end_line -= cut;
        sel.anchor_line -= cut;
        sel.current_line -= cut;
    } else {
        sel.clear();
    }

    std::lock_guard<std::recursive_mutex> guard(lock_);
    for (int i = 0; i < cut; ++i) {
        auto& lines = line_pages_[size_t((i + first_slot_) / line_page_size)];
        if (lines) free_line_chunks(lines[(i + first_slot_) % line_page_size]);
    }
    const size_t pages_gone = size_t((cut + first_slot_) / line_page_size);
    for (size_t p = 0; p < pages_gone; ++p)
        if (line_pages_[p]) --pages_made_;
    line_pages_.erase(line_pages_.begin(), line_pages_.begin() + long(pages_gone));
    page_starts_.erase(page_starts_.begin(), page_starts_.begin() + long(pages_gone));
    first_slot_ = (cut + first_slot_) % line_page_size;
    // Records of the page now first that belong to dropped lines read as never written.
    if (line_pages_[0])
        for (int i = 0; i < first_slot_; ++i)
            line_pages_[0][i] = never_written_line;

    if (borrowed_) {
        head_ = head;
        head_end_ = head_end;
        masters_.clear();
    } else {
        drop_masters_before(first_kept, start, after_line_feed, in_shared);
    }

    current_line_ -= cut;
    capacity_ -= cut;
    view_line_ = std::max(view_line_ - cut, 0);
    lines_dropped_ += cut;
    return cut;
}

bool xirr_textctrl_model::find_borrowed_cut(const char* start, bool after_line_feed,
                                            const char** head, const char** head_end) const {
    // The first piece that holds the cut; a cut at its end goes on in the
    // next piece, where the line feed it follows may be.
    int state = 0; // 0: looking, 1: found, goes on in the next piece, 2: done
    const char* at = start;
    bool skip_line_feed = after_line_feed;
    const char* open_text = shared_->open_text();
    const char* open_end = open_text + shared_->open_length();
    *head = *head_end = nullptr;
    for_each_run([&](const char* text, int length, uint32_t, bool) {
        if (length <= 0) return true;
        const char* end = text + length;
        if (state == 0) {
            if (!(at >= text && at <= end)) return true;
            state = 1;
        } else {
            at = text;
        }
        if (skip_line_feed && at < end && *at == '\n') {
            ++at;
            skip_line_feed = false;
        }
        if (at == end) return true;
        *head = at;
        // The owner may cut a closed run's front: it is found again by its end.
        *head_end = text >= open_text && end == open_end ? nullptr : end;
        state = 2;
        return false;
    });
    return state != 0;
}

void xirr_textctrl_model::drop_masters_before(size_t first_kept, const char* start,
                                              bool after_line_feed, bool in_shared) {
    // Masters before the cut go; the one it falls in keeps its rest (none
    // when the cut is at its very end), less the line feed the cut follows.
    masters_.erase(masters_.begin(), masters_.begin() + long(first_kept));
    auto drop_front = [&](const char* at) {
        xirr_textctrl_master& m = masters_.front();
        m.length -= int(at - m.text);
        m.text = at;
        if (m.length == 0) masters_.pop_front();
    };
    drop_front(start);
    if (after_line_feed) {
        while (!masters_.empty() && masters_.front().length == 0)
            masters_.pop_front();
        if (!masters_.empty() && masters_.front().text[0] == '\n')
            drop_front(masters_.front().text + 1);
    }
    if (in_shared) return;
    while (store_.block_count() > 1 && !(!masters_.empty() && !is_shared(masters_.front()) &&
                                         store_.in_oldest_block(masters_.front().text)))
        store_.drop_oldest_block();
}
