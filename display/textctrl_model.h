#pragma once
// The line model of the scrollback text control, with no window: the runs as
// appended (master chunks), the display lines wrapped to the control width,
// the view line, selection, hit testing, links and colour flashes. The widget
// (display/textctrl.h) measures the font, paints and routes the mouse here.
#include "display/text_store.h"
#include "graphics/color.h"
#include "graphics/raster.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// One run of same-coloured text. Master chunks own their bytes in the model's
// text store; display chunks are slices of their master's bytes, so wrapping
// never copies text.
struct xirr_textctrl_chunk {
    const char* text; // not NUL-terminated; `length` bytes
    xirr_textctrl_chunk* next;
    int32_t length;
    int32_t width;  // pixels: the sum of the character widths
    uint32_t color; // foreground, packed 0xRRGGBB

    xirr_color foreground() const { return xirr_color::from_packed(color); }
};

struct xirr_textctrl_line {
    xirr_textctrl_chunk* first;
    xirr_textctrl_chunk* tail;
    int32_t width;               // sum of the chunk widths
    int32_t ends_with_line_feed; // 1 when a line feed in the text ended it
};

// A colour flash: a current colour moving through segments (target, steps).
struct xirr_flash_segment {
    xirr_color target;
    int duration;
    int done;
};

// What the mouse rules ask of the widget and of the owning display.
class xirr_textctrl_host {
  public:
    virtual ~xirr_textctrl_host() = default;
    virtual bool has_owner() const { return false; }
    virtual void owner_lock_scrolling() {}
    virtual void owner_unlock_scrolling() {}
    virtual void owner_scroll_up(int lines) {}
    virtual void owner_scroll_down(int lines) {}
    virtual void refresh() {}
    virtual void capture_mouse() {}
    virtual void release_mouse() {}
    virtual void copy_selection_to_clipboard(const std::string& text) {}
    // Opens the address under (line, offset) when links are on; true when handled.
    virtual bool url_clicked_on(int line, int offset) { return false; }
    // Starts (or re-arms) the 15-step auto-scroll counter.
    virtual void start_auto_scroll() {}
};

struct xirr_textctrl_mouse {
    enum kind { other, left_down, left_up, motion, right_down, middle_down, wheel };
    kind what = other;
    int x = 0;
    int y = 0;
    bool left_is_down = false; // during motion: dragging
    bool any_button_down = false;
    int wheel_rotation = 0;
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
    void set_colors(const xirr_color& foreground, const xirr_color& background);
    xirr_color foreground() const { return foreground_; }
    xirr_color background() const { return background_; }
    xirr_color resting_background() const { return resting_background_; }
    void clear_text();
    void rewrap_all();
    void set_word_wrap(int flag) { word_wrap_ = flag ? 1 : 0; }
    int word_wrap() const { return word_wrap_; }

    // ---- lines and view ----
    int get_line_count() const { return current_line_; }
    // The line record, or null when index < 0 or beyond the index capacity.
    const xirr_textctrl_line* get_line(int index) const;
    int line_index_capacity() const { return capacity_; }
    int get_visible_line_count() const;
    void get_max_char_size(int* width, int* height) const;
    void set_view_line(int n);
    int view_line() const { return view_line_; }
    int scroll_to_top_position(int p);
    void get_scroll_info(int* position, int* range, int* visible) const;
    void set_frozen(int flag) { frozen_ = flag ? 1 : 0; }
    int is_frozen() const { return frozen_; }
    void set_top_anchored(int flag) { top_anchored_ = flag ? 1 : 0; }
    int is_top_anchored() const { return top_anchored_; }
    // Characters of a line, joined (copies; for links and tests).
    std::string line_text(int index) const;
    int line_length(int index) const;

    // ---- painting (visible lines only) ----
    // Paints into `view` (the control's bitmap) with the glyphs of the font.
    void repaint_internal(const pixel_view& view, const glyph_set& glyphs);

