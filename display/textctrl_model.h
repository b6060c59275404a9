#pragma once
// The line model of the scrollback text control, with no window: the runs as
// appended (masters), the display lines wrapped to the control width,
// and the view line. Its selection (display/textctrl_selection.h) reads it;
// painting, colour flashes and the widget (display/textctrl.h) sit beside it.
#include "display/pooled_allocator.h"
#include "display/render_list.h"
#include "display/text_store.h"
#include "display/textctrl_selection.h"
#include "graphics/color.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

class xirr_record_pool;

// A run of text as appended (a master): its bytes in a text store, one colour.
// Lines are rebuilt from these when the width changes.
struct xirr_textctrl_master {
    const char* text; // not NUL-terminated; `length` bytes
    int32_t length;
    uint32_t color; // foreground, packed 0xRRGGBB
};

// A display chunk: a slice of a master's bytes (wrapping never copies text),
// linked to the next chunk of its line.
struct xirr_textctrl_chunk {
    const char* text; // not NUL-terminated; `length` bytes
    int32_t length;
    uint32_t color; // foreground, packed 0xRRGGBB
    xirr_textctrl_chunk* next;

    xirr_color foreground() const { return xirr_color::from_packed(color); }
};

// The colours of lines held whole in their record, by index: every model
// shares them (GUI thread only; a text rarely uses more than a few dozen).
extern uint32_t xirr_line_palette[512];

// A display line, eight bytes: the common line of one colour is held whole
// in the record, its text as an offset from the record itself and its colour
// as an index into xirr_line_palette; a line of several colours (or whose
// text or colour would not fit) holds its chain of chunk records instead.
// Widths are not kept: only the line being filled needs one (the model keeps
// it). A record is written in place and never copied while it holds text.
struct xirr_textctrl_line {
    static constexpr uint64_t chained_bit = uint64_t(1) << 63;
    static constexpr uint64_t line_feed_bit = uint64_t(1) << 62;
    static constexpr int length_shift = 32;
    static constexpr uint64_t length_mask = (uint64_t(1) << 21) - 1;
    static constexpr int color_shift = 53;
    static constexpr int palette_size = 512;
    static constexpr int longest = int(length_mask);

    // One chunk: the offset of its text from this record (0: an empty line),
    // its length and its colour's index. Chained: the first chunk record.
    uint64_t word;

    // One chunk: its text (null: an empty line).
    const char* text() const {
        return reinterpret_cast<const char*>(this) + int32_t(uint32_t(word));
    }
    bool empty() const { return (word & ~line_feed_bit) == 0; }
    int length() const { return int((word >> length_shift) & length_mask); }
    uint32_t color() const { return xirr_line_palette[(word >> color_shift) & (palette_size - 1)]; }
    // 1 when a line feed in the text ended it.
    int ends_with_line_feed() const { return (word & line_feed_bit) ? 1 : 0; }
    bool chained() const { return (word & chained_bit) != 0; }
    const xirr_textctrl_chunk* chain() const {
        return reinterpret_cast<const xirr_textctrl_chunk*>(word & ((uint64_t(1) << 62) - 1));
    }
};

// Walks a line's chunks: for (xirr_line_chunks c(line); c; ++c) c->text ...
class xirr_line_chunks {
  public:
    explicit xirr_line_chunks(const xirr_textctrl_line* line) {
        if (!line || line->empty()) return;
        if (line->chained()) {
            at_ = line->chain();
        } else {
            one_ = {line->text(), line->length(), line->color(), nullptr};
            at_ = &one_;
        }
    }
    xirr_line_chunks(const xirr_line_chunks&) = delete;
    xirr_line_chunks& operator=(const xirr_line_chunks&) = delete;
    explicit operator bool() const { return at_ != nullptr; }
    const xirr_textctrl_chunk* operator->() const { return at_; }
    const xirr_textctrl_chunk& operator*() const { return *at_; }
    xirr_line_chunks& operator++() {
        at_ = at_->next;
        return *this;
    }

  private:
    xirr_textctrl_chunk one_; // a line of one colour, as a chunk (set before use)
    const xirr_textctrl_chunk* at_ = nullptr;
};

class xirr_textctrl_model {
  public:
    static constexpr int line_index_step = 65536;

