#pragma once
// What the spoken panels say (Control+Shift with a letter) and what each
// panel's accessible description holds: one sentence from the panel's values.
// Headless, so each text is a table row in the tests.
#include "panels/group_values.h"
#include "panels/status_bar_values.h"
#include "panels/status_values.h"

#include <string>
#include <vector>

// "health 105 of 120, mana 75 of 80, movement 59 of 60, fighting a cave rat at
// 20 percent, experience 42 percent"; the enemy part only while there is one.
std::string gauges_readout(const xirr_status_values& values);
// Each member with health: "group: Aldo health 40 of 50, Bert health 7 of 9".
std::string group_readout(const std::vector<xirr_group_member>& members);
// The map's area name and the exits the direction buttons light.
std::string room_readout(const std::string& area_name, int exits_mask);
// The time of day and what the sky shows (before the first sky state, the time alone).
std::string time_readout(const std::string& time_text, const sky_state* sky);
// The indicators that are on, by their meanings.
std::string indicators_readout(const int indicators[indicator_count]);
// The last lines of the current channel, its name first.
std::string channel_readout(const std::string& channel, const std::vector<std::string>& lines);
// The open popup windows' titles.
std::string popups_readout(const std::vector<std::string>& titles);
// The status bar's whole state: time, sky, ping and indicators.
std::string status_bar_readout(const xirr_status_bar_values& values, const sky_state* sky);

// Health below a quarter of its maximum: the edge the health alert watches.
bool health_below_quarter(int hp, int max_hp);
