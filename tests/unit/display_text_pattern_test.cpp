// The find bar's pattern: plain text and regular expressions over bytes.
#include "display/text_pattern.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct pattern_case {
    const char* pattern;
    bool case_sensitive;
    bool regex;
    std::string text;
    std::vector<std::pair<size_t, size_t>> matches;
};

std::vector<std::pair<size_t, size_t>> all_matches(const xirr_text_pattern& p,
                                                   const std::string& text) {
    std::vector<xirr_text_pattern::match> found;
    p.find_all(text.data(), text.size(), found);
    std::vector<std::pair<size_t, size_t>> out;
    for (const auto& m : found)
        out.emplace_back(m.begin, m.end);
    return out;
}

} // namespace

TEST(DisplayTextPattern, FindsEveryMatchAsATableSays) {
    const std::vector<pattern_case> cases = {
        {"gold", false, false, "Gold, GOLD and gold", {{0, 4}, {6, 10}, {15, 19}}},
        {"gold", true, false, "Gold, GOLD and gold", {{15, 19}}},
        // Plain text is taken literally.
        {"a.c", false, false, "abc a.c", {{4, 7}}},
        {"(x", false, false, "f(x)", {{1, 3}}},
        {"a.c", false, true, "abc a.c", {{0, 3}, {4, 7}}},
        {"aa", false, false, "aaaaa", {{0, 2}, {2, 4}}}, // no overlaps
        // A match never spans a line feed, even when the pattern could.
        {"x\\sy", false, true, "x\ny x y", {{4, 7}}},
        {"a[^q]*c", false, true, "ab\nbc ac", {{6, 8}}},
        {"b\nc", false, false, "ab\nc", {}},
        // ^ and $ hold at every line end.
        {"^ab", false, true, "ab\nab xab", {{0, 2}, {3, 5}}},
        {"c$", false, true, "ac\nbc d", {{1, 2}}},
        // Empty matches are not reported.
        {"x*", false, true, "abxxc", {{2, 4}}},
        {"", false, false, "anything", {}},
        // Bytes stand for themselves, whatever their value (as Latin-1 letters).
        {"\xe9t\xe9", false, false, "\xc9T\xc9 \xe9t\xe9", {{0, 3}, {4, 7}}},
        {"\xe9t\xe9", true, false, "\xc9T\xc9 \xe9t\xe9", {{4, 7}}},
        {"\xff", true, false, std::string("a\xff\0b", 4), {{1, 2}}},
    };
    for (const pattern_case& c : cases) {
        SCOPED_TRACE(c.pattern);
        xirr_text_pattern p(c.pattern, c.case_sensitive, c.regex);
        EXPECT_TRUE(p.error().empty()) << p.error();
        EXPECT_EQ(all_matches(p, c.text), c.matches);
        EXPECT_EQ(p.count(c.text.data(), c.text.size()), c.matches.size());
    }
}

TEST(DisplayTextPattern, FindStartsAtTheGivenOffset) {
    xirr_text_pattern p("ab", false, false);
    const std::string text = "ab ab ab";
    xirr_text_pattern::match m{};
    const std::vector<std::pair<size_t, size_t>> from_to = {{0, 0}, {1, 3}, {3, 3}, {4, 6}};
    for (auto [from, begin] : from_to) {
        ASSERT_TRUE(p.find(text.data(), text.size(), from, &m)) << from;
        EXPECT_EQ(m.begin, begin);
        EXPECT_EQ(m.end, begin + 2);
    }
    EXPECT_FALSE(p.find(text.data(), text.size(), 7, &m));
    EXPECT_FALSE(p.find(text.data(), text.size(), 100, &m));
}

TEST(DisplayTextPattern, AnInvalidPatternSaysWhyAndFindsNothing) {
    for (const char* bad : {"a(b", "[z-a]", "x{2,1}", "*a"}) {
        SCOPED_TRACE(bad);
        xirr_text_pattern p(bad, false, true);
        EXPECT_FALSE(p.ok());
        EXPECT_FALSE(p.error().empty());
        // The error names the player's pattern, not what was added to it.
        EXPECT_EQ(p.error().find("(?m)"), std::string::npos) << p.error();
        EXPECT_EQ(p.count(bad, std::strlen(bad)), 0u);
    }
    // The same text as plain text is fine.
    xirr_text_pattern plain("a(b", false, false);
    EXPECT_TRUE(plain.ok());
    EXPECT_EQ(plain.count("xa(b", 4), 1u);
    // An empty pattern is no error.
    xirr_text_pattern empty;
    EXPECT_FALSE(empty.ok());
    EXPECT_TRUE(empty.error().empty());
}

TEST(DisplayTextPattern, AVeryLargeRegexIsRefusedNotBuilt) {
    // Linear time has its price in memory: a pattern past RE2's memory budget
    // is an error the bar shows, never a stall.
    xirr_text_pattern p("((((a{100}){100}){100}){100})", false, true);
    EXPECT_FALSE(p.ok());
    EXPECT_FALSE(p.error().empty());
}

TEST(DisplayTextPattern, PlainTextAgreesWithTheRegexEngine) {
    // Plain text has its own scan: it must find what RE2 finds for the same
    // text quoted, in every case and at every offset.
    const std::string text = "aAbAB abab\nBABA ab aab  xAaAbb\xc9\xe9 ba ";
    const std::vector<std::string> needles = {"a",
                                              "ab",
                                              "AB",
                                              "aab",
                                              "bab",
                                              "b ",
                                              " a",
                                              "abab",
                                              "\xe9\xc9",
                                              "a\nb",
                                              "z",
                                              "baba",
                                              text.substr(3, 20)};
    for (const std::string& needle : needles)
        for (bool case_sensitive : {false, true}) {
            SCOPED_TRACE(needle + (case_sensitive ? " (case)" : ""));
            std::string quoted;
            for (char c : needle)
                quoted += c == '\n' ? std::string("\\n") : "\\x" + [c] {
                    char hex[3];
                    std::snprintf(hex, sizeof hex, "%02x", (unsigned char)c);
                    return std::string(hex);
                }();
            xirr_text_pattern plain(needle, case_sensitive, false);
            xirr_text_pattern regex(quoted, case_sensitive, true);
            ASSERT_TRUE(regex.ok()) << regex.error();
            for (size_t from = 0; from <= text.size(); ++from) {
                xirr_text_pattern::match a{}, b{};
                const bool found_plain = plain.find(text.data(), text.size(), from, &a);
                ASSERT_EQ(found_plain, regex.find(text.data(), text.size(), from, &b)) << from;
                if (found_plain) {
                    EXPECT_EQ(a.begin, b.begin) << from;
                }
            }
        }
}
