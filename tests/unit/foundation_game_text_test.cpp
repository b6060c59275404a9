// Game bytes on their way to the toolkit: valid UTF-8 kept, anything else read
// as Latin-1, control characters blanked, labels never empty.
#include <gtest/gtest.h>

#include <string>

#include "foundation/game_text.h"

TEST(GameText, ValidUtf8KeptElseLatin1ControlsBlanked) {
    struct row {
        std::string in, text, label;
    };
    const row rows[] = {
        {"who", "who", "who"},
        {"", "", "(unnamed)"},
        {"   ", "   ", "(unnamed)"},
        {"\t", " ", "(unnamed)"},
        // A tab would make the rest of a menu label a key binding.
        {"Save\tCtrl+Q", "Save Ctrl+Q", "Save Ctrl+Q"},
        {"a\nb\rc\x1b[31m\x7f", "a b c [31m ", "a b c [31m "},
        {std::string("a\0b", 3), "a b", "a b"},
        {"caf\xc3\xa9", "caf\xc3\xa9", "caf\xc3\xa9"},
        {"\xe2\x82\xac 5", "\xe2\x82\xac 5", "\xe2\x82\xac 5"},
        {"\xf0\x9f\x90\x89", "\xf0\x9f\x90\x89", "\xf0\x9f\x90\x89"},
        // Not UTF-8: every byte is its Latin-1 character.
        {"caf\xe9", "caf\xc3\xa9", "caf\xc3\xa9"},
        {"\xff\xfe", "\xc3\xbf\xc3\xbe", "\xc3\xbf\xc3\xbe"},
        {"\xc3", "\xc3\x83", "\xc3\x83"},
        // Overlong, surrogate and out-of-range forms are not UTF-8 either.
        {"\xc0\xaf", "\xc3\x80\xc2\xaf", "\xc3\x80\xc2\xaf"},
        {"\xed\xa0\x80", "\xc3\xad\xc2\xa0 ", "\xc3\xad\xc2\xa0 "},
        {"\xf4\x90\x80\x80", "\xc3\xb4   ", "\xc3\xb4   "},
        // C1 controls, whether written in UTF-8 or as Latin-1 bytes.
        {"a\xc2\x85"
         "b",
         "a b", "a b"},
        {"a\x85"
         "b",
         "a b", "a b"},
    };
    for (const row& r : rows) {
        EXPECT_EQ(game_text_utf8(r.in), r.text) << r.in;
        EXPECT_TRUE(is_valid_utf8(game_text_utf8(r.in))) << r.in;
        EXPECT_EQ(game_label_utf8(r.in), r.label) << r.in;
    }
}

TEST(GameText, LongNamesPassWhole) {
    const std::string name(6000, 'x');
    EXPECT_EQ(game_label_utf8(name), name);
}
