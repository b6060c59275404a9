/*
 * Parses a server config tag. The first word is matched against a fixed panel table, then the next
 * word is checked against the actions that row allows. The same table gives each panel's handler
 * name for the log.
 */
#include "window/config_commands.h"

#include "foundation/text.h"

namespace {

// takes_switch admits enable and disable, and takes_flash admits flash. Every row in the table has
// at least one of them.
struct panel_row {
    const char* keyword;
    config_panel_word panel;
    const char* handler;
    bool takes_switch; // enable / disable
    bool takes_flash;
};

const panel_row rows[] = {
    {"automap", config_panel_word::automap, "parse_cmd_automap", true, true},
    {"hint_buttons", config_panel_word::hint_buttons, "parse_cmd_hint_buttons", true, true},
    {"fkey_buttons", config_panel_word::fkey_buttons, "parse_cmd_fkey_buttons", true, false},
    {"status_bar", config_panel_word::status_bar, "parse_cmd_status_bar", true, true},
    {"popup_buttons", config_panel_word::popup_buttons, "parse_cmd_popup_display", true, true},
    {"main_window", config_panel_word::main_window, "parse_cmd_main_display", false, true},
    {"input_window", config_panel_word::input_window, "parse_cmd_input_window", false, true},
    {"direction_buttons", config_panel_word::direction_buttons, "parse_cmd_direction_buttons", true,
     false},
    {"exp_bar", config_panel_word::exp_bar, "parse_cmd_exp_bar", true, false},
};

} // namespace

config_command parse_config_command(const char* text) {
    config_command c{config_panel_word::unknown, config_action::none, nullptr};
    if (!text) return c;
    // The first row that matches wins. With no match the panel stays unknown, the action none and
    // the action text nullptr.
    for (const panel_row& row : rows) {
        if (!match_word(text, row.keyword)) continue;
        c.panel = row.panel;
        c.action_text = next_arg(text);
        // A keyword with no action word keeps action none and action_text nullptr.
        if (!c.action_text) return c;
        // For example, "main_window enable" is rejected because that row takes no switch, and
        // "exp_bar flash" is rejected because it takes no flash.
        if (row.takes_switch && match_word(c.action_text, "enable"))
            c.action = config_action::enable;
        else if (row.takes_switch && match_word(c.action_text, "disable"))
            c.action = config_action::disable;
        else if (row.takes_flash && match_word(c.action_text, "flash"))
            c.action = config_action::flash;
        else
            c.action = config_action::rejected;
        return c;
    }
    return c;
}

// unknown is not in the table, so it yields the empty string.
const char* config_handler_name(config_panel_word panel) {
    for (const panel_row& row : rows)
        if (row.panel == panel) return row.handler;
    return "";
}
