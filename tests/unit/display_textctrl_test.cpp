// The scrollback line model: appending, wrapping, the view line and the index.
#include "tests/unit/display_fixture.h"

#include "display/textctrl_painting.h"

using namespace display_test;

namespace {

std::vector<std::string> lines_of(const xirr_textctrl_model& m) {
    std::vector<std::string> out;
    for (int i = 0; i <= m.get_line_count(); ++i)
        out.push_back(m.line_text(i));
    return out;
}

} // namespace

TEST(DisplayTextctrl, AppendingRules) {
    struct row {
        const char* name;
        std::vector<std::string> pieces;
        std::vector<std::string> lines;
    };
    const std::vector<row> rows = {
        {"leading line feeds dropped once", {"\n\nabc"}, {"abc"}},
        {"only the first append skips", {"", "\nx"}, {"", "x"}},
        {"tab at column 3 gives 5 blanks", {"abc\tX"}, {"abc     X"}},
        {"tab at column 8 gives 8 blanks", {"abcdefgh\tX"}, {"abcdefgh        X"}},
        {"tab column survives appends", {"ab", "c\tX"}, {"abc     X"}},
        {"line feed resets the tab column", {"abcdef\n\tX"}, {"abcdef", "        X"}},
        {"carriage return resets it too", {"abcdef\r\tX"}, {"abcdef\r        X"}},
        {"transliteration", {"caf\xe9 \x93q\x94 \xa6"}, {"cafe \"q\" |"}},
    };
    for (const row& r : rows) {
        xirr_textctrl_model m;
        fixed_pitch(m);
        for (const std::string& p : r.pieces)
            m.append_text(p.c_str());
        EXPECT_EQ(lines_of(m), r.lines) << r.name;
    }
}

TEST(DisplayTextctrl, TransliterationTableSpotChecks) {
    EXPECT_EQ(xirr_transliteration[0xE9 - 0x80], 'e');
    EXPECT_EQ(xirr_transliteration[0x93 - 0x80], '"');
    EXPECT_EQ(xirr_transliteration[0xA6 - 0x80], '|');
    EXPECT_EQ(xirr_transliteration[0xD7 - 0x80], 'x');
    EXPECT_EQ(xirr_transliteration[0xFF - 0x80], 'y');
    EXPECT_EQ(xirr_transliteration[0x81 - 0x80], ' ');
}

TEST(DisplayTextctrl, WrapCases) {
    const int columns = 10;
    const int width = columns * char_width;
    // Characters whose running width stays below the control width fit.
    const int fit = (width - 1) / char_width;
    struct row {
        const char* name;
        std::string text;
        std::vector<std::string> lines;
    };
    std::string word = "abcdefghijklmnopqrstuvwxyz";
    std::vector<std::string> word_lines;
    for (size_t i = 0; i < word.size(); i += size_t(fit))
        word_lines.push_back(word.substr(i, size_t(fit)));
    const std::vector<row> rows = {
        {"after the last blank that fits", "hello world foo", {"hello ", "world foo"}},
        {"a word wider than the control", word, word_lines},
        {"blank stays on the upper line", "abc defg hijk", {"abc defg ", "hijk"}},
    };
    for (const row& r : rows) {
        xirr_textctrl_model m;
        fixed_pitch(m, 20, columns);
        m.append_text(r.text.c_str());
        EXPECT_EQ(lines_of(m), r.lines) << r.name;
        for (int i = 0; i < m.get_line_count(); ++i)
            EXPECT_EQ(m.get_line(i)->ends_with_line_feed(), 0) << r.name;
    }

    // A first character wider than the control is never broken off.
    xirr_textctrl_model m;
    int widths[256] = {0};
    for (int c = 32; c <= 126; ++c)
        widths[c] = char_width;
    widths['W'] = width + 5;
    m.set_metrics(widths, line_height);
    m.set_client_size(width, 100);
    m.append_text("Wab");
    EXPECT_EQ(lines_of(m), std::vector<std::string>({"Wab"}));
}

TEST(DisplayTextctrl, WrapAcrossChunksAndRewrapOnWidthChange) {
    xirr_textctrl_model m;
    fixed_pitch(m, 20, 10);
    m.set_colors(xirr_color(255, 0, 0), xirr_color(0, 0, 0));
    m.append_text("one two ");
    m.set_colors(xirr_color(0, 255, 0), xirr_color(0, 0, 0));
    m.append_text("three four\nfive");
    EXPECT_EQ(lines_of(m), std::vector<std::string>({"one two ", "three ", "four", "five"}));
    EXPECT_EQ(m.get_line(2)->ends_with_line_feed(), 1);
    EXPECT_EQ(xirr_line_chunks(m.get_line(2))->color, 0x00FF00u);

    m.set_client_size(100 * char_width, 200);
    EXPECT_EQ(lines_of(m), std::vector<std::string>({"one two three four", "five"}));
    EXPECT_EQ(m.view_line(), 1);
}

TEST(DisplayTextctrl, FrozenViewAndRewrap) {
    xirr_textctrl_model m;
    fixed_pitch(m, 5, 10);
    for (int i = 0; i < 8; ++i)
        m.append_text("line\n");
    EXPECT_EQ(m.view_line(), 8);
    m.set_frozen(1);
    for (int i = 0; i < 8; ++i)
        m.append_text("more\n");
    EXPECT_EQ(m.view_line(), 8);
    EXPECT_EQ(m.get_line_count(), 16);
    m.rewrap_all();
    EXPECT_EQ(m.view_line(), 0);
    m.set_frozen(0);
    m.append_text("x\n");
    EXPECT_EQ(m.view_line(), 17);
}

