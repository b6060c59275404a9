// The ANSI interpreter: (bytes in -> coloured text out, log lines), each case
// fed whole and again split at every byte offset.
#include "tests/unit/display_fixture.h"

#include "display/ansi_display_core.h"
#include "display/color_schemes.h"
#include "display/textctrl_painting.h"

#include <algorithm>

using namespace display_test;

namespace {

// Formats a packed colour as a bracketed six-digit hex mark. The expected strings below are built
// from these marks and compared with colored_text output.
std::string hex(uint32_t packed) {
    char mark[16];
    std::snprintf(mark, sizeof mark, "[%06x]", packed);
    return mark;
}

// Scheme entry of the active table, as a mark.
std::string entry(int row, int intensity) {
    // Row and intensity are added to index the flat scheme table. The result therefore depends on
    // whichever scheme is active at call time, which is why the scheme-change test takes old_white
    // before switching.
    return hex(xirr_color_scheme[row + intensity]);
}

// Puts scheme 0 back when it leaves scope, so a test that switches schemes leaves later tests on
// the same table even if its body exits early.
struct scheme_guard {
    ~scheme_guard() { xirr_select_color_scheme(0); }
};

} // namespace

// Every row is fed once per split point, from 0 to the full length inclusive, so every escape
// sequence gets cut at every byte. The shown text must be identical for each split, which checks
// that partial-sequence state carries across reads.
TEST(DisplayAnsi, InterpreterTable) {
    // Text before any colour code, or after a code that is ignored or rejected, is expected in
    // this entry.
    const std::string white = entry(scheme_white, scheme_normal);
    struct row {
        const char* name;
        std::string bytes;
        std::string shown;
        // An empty string means the log goes unchecked, not that nothing may be logged.
        std::string log; // one expected log line, or empty
    };
    // For "\x1b[31;1mab" the interpreter stops at ';', so "1mab" is shown as plain white text. A
    // tab pads to the next multiple of eight columns: "a" plus seven spaces. In the last row the
    // CR is dropped, "cd" leaves column 2, and the tab adds six spaces.
    const std::vector<row> rows = {
        {"bold red x", "\x1b[1m\x1b[31mx", entry(scheme_red, scheme_bold) + "x", ""},
        {"';' ends the sequence", "\x1b[31;1mab", white + "1mab",
         "process_ansi_code(2) - ignoring unhandled code 59.\n"},
        {"ESC [ m resets to default", "\x1b[31mr\x1b[mx",
         entry(scheme_red, scheme_normal) + "r" + entry(scheme_default, scheme_normal) + "x", ""},
        {"ESC [ 0 m the same", "\x1b[31mr\x1b[0mx",
         entry(scheme_red, scheme_normal) + "r" + entry(scheme_default, scheme_normal) + "x", ""},
        {"30 is a bad value 48", "\x1b[30mx", white + "x",
         "error in xirr_ansi_display::process_ansi_code() - bad value '48'.\n"},
        {"40 logs 64", "\x1b[40mx", white + "x",
         "error in xirr_ansi_display::process_ansi_code() - bad value '64'.\n"},
        {"dim green", "\x1b[2m\x1b[32mg", entry(scheme_green, scheme_dim) + "g", ""},
        {"blink uses normal", "\x1b[5m\x1b[36mc", entry(scheme_cyan, scheme_normal) + "c", ""},
        {"bold then blink leaves blink", "\x1b[1m\x1b[5m\x1b[34mb",
         entry(scheme_blue, scheme_normal) + "b", ""},
        {"22 back to normal", "\x1b[1m\x1b[35m\x1b[22mm",
         entry(scheme_magenta, scheme_normal) + "m", ""},
        {"carriage return dropped, high bytes as dots", "a\rb\xe9\x01\x7f", white + "ab.", ""},
        {"other escape logs its code", "\x1b(x", white + "x",
         "process_ansi_code(1) - got unhandled code 40.\n"},
        {"thousands of digits wrap", "\x1b[" + std::string(5000, '9') + "mz", white + "z", ""},
        {"tab and bytes 28..31 pass", "a\tb\x1c", white + "a       b\x1c", ""},
        {"tab stops count from the last line end", "ab\ncd\r\x1b[31m\te",
         white + "ab\ncd" + entry(scheme_red, scheme_normal) + "      e", ""},
    };
    for (const row& r : rows) {
        log_lines logs;
        for (size_t split = 0; split <= r.bytes.size(); ++split) {
            if (!r.log.empty()) logs.file.take();
            // A fresh model and interpreter for each split, so no colour or partial-sequence state
            // leaks between splits.
            xirr_textctrl_model m;
            fixed_pitch(m);
            xirr_ansi_display_core d(m);
            // Split 0 makes this read empty, and split == size makes the next one empty, so
            // zero-length reads are exercised too.
            d.display_socket_data(r.bytes.data(), int(split));
            d.display_socket_data(r.bytes.data() + split, int(r.bytes.size() - split));
            EXPECT_EQ(colored_text(m), r.shown) << r.name << " split " << split;
            if (!r.log.empty()) {
                EXPECT_TRUE(logs.saw(r.log)) << r.name << " split " << split;
            }
        }
    }
}