    // ---- selection ----
    struct selection_state {
        int selecting = 0;
        int has_selection = 0;
        int start_line = 0, start_offset = 0, end_line = 0, end_offset = 0;
        int anchor_line = 0, anchor_offset = 0;
        int current_line = 0, current_offset = 0;
        int ignore_until_release = 0;
        int auto_scroll_speed = 0;
    };
    selection_state& selection() { return selection_; }
    const selection_state& selection() const { return selection_; }
    void clear_selection();
    // start/end from anchor/current (line first, then offset).
    void normalize_selection();
    void translate_xy_to_line_and_offset(int x, int y, int* line, int* offset) const;
    // The selected text with "\r\n" after lines that ended with a line feed;
    // false (and logged) when a line is missing.
    bool selection_text(std::string* out) const;
    // The mouse rules of selection, wheel and buttons.
    void mouse_event_handler(const xirr_textctrl_mouse& event, xirr_textctrl_host& host);
    // One auto-scroll step while dragging outside the control.
    void auto_scroll_step(xirr_textctrl_host& host);
    // Mouse capture lost: keep what was selected, end the drag.
    void capture_lost(xirr_textctrl_host& host);
    // Finds the address under (line, offset) and selects exactly it; the
    // address goes to *url. False when there is none.
    bool select_address_at(int line, int offset, std::string* url);

    // ---- colour flash ----
    // Starts a flash from "start colour duration colour duration ..."; returns
    // the counter steps it needs (0 when nothing was started).
    int parse_colorflash(const char* arguments);
    // One blending step over every flash; the background follows.
    void blend_flashes();
    int flash_count() const { return int(flashes_.size()); }

    // ---- diagnostics ----
    int master_chunk_count() const { return master_count_; }
    const xirr_textctrl_chunk* first_master() const { return master_first_; }
    long long line_index_growths() const { return index_growths_; }
    size_t text_bytes_held() const { return store_.bytes_held(); }
    static int chunk_record_size() { return int(sizeof(xirr_textctrl_chunk)); }
    static int line_record_size() { return int(sizeof(xirr_textctrl_line)); }

    // Guards the chunk and line structures; recursive for the GUI thread.
    std::recursive_mutex& lock() { return lock_; }

  private:
    struct flash {
        xirr_color color;
        std::vector<xirr_flash_segment> segments;
        size_t current = 0;
    };

    xirr_textctrl_line* line_at(int index);
    xirr_textctrl_line* ensure_line(int index);
    void empty_line(xirr_textctrl_line* line);
    void empty_all_lines();
    void add_chunk_to_lines(const xirr_textctrl_chunk* master);
    void add_line_chunk(const char* text, int length, uint32_t color);
    void calc_break_position(int line_index);
    bool find_break_chunk(xirr_textctrl_chunk* start, xirr_textctrl_chunk** chunk,
                          int* offset) const;
    int text_width(const char* text, int length) const;
    void advance_line();
    void copy_if_selected(xirr_textctrl_host& host);
    void draw_line(const pixel_view& view, const glyph_set& glyphs, int index, int y);

    std::recursive_mutex lock_;
    int widths_[256];
    int line_height_ = 0;
    int client_width_ = 0;
    int client_height_ = 0;
    int last_width_ = -1;

    xirr_color background_{0, 0, 0};
    xirr_color resting_background_{0, 0, 0};
    xirr_color foreground_{255, 255, 255};

    int top_anchored_ = 0;
    int view_line_ = 0;
    int frozen_ = 0;
    int current_line_ = 0;
    int tab_column_ = 0;
    int skip_leading_newlines_ = 1;
    int word_wrap_ = 1;

    xirr_textctrl_chunk* master_first_ = nullptr;
    xirr_textctrl_chunk* master_tail_ = nullptr;
    int master_count_ = 0;
    xirr_text_store store_;

    // The line index grows by line_index_step entries as L reaches its end;
    // the records themselves are made a page at a time on first use.
    static constexpr int line_page_size = 1024;
    std::vector<std::unique_ptr<xirr_textctrl_line[]>> line_pages_;
    int capacity_ = 0;
    long long index_growths_ = 0;

    selection_state selection_;
    std::vector<flash> flashes_; // newest first
};

// The transliteration of bytes 0x80..0xFF to ASCII look-alikes.
extern const char xirr_transliteration[129];

// Colour from the first six characters of text as RRGGBB; black (logged) otherwise.
xirr_color GetColorFromHexString(const char* text);
