/*
 * Builds each spoken panel text by turning a panel's values into parts, trimming sentence ends
 * where needed, and joining the parts with commas. The readouts do not depend on one another,
 * except that status_bar_readout combines time_readout and indicators_readout. Exit captions,
 * indicator meanings and sky texts come from the direction buttons and tooltips, so the spoken
 * words follow their captions and tooltips.
 */
#include "speech/readouts.h"

#include "input/button_logic.h"

namespace {

// For example, ("health", 105, 120) gives "health 105 of 120".
std::string pair_text(const char* what, int current, int maximum) {
    return std::string(what) + " " + std::to_string(current) + " of " + std::to_string(maximum);
}

// Trailing runs of dots and spaces are removed, so "Clear sky. " becomes "Clear sky".
std::string sentence_end(std::string text) {
    // Indicator meanings and sky texts end in a full stop; the list joins them.
    while (!text.empty() && (text.back() == '.' || text.back() == ' '))
        text.pop_back();
    return text;
}

std::string join(const std::vector<std::string>& parts, const char* separator) {
    std::string text;
    for (const std::string& part : parts) {
        if (!text.empty()) text += separator;
        text += part;
    }
    return text;
}

// A caption not in the table is spoken as it stands.
const char* exit_name(const char* caption) {
    static const struct {
        const char* caption;
        const char* name;
    } names[] = {{"NW", "northwest"}, {"N", "north"}, {"NE", "northeast"}, {"W", "west"},
                 {"Out", "out"},      {"E", "east"},  {"SW", "southwest"}, {"S", "south"},
                 {"SE", "southeast"}, {"Up", "up"},   {"Down", "down"}};
    for (const auto& n : names)
        if (std::string(caption) == n.caption) return n.name;
    return caption;
}

} // namespace

// Returns false when the maximum is not positive or health is negative. The product is taken in
// long long so it cannot overflow: 29 of 120 gives 116 < 120, which is true, and 30 of 120 gives
// 120, which is false.
bool health_below_quarter(int hp, int max_hp) {
    if (max_hp <= 0 || hp < 0) return false;
    return static_cast<long long>(hp) * 4 < max_hp;
}

// Negative gauges mean nothing has been received yet; there is nothing to say only when all of
// them are negative and experience is zero.
std::string gauges_readout(const xirr_status_values& v) {
    if (v.hp < 0 && v.mana < 0 && v.move < 0 && v.enemy_percent < 0 && v.experience[0] == 0)
        return "no gauges yet";
    std::vector<std::string> parts;
    // A missing current value is spoken as 0 against its maximum.
    parts.push_back(pair_text("health", v.hp < 0 ? 0 : v.hp, v.max_hp));
    parts.push_back(pair_text("mana", v.mana < 0 ? 0 : v.mana, v.max_mana));
    parts.push_back(pair_text("movement", v.move < 0 ? 0 : v.move, v.max_move));
    if (v.enemy_percent >= 0)
        parts.push_back("fighting " + v.enemy_name + " at " + std::to_string(v.enemy_percent) +
                        " percent");
    // Experience is held in thousandths: 420 gives 42 percent, and 1000 or more is spoken as full.
    int percent = v.experience[0] * 100 / 1000;
    if (percent < 0) percent = 0;
    parts.push_back(percent >= 100 ? std::string("experience full")
                                   : "experience " + std::to_string(percent) + " percent");
    return join(parts, ", ");
}

std::string group_readout(const std::vector<xirr_group_member>& members) {
    if (members.empty()) return "no group";
    std::vector<std::string> parts;
    for (const xirr_group_member& m : members) {
        std::string name = m.name.empty() ? std::string("unnamed") : m.name;
        // Members whose kind is not group_member_kind are marked as followers.
        if (m.kind != group_member_kind) name += " (follower)";
        parts.push_back(name + " " + pair_text("health", m.hp, m.max_hp));
    }
    return "group: " + join(parts, ", ");
}

std::string room_readout(const std::string& area_name, int exits_mask) {
    std::vector<std::string> exits;
    for (int i = 0; i < direction_button_count; ++i) {
        const direction_button_entry& b = direction_button(i);
        // Buttons with a negative exit_bit are never spoken as exits.
        if (b.exit_bit >= 0 && direction_lit(i, exits_mask)) exits.push_back(exit_name(b.caption));
    }
    std::string text = area_name.empty() ? std::string("unknown area") : area_name;
    text += exits.empty() ? std::string(", no exits") : ", exits " + join(exits, ", ");
    return text;
}

std::string time_readout(const std::string& time_text, const sky_state* sky) {
    std::string text = time_text.empty() ? std::string("time unknown") : "time " + time_text;
    if (sky) text += ", " + sentence_end(sky_tooltip(*sky));
    return text;
}

std::string indicators_readout(const int indicators[indicator_count]) {
    std::vector<std::string> on;
    for (int i = 0; i < indicator_count; ++i)
        if (indicators[i]) on.push_back(sentence_end(indicator_tooltip(i)));
    if (on.empty()) return "no indicators";
    return "indicators: " + join(on, ", ");
}

std::string channel_readout(const std::string& channel, const std::vector<std::string>& lines) {
    std::string name = channel.empty() ? std::string("channel") : channel;
    if (lines.empty()) return name + ": no lines";
    return name + ": " + join(lines, ". ");
}

std::string popups_readout(const std::vector<std::string>& titles) {
    if (titles.empty()) return "no popup windows";
    return "popup windows: " + join(titles, ", ");
}

std::string status_bar_readout(const xirr_status_bar_values& values, const sky_state* sky) {
    std::string text = time_readout(values.time_text, sky);
    // Ping is spoken only after at least one sample has been counted.
    if (values.sample_count > 0) text += ", ping " + std::to_string(values.ping_average) + " ms";
    return text + ", " + indicators_readout(values.indicator);
}
