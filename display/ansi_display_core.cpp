/*
 * Turns the connection's byte stream into coloured scrollback: an interpreter calls back with text
 * runs, line ends, escapes and 'm' sequences, and the core keeps the current attribute and colour
 * code, maps them through the colour scheme table and gives colours and text to the text control
 * model. Every run is also appended to a text store whose open run is closed into a 16-byte render
 * list node whenever the colour changes, a rewritten run must land between runs, or the run grows
 * too long; the model either points into the store or holds its own copies. rerender rebuilds the
 * model from the nodes after wrapping changes or a suspension. A process-wide scrollback budget
 * calls give_way and gave_way to drop the oldest text and store blocks. Scrolling tracks
 * scroll_position_ and whether the view is live, following the newest line, or frozen.
 */
#include "display/ansi_display_core.h"

#include "display/color_schemes.h"
#include "foundation/log.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace {

const xirr_color black(0, 0, 0);
// A run of one colour is closed into a node at this length, so that the
// render list's text blocks can be freed under the budget.
constexpr size_t longest_open_run = 64 * 1024;
// Background for the reverse attribute; every other attribute gets black.
const xirr_color reverse_grey(64, 64, 64);

} // namespace

// Sharing is set up before the first colours are applied, and the display is enrolled in the
// budget until the destructor withdraws it.
xirr_ansi_display_core::xirr_ansi_display_core(xirr_textctrl_model& text) : text_(text) {
    text_.share_store(&store_, &render_list_);
    reset_colors();
    xirr_scrollback_budget::shared().enroll(this);
}

xirr_ansi_display_core::~xirr_ansi_display_core() {
    xirr_scrollback_budget::shared().withdraw(this);
}

// ---------------------------------------------------------------- interpreter

void xirr_ansi_display_core::display_socket_data(const char* bytes, int length) {
    if (length <= 0 || !bytes) return;
    has_new_text_ = 1;
    {
        // One lock for the piece: each run's append then only counts itself in.
        std::lock_guard<std::recursive_mutex> hold(text_.lock());
        interpreter_.process(bytes, length, *this);
    }
    // Set when the model shows text on the line indexed by its line count, i.e. output that did
    // not end in a newline.
    partial_line_pending_ = text_.line_length(text_.get_line_count()) > 0;
}

void xirr_ansi_display_core::ansi_text(const char* text, int length, bool has_tab) {
    // Only a TAB needs rewriting: the interpreter shows high bytes as '.'.
    display_run(text, length, has_tab);
}

void xirr_ansi_display_core::ansi_line_end() {
    process_ansi_color();
}

void xirr_ansi_display_core::ansi_sequence(uint32_t value, int final_character) {
    process_ansi_code(value, final_character);
}

void xirr_ansi_display_core::ansi_escape(int character) {
    process_escape_char(character);
}

// ESC c resets the colours and pushes 2 * visible + 1 empty lines, e.g. 51 for a 25-line view, so
// earlier output leaves the screen.
void xirr_ansi_display_core::process_escape_char(int c) {
    if (c == 'c') {
        reset_colors();
        int lines = 2 * text_.get_visible_line_count() + 1;
        for (int i = 0; i < lines; ++i)
            display_text("\n", 1);
        return;
    }
    XIRR_LOG(2, "process_ansi_code(1) - got unhandled code %d.\n", c);
}

// Only 'm' sequences change state. 0x00 resets attribute and colour code, 0x22 resets the
// attribute but keeps the colour, and 0x31 to 0x37 select the scheme rows red through white. A
// single attribute is kept, so bold replaces dim. Every value, known or not, ends in
// process_ansi_color.
void xirr_ansi_display_core::process_ansi_code(uint32_t value, int final_character) {
    if (final_character != 'm') {
        XIRR_LOG(2, "process_ansi_code(2) - ignoring unhandled code %d.\n", final_character);
        return;
    }
    switch (value) {
    case 0x00:
        attribute_ = attr_normal;
        color_code_ = 0;
        break;
    case 0x01:
        attribute_ = attr_bold;
        break;
    case 0x02:
        attribute_ = attr_dim;
        break;
    case 0x05:
        attribute_ = attr_blink;
        break;
    case 0x07:
        attribute_ = attr_reverse;
        break;
    case 0x22:
        attribute_ = attr_normal;
        break;
    case 0x31:
    case 0x32:
    case 0x33:
    case 0x34:
    case 0x35:
    case 0x36:
    case 0x37:
        color_code_ = int(value);
        break;
    default:
        XIRR_LOG(2, "error in xirr_ansi_display::process_ansi_code() - bad value '%d'.\n",
                 int(value));
        break;
    }
    process_ansi_color();
}

