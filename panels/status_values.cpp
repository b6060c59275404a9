/*
 * Holds the numbers the status panel shows and updates them from the text payloads of the hp, xpp
 * and enemyhp tags. Each apply method reads words with payload_int, steps between them with
 * next_arg, overwrites the stored values and reports whether anything changed. The caller then
 * repaints only on a change.
 */
#include "panels/status_values.h"

#include "foundation/text.h"

#include <climits>
#include <cstring>

int32_t payload_int(const char* text) {
    if (!text) return 0;
    const char* p = text;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f')
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = (*p++ == '-');
    int64_t value = 0;
    // Server numbers are ints; anything longer saturates instead of overflowing.
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        // Capping at INT_MAX + 1 instead of INT_MAX lets "-2147483648" reach INT_MIN exactly,
        // while "2147483648" and longer positive runs end at INT_MAX.
        if (value > int64_t(INT_MAX) + 1) value = int64_t(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    if (value < INT_MIN) value = INT_MIN;
    return static_cast<int32_t>(value);
}

void xirr_status_values::reset() {
    hp = mana = move = -1;
    max_hp = max_mana = max_move = 1;
    enemy_percent = -1;
    enemy_name = no_enemy_name;
    for (int32_t& part : experience)
        part = 0;
}

bool xirr_status_values::apply_hp(const char* payload) {
    if (!payload) payload = "";
    int32_t* slots[6] = {&hp, &max_hp, &mana, &max_mana, &move, &max_move};
    bool changed = false;
    const char* word = payload;
    // Words fill hp, max_hp, mana, max_mana, move and max_move in that order.
    for (int i = 0; i < 6; ++i) {
        if (i > 0) {
            word = next_arg(word);
            // A short payload keeps what it set but asks for no repaint.
            if (!word) return false;
        }
        int32_t value = payload_int(word);
        if (*slots[i] != value) changed = true;
        *slots[i] = value;
    }
    return changed;
}

bool xirr_status_values::apply_xpp(const char* payload, bool exp_display) {
    if (!payload) payload = "";
    int32_t parts[experience_parts] = {};
    const char* word = payload;
    // Parts with no word left stay 0.
    for (int i = 0; i < experience_parts && word; ++i) {
        if (i > 0) word = next_arg(word);
        if (word) parts[i] = payload_int(word);
    }
    // An exchange sort into descending order, so experience[0] holds the largest part and zeros
    // come after every positive part.
    for (int i = 0; i < experience_parts - 1; ++i)
        for (int j = i + 1; j < experience_parts; ++j)
            if (parts[i] < parts[j]) {
                int32_t t = parts[i];
                parts[i] = parts[j];
                parts[j] = t;
            }
    bool changed = false;
    for (int i = 0; i < experience_parts; ++i) {
        if (experience[i] != parts[i]) changed = true;
        experience[i] = parts[i];
    }
    // Values are stored even while experience is hidden; only the repaint request depends on
    // exp_display.
    return changed && exp_display;
}

enemyhp_result xirr_status_values::apply_enemyhp(const char* payload,
                                                 const status_settings& settings) {
    enemyhp_result result;
    // An empty payload clears the enemy. With the bar enabled this asks for a repaint, otherwise
    // for clearing the enemy-shown state, and visibility is left untouched.
    if (!payload || !*payload) {
        enemy_percent = -1;
        enemy_name = no_enemy_name;
        if (settings.enemy_hpbar_enable)
            result.repaint = true;
        else
            result.clear_enemy_shown = true;
        return result;
    }
    int32_t percent = payload_int(payload);
    int32_t previous = enemy_percent;
    enemy_percent = percent;
    const char* name = next_arg(payload);
    // A percent without a name word is stored but asks for nothing.
    if (!name) return result;
    size_t length = std::strlen(name);
    // Names are cut to max_enemy_name bytes. A changed name or a changed percent asks for a
    // repaint, and visibility follows whether any gauge setting is on.
    if (length > size_t(max_enemy_name)) length = max_enemy_name;
    if (enemy_name.size() != length || std::memcmp(enemy_name.data(), name, length) != 0) {
        enemy_name.assign(name, length);
        result.repaint = true;
    } else if (percent != previous) {
        result.repaint = true;
    }
    result.visible = settings.any() ? enemyhp_result::show : enemyhp_result::hide;
    return result;
}