// Reverse video paints a fixed grey background while the foreground stays the scheme entry at
// scheme_white + 1. ESC [ 0 m restores black.
TEST(DisplayAnsi, ReverseKeepsForegroundAndPaintsGrey) {
    xirr_textctrl_model m;
    fixed_pitch(m);
    xirr_ansi_display_core d(m);
    // Five bytes: ESC, '[', '7', 'm', 'r'.
    d.display_socket_data("\x1b[7mr", 5);
    EXPECT_EQ(m.background(), xirr_color(64, 64, 64));
    EXPECT_EQ(m.foreground(), xirr_color::from_packed(xirr_color_scheme[scheme_white + 1]));
    d.display_socket_data("\x1b[0mn", 5);
    EXPECT_EQ(m.background(), xirr_color(0, 0, 0));
}

// Three hundred bytes in one colour must form a single run of length 300. With no line feed yet,
// the line is still partial.
TEST(DisplayAnsi, LongRunIsOneMaster) {
    xirr_textctrl_model m;
    fixed_pitch(m);
    xirr_ansi_display_core d(m);
    std::string text(300, 'q');
    d.display_socket_data(text.data(), int(text.size()));
    std::vector<int> runs;
    for (const xirr_textctrl_master& r : m.runs())
        runs.push_back(r.length);
    // However long, and split across reads or not, a run of one colour is one record.
    EXPECT_EQ(runs, std::vector<int>({300}));
    EXPECT_EQ(d.has_new_text(), 1);
    EXPECT_TRUE(d.has_partial_line());
    // CR and LF arrive in separate reads. The stored text ends "r\n", so the CR is not kept and
    // the read boundary does not split the run.
    d.display_socket_data("r\r", 2);
    d.display_socket_data("\n", 1);
    EXPECT_FALSE(d.has_partial_line());
    EXPECT_EQ(m.master_chunk_count(), 1);
    EXPECT_EQ(std::string(m.runs()[0].text, size_t(m.runs()[0].length)), text + "r\n");
}

// Every line as shown: its characters, each after the colour it is drawn
// in, its width and whether a line feed ended it. Chunk boundaries are left
// out: where a run was cut is the reads' business.
std::string shown_lines(const xirr_textctrl_model& m) {
    std::string out;
    // Runs to get_line_count inclusive: the last index is the line still being filled, whose width
    // comes from current_line_width.
    for (int i = 0; i <= m.get_line_count(); ++i) {
        const xirr_textctrl_line* line = m.get_line(i);
        for (xirr_line_chunks c(line); c; ++c)
            for (int k = 0; k < c->length; ++k)
                out += hex(c->color) + c->text[k];
        // The line being filled: the width the model keeps for wrapping it.
        const int width = i == m.get_line_count() ? m.current_line_width() : m.line_width(i);
        out += " w" + std::to_string(width) + (line->ends_with_line_feed() ? " LF\n" : "\n");
    }
    return out;
}