// Example: code 0x31 with bold reads entry scheme_red + scheme_bold. Only bold and dim change
// intensity; reverse changes the background in text_colors_from. An unknown code logs and returns
// without recording an applied state.
void xirr_ansi_display_core::process_ansi_color() {
    // Every line end comes here: when nothing changed, that is all it costs.
    if (attribute_ == applied_attribute_ && color_code_ == applied_color_code_) return;
    int row;
    switch (color_code_) {
    case 0:
        row = scheme_default;
        break;
    case 0x31:
        row = scheme_red;
        break;
    case 0x32:
        row = scheme_green;
        break;
    case 0x33:
        row = scheme_yellow;
        break;
    case 0x34:
        row = scheme_blue;
        break;
    case 0x35:
        row = scheme_magenta;
        break;
    case 0x36:
        row = scheme_cyan;
        break;
    case 0x37:
        row = scheme_white;
        break;
    default:
        XIRR_LOG(2, "error in xirr_ansi_display::process_ansi_color() - bad color '%d'?\n",
                 color_code_);
        return;
    }
    int intensity = (attribute_ & attr_bold)  ? scheme_bold
                    : (attribute_ & attr_dim) ? scheme_dim
                                              : scheme_normal;
    apply_color(xirr_color::from_packed(xirr_color_scheme[row + intensity]), color_code_,
                attribute_);
    // Recorded after apply_color so the next call with the same state returns at once.
    applied_attribute_ = attribute_;
    applied_color_code_ = color_code_;
}

void xirr_ansi_display_core::text_colors_from(const xirr_color& rgb, int attribute) {
    text_.set_colors(rgb, attribute == attr_reverse ? reverse_grey : black);
}

// pending_* describe the open run's colour, so they only follow when no run is open; with text
// already open, display_run sees the mismatch on the next run and closes the old run first. While
// suspended the model is left alone and rerender applies each node's colours.
void xirr_ansi_display_core::apply_color(const xirr_color& rgb, int code, int attribute) {
    current_rgb_ = rgb;
    color_code_ = code;
    attribute_ = attribute;
    if (store_.open_length() == 0) {
        pending_rgb_ = rgb;
        pending_code_ = code;
        pending_attribute_ = attribute;
    }
    if (!suspended_) text_colors_from(rgb, attribute);
}

// Passing through yellow makes the final white step differ from whatever was applied before, so
// white always reaches apply_color.
void xirr_ansi_display_core::reset_colors() {
    attribute_ = attr_normal;
    color_code_ = 0x33;
    process_ansi_color();
    color_code_ = 0x37;
    process_ansi_color();
}

// ---------------------------------------------------------------- render list

void xirr_ansi_display_core::display_text(const char* text) {
    if (!text || !*text) return;
    display_text(text, int(std::strlen(text)));
}

void xirr_ansi_display_core::display_text(const char* text, int length) {
    if (!text || length <= 0) return;
    display_run(text, length, xirr_textctrl_model::needs_copy(text, length));
}

// Colour changes since the open run began close that run first, under its old colours. Then one of
// four paths: suspended runs go to the store only; a model not sharing the store gets its own
// copy; a run to be rewritten closes the open run before the model's copy is stored; otherwise the
// model points at the bytes just appended.
void xirr_ansi_display_core::display_run(const char* text, int length, bool rewrite) {
    if (length <= 0) return;
    if (attribute_ != pending_attribute_ || current_rgb_ != pending_rgb_) rerender_flush();
    if (suspended_) {
        append_run(text, length);
    } else if (!text_.is_sharing(&store_)) {
        append_run(text, length);
        text_.append_text(text, length);
    } else if (rewrite) {
        // The text control's rewritten copy goes into the store first, between
        // runs, so the open run never has to move.
        if (store_.open_length()) split_long_run();
        text_.append_text(text, length);
        append_run(text, length);
    } else {
        append_run(text, length);
        // The run just appended is the last `length` bytes of the open run.
        text_.append_stored(store_.open_text() + store_.open_length() - length, length);
    }
    // A run of 65536 bytes or more is closed here even without a colour change.
    if (store_.open_length() >= longest_open_run) split_long_run();
    xirr_scrollback_budget::shared().grew(this);
}

