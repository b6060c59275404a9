/*
 * Builds the one-line summary of display settings by appending one digit per setting to a fixed
 * prefix, then three space-padded theme numbers. The order of the appends is the line's format, so
 * reordering or adding a setting moves every later position.
 */
#include "link/client_status.h"

#include <cstdio>

namespace {

char flag(int value) {
    return value ? '1' : '0';
}
// Any value other than 1 or 2, including a negative one, becomes '0'.
char one_or_two(int value) {
    return value == 1 ? '1' : value == 2 ? '2' : '0';
}

} // namespace

std::string build_client_status_line(const client_status_values& v) {
    std::string line = "vxlstatus ";
    line += flag(v.system_audio_enable);
    line += flag(v.cmd_separator);
    line += flag(v.direction_button_enable);
    line += flag(v.hint_button_enable);
    line += flag(v.fkey_button_display);
    line += flag(v.status_bar);
    line += flag(v.sky_bar);
    line += flag(v.exp_display);
    line += flag(v.hpbar_enable);
    line += flag(v.enemy_hpbar_enable);
    line += flag(v.popup_display);
    line += one_or_two(v.group_status_display);
    line += one_or_two(v.current_layout);
    line += flag(v.automap_display);
    line += flag(v.automap_docked);
    line += flag(v.channel_window_enable);
    line += flag(v.channel_window_dupe);
    line += flag(v.colorflash_enable);
    // Values 0 to 3 become their digit; any other value, such as 5 or -1, is sent as '9'.
    line += (v.font_colors_setting >= 0 && v.font_colors_setting <= 3)
                ? static_cast<char>('0' + v.font_colors_setting)
                : '9';
    line += flag(v.voting_reminders);
    // Each number takes at least two characters, so themes 3, 12 and 0 give "  3 12  0". 48 bytes
    // hold three full-width ints, and snprintf cuts the text short rather than overflowing.
    char themes[48];
    std::snprintf(themes, sizeof themes, " %2d %2d %2d", v.current_theme,
                  v.current_background_theme, v.theme_bg_setting);
    line += themes;
    return line;
}