// The same stream read whole and in chunks of 1, 2, 3, 7, 64 and 1000 bytes must give identical
// lines. Each result must also equal what rewrap_all produces, so incremental wrapping agrees with
// a full rewrap.
TEST(DisplayAnsi, LinesBuiltInAnyReadsMatchARewrap) {
    // Colours, CR LF, tabs, high bytes and paragraphs that wrap many times,
    // in a control 23 characters wide.
    std::string t;
    for (int i = 0; i < 40; ++i) {
        // Paragraphs with i % 3 == 0 carry no colour code. The others select 31..37 through 1 + i
        // % 7; for example, i = 1 gives "\x1b[32m".
        t += i % 3 ? "\x1b[3" + std::to_string(1 + i % 7) + "m" : "";
        // The run length is i * 7 % 61; for example, i = 9 gives 63 % 61 = 2 copies of 'j'.
        t += std::string(size_t(i * 7 % 61), char('a' + i % 26)) + " word\tx\xe9 ";
        // Every fifth paragraph adds a 300-character word, far wider than the 23 columns, so it
        // must break mid-word many times.
        t += i % 5 == 0 ? std::string(300, 'p') + " q r" : "";
        // Odd paragraphs reset the colour and end in CR LF; even ones end in a bare LF.
        t += i % 2 ? "\x1b[0m\r\n" : "\n";
    }
    auto show = [&](size_t read) {
        xirr_textctrl_model m;
        fixed_pitch(m, 20, 23);
        xirr_ansi_display_core d(m);
        for (size_t at = 0; at < t.size(); at += read)
            d.display_socket_data(t.data() + at, int(std::min(read, t.size() - at)));
        const std::string live = shown_lines(m);
        m.rewrap_all();
        EXPECT_EQ(live, shown_lines(m)) << "reads of " << read;
        return live;
    };
    const std::string whole = show(t.size());
    for (size_t read : {1, 2, 3, 7, 64, 1000})
        EXPECT_EQ(show(read), whole) << "reads of " << read;
}

TEST(DisplayAnsi, FullResetScrollsTextAway) {
    xirr_textctrl_model m;
    fixed_pitch(m, 20);
    xirr_ansi_display_core d(m);
    // The literal is split because "\x1bc" would be read as a single hex escape.
    d.display_socket_data("\x1b[31mx\x1b"
                          "c",
                          8);
    std::string all;
    for (const xirr_render_list& n : d.render_list())
        all.append(n.text, size_t(n.length));
    all.append(d.pending_text(), d.pending_length());
    // ESC c pushes 2 * 20 + 1 line feeds for a 20-line view, counted over the render list plus the
    // pending text.
    EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 2 * 20 + 1);
    EXPECT_EQ(d.color_code(), 0x37);
    EXPECT_EQ(d.attribute(), 0);
}

TEST(DisplayAnsi, SchemeChangeKeepsOldColoursAfterRerender) {
    scheme_guard restore;
    xirr_textctrl_model m;
    fixed_pitch(m);
    xirr_ansi_display_core d(m);
    d.display_socket_data("\x1b[37mold\n", 9);
    // Taken before switching, because entry() reads whichever table is active.
    const std::string old_white = entry(scheme_white, scheme_normal);
    xirr_select_color_scheme(3);
    d.reset_colors();
    d.display_socket_data("w\x1b[1mb", 6);
    // Text written before the switch keeps its old colour; only text after reset_colors uses
    // scheme 3's values. Rerender must not recolour the old text.
    const std::string expected = old_white + "old\n" + hex(0xFFFFFF) + "w" + hex(0x808080) + "b";
    EXPECT_EQ(colored_text(m), expected);
    d.rerender();
    EXPECT_EQ(colored_text(m), old_white + "old\n" + hex(0xFFFFFF) + "w" + hex(0x808080) + "b");
}