// The open run grows in place: when it would not fit, it is closed (and
// goes on in a new node), since the text control points into it.
void xirr_ansi_display_core::append_run(const char* text, int length) {
    if (store_.open_length() && !store_.open_fits(size_t(length))) split_long_run();
    store_.append_open(text, size_t(length));
}

// The following node is marked as continuing this one, which rerender_flush honours only when both
// carry the same colour.
void xirr_ansi_display_core::split_long_run() {
    rerender_flush();
    next_node_continues_ = true;
}

// ---------------------------------------------------------------- render list nodes

static_assert(sizeof(xirr_render_list) == 16, "render list nodes stay small");

namespace {
// The attributes and colour codes a node can carry, by their 3-bit index.
const int node_attributes[8] = {0, 2, 4, 8, 16, 0, 0, 0};
const int node_codes[8] = {0, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37};
} // namespace

// Bits 0-23 hold the RGB, 24-26 the attribute's index among the first five table entries, 27-29
// the code's index (1 to 7 for 0x31 to 0x37, else 0), and bit 31 the continuation flag. Example:
// attribute 8 with code 0x34 packs rgb | 3 << 24 | 4 << 27. Attributes not in the table pack and
// unpack as 0.
uint32_t xirr_render_list::pack(uint32_t rgb, int attribute, int color_code, bool continues) {
    uint32_t a = 0, c = 0;
    for (uint32_t i = 0; i < 5; ++i)
        if (node_attributes[i] == attribute) a = i;
    if (color_code >= 0x31 && color_code <= 0x37) c = uint32_t(color_code - 0x30);
    return (rgb & 0xFFFFFFu) | a << 24 | c << 27 | uint32_t(continues) << 31;
}

int xirr_render_list::attribute() const {
    return node_attributes[(packed >> 24) & 7];
}

int xirr_render_list::color_code() const {
    return node_codes[(packed >> 27) & 7];
}

// ---------------------------------------------------------------- memory budget

const char* const scrollback_budget_message =
    "The scrollback has reached its memory budget: from now on the oldest lines make room for "
    "new text.\n";

size_t xirr_ansi_display_core::bytes_held() const {
    return store_.bytes_held() + render_list_.size() * sizeof(xirr_render_list) +
           text_.bytes_held() + (retired_store_ ? retired_store_->bytes_held() : 0);
}

// The model drops its oldest text first and the scroll position moves up by the lines removed,
// floored at 0. A store block is only freed once the model no longer holds the oldest shared
// block, since the model points into it. The result reports whether anything went.
bool xirr_ansi_display_core::give_way() {
    const int lines = text_.drop_oldest_text();
    if (lines) scroll_position_ = std::max(scroll_position_ - lines, 0);
    const bool runs = !text_.holds_oldest_shared_block() && drop_oldest_render_block();
    return lines || runs;
}

// The notice is written once until clear_display resets the flag.
void xirr_ansi_display_core::gave_way() {
    if (!budget_announced_) announce_budget();
    update_scrollbar();
}

// The last block is never dropped, as it holds the open run. Nodes pointing into the oldest block
// are popped, remembering whether the last one ended a line; if not, the first kept node is
// trimmed past its first newline: "abc\ndef" becomes "def", and "xyz\n" is removed. A node with no
// newline is kept whole.
bool xirr_ansi_display_core::drop_oldest_render_block() {
    if (store_.block_count() < 2) return false;
    bool ended_line = true;
    while (!render_list_.empty() && store_.in_oldest_block(render_list_.front().text)) {
        const xirr_render_list& node = render_list_.front();
        ended_line = node.text[node.length - 1] == '\n';
        render_list_.pop_front();
    }
    store_.drop_oldest_block();
    // The kept runs begin with a whole line where the first run shows where
    // one begins, as in the text control.
    if (!ended_line && !render_list_.empty()) {
        xirr_render_list& node = render_list_.front();
        const void* lf = std::memchr(node.text, '\n', size_t(node.length));
        if (lf) {
            const int skip = int(static_cast<const char*>(lf) - node.text) + 1;
            if (skip == node.length) {
                render_list_.pop_front();
            } else {
                node.text += skip;
                node.length -= skip;
            }
        }
    }
    return true;
}

