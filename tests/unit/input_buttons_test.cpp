// The button bars' logic: "b"+n and "bf"+n definitions, the function-key label
// split, the direction table and exit bits, and the three layouts.
#include <gtest/gtest.h>

#include <string>

#include "input/button_logic.h"

namespace {

// Rows cover a full definition, a caption without a command (emptied), a letter after the digits
// (ignored, number still read), out-of-range or missing digits (bogus), and a digit run far past
// the int range, whose number is expected to stop at 1000000.
TEST(InputButtons, HintDefinitions) {
    struct row {
        const char* tag;
        const char* data;
        hint_button_definition::outcome result;
        int number;
        const char* caption;
        const char* command;
    } rows[] = {
        {"b3", "Look\nlook", hint_button_definition::define, 3, "Look", "look"},
        {"b3", "Look", hint_button_definition::empty, 3, "", ""},
        {"b3", "Look\n", hint_button_definition::empty, 3, "", ""},
        {"b12", "\nquit", hint_button_definition::define, 12, "", "quit"},
        {"b1", "", hint_button_definition::empty, 1, "", ""},
        {"b5t", "Look\nlook", hint_button_definition::ignored, 5, "", ""},
        {"b13", "X\nx", hint_button_definition::bogus_number, 13, "", ""},
        {"b0", "X\nx", hint_button_definition::bogus_number, 0, "", ""},
        {"bx", "X\nx", hint_button_definition::bogus_number, 0, "", ""},
        {"b", nullptr, hint_button_definition::bogus_number, 0, "", ""},
        {"b99999999999999999999", "X\nx", hint_button_definition::bogus_number, 1000000, "", ""},
    };
    for (const row& r : rows) {
        hint_button_definition d = parse_hint_button(r.tag, r.data);
        EXPECT_EQ(d.result, r.result) << r.tag;
        EXPECT_EQ(d.number, r.number) << r.tag;
        EXPECT_EQ(d.caption, r.caption) << r.tag;
        EXPECT_EQ(d.command, r.command) << r.tag;
    }
    // A null tag is bogus; null data with a good tag empties the button.
    EXPECT_EQ(parse_hint_button(nullptr, nullptr).result, hint_button_definition::bogus_number);
    EXPECT_EQ(parse_hint_button("b2", nullptr).result, hint_button_definition::empty);

    std::string long_text(600, 'x');
    // Each part is expected to be cut to 400 characters.
    hint_button_definition d = parse_hint_button("b2", (long_text + "\n" + long_text).c_str());
    EXPECT_EQ(d.caption.size(), 400u);
    EXPECT_EQ(d.command.size(), 400u);
}

// Numbers 1 to 8 define or reset, 9 to 12 are accepted but ignored, 0 and 13 are bogus, and a tag
// without "bf" is bogus with number 0; the label is the first non-empty line.
TEST(InputButtons, FunctionKeyDefinitions) {
    struct row {
        const char* tag;
        const char* data;
        fkey_button_definition::outcome result;
        int number;
        const char* label;
    } rows[] = {
        {"bf3", "Heal me\nignored", fkey_button_definition::define, 3, "Heal me"},
        {"bf8", "\n\n\nFlee", fkey_button_definition::define, 8, "Flee"},
        {"bf1", "\n\n", fkey_button_definition::reset, 1, ""},
        {"bf1", "", fkey_button_definition::reset, 1, ""},
        {"bf9", "x", fkey_button_definition::ignored, 9, ""},
        {"bf10", "x", fkey_button_definition::ignored, 10, ""},
        {"bf12", "x", fkey_button_definition::ignored, 12, ""},
        {"bf13", "x", fkey_button_definition::bogus_number, 13, ""},
        {"bf0", "x", fkey_button_definition::bogus_number, 0, ""},
        {"bf", "x", fkey_button_definition::bogus_number, 0, ""},
        {"b3", "x", fkey_button_definition::bogus_number, 0, ""},
    };
    for (const row& r : rows) {
        fkey_button_definition d = parse_fkey_button(r.tag, r.data);
        EXPECT_EQ(d.result, r.result) << r.tag;
        EXPECT_EQ(d.number, r.number) << r.tag;
        EXPECT_EQ(d.label, r.label) << r.tag;
    }
    EXPECT_EQ(parse_fkey_button("bf2", nullptr).result, fkey_button_definition::reset);
    // The command is "f" followed by the number padded to two digits.
    EXPECT_EQ(fkey_button_command(3), "f03");
}

TEST(InputButtons, ParsersTakeAnyBytes) {
    // Every byte value in tag and data, every length up to a few: no crash, numbers
    // in range only for real digits.
    std::string bytes;
    // Byte 0 is left out because c_str would end the string there.
    for (int c = 1; c < 256; ++c)
        bytes.push_back(static_cast<char>(c));
    for (size_t start = 0; start < bytes.size(); ++start) {
        std::string tag = "b" + bytes.substr(start, 3);
        std::string data = bytes.substr(start, 40);
        hint_button_definition h = parse_hint_button(tag.c_str(), data.c_str());
        // The function-key tag reuses the hint tag's bytes after "b".
        fkey_button_definition f = parse_fkey_button(("bf" + tag.substr(1)).c_str(), data.c_str());
        EXPECT_GE(h.number, 0);
        EXPECT_GE(f.number, 0);
        EXPECT_LE(h.caption.size(), 400u);
        EXPECT_LE(f.label.size(), 400u);
    }
}

// Fixed-width glyphs of 5 pixels.
int mono5(const char*, int count) {
    // Ignores the text and gives 5 per character, so every width in the expectations is a multiple
    // of 5.
    return 5 * count;
}

TEST(InputButtons, LabelSplit) {
    // Width 32: fit = largest count with 5 * count <= 30, i.e. 6 characters.
    struct row {
        const char* label;
        const char* first;
        const char* second;
    } rows[] = {
        {"", "", ""},
        {"Heal", "Heal", ""},
        {"Heal me", "Heal", "me"},
        {"Abc de fghij", "Abc de", "fghij"},
        {"Abcdefghij klm", "Abcdef", "klm"},
        {"Abcdefghij", "Abcdef", ""},
        {"ab     cdefghijklm", "ab", "cdefgh"},
        {"abcdef", "abcdef", ""},
        {"abc\tdef", "abc", "def"}, // back to the tab; tabs never reach the glyphs
    };
    // Where the first line has to be cut inside a word with no earlier blank, the rest of that
    // word is dropped and the second line starts after the next blank, as the Abcdefghij rows
    // show; blanks opening the second line are skipped.
    for (const row& r : rows) {
        fkey_label_lines lines = split_fkey_label(r.label, 32, mono5);
        EXPECT_EQ(lines.first, r.first) << r.label;
        EXPECT_EQ(lines.second, r.second) << r.label;
    }
    // The second line is at most 98 characters and loses up to three trailing blanks.
    fkey_label_lines wide = split_fkey_label("a " + std::string(150, 'x'), 10000, mono5);
    EXPECT_EQ(wide.first, "a " + std::string(150, 'x'));
    fkey_label_lines cut = split_fkey_label("first " + std::string(120, 'y'), 40, mono5);
    EXPECT_EQ(cut.first, "first");
    EXPECT_EQ(cut.second, std::string(7, 'y'));                              // 5 * 7 = 35 <= 38
    fkey_label_lines trailing = split_fkey_label("aaaa bb     ", 47, mono5); // fit 9
    EXPECT_EQ(trailing.first, "aaaa bb");
    EXPECT_EQ(trailing.second, "");
    // A button too narrow for one character still shows one.
    fkey_label_lines narrow = split_fkey_label("xyz abc", 2, mono5);
    EXPECT_EQ(narrow.first, "x");
    EXPECT_EQ(narrow.second, "a");
}

// Empty text gives 0, a width below one glyph still gives 1, and the count never goes above 254.
TEST(InputButtons, FitCount) {
    EXPECT_EQ(fit_count("", 0, 100, mono5), 0);
    EXPECT_EQ(fit_count("abc", 3, 2, mono5), 1);
    EXPECT_EQ(fit_count("abc", 3, 17, mono5), 3);
    std::string long_text(400, 'x');
    EXPECT_EQ(fit_count(long_text.c_str(), 400, 100000, mono5), 254);
}

// A direction button lights when the exit mask holds its bit; Out has no bit (-1) and is lit for
// every mask, 0 included.
TEST(InputButtons, DirectionTableAndExits) {
    const char* captions[] = {"NW", "N", "NE", "W", "Out", "E", "SW", "S", "SE", "Up", "Down"};
    const char* commands[] = {"nwest", "north", "neast", "west", "out", "east",
                              "swest", "south", "seast", "up",   "down"};
    const int bits[] = {7, 0, 1, 6, -1, 2, 5, 4, 3, 8, 9};
    for (int i = 0; i < direction_button_count; ++i) {
        EXPECT_STREQ(direction_button(i).caption, captions[i]);
        EXPECT_STREQ(direction_button(i).command, commands[i]);
        EXPECT_EQ(direction_button(i).exit_bit, bits[i]);
        // Lit exactly for its own bit; Out lit for every mask.
        for (int bit = 0; bit < 10; ++bit)
            EXPECT_EQ(direction_lit(i, 1 << bit), bits[i] < 0 || bits[i] == bit) << i << " " << bit;
        EXPECT_EQ(direction_lit(i, 0), bits[i] < 0);
    }
    // "dirs on AB": mask ((A - 65) << 5) | (B - 65) = 1 lights only N.
    int mask = (('A' - 65) << 5) | ('B' - 65);
    for (int i = 0; i < direction_button_count; ++i)
        EXPECT_EQ(direction_lit(i, mask), i == 1 || i == 4) << i;
}

// Up and Down are 48 x 31 on the top row, 49 apart; the 3 x 3 grid below is 31 x 31 on a 33-pixel
// step, starting 33 below the origin.
TEST(InputButtons, Layouts) {
    // Direction buttons from (100, 10).
    struct rect_row {
        int index, x, y, w, h;
    } rects[] = {
        {10, 100, 10, 48, 31}, {9, 149, 10, 48, 31}, {0, 100, 43, 31, 31},  {1, 133, 43, 31, 31},
        {2, 166, 43, 31, 31},  {4, 133, 76, 31, 31}, {8, 166, 109, 31, 31},
    };
    for (const rect_row& r : rects) {
        button_rect b = direction_button_rect(r.index, 100, 10);
        EXPECT_EQ(b.x, r.x) << r.index;
        EXPECT_EQ(b.y, r.y) << r.index;
        EXPECT_EQ(b.width, r.w) << r.index;
        EXPECT_EQ(b.height, r.h) << r.index;
    }

    // Hint buttons 1, 2 and 5 shown from y = 50: y + 16, y + 49, y + 98.
    bool shown[hint_button_count] = {true, true, false, false, true};
    int y[hint_button_count];
    // Hidden buttons get -1 while shown ones take the summed offsets.
    hint_button_positions(shown, 50, y);
    EXPECT_EQ(y[0], 50 + 16);
    EXPECT_EQ(y[1], 50 + 16 + 33);
    EXPECT_EQ(y[4], 50 + 16 + 33 + 33 + 16);
    EXPECT_EQ(y[2], -1);
    EXPECT_EQ(y[11], -1);

    // Function keys in a 46-pixel bar at (20, 600): size 41, step 44.
    EXPECT_EQ(fkey_bar_preferred_width(46), 358);
    for (int i = 0; i < fkey_button_count; ++i) {
        // Each key is a square of bar height minus 5, inset 3 from the bar's corner and 3 from its
        // neighbour, so consecutive keys are 41 + 3 = 44 apart.
        button_rect b = fkey_button_rect(i, 20, 600, 46);
        EXPECT_EQ(b.x, 20 + 3 + i * (46 - 5 + 3));
        EXPECT_EQ(b.y, 603);
        EXPECT_EQ(b.width, 41);
        EXPECT_EQ(b.height, 41);
    }
}

} // namespace