TEST(DisplayAnsi, RerenderKeepsCurrentColourForLaterText) {
    xirr_textctrl_model m;
    fixed_pitch(m);
    xirr_ansi_display_core d(m);
    // The colour code ends this read with no text after it; it must survive rerender and still
    // apply to "b".
    d.display_socket_data("a\x1b[31m", 6);
    d.rerender();
    d.display_socket_data("b", 1);
    EXPECT_EQ(colored_text(m),
              entry(scheme_white, scheme_normal) + "a" + entry(scheme_red, scheme_normal) + "b");
}

TEST(DisplayAnsi, SuspendResumeAndClear) {
    log_lines logs;
    xirr_textctrl_model m;
    fixed_pitch(m);
    xirr_ansi_display_core d(m);
    // Resuming without a prior suspend only logs an error.
    d.resume_updates();
    EXPECT_TRUE(
        logs.saw("Error in xirr_ansi_display::resume_updates(), updates were not suspended?\n"));
    d.display_socket_data("keep\n", 5);
    d.suspend_updates();
    d.clear_display();
    d.display_socket_data("\x1b[32mnew", 8);
    // While suspended, neither the clear nor the new text reaches the model.
    EXPECT_EQ(colored_text(m), entry(scheme_white, scheme_normal) + "keep\n");
    d.resume_updates();
    EXPECT_EQ(colored_text(m), entry(scheme_green, scheme_normal) + "new");
}

TEST(DisplayAnsi, ScrollSteps) {
    struct row {
        int visible;
        int lines;
        void (*op)(xirr_ansi_display_core&);
        int moved; // expected change of the view line (negative = back)
    };
    // Half the visible lines, at least one. With 4 visible this is 2, so scroll_up(3) moves 2; 1
    // visible gives 0, raised to 1; 10 visible gives 5, which also caps scroll_up(100).
    auto half = [](int v) { return std::max(v * 50 / 100, 1); };
    const std::vector<row> rows = {
        {4, 50, [](xirr_ansi_display_core& d) { d.scroll_up(3); }, -std::min(3, half(4))},
        {1, 50, [](xirr_ansi_display_core& d) { d.page_up(); }, -half(1)},
        {10, 50, [](xirr_ansi_display_core& d) { d.page_up(); }, -half(10)},
        {10, 50, [](xirr_ansi_display_core& d) { d.scroll_up(100); }, -half(10)},
    };
    for (const row& r : rows) {
        xirr_textctrl_model m;
        fixed_pitch(m, r.visible);
        xirr_ansi_display_core d(m);
        for (int i = 0; i < r.lines; ++i)
            d.display_socket_data("l\n", 2);
        // Scroll steps are taken from a locked, non-live view, measured as the change in
        // view_line.
        d.lock_scrolling();
        EXPECT_FALSE(d.is_live());
        int before = m.view_line();
        r.op(d);
        EXPECT_EQ(m.view_line() - before, r.moved) << r.visible;
    }
}

TEST(DisplayAnsi, LockedUntilBottomReached) {
    xirr_textctrl_model m;
    fixed_pitch(m, 10);
    xirr_ansi_display_core d(m);
    for (int i = 0; i < 40; ++i)
        d.display_socket_data("l\n", 2);
    d.lock_scrolling();
    d.page_up();
    int held = m.view_line();
    d.display_socket_data("more\n", 5);
    EXPECT_EQ(m.view_line(), held); // new text does not move a locked view
    // Paging down until the bottom is reached makes the display live again, with the view on the
    // last line.
    d.page_down();
    d.page_down();
    EXPECT_TRUE(d.is_live());
    EXPECT_EQ(m.view_line(), m.get_line_count());

    // With the no-scroll-lock flag set, lock_scrolling leaves the display live.
    d.set_no_scroll_lock(1);
    d.lock_scrolling();
    EXPECT_TRUE(d.is_live());
}

