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
    // The pieces of a row go through append_text in order on one model, so the tab column and the
    // skipping of leading line feeds carry over from piece to piece. A tab pads to the next
    // multiple of 8 columns: at column 3 it adds 5 blanks, and at column 8 it adds a full 8. Only
    // the very first append skips leading line feeds, even when that append is empty, so the
    // second row's "\nx" does break a line.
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
    // A fresh model for each row keeps one row's tab column or line-feed skipping from leaking
    // into the next row.
    for (const row& r : rows) {
        xirr_textctrl_model m;
        fixed_pitch(m);
        for (const std::string& p : r.pieces)
            m.append_text(p.c_str());
        EXPECT_EQ(lines_of(m), r.lines) << r.name;
    }
}

// The table is indexed from 0x80, so byte b is entry b - 0x80. The first three checks are entries
// that the transliteration row of AppendingRules relies on.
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
    // (10 * char_width - 1) / char_width is 9 for any positive char_width, so a tenth character,
    // whose running width would equal the control width, does not fit. With a lone 26-letter word
    // this gives pieces of 9, 9 and 8 letters.
    std::string word = "abcdefghijklmnopqrstuvwxyz";
    std::vector<std::string> word_lines;
    for (size_t i = 0; i < word.size(); i += size_t(fit))
        word_lines.push_back(word.substr(i, size_t(fit)));
    // "hello world" would be 11 characters, so the break falls after "hello ". "abc defg " is
    // exactly 9 characters, so its trailing blank still fits and stays on the upper line.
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
        // A wrap ends a line without a line feed, so every finished line in these rows reports 0.
        for (int i = 0; i < m.get_line_count(); ++i)
            EXPECT_EQ(m.get_line(i)->ends_with_line_feed(), 0) << r.name;
    }

    // A first character wider than the control is never broken off.
    xirr_textctrl_model m;
    // The metrics are built by hand: printable ASCII is char_width wide, every other byte 0, and
    // 'W' is 5 pixels wider than the control. The expected single line shows that the oversized
    // first character keeps its line and "ab" stays on it as well.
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
    // This chunk is 8 characters. Adding "three" would make 13, so the wrap falls at the blank
    // after "two", even though that blank arrived in this earlier, red chunk.
    m.append_text("one two ");
    m.set_colors(xirr_color(0, 255, 0), xirr_color(0, 0, 0));
    // "three four" is 10 characters, one more than fits, so it splits again before the line feed
    // that ends "four".
    m.append_text("three four\nfive");
    EXPECT_EQ(lines_of(m), std::vector<std::string>({"one two ", "three ", "four", "five"}));
    EXPECT_EQ(m.get_line(2)->ends_with_line_feed(), 1);
    EXPECT_EQ(xirr_line_chunks(m.get_line(2))->color, 0x00FF00u);

    // At 100 columns the wrapped pieces join back across both colour chunks but not across the
    // line feed. The view line follows to the new last line, 1.
    m.set_client_size(100 * char_width, 200);
    EXPECT_EQ(lines_of(m), std::vector<std::string>({"one two three four", "five"}));
    EXPECT_EQ(m.view_line(), 1);
}

TEST(DisplayTextctrl, FrozenViewAndRewrap) {
    xirr_textctrl_model m;
    fixed_pitch(m, 5, 10);
    for (int i = 0; i < 8; ++i)
        m.append_text("line\n");
    // While the model is not frozen, the view line follows get_line_count(): it is 8 after eight
    // line feeds.
    EXPECT_EQ(m.view_line(), 8);
    // While frozen, appends still add lines but leave the view line where it was.
    m.set_frozen(1);
    for (int i = 0; i < 8; ++i)
        m.append_text("more\n");
    EXPECT_EQ(m.view_line(), 8);
    EXPECT_EQ(m.get_line_count(), 16);
    // rewrap_all puts the view line back to 0 here, even though the model is still frozen.
    m.rewrap_all();
    EXPECT_EQ(m.view_line(), 0);
    m.set_frozen(0);
    m.append_text("x\n");
    // Once unfrozen, the next append brings the view line up to the new count, 17.
    EXPECT_EQ(m.view_line(), 17);
}