TEST(DisplayTextctrl, LineIndexGrowsInSteps) {
    xirr_textctrl_model m;
    fixed_pitch(m);
    EXPECT_EQ(m.line_index_capacity(), 65536);
    for (int i = 0; i < 70000; ++i)
        m.append_text("x\n");
    EXPECT_EQ(m.get_line_count(), 70000);
    EXPECT_EQ(m.line_index_capacity(), 131072);
    EXPECT_EQ(m.line_index_growths(), 1);
    EXPECT_EQ(m.get_line(131072), nullptr);
    EXPECT_EQ(m.get_line(-1), nullptr);
    m.clear_text();
    EXPECT_EQ(m.get_line_count(), 0);
    m.append_text("\nback");
    EXPECT_EQ(m.line_text(0), "back");
}

TEST(DisplayTextctrl, ZeroLineHeight) {
    log_lines logs;
    xirr_textctrl_model m;
    int widths[256] = {0};
    m.set_metrics(widths, 0);
    m.set_client_size(100, 100);
    EXPECT_EQ(m.get_visible_line_count(), 20);
    EXPECT_TRUE(logs.saw("Error in xirr_textctrl::get_visible_line_count(), font height 0.\n"));

    std::vector<uint8_t> pixels(10 * 10 * 4, 0xEE);
    pixel_view view{pixels.data(), 10, 10, 40};
    glyph_set glyphs;
    m.set_colors(xirr_color(1, 2, 3), xirr_color(9, 9, 9));
    m.append_text("abc");
    repaint_internal(m, view, glyphs);
    EXPECT_TRUE(logs.saw("Error in xirr_textctrl::repaint_internal(), font height 0.\n"));
    EXPECT_EQ(pixels[0], 9); // cleared, nothing drawn
}

TEST(DisplayTextctrl, ScrollInfoAndViewLine) {
    xirr_textctrl_model m;
    fixed_pitch(m, 4);
    for (int i = 0; i < 10; ++i)
        m.append_text("l\n");
    int position, range, visible;
    m.get_scroll_info(&position, &range, &visible);
    EXPECT_EQ(visible, 4);
    EXPECT_EQ(range, 10);
    EXPECT_EQ(position, 10 - 4);
    m.set_view_line(1000);
    EXPECT_EQ(m.view_line(), 10 + 4);
    EXPECT_EQ(m.scroll_to_top_position(2), 2 + 4);

    m.set_top_anchored(1);
    m.set_view_line(1000);
    EXPECT_EQ(m.view_line(), 10);
    m.get_scroll_info(&position, &range, &visible);
    EXPECT_EQ(position, 10);
    EXPECT_EQ(range, 10 + 4 + 1);
    EXPECT_EQ(m.scroll_to_top_position(3), 3);
}

TEST(DisplayTextctrl, LinesOfManyColoursKeepTheirColoursThroughWrapsAndRewraps) {
    // More colours than a line record can index: past the palette a line of
    // one colour holds it in a chunk record, also where a wrap leaves one
    // colour of two on a line.
    xirr_textctrl_model m;
    fixed_pitch(m, 20, 10);
    const int colours = 2 * xirr_textctrl_line::palette_size;
    auto colour_of = [](int i) { return xirr_color(i % 256, i / 256, 77); };
    for (int i = 0; i < colours; ++i) {
        m.set_colors(colour_of(i), xirr_color(0, 0, 0));
        m.append_text(i % 2 ? "ab cd ef gh\n" : "ab cd ef ");
        if (i % 2 == 0) {
            m.set_colors(colour_of(i + 1), xirr_color(0, 0, 0));
            m.append_text("ij\n");
        }
    }
    // Each line as "text/colour|..." of its chunks.
    auto described = [&m](int i) {
        std::string out;
        for (xirr_line_chunks c(m.get_line(i)); c; ++c) {
            if (c->length == 0) continue;
            char colour[16];
            std::snprintf(colour, sizeof colour, "/%06x|", c->color);
            out += std::string(c->text, size_t(c->length)) + colour;
        }
        return out;
    };
    auto hex = [&](int i) {
        char out[8];
        std::snprintf(out, sizeof out, "%06x", colour_of(i).packed());
        return std::string(out);
    };
    // Ten columns: every 11-character line wraps after "ef ".
    for (int i = 0; i < colours; ++i) {
        const std::string second = i % 2 ? "gh/" + hex(i) + "|" : "ij/" + hex(i + 1) + "|";
        ASSERT_EQ(described(2 * i), "ab cd ef /" + hex(i) + "|") << i;
        ASSERT_EQ(described(2 * i + 1), second) << i;
    }
    m.set_client_size(20 * char_width, 20 * line_height);
    for (int i = 0; i < colours; ++i) {
        const std::string whole = i % 2 ? "ab cd ef gh/" + hex(i) + "|"
                                        : "ab cd ef /" + hex(i) + "|ij/" + hex(i + 1) + "|";
        ASSERT_EQ(described(i), whole) << i;
    }
}
