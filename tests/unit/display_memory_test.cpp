// What the scrollback holds per byte of input, and its memory budget: floods
// of empty and short lines stay cheap, and past the budget the oldest lines go
// whole while everything kept still shows, selects, rerenders and exports.
#include "tests/unit/display_fixture.h"

#include "display/ansi_display_core.h"
#include "display/scrollback_budget.h"
#include "display/textctrl_painting.h"

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

using namespace display_test;

namespace {

// Restores the process-wide budget when a test ends.
struct budget_guard {
    explicit budget_guard(size_t bytes) { xirr_ansi_display_core::set_scrollback_budget(bytes); }
    ~budget_guard() {
        xirr_ansi_display_core::set_scrollback_budget(
            xirr_ansi_display_core::default_scrollback_budget);
    }
};

std::string numbered_line(int n) {
    char line[64];
    std::snprintf(line, sizeof line, "line %07d the goblin strikes you\n", n);
    return line;
}

// The number of a line made by numbered_line, or -1.
int number_of(const std::string& line) {
    if (line.compare(0, 5, "line ") != 0 || line.size() < 12) return -1;
    return std::atoi(line.c_str() + 5);
}

std::string text_log(xirr_ansi_display_core& d) {
    FILE* f = std::tmpfile();
    d.write_text_log(f);
    std::string out(size_t(std::ftell(f)), '\0');
    std::rewind(f);
    size_t got = std::fread(&out[0], 1, out.size(), f);
    out.resize(got);
    std::fclose(f);
    return out;
}

// The lines as shown, each ended by "\n" where a line feed ended it.
std::string shown_text(const xirr_textctrl_model& m) {
    std::string out;
    for (int i = 0; i <= m.get_line_count(); ++i)
        out += m.line_text(i) + (m.get_line(i)->ends_with_line_feed() ? "\n" : "");
    return out;
}

size_t count_of(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

} // namespace

TEST(DisplayMemory, EmptyAndShortLinesAreCheap) {
    // What a line may cost at most: its records, its bytes twice (render list
    // and text control), doubled for the slack of a growing text block, and
    // one line-index slot (page pointer and cut point per page of lines).
    const size_t record = sizeof(xirr_textctrl_chunk);
    const size_t line = sizeof(xirr_textctrl_line);
    const size_t index_slot = 1;
    const int visible = 20;
    const struct {
        const char* name;
        std::string bytes;
        size_t lines_made;     // per repetition
        size_t per_line_bound; // bytes
    } cases[] = {
        // ESC c prints 2 x 20 + 1 line feeds: empty lines on pages never written.
        {"full reset",
         "\x1b"
         "c",
         size_t(2 * visible + 1), 2 * 2 + index_slot},
        {"line feeds", "\n", 1, 2 * 2 + index_slot},
        {"short lines", "x\n", 1, record + line + 2 * 2 * 2 + index_slot},
        // Two runs a line: two masters, two line chunks, two render nodes.
        {"coloured short lines", "\x1b[31mx\x1b[32my\n", 1,
         4 * record + line + 2 * 2 * sizeof(xirr_render_list) + 2 * 2 * 3 + index_slot},
    };
    for (const auto& c : cases) {
        xirr_textctrl_model m;
        fixed_pitch(m, visible);
        xirr_ansi_display_core d(m);
        d.display_socket_data("start\n", 6);
        const size_t base = d.bytes_held();
        const int repeats = 20000;
        std::string all;
        for (int i = 0; i < repeats; ++i)
            all += c.bytes;
        for (size_t at = 0; at < all.size(); at += 4000)
            d.display_socket_data(all.data() + at, int(std::min<size_t>(4000, all.size() - at)));
        const size_t lines = c.lines_made * repeats;
        EXPECT_GE(size_t(m.get_line_count()), lines) << c.name;
        // The first blocks of each text store are a page; they are in the base.
        const size_t bound = base + lines * c.per_line_bound + 2 * 4096;
        EXPECT_LE(d.bytes_held(), bound)
            << c.name << ": " << d.bytes_held() / double(all.size()) << " bytes per input byte";
        EXPECT_EQ(m.lines_dropped(), 0) << c.name;
    }
}

TEST(DisplayMemory, BudgetDropsOldestLinesWholeAndSaysSoOnce) {
    const size_t budget = size_t(16) << 20; // the smallest the setting allows
    budget_guard guard(budget);
    xirr_textctrl_model m;
    fixed_pitch(m, 20, 30); // lines of 35 characters wrap once
    xirr_ansi_display_core d(m);

    // Up to the budget nothing goes (the text grows a block at a time).
    int n = 0;
    while (d.bytes_held() < budget - budget / 16 - xirr_text_store::block_size) {
        std::string l = numbered_line(n++);
        d.display_socket_data(l.data(), int(l.size()));
    }
    EXPECT_EQ(m.lines_dropped(), 0);
    EXPECT_EQ(number_of(m.line_text(0)), 0);
    EXPECT_EQ(d.budget_announced(), 0);

    // Four budgets more: the held bytes never pass the budget.
    const int before = n;
    bool first_drop_checked = false;
    while (n < before * 5) {
        std::string l = numbered_line(n++);
        d.display_socket_data(l.data(), int(l.size()));
        ASSERT_LE(d.bytes_held(), budget) << "line " << n;
        if (m.lines_dropped() && !first_drop_checked) {
            // The first drop is announced: in the text control and in the log.
            first_drop_checked = true;
            EXPECT_EQ(d.budget_announced(), 1);
            EXPECT_EQ(count_of(text_log(d), scrollback_budget_message), 1u);
            std::string shown;
            for (int i = 0; i <= m.get_line_count(); ++i)
                shown += m.line_text(i);
            EXPECT_EQ(count_of(shown, std::string(scrollback_budget_message, 40)), 1u);
        }
    }
    ASSERT_TRUE(first_drop_checked);
    // Whole lines went: the first line kept is the start of a numbered line,
    // and every line after it follows in order up to the newest.
    int first = number_of(m.line_text(0));
    EXPECT_GT(first, 0) << "[" << m.line_text(0) << "]";
    int expected = first;
    for (int i = 0; i < m.get_line_count(); ++i) {
        std::string text = m.line_text(i);
        if (text.compare(0, 5, "line ") == 0) {
            EXPECT_EQ(number_of(text), expected++) << i;
        }
    }
    EXPECT_EQ(expected, n);

    // The message has gone with the oldest lines since, and was never repeated.
    EXPECT_EQ(d.budget_announced(), 1);
    std::string log = text_log(d);
    EXPECT_EQ(count_of(log, scrollback_budget_message), 0u);
    // The log starts with a whole line and ends with the newest one.
    EXPECT_EQ(log.compare(0, 5, "line "), 0) << log.substr(0, 40);
    EXPECT_EQ(log.substr(log.size() - 36), numbered_line(n - 1));
}

TEST(DisplayMemory, SelectionAndRerenderAfterADrop) {
    const size_t budget = size_t(16) << 20; // the smallest the setting allows
    budget_guard guard(budget);
    xirr_textctrl_model m;
    fixed_pitch(m, 20, 100);
    xirr_ansi_display_core d(m);
    int n = 0;
    auto feed_until_dropped = [&] {
        const long long dropped = m.lines_dropped();
        while (m.lines_dropped() == dropped) {
            std::string l = numbered_line(n++);
            d.display_socket_data(l.data(), int(l.size()));
        }
    };
    feed_until_dropped();
    for (int i = 0; i < 3; ++i) {
        std::string l = numbered_line(n++);
        d.display_socket_data(l.data(), int(l.size()));
    }

    // A selection over the newest lines moves with them through the next drop.
    auto& s = m.selection();
    const int last = m.get_line_count() - 1;
    s.anchor_line = last - 2;
    s.anchor_offset = 5;
    s.current_line = last;
    s.current_offset = 11;
    s.normalize();
    s.has_selection = 1;
    std::string before;
    ASSERT_TRUE(s.selection_text(&before));
    EXPECT_EQ(before.substr(0, 7), numbered_line(n - 3).substr(5, 7));
    feed_until_dropped();
    std::string after;
    ASSERT_TRUE(s.selection_text(&after));
    EXPECT_EQ(after, before);
    EXPECT_EQ(s.has_selection, 1);

    // One reaching into the dropped lines goes.
    s.anchor_line = 0;
    s.normalize();
    feed_until_dropped();
    EXPECT_EQ(s.has_selection, 0);

    // Rerendering builds the text control from the kept runs: whole numbered
    // lines in order, the newest last, the message once.
    d.rerender();
    int first = -1, expected = -1, messages = 0;
    for (int i = 0; i < m.get_line_count(); ++i) {
        std::string text = m.line_text(i);
        if (text.compare(0, 5, "line ") != 0) {
            messages += text == std::string(scrollback_budget_message,
                                            std::strlen(scrollback_budget_message) - 1);
            continue;
        }
        if (first < 0) expected = first = number_of(text);
        EXPECT_EQ(number_of(text), expected++) << i;
        EXPECT_EQ(text + "\n", numbered_line(number_of(text)));
    }
    EXPECT_EQ(expected, n);
    EXPECT_GT(first, 0);
    EXPECT_LE(messages, 1);
    EXPECT_LE(d.bytes_held(), budget);
    // The view follows the newest line again.
    EXPECT_EQ(m.view_line(), m.get_line_count());
}

TEST(DisplayMemory, LongRunsClosedInPiecesExportAsOneSpan) {
    xirr_textctrl_model m;
    fixed_pitch(m);
    xirr_ansi_display_core d(m);
    std::string text;
    for (int i = 0; i < 8000; ++i)
        text += numbered_line(i);
    d.display_socket_data("\x1b[31m", 5);
    d.display_socket_data(text.data(), int(text.size()));
    d.display_socket_data("\x1b[32mgreen", 10);
    EXPECT_GT(d.render_list().size(), 3u); // the red run went in pieces
    FILE* f = std::tmpfile();
    d.write_html_log(f);
    std::string html(size_t(std::ftell(f)), '\0');
    std::rewind(f);
    html.resize(std::fread(&html[0], 1, html.size(), f));
    std::fclose(f);
    EXPECT_EQ(count_of(html, "<span"), 2u);
    EXPECT_EQ(count_of(html, "</span>"), 2u);
    EXPECT_NE(
        html.find("<span class=\"red\">" + text + "</span><span class=\"green\">green</span>"),
        std::string::npos);
    EXPECT_EQ(text_log(d), text + "green");
}

TEST(DisplayMemory, GameTextIsHeldOnceThroughClearsRerendersAndRewraps) {
    xirr_textctrl_model m;
    fixed_pitch(m, 20, 12);
    xirr_ansi_display_core d(m);
    const std::string game = "plain words here\n\x1b[31mred\tand tab\n\x1b[0mmore \xe9 text\n";
    d.display_socket_data(game.data(), int(game.size()));
    // The text control points into the display's store: its own holds nothing.
    EXPECT_EQ(m.text_bytes_held(), 0u);
    EXPECT_EQ(m.shared_master_count(), m.master_chunk_count());
    auto joined = [&m] { return shown_text(m); };
    const std::string shown = "plain words here\nred     and tab\nmore . text\n";
    EXPECT_EQ(joined(), shown);
    EXPECT_EQ(text_log(d), "plain words here\nred\tand tab\nmore . text\n");

    d.rerender();
    EXPECT_EQ(joined(), shown);
    m.set_client_size(7 * 5, 200); // a narrower control rewraps from the same runs
    m.set_client_size(7 * 12, 200);
    EXPECT_EQ(joined(), shown);

    // A popup's replace: suspend, clear, new text, resume.
    d.suspend_updates();
    d.clear_display();
    EXPECT_EQ(joined(), shown); // still shown until the resume
    d.display_socket_data("gone\n", 5);
    d.clear_display(); // twice before the resume
    EXPECT_EQ(joined(), shown);
    d.display_socket_data("next\ttext\n", 10);
    d.resume_updates();
    EXPECT_EQ(joined(), "next    text\n");
    d.display_socket_data("after\n", 6);
    EXPECT_EQ(joined(), "next    text\nafter\n");
    EXPECT_EQ(text_log(d), "next\ttext\nafter\n");
}

TEST(DisplayMemory, FloodWithoutLineFeedsStaysUnderTheBudget) {
    const size_t budget = size_t(16) << 20;
    budget_guard guard(budget);
    const size_t longest = xirr_textctrl_model::longest_line();
    ASSERT_EQ(longest, budget / 1024); // a share of the budget, 16 KiB here
    // Unwrapped text makes one endless line; wrapped bytes the font draws
    // zero wide (28..31 are kept) too.
    const struct {
        const char* name;
        bool wrap;
        char first, last; // the bytes of the flood cycle through this range
        bool zero_width;
    } cases[] = {
        {"wrap off", false, 'a', 'z', false},
        {"wrap on", true, 'a', 'z', false},
        {"wrap on, zero width", true, '\x1c', '\x1f', true},
    };
    for (const auto& c : cases) {
        xirr_textctrl_model m;
        fixed_pitch(m, 20, 80);
        m.set_word_wrap(c.wrap);
        xirr_ansi_display_core d(m);
        std::string piece(64 * 1024, ' ');
        unsigned long long fed = 0;
        auto feed = [&] {
            for (char& ch : piece)
                ch = char(c.first + fed++ % unsigned(c.last - c.first + 1));
            d.display_socket_data(piece.data(), int(piece.size()));
        };
        while (fed < 5 * budget) {
            feed();
            ASSERT_LE(d.bytes_held(), budget) << c.name << " after " << fed;
        }
        EXPECT_GT(m.lines_dropped(), 0) << c.name;
        EXPECT_EQ(d.budget_announced(), 1) << c.name;
        // The newest text is shown, and the lines joined give it back unbroken.
        const int last = m.get_line_count();
        std::string tail;
        for (int i = last; i >= 0 && tail.size() < piece.size(); --i) {
            EXPECT_EQ(m.get_line(i)->ends_with_line_feed(), 0) << c.name << " line " << i;
            EXPECT_LE(m.line_text(i).size(), longest) << c.name;
            tail.insert(0, m.line_text(i));
        }
        ASSERT_GE(tail.size(), piece.size()) << c.name;
        EXPECT_EQ(tail.substr(tail.size() - piece.size()), piece) << c.name;
        if (c.zero_width) {
            EXPECT_EQ(m.line_text(last - 1).size(), longest) << c.name;
        }
    }
}

TEST(DisplayMemory, OneBudgetForAllDisplaysTheBiggestGivesWay) {
    const size_t budget = size_t(16) << 20;
    budget_guard guard(budget);
    xirr_scrollback_budget& shared = xirr_scrollback_budget::shared();
    const size_t displays_before = shared.display_count();

    xirr_textctrl_model small_model;
    fixed_pitch(small_model);
    xirr_ansi_display_core small(small_model);
    int n_small = 0;
    auto feed_small = [&] {
        std::string l = numbered_line(n_small++);
        small.display_socket_data(l.data(), int(l.size()));
    };
    {
        xirr_textctrl_model big_model;
        fixed_pitch(big_model);
        xirr_ansi_display_core big(big_model);
        EXPECT_EQ(shared.display_count(), displays_before + 2);
        int n_big = 0;
        while (big.bytes_held() < budget - budget / 4) {
            std::string l = numbered_line(n_big++);
            big.display_socket_data(l.data(), int(l.size()));
        }
        // The small one appends until the two together pass the budget,
        // and on for as much again: the big one gives way each time.
        // Its next text block must not make it the bigger one.
        const size_t small_target = budget / 2 - xirr_text_store::block_size;
        while (small.bytes_held() < small_target) {
            feed_small();
            ASSERT_LE(shared.bytes_held(), budget) << n_small;
        }
        EXPECT_GT(big_model.lines_dropped(), 0);
        EXPECT_EQ(big.budget_announced(), 1);
        EXPECT_EQ(small_model.lines_dropped(), 0);
        EXPECT_EQ(small.budget_announced(), 0);
        EXPECT_EQ(number_of(small_model.line_text(0)), 0);
        EXPECT_LT(big.bytes_held(), budget - budget / 4);
        // The big one still holds its newest line, the message after it.
        int newest = big_model.get_line_count();
        while (newest > 0 && number_of(big_model.line_text(newest)) < 0)
            --newest;
        EXPECT_EQ(number_of(big_model.line_text(newest)), n_big - 1);
        EXPECT_EQ(big_model.line_text(big_model.get_line_count() - 1) + "\n",
                  scrollback_budget_message);
    }
    // A destroyed display no longer counts: the small one grows to near
    // the budget with nothing dropped (it grows a text block at a time).
    EXPECT_EQ(shared.display_count(), displays_before + 1);
    while (small.bytes_held() < budget - budget / 16 - xirr_text_store::block_size)
        feed_small();
    EXPECT_EQ(small_model.lines_dropped(), 0);
    EXPECT_EQ(small.budget_announced(), 0);
    EXPECT_EQ(shared.bytes_held(), small.bytes_held());
}

namespace {

void drop_past_row_ends(bool tabbed) {
    const size_t budget = size_t(16) << 20; // the smallest the setting allows
    budget_guard guard(budget);
    const int columns = 24, rows = 6;
    xirr_textctrl_model m;
    fixed_pitch(m, rows, columns);
    xirr_ansi_display_core d(m);
    const std::string words = " the goblin strikes you and the orc parries";
    auto row_text = [&](int n, bool shown) {
        char number[16];
        std::snprintf(number, sizeof number, "row %07d", n);
        std::string row = number + words;
        if (!tabbed) return shown ? row + " done\n" : row + "\x1b[32m done\x1b[0m\r\n";
        if (!shown) return row + "\tdone\r\n";
        return row + std::string(8 - row.size() % 8, ' ') + "done\n";
    };

    // Each glyph is one pixel whose coverage is the character's code, so the
    // painted top rows show which characters they hold.
    std::vector<uint8_t> coverage(128 * 4);
    glyph_set glyphs;
    for (int c = 32; c < 127; ++c) {
        coverage[size_t(c) * 4 + 1] = uint8_t(c);
        glyphs.glyph[c] = pixel_view{&coverage[size_t(c) * 4], 1, 1, 4};
    }
    const int width = columns * char_width, height = rows * line_height;
    auto paint_top_rows = [&] {
        m.set_view_line(m.get_visible_line_count() - 1);
        std::vector<uint8_t> pixels(size_t(width * height * 4));
        repaint_internal(m, pixel_view{pixels.data(), width, height, width * 4}, glyphs);
        return pixels;
    };

    int n = 0, drops = 0;
    while (drops < 3) {
        ASSERT_LT(n, 2000000) << "no drop after " << drops;
        const long long dropped = m.lines_dropped();
        std::string piece;
        for (int i = 0; i < 64; ++i)
            piece += row_text(n++, false);
        d.display_socket_data(piece.data(), int(piece.size()));
        if (m.lines_dropped() == dropped) continue;
        ++drops;

        // The kept text begins with a whole line, then rows in order up to the
        // newest; the budget's message (after an empty line) may stand between.
        const std::string shown = shown_text(m);
        std::istringstream lines(shown);
        std::string line;
        int expected = -1;
        while (std::getline(lines, line)) {
            if (line.compare(0, 4, "row ") != 0) {
                ASSERT_TRUE(line.empty() || line + "\n" == scrollback_budget_message)
                    << "drop " << drops << ": " << line;
                continue;
            }
            if (expected < 0) expected = std::atoi(line.c_str() + 4);
            ASSERT_EQ(line + "\n", row_text(expected++, true)) << "drop " << drops;
        }
        EXPECT_GT(m.lines_dropped(), dropped);
        EXPECT_EQ(expected, n) << "drop " << drops;

        // A narrower control and back: the same rows, painted the same.
        const std::vector<uint8_t> painted = paint_top_rows();
        const int line_count = m.get_line_count();
        m.set_client_size(width - 5 * char_width, height);
        m.set_client_size(width, height);
        EXPECT_EQ(m.get_line_count(), line_count) << "drop " << drops;
        EXPECT_TRUE(shown_text(m) == shown) << "drop " << drops; // megabytes: no diff
        EXPECT_TRUE(paint_top_rows() == painted) << "drop " << drops;
    }
    EXPECT_LE(d.bytes_held(), budget);
    EXPECT_EQ(m.borrows_runs(), !tabbed);
}

} // namespace

// A table row ends in a tab run and CR LF: the tab's rewritten copy goes into
// the store apart from the raw run, and the line feed goes on behind the raw
// run. A drop whose cut falls inside a wrapped row moves on past that line
// feed; the rows kept must still be held when the top rows are read, painted
// and rewrapped after it. Rows without a tab, in two colours, are read from
// the display's own runs, whose front the display cuts apart from the
// text control's: the same holds for them.
TEST(DisplayMemory, DropPastATabbedRowEndKeepsTheTopRowsHeld) {
    for (const bool tabbed : {true, false}) {
        SCOPED_TRACE(tabbed ? "tabbed rows" : "coloured rows");
        drop_past_row_ends(tabbed);
    }
}

TEST(DisplayMemory, PagesGivenBackAfterABurstLeaveEveryRunWhole) {
    // Past the open run a block's pages go back; the runs, the open one and
    // what the records say of them stay, and text goes on where it was.
    xirr_textctrl_model m;
    fixed_pitch(m, 20, 40);
    xirr_ansi_display_core d(m);
    std::string expected;
    int n = 0;
    auto feed = [&](size_t bytes) {
        std::string piece;
        while (piece.size() < bytes) {
            const std::string l = numbered_line(n++);
            piece += (n % 3 ? "" : "\x1b[31m") + l.substr(0, 20) + "\x1b[0m" + l.substr(20);
            expected += l;
        }
        d.display_socket_data(piece.data(), int(piece.size()));
    };
    for (int burst = 0; burst < 3; ++burst) {
        feed(size_t(3) << 20);
        const std::string prompt = std::string(9000, 'p') + "> "; // the open run, pages long
        d.display_socket_data(prompt.data(), int(prompt.size()));
        expected += prompt;
        xirr_scrollback_budget::shared().release_unused();
        ASSERT_TRUE(shown_text(m) == expected) << burst; // megabytes: no diff
        ASSERT_TRUE(text_log(d) == expected) << burst;
        d.display_socket_data("\n", 1);
        expected += "\n";
    }
    m.set_client_size(30 * char_width, 20 * line_height);
    EXPECT_TRUE(shown_text(m) == expected);
}