TEST(DisplayTextctrl, LineIndexGrowsInSteps) {
    xirr_textctrl_model m;
    fixed_pitch(m);
    // The line index starts with 65536 slots and doubles when it is full, so 70000 lines take
    // exactly one growth, to 131072.
    EXPECT_EQ(m.line_index_capacity(), 65536);
    for (int i = 0; i < 70000; ++i)
        m.append_text("x\n");
    EXPECT_EQ(m.get_line_count(), 70000);
    EXPECT_EQ(m.line_index_capacity(), 131072);
    EXPECT_EQ(m.line_index_growths(), 1);
    // get_line answers nullptr outside the lines held, both at slot 131072 and at -1.
    EXPECT_EQ(m.get_line(131072), nullptr);
    EXPECT_EQ(m.get_line(-1), nullptr);
    // clear_text empties the model and restores the first-append rule, so the leading line feed of
    // "\nback" is dropped again.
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
    // The zero font height is logged, and the visible count for this 100-pixel-high client comes
    // out as 20.
    EXPECT_EQ(m.get_visible_line_count(), 20);
    EXPECT_TRUE(logs.saw("Error in xirr_textctrl::get_visible_line_count(), font height 0.\n"));

    // The pixels start at 0xEE, so a 9 at byte 0 shows that the repaint cleared to the background
    // (9,9,9) even though it logged the error and drew no text.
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
    // With four visible rows and ten finished lines, the thumb sits at the bottom: position 10 - 4
    // = 6 of range 10.
    m.get_scroll_info(&position, &range, &visible);
    EXPECT_EQ(visible, 4);
    EXPECT_EQ(range, 10);
    EXPECT_EQ(position, 10 - 4);
    // A view line that is too large is clamped to the count plus the visible rows, 10 + 4 = 14.
    m.set_view_line(1000);
    EXPECT_EQ(m.view_line(), 10 + 4);
    // A thumb top of 2 maps to the view line at the bottom of the window, 2 + 4 = 6.
    EXPECT_EQ(m.scroll_to_top_position(2), 2 + 4);

    // With the split, the thumb covers only the lines above the divider,
    // and dragging it puts its top line at the top of that part.
    m.set_split_height(2 * line_height);
    m.set_view_line(7);
    m.get_scroll_info(&position, &range, &visible);
    EXPECT_EQ(visible, 2);
    EXPECT_EQ(range, 10);
    EXPECT_EQ(position, 7 - 2);
    EXPECT_EQ(m.scroll_to_top_position(position), 7);
    m.set_split_height(0);

    // When top-anchored, the view line clamps to the count, 10. The position then equals the view
    // line, the range grows by the visible rows plus one to 15, and a thumb top maps to itself.
    m.set_top_anchored(1);
    m.set_view_line(1000);
    EXPECT_EQ(m.view_line(), 10);
    m.get_scroll_info(&position, &range, &visible);
    EXPECT_EQ(position, 10);
    EXPECT_EQ(range, 10 + 4 + 1);
    EXPECT_EQ(m.scroll_to_top_position(3), 3);
}

