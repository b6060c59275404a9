#include "panels/group_values.h"

#include "foundation/log.h"
#include "foundation/text.h"
#include "panels/status_values.h"

#include <cstring>

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// A value starts at a digit, at '+', or at '-' followed by a digit.
bool starts_value(const char* p) {
    return is_digit(p[0]) || p[0] == '+' || (p[0] == '-' && is_digit(p[1]));
}

} // namespace

bool parse_update_line(const char* line, int length, xirr_group_member* member, int* bad_offset) {
    if (bad_offset) *bad_offset = -1;
    if (!line || length <= 0) return false;
    const char* end = static_cast<const char*>(std::memchr(line, '\n', size_t(length)));
    // Working on a copy of the one line keeps next_arg from reading into the next.
    std::string text(line, end ? size_t(end - line) : size_t(length));
    if (text.empty()) return false;
    // A NUL inside the line ends it, as for every other tag text.
    text.resize(std::strlen(text.c_str()));
    if (text.empty()) return false;

    xirr_group_member m;
    int32_t* slots[6] = {&m.hp, &m.max_hp, &m.mana, &m.max_mana, &m.move, &m.max_move};
    const char* p = text.c_str();
    for (int i = 0; i < 6; ++i) {
        if (i > 0) p = next_arg(p);
        if (!p || !starts_value(p)) {
            XIRR_LOG(2, "xirr_group_display::parse_update_line() - bad value at offset %d.\n", i);
            if (bad_offset) *bad_offset = i;
            return false;
        }
        *slots[i] = payload_int(p);
    }
    const char* name = next_arg(p);
    if (name) {
        if (name[0] == '-' || name[0] == '.') {
            m.kind = name[0] == '-' ? group_dash_kind : group_dot_kind;
            const char* start = name + 1;
            const char* stop = start;
            while (*stop && *stop != '\n' && *stop != '\r')
                ++stop;
            // A name written with the marker on both sides keeps only the text between.
            if (stop > start && (stop[-1] == '.' || stop[-1] == '-')) --stop;
            size_t n = size_t(stop - start);
            if (n > size_t(group_max_name)) n = group_max_name;
            m.name.assign(start, n);
        } else {
            m.kind = group_member_kind;
            m.name = name;
            if (m.name.size() > size_t(group_max_name)) m.name.resize(group_max_name);
        }
    }
    if (member) *member = std::move(m);
    return true;
}

std::vector<xirr_group_member> parse_group_payload(const char* payload, int length) {
    std::vector<xirr_group_member> members;
    if (!payload || length <= 0) return members;
    const char* p = payload;
    const char* end = payload + length;
    while (p < end && members.size() < size_t(group_max_members)) {
        xirr_group_member m;
        if (!parse_update_line(p, int(end - p), &m)) break;
        members.push_back(std::move(m));
        const char* lf = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
        if (!lf) break;
        p = lf + 1;
    }
    return members;
}
