#pragma once
// The values behind the main status display and the parsers of the three tags
// that feed it ("hp", "xpp", "enemyhp"). Headless: the panel owns one and
// turns the results into repaints and visibility changes.
#include <cstdint>
#include <string>

// The three per-character settings that switch the gauges.
struct status_settings {
    bool hpbar_enable = false;
    bool exp_display = false;
    bool enemy_hpbar_enable = false;

    bool any() const { return hpbar_enable || exp_display || enemy_hpbar_enable; }
};

// What an "enemyhp" payload asks of the panel.
struct enemyhp_result {
    enum visibility { untouched, hide, show };

    bool repaint = false;
    bool clear_enemy_shown = false;
    visibility visible = untouched;
};

struct xirr_status_values {
    static constexpr int experience_parts = 8;
    static constexpr int max_enemy_name = 5999;
    static constexpr const char* no_enemy_name = "(no enemy)";

    int32_t hp = -1, max_hp = 1;
    int32_t mana = -1, max_mana = 1;
    int32_t move = -1, max_move = 1;
    int32_t experience[experience_parts] = {}; // per mille of a level, descending
    int32_t enemy_percent = -1;
    std::string enemy_name = no_enemy_name;

    // The no-data state.
    void reset();

    // Each returns whether a repaint is wanted.
    bool apply_hp(const char* payload);
    bool apply_xpp(const char* payload, bool exp_display);
    enemyhp_result apply_enemyhp(const char* payload, const status_settings& settings);
};

// Decimal conversion of the leading number: blanks skipped, optional sign,
// stops at the first non-digit, 0 without digits, saturates at the int range.
int32_t payload_int(const char* text);