// The notice is written in the reset white, and the game's colour is restored afterwards.
void xirr_ansi_display_core::announce_budget() {
    budget_announced_ = 1;
    const xirr_color rgb = current_rgb_;
    const int code = color_code_;
    const int attribute = attribute_;
    reset_colors();
    display_text("\n", 1);
    display_text(scrollback_budget_message);
    // Game text goes on in the colour it had.
    apply_color(rgb, code, attribute);
    // apply_color does not touch the applied state, so it is set here to match what the model now
    // shows.
    applied_attribute_ = attribute;
    applied_color_code_ = code;
}

// The open run becomes a node in the colours it began with; then pending takes the current colour
// for the next run. An empty open run makes no node.
void xirr_ansi_display_core::rerender_flush() {
    if (store_.open_length() == 0) {
        XIRR_LOG(2, "xirr_ansi_display - rerender_flush() - temp space was empty, WTF?\n");
        return;
    }
    xirr_render_list node;
    node.length = int32_t(store_.open_length());
    node.text = store_.close_open();
    node.packed =
        xirr_render_list::pack(pending_rgb_.packed(), pending_attribute_, pending_code_, false);
    const xirr_render_list* before = render_list_.empty() ? nullptr : &render_list_.back();
    // The continuation bit is compared away on the previous node so two equal colours match
    // whatever that node's own bit.
    if (next_node_continues_ && before && (before->packed & ~(1u << 31)) == node.packed)
        node.packed |= 1u << 31;
    next_node_continues_ = false;
    render_list_.push_back(node);
    pending_rgb_ = current_rgb_;
    pending_attribute_ = attribute_;
    pending_code_ = color_code_;
}

// The old text is cleared and any store set aside by clear_display is dropped, since nothing shows
// it any more. Each node is replayed with its own colours, and the view then returns to the newest
// line.
void xirr_ansi_display_core::rerender() {
    if (store_.open_length()) rerender_flush();
    text_.clear_text();
    retired_store_.reset();
    // Runs that must be rewritten (tabs) would land after the runs they stand
    // between: then the rebuilt text is all copied, else none of it.
    bool copy = false;
    for (const xirr_render_list& node : render_list_)
        copy = copy || xirr_textctrl_model::needs_copy(node.text, node.length);
    if (copy)
        text_.share_store(nullptr);
    else
        text_.share_store(&store_, &render_list_);
    for (const xirr_render_list& node : render_list_) {
        text_colors_from(node.foreground(), node.attribute());
        if (copy)
            text_.append_text(node.text, node.length);
        else
            text_.append_stored(node.text, node.length);
    }
    // Text that follows is shown in the current colour, not the last node's.
    text_colors_from(current_rgb_, attribute_);
    sync_to_bottom();
}

// While suspended, runs only reached the store, so the model is rebuilt from the render list.
void xirr_ansi_display_core::resume_updates() {
    if (!suspended_) {
        XIRR_LOG(1, "Error in xirr_ansi_display::resume_updates(), updates were not suspended?\n");
        return;
    }
    suspended_ = 0;
    rerender();
    request_refresh();
}

// When suspended, the model still points into the old store, so that store is moved aside to keep
// its text valid until the next rerender; the fresh store is shared only when not suspended.
// Colours go to zero and then through reset_colors, ending in white.
void xirr_ansi_display_core::clear_display() {
    if (store_.open_length()) rerender_flush();
    render_list_.clear();
    render_list_.shrink_to_fit();
    if (suspended_) {
        // The text control shows the old text until the next rerender (a
        // second clear finds it set aside already: nothing new reached it).
        if (text_.is_sharing(&store_) && !retired_store_)
            retired_store_ = std::make_unique<xirr_text_store>(std::move(store_));
    } else {
        text_.clear_text();
        retired_store_.reset();
    }
    store_.clear();
    if (!suspended_) text_.share_store(&store_, &render_list_);
    // Pending equal to current means the next run does not try to close an empty open run.
    pending_rgb_ = current_rgb_ = xirr_color(0, 0, 0);
    pending_attribute_ = attribute_ = 0;
    pending_code_ = color_code_ = 0;
    partial_line_pending_ = false;
    budget_announced_ = 0;
    reset_colors();
}

// ---------------------------------------------------------------- scrolling

