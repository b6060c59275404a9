/*
 * Does the parsing and bookkeeping behind the status bar. It picks tooltips from the sky flags or
 * an indicator index and keeps a four-slot ring of ping samples, averaged each time one arrives.
 * It also sets the indicator flags from the "icons" text and reads the "skystate" payload as three
 * flags, a terrain number, a minute and the rest of the line as the time text.
 */
#include "panels/status_bar_values.h"

#include "foundation/log.h"
#include "foundation/text.h"

const char* sky_tooltip(const sky_state& sky) {
    // Visibility is checked first; outdoors and not outdoors then differ only in wording.
    if (!sky.sky_visible) return "You can't see the sky from here.";
    if (sky.outdoors) return sky.overcast ? "It is cloudy and overcast." : "The sky is clear.";
    return sky.overcast ? "You can see the overcast sky from here."
                        : "You can see the clear sky from here.";
}

const char* indicator_tooltip(int i) {
    static const char* const texts[indicator_count] = {
        "You are not wielding anything.", "You are asleep.", "Spell 'burning hands'",
        "Spell 'shocking grasp'", "Spell 'sickening touch'"};
    // An index out of range gives an empty string.
    return i >= 0 && i < indicator_count ? texts[i] : "";
}

void xirr_status_bar_values::reset() {
    sample_count = 0;
    ring_index = 0;
    ping_average = 0;
    time_text.clear();
    time_color = reset_time_color;
    for (int& flag : indicator)
        flag = 0;
}

void xirr_status_bar_values::add_ping_time(int32_t ms) {
    ping[ring_index] = ms;
    // The count stops at 4 while the index wraps, so the fifth sample overwrites slot 0. Below
    // four samples the filled slots are exactly 0..count − 1, because reset sets the index back to
    // 0. Example: 100 then 300 average 200.
    if (sample_count < ping_ring) ++sample_count;
    ring_index = (ring_index + 1) % ping_ring;
    // Summed wide: four large samples must not overflow the mean.
    int64_t sum = 0;
    for (int i = 0; i < sample_count; ++i)
        sum += ping[i];
    ping_average = static_cast<int32_t>(sum / sample_count);
}

void xirr_status_bar_values::set_icons(const char* flags) {
    for (int i = 0; i < indicator_count; ++i)
        indicator[i] = 0;
    if (!flags) return;
    // Stops at the end of the text, so a short text leaves the remaining flags off; any character
    // but '1' is off.
    for (int i = 0; i < indicator_count && flags[i]; ++i)
        indicator[i] = flags[i] == '1' ? 1 : 0;
}

skystate_result xirr_status_bar_values::apply_skystate(const char* payload, sky_state* sky) {
    if (!payload) payload = "";
    int flags[3] = {0, 0, 0};
    // Example: "101..." gives outdoors 1, sky_visible 0 and overcast 1.
    for (int i = 0; i < 3; ++i) {
        // Reading stops at the first character that is neither digit: that
        // flag and the following ones stay 0.
        if (payload[i] == '1')
            flags[i] = 1;
        else if (payload[i] != '0')
            break;
    }
    const char* word = next_arg(payload);
    int terrain = 0;
    if (!parse_int(word, &terrain)) {
        XIRR_LOG(2, "xirr_status_bar::update_sky_display() - bad value for terrain field.\n");
        return skystate_result::bad_terrain;
    }
    word = next_arg(word);
    int minute = 0;
    if (!parse_int(word, &minute)) {
        XIRR_LOG(2, "xirr_status_bar::update_sky_display() - bad value for current_minute.\n");
        return skystate_result::bad_minute;
    }
    const char* rest = next_arg(word);
    bounded_text line;
    line.assign_line(rest);
    time_text = line.c_str();
    // The colour changes from the reset grey, so any accepted payload shows the new text colour.
    time_color = sky_time_color;
    // sky may be null; the time text still updates.
    if (sky) {
        sky->outdoors = flags[0];
        sky->sky_visible = flags[1];
        sky->overcast = flags[2];
        sky->terrain = terrain;
        sky->current_minute = minute;
    }
    return skystate_result::accepted;
}
