#pragma once
// The values behind the status bar and its sky: the ping ring, the time of
// day text, the five indicator flags and the "skystate" and "icons" payloads.
// Headless: the status bar owns one and turns the results into repaints.
#include "graphics/color.h"

#include <cstdint>
#include <string>

// What the sky bar draws by; all 0 until the first accepted "skystate".
struct sky_state {
    int outdoors = 0;
    int sky_visible = 0;
    int overcast = 0;
    int terrain = 0;        // stored only
    int current_minute = 0; // minute of the game day, not range-checked
};

enum class skystate_result { accepted, bad_terrain, bad_minute };

// The tooltip of the sky bar before the first "skystate".
constexpr const char* sky_initial_tooltip = "The current view of the sky is displayed here.";
// The tooltip for a sky state.
const char* sky_tooltip(const sky_state& sky);

constexpr int indicator_count = 5;
// The tooltip of indicator i (0..4).
const char* indicator_tooltip(int i);

struct xirr_status_bar_values {
    static constexpr int ping_ring = 4;
    static constexpr int max_time_text = 5999;
    static constexpr xirr_color reset_time_color = {191, 191, 191};
    static constexpr xirr_color sky_time_color = {192, 192, 192};

    int32_t ping[ping_ring] = {};
    int ring_index = 0;
    int sample_count = 0;
    int32_t ping_average = 0;
    std::string time_text;
    xirr_color time_color = reset_time_color;
    int indicator[indicator_count] = {};

    // Samples, time text and colour, indicators back to their reset values
    // (the ring's slots keep their old values; the count hides them).
    void reset();
    // The mean of the last four answers, fewer right after a reset.
    void add_ping_time(int32_t ms);
    // Flag i is on when the text has a "1" at position i; null clears all five.
    void set_icons(const char* flags);
    // A "skystate" payload: on success `sky` and the time text and colour are
    // set; on a rejection (logged) nothing changes.
    skystate_result apply_skystate(const char* payload, sky_state* sky);
};