// A paint draws the control one strip at a time: every strip, wherever it
// starts, must hold exactly the pixels of the whole control's repaint there.
TEST(DisplayTextctrl, StripsPaintWhatTheWholeRepaintDoes) {
    // A glyph of solid ink with a notch, so misplaced columns and rows show.
    std::vector<uint8_t> ink(size_t(char_width * line_height), 200);
    // Because the notch sits in the glyph's top-left pixel, a strip drawn one column or row off no
    // longer matches.
    ink[0] = 0;
    glyph_set glyphs;
    for (int c = 33; c <= 126; ++c)
        glyphs.glyph[c] =
            pixel_view{ink.data(), char_width, line_height, char_width, 1, 0, 0, 0, 0};
    // The five pixel rows below the twelve text rows let the bottom strip cover a partial row.
    const int columns = 30, rows = 12, width = columns * char_width,
              height = rows * line_height + 5;

    struct mode {
        const char* name;
        bool top_anchored;
        int split;
        bool selection;
    };
    const mode modes[] = {
        {"bottom-anchored", false, 0, false},
        {"with a selection", false, 0, true},
        {"split", false, 4 * line_height, false},
        {"top-anchored", true, 0, false},
    };
    for (const mode& md : modes) {
        xirr_textctrl_model m;
        fixed_pitch(m, rows, columns);
        m.set_client_size(width, height);
        // Each of the forty lines has its own foreground colour and is long enough to wrap at 30
        // columns, so the view holds fewer lines than the model and colours change from line to
        // line.
        for (int i = 0; i < 40; ++i) {
            m.set_colors(xirr_color(40 + i * 5, 255 - i * 3, 90), xirr_color(3, 4, 5));
            m.append_text(
                ("line " + std::to_string(i) + " says something long enough to wrap\n").c_str());
        }
        m.set_top_anchored(md.top_anchored);
        m.set_split_height(md.split);
        m.set_view_line(md.top_anchored ? 5 : m.get_line_count() - 9);
        if (md.selection) {
            // The selection runs from offset 3 of line count - 14 to offset 9 of line count - 11,
            // so it spans several painted lines.
            auto& s = m.selection();
            s.has_selection = 1;
            s.anchor_line = m.get_line_count() - 14;
            s.anchor_offset = 3;
            s.current_line = m.get_line_count() - 11;
            s.current_offset = 9;
            s.normalize();
        }
        // The reference image: the whole control painted in one call.
        std::vector<uint8_t> whole(size_t(width) * height * 4);
        repaint_internal(m, pixel_view{whole.data(), width, height, width * 4}, glyphs);

        // The strips start at row 0, at odd offsets inside lines, away from the left edge, against
        // the right edge, and over the bottom rows that include the spare margin.
        const struct {
            int x, y, w, h;
        } strips[] = {{0, 0, width, 7},
                      {0, 13, width, 31},
                      {11, 40, 50, 25},
                      {width - 9, 3, 9, 100},
                      {0, height - 6, width, 6}};
        for (const auto& st : strips) {
            // The strip buffer is prefilled with 0xEE, so a pixel the strip call leaves unwritten
            // is not counted as matching a zero it never painted.
            std::vector<uint8_t> part(size_t(st.w) * st.h * 4, 0xEE);
            // The last two arguments give the strip's origin in control coordinates, so the strip
            // must reproduce what the whole repaint put at (st.x, st.y).
            repaint_internal(m, pixel_view{part.data(), st.w, st.h, st.w * 4}, glyphs, nullptr,
                             st.x, st.y);
            int wrong = 0;
            // Rows of the whole buffer are width * 4 bytes apart, and the strip's bytes start st.x
            // * 4 bytes into each row.
            for (int y = 0; y < st.h; ++y)
                for (int x = 0; x < st.w * 4; ++x)
                    if (part[size_t(y) * st.w * 4 + x] !=
                        whole[size_t(st.y + y) * width * 4 + size_t(st.x) * 4 + x])
                        ++wrong;
            EXPECT_EQ(wrong, 0) << md.name << ": strip at " << st.x << "," << st.y;
        }
    }
}

TEST(DisplayTextctrl, LinesOfManyColoursKeepTheirColoursThroughWrapsAndRewraps) {
    // More colours than a line record can index: past the palette a line of
    // one colour holds it in a chunk record, also where a wrap leaves one
    // colour of two on a line.
    xirr_textctrl_model m;
    fixed_pitch(m, 20, 10);
    const int colours = 2 * xirr_textctrl_line::palette_size;
    // For any i below 65536, colour_of gives a different red and green pair, with blue fixed at
    // 77.
    auto colour_of = [](int i) { return xirr_color(i % 256, i / 256, 77); };
    for (int i = 0; i < colours; ++i) {
        m.set_colors(colour_of(i), xirr_color(0, 0, 0));
        // Odd i writes a whole 11-character line in one colour. Even i writes "ab cd ef " in
        // colour i and then "ij" in colour i + 1, so after the wrap the lower line holds only the
        // second colour.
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
        // packed() yields the same 0xRRGGBB value the chunks hold, so this text matches the
        // "/%06x" that described prints.
        std::snprintf(out, sizeof out, "%06x", colour_of(i).packed());
        return std::string(out);
    };
    // Ten columns: every 11-character line wraps after "ef ".
    for (int i = 0; i < colours; ++i) {
        const std::string second = i % 2 ? "gh/" + hex(i) + "|" : "ij/" + hex(i + 1) + "|";
        ASSERT_EQ(described(2 * i), "ab cd ef /" + hex(i) + "|") << i;
        ASSERT_EQ(described(2 * i + 1), second) << i;
    }
    // At 20 columns no line wraps, so display line i is logical line i again, keeping both of its
    // chunks when it was written in two colours.
    m.set_client_size(20 * char_width, 20 * line_height);
    for (int i = 0; i < colours; ++i) {
        const std::string whole = i % 2 ? "ab cd ef gh/" + hex(i) + "|"
                                        : "ab cd ef /" + hex(i) + "|ij/" + hex(i + 1) + "|";
        ASSERT_EQ(described(i), whole) << i;
    }
}