    xirr_textctrl_model();
    ~xirr_textctrl_model();
    xirr_textctrl_model(const xirr_textctrl_model&) = delete;
    xirr_textctrl_model& operator=(const xirr_textctrl_model&) = delete;

    // ---- metrics and size ----
    // Pixel widths of the 256 byte values and the line height (already less
    // one in compact mode); rewraps everything.
    void set_metrics(const int widths[256], int line_height);
    const int* char_widths() const { return widths_; }
    int line_height() const { return line_height_; }
    // The client size; returns true when the width changed and a rewrap ran.
    bool set_client_size(int width, int height);
    int client_width() const { return client_width_; }
    int client_height() const { return client_height_; }

    // ---- text ----
    void append_text(const char* text);
    void append_text(const char* text, int length);
    // Text already in the shared store (see share_store), shown as it is:
    // nothing is copied. Only text for which needs_copy is false.
    void append_stored(const char* text, int length);
    // Whether appended text must be rewritten (tabs, bytes of 128 and up).
    static bool needs_copy(const char* text, int length);
    // Keeps the text of this (empty) model in the owner's store rather than
    // its own: the ANSI display's render list and its text control then hold
    // the game text once. Null goes back to the model's own store. With
    // `runs` (the owner's render list, its open run being the store's) the
    // model keeps no runs of its own either: it reads the owner's from the
    // first it shows, for as long as the owner hands it every run it adds,
    // unchanged and unsuspended (append_stored); see keep_own_runs.
    void share_store(xirr_text_store* shared, const xirr_render_lists* runs = nullptr);
    // Copies the runs it shows from the owner's list into its own, and reads
    // them there from now on (before the owner changes its list otherwise).
    void keep_own_runs();
    bool borrows_runs() const { return borrowed_ != nullptr; }
    bool is_sharing(const xirr_text_store* store) const { return shared_ && shared_ == store; }
    // Whether the model still shows text from the shared store's oldest block.
    bool holds_oldest_shared_block() const;
    void set_colors(const xirr_color& foreground, const xirr_color& background);
    // The background alone, as a running colour flash sets it; the resting
    // background stays.
    void set_background(const xirr_color& background) { background_ = background; }
    xirr_color foreground() const { return foreground_; }
    xirr_color background() const { return background_; }
    xirr_color resting_background() const { return resting_background_; }
    void clear_text();
    void rewrap_all();
    void set_word_wrap(int flag) { word_wrap_ = flag ? 1 : 0; }
    int word_wrap() const { return word_wrap_; }
    // The line being filled is ended as a wrap would end it once it holds
    // this many bytes, wrapped or not: text without line feeds (or too narrow
    // to wrap) then still makes lines whose oldest can go. Every model.
    static void set_longest_line(int bytes) {
        longest_line_ = bytes > 0 ? std::min(bytes, xirr_textctrl_line::longest) : 1;
    }
    static int longest_line() { return longest_line_; }

    // ---- lines and view ----
    int get_line_count() const { return current_line_; }
    // The line record, or null when index < 0 or beyond the index capacity.
    const xirr_textctrl_line* get_line(int index) const;
    int line_index_capacity() const { return capacity_; }
    int get_visible_line_count() const;
    void get_max_char_size(int* width, int* height) const;
    // Clamps, stores and asks for a repaint.
    void set_view_line(int n);
    // What set_view_line calls to have the control repainted (the widget).
    void set_refresh_callback(void (*refresh)(void* data), void* data) {
        refresh_ = refresh;
        refresh_data_ = data;
    }
    int view_line() const { return view_line_; }
    int scroll_to_top_position(int p);
    void get_scroll_info(int* position, int* range, int* visible) const;
    void set_frozen(int flag) { frozen_ = flag ? 1 : 0; }
    int is_frozen() const { return frozen_; }
    void set_top_anchored(int flag) { top_anchored_ = flag ? 1 : 0; }
    // The split view: the bottom `pixels` of a bottom-anchored control show
    // the newest lines below a divider, the view line naming the last line
    // above it. 0: no split.
    void set_split_height(int pixels) { split_height_ = pixels > 0 ? pixels : 0; }
    int split_height() const { return top_anchored_ ? 0 : split_height_; }
    // Lines shown above the split (all visible lines without one), at least 1.
    int lines_above_split() const;
    int is_top_anchored() const { return top_anchored_; }
    // Characters of a line, joined (copies; for links and tests).
    std::string line_text(int index) const;
    int line_length(int index) const;
    // The pixel width of a line's characters.
    int line_width(int index) const;
    // The width of the line being filled, as the model keeps it for wrapping.
    int current_line_width() const { return current_width_; }