void xirr_ansi_display_core::sync_to_bottom() {
    int position = text_.get_line_count();
    if (text_.is_top_anchored()) position += 1 - text_.get_visible_line_count();
    scroll_position_ = position;
    text_.set_view_line(position);
    update_scrollbar();
}

// With no_scroll_lock_ the view stays live and only the refreshes happen. Otherwise the model
// freezes, and the frozen view starts at the bottom where the live view was.
void xirr_ansi_display_core::lock_scrolling() {
    if (!live_) return;
    if (!no_scroll_lock_) {
        live_ = 0;
        text_.set_frozen(1);
        sync_to_bottom();
    }
    request_refresh();
    refresh_status_bar();
}

// A held view stays frozen until released.
void xirr_ansi_display_core::unlock_scrolling() {
    if (live_ || view_held_) return;
    live_ = 1;
    text_.set_frozen(0);
    sync_to_bottom();
    request_refresh();
    refresh_status_bar();
}

// Centres the row: top-anchored with 200 lines and 20 above the split, row 50 gives 40, clamped to
// 0..181; bottom-anchored gives 60, clamped to 19..200.
void xirr_ansi_display_core::show_row(int row) {
    if (live_) {
        live_ = 0;
        text_.set_frozen(1);
        refresh_status_bar();
    }
    const int l = text_.get_line_count();
    const int v = text_.lines_above_split();
    int position;
    if (text_.is_top_anchored())
        position = std::clamp(row - v / 2, 0, std::max(l + 1 - v, 0));
    else
        position = std::clamp(row + v / 2, std::min(v - 1, l), l);
    scroll_position_ = position;
    text_.set_view_line(position);
    update_scrollbar();
    request_refresh();
}

// Example: top-anchored with 100 lines and 25 visible gives bottom 76 and lowest 0. The sum is
// taken in long long so a huge d cannot overflow, and reaching the bottom makes the view live
// again.
void xirr_ansi_display_core::scroll_by_lines(int d) {
    const int l = text_.get_line_count();
    const int v = text_.get_visible_line_count();
    // Above a split fewer lines show: the top line must still come into view.
    int bottom = l, lowest = text_.lines_above_split() - 1;
    if (text_.is_top_anchored()) {
        bottom = l + 1 - v;
        lowest = 0;
    }
    long long position = static_cast<long long>(scroll_position_) + d;
    if (position < lowest) position = lowest;
    if (position > bottom) position = bottom;
    scroll_position_ = int(position);
    if (scroll_position_ == bottom) unlock_scrolling();
    text_.set_view_line(scroll_position_);
    update_scrollbar();
}

// The step is n capped at half the visible lines and at least 1: 25 visible lines let 3 through, 4
// visible cap it at 2, 1 visible still moves 1.
void xirr_ansi_display_core::scroll_up(int n) {
    int step = std::max(std::min(n, text_.get_visible_line_count() * 50 / 100), 1);
    scroll_by_lines(-step);
}

void xirr_ansi_display_core::scroll_down(int n) {
    int step = std::max(std::min(n, text_.get_visible_line_count() * 50 / 100), 1);
    scroll_by_lines(step);
}

// A page is half the visible lines, at least one.
void xirr_ansi_display_core::page_up() {
    scroll_by_lines(-std::max(text_.get_visible_line_count() * 50 / 100, 1));
}

void xirr_ansi_display_core::page_down() {
    scroll_by_lines(std::max(text_.get_visible_line_count() * 50 / 100, 1));
}

// When the whole text fits the view, the position is simply stored and the view stays live.
// Otherwise the model turns the bar position into a view line: reaching the total unlocks, and any
// other line leaves live mode unless no_scroll_lock_ is set. Focus always goes back to the command
// input.
void xirr_ansi_display_core::scroll_to_position(int p) {
    const int v = text_.get_visible_line_count();
    int total = text_.get_line_count();
    if (text_.is_top_anchored()) total += v;
    if (v < total) {
        int view = text_.scroll_to_top_position(p);
        scroll_position_ = view;
        if (view >= total) {
            unlock_scrolling();
        } else if (live_) {
            if (!no_scroll_lock_) {
                live_ = 0;
                text_.set_frozen(1);
            }
            refresh_status_bar();
        }
        request_refresh();
    } else {
        scroll_position_ = p;
        unlock_scrolling();
    }
    focus_command_input();
}