TEST(DisplayAnsi, ScrollBarPositions) {
    xirr_textctrl_model m;
    fixed_pitch(m, 10);
    xirr_ansi_display_core d(m);
    for (int i = 0; i < 40; ++i)
        d.display_socket_data("l\n", 2);
    d.scroll_to_position(5);
    EXPECT_FALSE(d.is_live());
    // With 10 visible lines, position 5 puts the view line, the bottom row, at 15.
    EXPECT_EQ(m.view_line(), 5 + 10);
    // Position 30 is 40 lines minus 10 visible, the last position, so it goes live.
    d.scroll_to_position(40 - 10);
    EXPECT_TRUE(d.is_live());
}

TEST(DisplayAnsi, EveryScrollStepRepaintsTheLinesTheViewNames) {
    // Painting as the toolkit does it: only after someone asked for a refresh,
    // once the key handler has returned. Line i holds i + 1 solid glyphs, so
    // the ink width of a painted row tells which line it shows.
    constexpr int visible = 10, columns = 100, lines = 60;
    const int width = columns * char_width, height = visible * line_height;
    // Refresh requests only set a flag; pump paints later, the way the toolkit paints after the
    // handler returns.
    struct painted_display : xirr_ansi_display_core {
        using xirr_ansi_display_core::xirr_ansi_display_core;
        bool dirty = true;
        void request_refresh() override { dirty = true; }
    };
    xirr_textctrl_model m;
    fixed_pitch(m, visible, columns);
    painted_display d(m);
    m.set_refresh_callback([](void* p) { static_cast<painted_display*>(p)->dirty = true; }, &d);

    // Every byte of the 'x' glyph is 255, so each glyph cell is fully inked.
    std::vector<uint8_t> ink(size_t(char_width * line_height * 4), 255);
    glyph_set glyphs;
    glyphs.glyph['x'] = pixel_view{ink.data(), char_width, line_height, char_width * 4};
    std::vector<uint8_t> pixels(size_t(width * height * 4));
    const pixel_view screen{pixels.data(), width, height, width * 4};
    auto pump = [&] {
        if (!d.dirty) return;
        repaint_internal(m, screen, glyphs);
        d.dirty = false;
    };
    // Glyphs shown in the painted row k (0 at the bottom), from its ink.
    auto glyphs_in_row = [&](int k) {
        // The middle scanline of row k, counted up from the bottom; for k = 0 it is height -
        // line_height - 1 + line_height / 2.
        const int y = height - line_height - 1 - k * line_height + line_height / 2;
        int inked = 0;
        for (int x = 0; x < width; ++x)
            if (pixels[size_t(y * width + x) * 4 + 1] != 0) ++inked;
        return inked / char_width;
    };

    for (int i = 0; i < lines; ++i) {
        std::string line(size_t(i + 1), 'x');
        line += '\n';
        d.display_socket_data(line.data(), int(line.size()));
    }
    pump();
    // Five lines per page up for 10 visible.
    const int half_page = visible * 50 / 100;
    for (int press = 1; press <= 2; ++press) {
        d.lock_scrolling(); // as the main window does before each page up
        d.page_up();
        pump();
        const int view = m.view_line();
        // After press p the view is 60 - 5p: 55, then 50.
        ASSERT_EQ(view, lines - press * half_page);
        for (int k = 0; k < visible; ++k) {
            const int shown = view - k; // the last line (index 60) is empty
            EXPECT_EQ(glyphs_in_row(k), shown < lines ? shown + 1 : 0)
                << "press " << press << ", row " << k << " should show line " << shown;
        }
    }
}