    // ---- selection (cleared by a rewrap and a clear) ----
    xirr_textctrl_selection& selection() { return selection_; }
    const xirr_textctrl_selection& selection() const { return selection_; }

    // ---- memory ----
    // Bytes the model holds for its text and records, by its own accounting:
    // text blocks, masters, chunk records in use, line pages and the line index.
    size_t bytes_held() const;
    // Drops the oldest lines whole, so that the oldest text block can be
    // freed; returns how many lines went (0 when the block still holds part
    // of the line being filled). Line numbers, the view and the selection
    // shift down by that count.
    int drop_oldest_text();
    long long lines_dropped() const { return lines_dropped_; }
    // Gives back the pages of its own text block not written yet.
    void release_unused() { store_.release_unused(); }
    // Counts the rewraps and clears: every line number from before one is void.
    long long layout_generation() const { return layout_generation_; }

    // ---- diagnostics ----
    // Calls f(text, length, color, shared) for each run the lines are built
    // from, in order: its own masters, or the owner's runs it reads.
    template <class F> void for_each_run(F&& f) const;
    int master_chunk_count() const;
    // The same runs, copied (for tests and checks).
    std::vector<xirr_textctrl_master> runs() const {
        std::vector<xirr_textctrl_master> out;
        for_each_run([&out](const char* text, int length, uint32_t color, bool) {
            out.push_back({text, length, color});
        });
        return out;
    }
    using master_list =
        std::deque<xirr_textctrl_master, xirr_pooled_allocator<xirr_textctrl_master>>;
    long long line_index_growths() const { return index_growths_; }
    size_t text_bytes_held() const { return store_.bytes_held(); }
    int shared_master_count() const;
    static int chunk_record_size() { return int(sizeof(xirr_textctrl_chunk)); }
    static int line_record_size() { return int(sizeof(xirr_textctrl_line)); }

    // Guards the chunk and line structures; recursive for the GUI thread.
    std::recursive_mutex& lock() const { return lock_; }

  private:
    void drop_leading_newlines(const char*& text, int& length);
    xirr_textctrl_line* line_at(int index);
    void ensure_line(int index);
    void empty_line(xirr_textctrl_line* line);
    void free_line_chunks(xirr_textctrl_line& line);
    void empty_all_lines();
    void end_line_with_line_feed();
    void add_chunk_to_lines(const char* text, int length, uint32_t color, bool shared);
    void add_master(const char* text, int length, bool shared);
    void add_line_chunk(const char* text, int length, uint32_t color);
    xirr_textctrl_chunk* new_chunk();
    xirr_textctrl_chunk* hold_chained(xirr_textctrl_line* line, const char* text, int length,
                                      uint32_t color);
    void free_chain(xirr_textctrl_chunk* chunk);
    void calc_break_position(int line_index);
    // Where the line from `start` breaks, and the width of what it keeps.
    bool find_break_chunk(xirr_textctrl_chunk* start, xirr_textctrl_chunk** chunk, int* offset,
                          int* kept_width) const;
    int text_width(const char* text, int length) const;
    // `start`: where the new line's text begins in the store.
    void advance_line(const char* start, bool after_line_feed, bool shared);

    mutable std::recursive_mutex lock_;
    int widths_[256];
    int line_height_ = 0;
    int client_width_ = 0;
    int client_height_ = 0;
    int last_width_ = -1;

    xirr_color background_{0, 0, 0};
    xirr_color resting_background_{0, 0, 0};
    xirr_color foreground_{255, 255, 255};

    int top_anchored_ = 0;
    int split_height_ = 0;
    int view_line_ = 0;
    int frozen_ = 0;
    int current_line_ = 0;
    int tab_column_ = 0;
    int skip_leading_newlines_ = 1;
    int word_wrap_ = 1;

