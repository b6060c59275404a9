#pragma once
// The members behind the group display and the parser of the "group" tag: one
// line per member, six numbers and a name; names marked with '.' or '-' are
// followers. Headless: the group display owns the list.
#include <cstdint>
#include <string>
#include <vector>

enum group_kind : int { group_member_kind = 0, group_dot_kind = 1, group_dash_kind = 2 };

struct xirr_group_member {
    int32_t hp = 0, max_hp = 0;
    int32_t mana = 0, max_mana = 0;
    int32_t move = 0, max_move = 0;
    int kind = group_member_kind;
    std::string name; // at most 5999 characters
};

constexpr int group_max_name = 5999;
// Rows beyond this are ignored: a hostile payload of thousands of short lines
// would otherwise ask for a panel taller than any window system allows.
constexpr int group_max_members = 128;

// One line (up to its line feed or `length` bytes) into a member. False on an
// absent or empty line or a bad value (logged with the value's 0-based index,
// which `bad_offset` receives when given; -1 for an empty line).
bool parse_update_line(const char* line, int length, xirr_group_member* member,
                       int* bad_offset = nullptr);

// The members of a "group" payload in order, up to the first line that fails
// (and at most group_max_members); empty when the first line fails (the panel
// then hides).
std::vector<xirr_group_member> parse_group_payload(const char* payload, int length);
