// The "group" payload: lines into member records (values, kinds by marker,
// names), bad value offsets, and where a bad line ends the list.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "panels/group_values.h"
#include "tests/support/log_capture.h"

namespace {

// One row of the parse table: the line, the offset a failing parse must report, and for a passing
// parse the six values, kind and name the record must end up with.
struct line_case {
    const char* line;
    int bad_offset; // -2: parses
    std::vector<int32_t> values;
    // Going by the cases, 0 is a plain name, 1 a name opened by '.', and 2 a name opened by '-'; a
    // closing marker of either sort is dropped, and a missing one is not required.
    int kind;
    const char* name;
};

TEST(GroupValues, ParseUpdateLine) {
    const line_case cases[] = {
        {"10 20 30 40 50 60 Aldric", -2, {10, 20, 30, 40, 50, 60}, 0, "Aldric"},
        {"1 2 3 4 5 6 Aldric the Bold\n7 7 7", -2, {1, 2, 3, 4, 5, 6}, 0, "Aldric the Bold"},
        {"1 2 3 4 5 6 -Fido-", -2, {1, 2, 3, 4, 5, 6}, 2, "Fido"},
        {"1 2 3 4 5 6 .Spirit.\r", -2, {1, 2, 3, 4, 5, 6}, 1, "Spirit"},
        {"1 2 3 4 5 6 -Wolf", -2, {1, 2, 3, 4, 5, 6}, 2, "Wolf"},
        {"1 2 3 4 5 6 .a b-", -2, {1, 2, 3, 4, 5, 6}, 1, "a b"},
        {"1 2 3 4 5 6 -", -2, {1, 2, 3, 4, 5, 6}, 2, ""},
        // Kind 0 keeps a carriage return; an absent name is empty.
        {"1 2 3 4 5 6 Bo\r", -2, {1, 2, 3, 4, 5, 6}, 0, "Bo\r"},
        {"1 2 3 4 5 6", -2, {1, 2, 3, 4, 5, 6}, 0, ""},
        {"-1 +2 0 -0 5x 6 X", -2, {-1, 2, 0, 0, 5, 6}, 0, "X"},
        {"+ 2 3 4 5 6 X", -2, {0, 2, 3, 4, 5, 6}, 0, "X"},
        {"9999999999 1 1 1 1 1 X", -2, {INT32_MAX, 1, 1, 1, 1, 1}, 0, "X"},
        // Bad values by offset.
        {"1 2 3 4 5", 5, {}, 0, nullptr},
        {"1 2 3 4 5\n6 Name", 5, {}, 0, nullptr},
        {"x 2 3 4 5 6 N", 0, {}, 0, nullptr},
        {" 1 2 3 4 5 6 N", 0, {}, 0, nullptr},
        {"1 2 - 4 5 6 N", 2, {}, 0, nullptr},
        {"1 2 3 4 -a 6 N", 4, {}, 0, nullptr},
        {"", -1, {}, 0, nullptr},
        {"\n1 2 3 4 5 6 N", -1, {}, 0, nullptr},
    };
    for (const line_case& c : cases) {
        SCOPED_TRACE(c.line);
        xirr_group_member m;
        // Preset to a value no case expects, so a failing parse that never writes the offset
        // cannot pass.
        int offset = 99;
        // The length comes from strlen, and cases holding a line feed expect parsing to stop
        // there, so text on the next line never reaches the record.
        bool ok = parse_update_line(c.line, int(std::strlen(c.line)), &m, &offset);
        // Failing cases check only the returned flag and the offset; what the record holds after a
        // failure is not part of the expectation.
        if (c.bad_offset != -2) {
            EXPECT_FALSE(ok);
            EXPECT_EQ(offset, c.bad_offset);
            continue;
        }
        ASSERT_TRUE(ok);
        // Record fields are listed in the order their values appear on the line.
        EXPECT_EQ((std::vector<int32_t>{m.hp, m.max_hp, m.mana, m.max_mana, m.move, m.max_move}),
                  c.values);
        EXPECT_EQ(m.kind, c.kind);
        EXPECT_EQ(m.name, c.name);
    }
    // A null line must fail even with a nonzero length; the offset argument may be left out.
    EXPECT_FALSE(parse_update_line(nullptr, 5, nullptr));
}

TEST(GroupValues, BadValueIsLoggedWithItsOffset) {
    log_capture log(2);
    // A length of 9 covers the whole five-value line, so the sixth value is missing at offset 5,
    // the offset the table expects for the same text.
    EXPECT_FALSE(parse_update_line("1 2 3 4 5", 9, nullptr));
    EXPECT_NE(log.take().find("xirr_group_display::parse_update_line() - bad value at offset 5.\n"),
              std::string::npos);
}

TEST(GroupValues, LongNamesAreCut) {
    std::string line = "1 2 3 4 5 6 " + std::string(7000, 'n');
    xirr_group_member m;
    // 7000 name characters exceed the limit, so the name is expected cut to 5999.
    ASSERT_TRUE(parse_update_line(line.c_str(), int(line.size()), &m));
    EXPECT_EQ(m.name.size(), 5999u);
    line = "1 2 3 4 5 6 -" + std::string(7000, 'n') + "-";
    // The same 5999 is expected for a name wrapped in '-' markers.
    ASSERT_TRUE(parse_update_line(line.c_str(), int(line.size()), &m));
    EXPECT_EQ(m.name.size(), 5999u);
}

struct payload_case {
    std::string payload;
    std::vector<std::string> names; // empty: the panel hides
};

TEST(GroupValues, PayloadsEndAtTheFirstBadLine) {
    const payload_case cases[] = {
        {"10 10 5 5 8 8 Aldric\n3 4 0 0 2 2 -Fido-\n", {"Aldric", "Fido"}},
        {"10 10 5 5 8 8 Aldric\n3 4 0 0 2 2 -Fido-", {"Aldric", "Fido"}},
        // A bad line ends the list; later good lines are ignored.
        {"1 1 1 1 1 1 A\n1 2 3 4 5\n1 1 1 1 1 1 C\n", {"A"}},
        {"1 1 1 1 1 1 A\n\n1 1 1 1 1 1 C\n", {"A"}},
        // The first bad line hides the panel.
        {"1 2 3 4 5\n1 1 1 1 1 1 B\n", {}},
        {"", {}},
        {"\n", {}},
    };
    for (const payload_case& c : cases) {
        SCOPED_TRACE(c.payload);
        std::vector<xirr_group_member> members =
            parse_group_payload(c.payload.c_str(), int(c.payload.size()));
        std::vector<std::string> names;
        // Only names are compared, which checks both which lines became members and their order.
        for (const xirr_group_member& m : members)
            names.push_back(m.name);
        EXPECT_EQ(names, c.names);
    }
}

TEST(GroupValues, RowCountIsBounded) {
    std::string payload;
    for (int i = 0; i < 1200; ++i)
        payload += "0 0 0 0 0 0\n";
    EXPECT_EQ(parse_group_payload(payload.c_str(), int(payload.size())).size(),
              size_t(group_max_members));
}

} // namespace
