#pragma once
// The client's own message blocks (keyboard shortcuts, in-game help, version)
// as a sequence of text and colour steps, so their wording is tested without a
// display; the main window plays them into the main display.
#include "foundation/version.h"

#include <string>
#include <vector>

struct text_step {
    enum kind_t { text, ansi_code } kind;
    std::string value; // text to print
    int code = 0;      // ANSI value as the display takes it (0x01, 0x33, ...)
};

using text_steps = std::vector<text_step>;

// Bold yellow, the dashed line, normal white.
void append_separator_line(text_steps& steps);

text_steps keyboard_shortcuts_text(bool logged_in);
// Said once in the main display when a server reaches one of the client's
// bounds, which stop a flood but would otherwise drop things without a word.
std::string popup_limit_text(size_t limit);
std::string channel_limit_text(size_t limit);
// The in-game help frame shown when the server cannot answer.
text_steps in_game_help_unavailable_text(bool connected);
text_steps version_text(const char* launcher_version, const char* config_directory);
