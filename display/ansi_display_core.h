#pragma once
// The logic of the ANSI display, with no window: what the ANSI interpreter's
// runs and sequences mean, the colour choice from the active scheme, the
// render list, suspend/resume, the live/locked scrolling state and the log
// writers (display/log_export.cpp). The widget
// (display/ansi_display.h) adds the scroll bar, the border and the events
// through the hooks at the bottom.
#include "display/ansi_interpreter.h"
#include "display/pooled_allocator.h"
#include "display/render_list.h"
#include "display/scrollback_budget.h"
#include "display/text_store.h"
#include "display/textctrl_model.h"
#include "graphics/color.h"

#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>

class xirr_ansi_display_core : private xirr_ansi_sink {
  public:
    enum attribute_code : int {
        attr_normal = 0,
        attr_blink = 2,
        attr_bold = 4,
        attr_dim = 8,
        attr_reverse = 16
    };

    explicit xirr_ansi_display_core(xirr_textctrl_model& text);
    virtual ~xirr_ansi_display_core();

    // ---- text in ----
    // Game bytes through the interpreter; the only entry that reads escapes.
    void display_socket_data(const char* bytes, int length);
    void display_text(const char* text);
    void display_text(const char* text, int length);

    // ---- colours ----
    void reset_colors();
    void process_escape_char(int c);
    void process_ansi_code(uint32_t value, int final_character);
    void process_ansi_color();
    void apply_color(const xirr_color& rgb, int code, int attribute);
    // The next colour change is applied even when the pair is unchanged.
    void force_color_reapplication() { applied_attribute_ = -1; }

    // ---- render list ----
    // While suspended the text control is not told of new runs: it keeps
    // its own list of the runs it shows.
    void suspend_updates() {
        suspended_ = 1;
        text_.keep_own_runs();
    }
    void resume_updates();
    int is_suspended() const { return suspended_; }
    void clear_display();
    void rerender();
    void rerender_flush();
    using render_lists = xirr_render_lists;
    const render_lists& render_list() const { return render_list_; }
    // The run not yet closed into a node.
    const char* pending_text() const { return store_.open_text(); }
    size_t pending_length() const { return store_.open_length(); }

    // ---- memory ----
    // Bytes this display holds by its own accounting: the render list (nodes
    // and text) and its text control's model.
    size_t bytes_held() const;
    // The scrollback budget all displays share, in bytes
    // (display/scrollback_budget.h). Nothing is dropped while they hold less
    // together; past it the biggest gives up its oldest lines in whole text
    // blocks, and its first drop is announced in it.
    static constexpr size_t default_scrollback_budget = xirr_scrollback_budget::default_budget;
    static void set_scrollback_budget(size_t bytes) {
        xirr_scrollback_budget::shared().set_budget(bytes);
    }
    static size_t scrollback_budget() { return xirr_scrollback_budget::shared().budget(); }
    int budget_announced() const { return budget_announced_; }

    // ---- batches ----
    int has_new_text() const { return has_new_text_; }
    void clear_has_new_text() { has_new_text_ = 0; }
    // A line without its line feed is waiting to be shown (a prompt).
    bool has_partial_line() const { return partial_line_pending_; }
    void partial_line_shown() { partial_line_pending_ = false; }

    // ---- scrolling ----
    void sync_to_bottom();
    void lock_scrolling();
    void unlock_scrolling();
    void scroll_by_lines(int d);
    void scroll_up(int n);
    void scroll_down(int n);
    void page_up();
    void page_down();
    void scroll_to_position(int p);
    int is_live() const { return live_; }
    // While held (the find bar is open) the display stays where it was put:
    // nothing returns it to live until the hold ends.
    void hold_view(bool held) { view_held_ = held; }
    bool view_held() const { return view_held_; }
    // Leaves live scrolling and shows `row` in the middle of the lines in view.
    void show_row(int row);
    void set_no_scroll_lock(int flag) { no_scroll_lock_ = flag ? 1 : 0; }
    int scroll_position() const { return scroll_position_; }

    // ---- log export ----
    void write_text_log(FILE* file);
    void write_html_log(FILE* file);

    // ---- state for tests and the widget ----
    int attribute() const { return attribute_; }
    int color_code() const { return color_code_; }
    xirr_color current_color() const { return current_rgb_; }
    xirr_textctrl_model& text_model() { return text_; }

  protected:
    // Hooks for the widget; headless they do nothing.
    virtual void request_refresh() {}
    virtual void refresh_status_bar() {}
    virtual void update_scrollbar() {}
    virtual void focus_command_input() {}

  private:
    // ---- xirr_ansi_sink ----
    void ansi_text(const char* text, int length, bool has_tab) override;
    void ansi_line_end() override;
    void ansi_sequence(uint32_t value, int final_character) override;
    void ansi_escape(int character) override;

    void text_colors_from(const xirr_color& rgb, int attribute);
    // ---- for the shared budget ----
    friend class xirr_scrollback_budget;
    // Drops this display's oldest lines so that a text block can go; false
    // when nothing older than the text being shown can.
    bool give_way();
    // After giving way: the first time says so in the display.
    void gave_way();
    // `rewrite`: the text control must rewrite the text (needs_copy).
    void display_run(const char* text, int length, bool rewrite);
    void split_long_run();
    void append_run(const char* text, int length);
    bool drop_oldest_render_block();
    void release_unused() {
        store_.release_unused();
        text_.release_unused();
    }
    void announce_budget();

    int budget_announced_ = 0;
    bool next_node_continues_ = false;

    xirr_textctrl_model& text_;
    xirr_ansi_interpreter interpreter_;

    int has_new_text_ = 0;
    bool partial_line_pending_ = false;

    int attribute_ = 0;
    int applied_attribute_ = -1;
    int color_code_ = 0;
    int applied_color_code_ = 0;
    int suspended_ = 0;

    int live_ = 1;
    bool view_held_ = false;
    int scroll_position_ = 0;
    int no_scroll_lock_ = 0;

    render_lists render_list_;
    // Node texts (the open run is the pending run), shared with the text
    // control: game text is held once.
    xirr_text_store store_;
    // The store a suspended clear set aside while the text control still shows it.
    std::unique_ptr<xirr_text_store> retired_store_;
    xirr_color pending_rgb_{0, 0, 0};
    int pending_attribute_ = 0;
    int pending_code_ = 0;
    xirr_color current_rgb_{0, 0, 0};
};

// Shown once in a display when its scrollback first reaches the budget.
extern const char* const scrollback_budget_message;

// CSS class of the HTML log for a colour code and attribute; "bogus" (logged) otherwise.
const char* render_get_html_color(int color_code, int attribute);
