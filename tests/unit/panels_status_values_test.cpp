// The status display's tag payloads: "hp", "xpp" and "enemyhp" as tables of
// (state before, payload) -> (state after, repaint, visibility).
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "panels/status_values.h"

namespace {

// One row of the hp table: the payload handed to apply_hp, the six pools expected afterwards on a
// freshly constructed object, and the repaint flag apply_hp must return.
struct hp_case {
    const char* payload;
    std::vector<int32_t> after; // hp, max hp, mana, max mana, move, max move
    bool repaint;
};

// Packs the six pools in the same order as hp_case::after, so one EXPECT_EQ compares them all and
// prints the whole set on failure.
std::vector<int32_t> pools(const xirr_status_values& v) {
    return {v.hp, v.max_hp, v.mana, v.max_mana, v.move, v.max_move};
}

// The first field is always read, even from an empty payload, because payload_int of nothing gives
// 0; that is why "" turns hp into 0. Missing later fields keep their no-data values. A repaint
// comes only when all six fields are present and differ from what was stored. The last row is
// complete but equals the no-data set, so it gives no repaint.
TEST(StatusValues, HpPayloadsFromNoData) {
    const hp_case cases[] = {
        // A short payload is stored as far as it goes, without a repaint.
        {"", {0, 1, -1, 1, -1, 1}, false},
        {"   ", {0, 1, -1, 1, -1, 1}, false},
        {"100 200", {100, 200, -1, 1, -1, 1}, false},
        {"1 2 3 4 5", {1, 2, 3, 4, 5, 1}, false},
        {"10 20 30 40 50 60", {10, 20, 30, 40, 50, 60}, true},
        {"  10\t20\n30  40 50 60 70 80", {10, 20, 30, 40, 50, 60}, true},
        // Malformed numbers read as 0; signs and trailing junk as a decimal conversion does.
        {"abc 5x -3 +4 -0 7", {0, 5, -3, 4, 0, 7}, true},
        {"9999999999 -9999999999 1 1 1 1", {INT_MAX, INT_MIN, 1, 1, 1, 1}, true},
        // The no-data values sent back change nothing.
        {"-1 1 -1 1 -1 1", {-1, 1, -1, 1, -1, 1}, false},
    };
    // A fresh object for every row keeps the rows independent of each other's stored values.
    for (const hp_case& c : cases) {
        xirr_status_values v;
        bool repaint = v.apply_hp(c.payload);
        EXPECT_EQ(pools(v), c.after) << "payload '" << c.payload << "'";
        EXPECT_EQ(repaint, c.repaint) << "payload '" << c.payload << "'";
    }
}

// These calls share one object, so each expectation depends on what the calls before it stored.
TEST(StatusValues, HpRepaintsOnlyWhenCompleteAndChanged) {
    xirr_status_values v;
    EXPECT_FALSE(v.apply_hp("100 200"));
    // The values the short payload stored count as "before" for the next one.
    EXPECT_TRUE(v.apply_hp("100 200 50 60 70 80"));
    EXPECT_FALSE(v.apply_hp("100 200 50 60 70 80"));
    // A seventh field is ignored: the first six equal the stored ones, so there is no change.
    EXPECT_FALSE(v.apply_hp("100 200 50 60 70 80 999"));
    EXPECT_TRUE(v.apply_hp("100 200 50 60 70 81"));
    // A one-field payload overwrites hp only and never repaints, even though 5 differs from the
    // stored 100.
    EXPECT_FALSE(v.apply_hp("5"));
    EXPECT_EQ(pools(v), (std::vector<int32_t>{5, 200, 50, 60, 70, 81}));
    // A null payload is accepted, stores nothing and reports no repaint.
    EXPECT_FALSE(v.apply_hp(nullptr));
}

// The payload and the eight experience parts expected afterwards.
struct xpp_case {
    const char* payload;
    std::vector<int32_t> after;
};

// Each row starts from eight slots of 77, so any slot left unwritten would show up. At most eight
// numbers are read, missing ones become 0, and the parts end up in descending order. For example,
// "1 2 3 4 5 6 7 8 9" keeps 1 to 8, giving 8 down to 1. In "-5 x 1000 12", the "x" reads as 0 and
// -5 sorts last.
TEST(StatusValues, XppPartsAreSortedAndMissingOnesCleared) {
    const xpp_case cases[] = {
        {"300 900", {900, 300, 0, 0, 0, 0, 0, 0}},
        {"", {0, 0, 0, 0, 0, 0, 0, 0}},
        {"1 2 3 4 5 6 7 8 9", {8, 7, 6, 5, 4, 3, 2, 1}},
        {"-5 x 1000 12", {1000, 12, 0, 0, 0, 0, 0, -5}},
        {" 40\t50\n60", {60, 50, 40, 0, 0, 0, 0, 0}},
    };
    for (const xpp_case& c : cases) {
        xirr_status_values v;
        for (int i = 0; i < 8; ++i)
            v.experience[i] = 77;
        v.apply_xpp(c.payload, true);
        EXPECT_EQ(std::vector<int32_t>(v.experience, v.experience + 8), c.after)
            << "payload '" << c.payload << "'";
    }
}

// The second argument gates the repaint only: the parts are stored either way, and a repaint needs
// both a change and true.
TEST(StatusValues, XppRepaintsWhenChangedAndShown) {
    xirr_status_values v;
    EXPECT_FALSE(v.apply_xpp("300 900", false)); // stored, but experience is off
    EXPECT_EQ(v.experience[0], 900);
    // Sorting happens before the comparison, so the reversed order matches the stored 900, 300.
    EXPECT_FALSE(v.apply_xpp("900 300", true)); // same parts after sorting
    EXPECT_TRUE(v.apply_xpp("901 300", true));
    EXPECT_TRUE(v.apply_xpp("", true));
    // The empty payload already zeroed every part, so explicit zeros are no change.
    EXPECT_FALSE(v.apply_xpp("0 0 0", true));
}

// One step of the enemyhp sequence: the payload and settings passed in, the stored percent and
// name expected afterwards, and the three result fields.
struct enemy_step {
    const char* payload;
    status_settings settings;
    int32_t percent;
    const char* name;
    bool repaint;
    bool clear_enemy_shown;
    enemyhp_result::visibility visible;
};

// The steps run in order on one object, and each expectation assumes the state left by the steps
// before it. For example, step 4 repeats step 3's payload, so it no longer repaints but still
// reports show. Step 5 changes the percent to 40 under all-false settings, so it repaints with
// hide. Step 8's "x" reads as percent 0. In step 9, a payload of only blanks sets percent 0, keeps
// the name "y" and leaves visibility untouched.
TEST(StatusValues, EnemyhpSequence) {
    const status_settings all{true, true, true};
    const status_settings enemy_off{true, true, false};
    const status_settings only_exp{false, true, false};
    const status_settings none{false, false, false};
    const enemy_step steps[] = {
        {"", all, -1, "(no enemy)", true, false, enemyhp_result::untouched},
        {"", enemy_off, -1, "(no enemy)", false, true, enemyhp_result::untouched},
        // Only a number: stored, nothing else.
        {"55", all, 55, "(no enemy)", false, false, enemyhp_result::untouched},
        {"55 a rat", all, 55, "a rat", true, false, enemyhp_result::show},
        {"55 a rat", all, 55, "a rat", false, false, enemyhp_result::show},
        {"40 a rat", none, 40, "a rat", true, false, enemyhp_result::hide},
        {"40 a rat", only_exp, 40, "a rat", false, false, enemyhp_result::show},
        // The name is the whole rest, inner and trailing blanks kept.
        {"  12   big \t orc  ", all, 12, "big \t orc  ", true, false, enemyhp_result::show},
        {"x y", all, 0, "y", true, false, enemyhp_result::show},
        {"   ", all, 0, "y", false, false, enemyhp_result::untouched},
    };
    // Shared across all steps on purpose, since the sequence tests transitions.
    xirr_status_values v;
    int i = 0;
    for (const enemy_step& s : steps) {
        enemyhp_result r = v.apply_enemyhp(s.payload, s.settings);
        EXPECT_EQ(v.enemy_percent, s.percent) << "step " << i;
        EXPECT_EQ(v.enemy_name, s.name) << "step " << i;
        EXPECT_EQ(r.repaint, s.repaint) << "step " << i;
        EXPECT_EQ(r.clear_enemy_shown, s.clear_enemy_shown) << "step " << i;
        EXPECT_EQ(r.visible, s.visible) << "step " << i;
        ++i;
    }
}

// A 7000-character name is stored only up to max_enemy_name characters. The second identical
// payload is compared after cutting, so it equals the stored name and does not repaint.
TEST(StatusValues, LongEnemyNameIsCutAndStaysEqual) {
    xirr_status_values v;
    std::string name(7000, 'n');
    std::string payload = "50 " + name;
    EXPECT_TRUE(v.apply_enemyhp(payload.c_str(), {true, true, true}).repaint);
    EXPECT_EQ(v.enemy_name, name.substr(0, xirr_status_values::max_enemy_name));
    // The cut name equals the stored one, so the same payload is no change.
    EXPECT_FALSE(v.apply_enemyhp(payload.c_str(), {true, true, true}).repaint);
}

// After a round of all three payloads, reset must bring back the defaults: -1/1 pool pairs, eight
// zero experience parts, percent -1 and "(no enemy)".
TEST(StatusValues, ResetRestoresNoData) {
    xirr_status_values v;
    v.apply_hp("1 2 3 4 5 6");
    v.apply_xpp("100 200", true);
    v.apply_enemyhp("50 wolf", {true, true, true});
    v.reset();
    EXPECT_EQ(pools(v), (std::vector<int32_t>{-1, 1, -1, 1, -1, 1}));
    EXPECT_EQ(std::vector<int32_t>(v.experience, v.experience + 8), std::vector<int32_t>(8, 0));
    EXPECT_EQ(v.enemy_percent, -1);
    EXPECT_EQ(v.enemy_name, "(no enemy)");
}

// payload_int skips leading blanks, takes an optional sign, then reads digits up to the first
// non-digit. No digits gives 0. Values outside int32 clamp to INT_MAX or INT_MIN rather than
// wrapping, as "2147483648" shows.
TEST(StatusValues, PayloadInt) {
    const struct {
        const char* text;
        int32_t value;
    } cases[] = {{"", 0},
                 {"  42abc", 42},
                 {"-17", -17},
                 {"+8", 8},
                 {"-", 0},
                 {"x5", 0},
                 {"2147483647", INT_MAX},
                 {"2147483648", INT_MAX},
                 {"-2147483648", INT_MIN},
                 {"-99999999999999999999999", INT_MIN}};
    for (const auto& c : cases)
        EXPECT_EQ(payload_int(c.text), c.value) << c.text;
}

} // namespace
