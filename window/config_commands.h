#pragma once
// The server's "config" tag: a panel keyword and an action word.

enum class config_panel_word {
    automap,
    hint_buttons,
    fkey_buttons,
    status_bar,
    popup_buttons,
    main_window,
    input_window,
    direction_buttons,
    exp_bar,
    unknown,
};

enum class config_action { enable, disable, flash, none, rejected };

struct config_command {
    config_panel_word panel;
    config_action action;
    const char* action_text; // the action word as sent (for the log), or nullptr
};

// Which panel and which action; actions a panel does not take are rejected.
config_command parse_config_command(const char* text);

// The log name of a panel's handler, e.g. "parse_cmd_exp_bar".
const char* config_handler_name(config_panel_word panel);