    master_list masters_;
    xirr_text_store store_;
    xirr_text_store* shared_ = nullptr;
    // The owner's runs, read in place of masters_ (see share_store): from
    // head_ on, in the run that ends at head_end_ (once the owner may have
    // cut that run's front) or that holds head_, through the owner's open
    // run, which is in open_color_.
    const xirr_render_lists* borrowed_ = nullptr;
    const char* head_ = nullptr;
    const char* head_end_ = nullptr;
    uint32_t open_color_ = 0;
    // The index of the owner's run that holds head_ (the list's size: its
    // open run does).
    size_t head_run() const;
    bool find_borrowed_cut(const char* start, bool after_line_feed, const char** head,
                           const char** head_end) const;
    void drop_masters_before(size_t first_kept, const char* start, bool after_line_feed,
                             bool in_shared);

    // The line index grows by line_index_step entries as L reaches its end;
    // the records are made a small page at a time on first write. A page never
    // written below L holds only empty lines ended by a line feed (a flood of
    // line feeds or a full reset), so those cost no records at all.
    static constexpr int line_page_size = 64;
    struct line_page_release {
        void operator()(xirr_textctrl_line* page) const;
    };
    using line_page = std::unique_ptr<xirr_textctrl_line[], line_page_release>;
    static xirr_record_pool& line_page_pool();
    std::vector<line_page> line_pages_;
    // Where the first line of each page begins in the text: the cut points
    // when the oldest lines are dropped. A line that begins after a line feed
    // is the better cut (the kept text then starts with a whole line).
    struct page_start {
        const char* at = nullptr;
        bool after_line_feed = false;
        bool shared = false; // `at` is in the shared store
    };
    std::vector<page_start> page_starts_;
    int pages_made_ = 0;
    // Where line 0 sits in the first page (lines dropped from its front).
    int first_slot_ = 0;
    int capacity_ = 0;
    long long index_growths_ = 0;
    // The last chunk record of line L when it is chained, else null.
    xirr_textctrl_chunk* current_tail_ = nullptr;
    int current_width_ = 0;      // pixel width of line L
    int current_line_bytes_ = 0; // bytes of line L
    inline static int longest_line_ = 1 << 20;
    bool breaking_shared_ = false; // the text being wrapped is shared
    // Whether a master's text lives in the shared store (else in the model's).
    bool is_shared(const xirr_textctrl_master& master) const {
        return shared_ && !store_.contains(master.text);
    }
    long long chunks_in_use_ = 0;
    long long lines_dropped_ = 0;
    long long layout_generation_ = 0;

    void (*refresh_)(void*) = nullptr;
    void* refresh_data_ = nullptr;

    xirr_textctrl_selection selection_{*this};
};

template <class F> void xirr_textctrl_model::for_each_run(F&& f) const {
    // A visitor that returns bool ends the walk by returning false.
    auto go_on = [&f](const char* text, int length, uint32_t color, bool shared) {
        if constexpr (std::is_same_v<decltype(f(text, length, color, shared)), bool>) {
            return f(text, length, color, shared);
        } else {
            f(text, length, color, shared);
            return true;
        }
    };
    if (!borrowed_) {
        for (const xirr_textctrl_master& m : masters_)
            if (!go_on(m.text, int(m.length), m.color, is_shared(m))) return;
        return;
    }
    if (!head_) return;
    const xirr_render_lists& runs = *borrowed_;
    const char* from = head_;
    size_t i = head_run();
    const char* open_end = shared_->open_text() + shared_->open_length();
    // A run the owner gave up whole, to the line feed that ended it: the
    // lines go on from the runs it kept.
    if (i == runs.size() && !runs.empty() && !(from >= shared_->open_text() && from < open_end)) {
        i = 0;
        from = runs[0].text;
    }
    if (i < runs.size()) {
        const xirr_render_list& first = runs[i];
        if (!go_on(from, int(first.text + first.length - from), first.color(), true)) return;
        for (++i; i < runs.size(); ++i)
            if (!go_on(runs[i].text, int(runs[i].length), runs[i].color(), true)) return;
        from = shared_->open_text();
    }
    if (from >= shared_->open_text() && from < open_end)
        go_on(from, int(open_end - from), open_color_, true);
}

// The transliteration of bytes 0x80..0xFF to ASCII look-alikes.
extern const char xirr_transliteration[129];
