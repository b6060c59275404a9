/*
 * Builds the client's fixed message blocks as lists of text steps and ANSI-code steps, each block
 * framed by blank lines and the separator. It also builds two plain strings for the limit notices.
 * The local print and code helpers append one step each. A text step carries code 0 and a code
 * step carries empty text, so whatever plays the steps reads only the field that matches the kind.
 */
#include "window/client_texts.h"

namespace {

void print(text_steps& steps, const char* text) {
    steps.push_back({text_step::text, text, 0});
}
void code(text_steps& steps, int value) {
    steps.push_back({text_step::ansi_code, "", value});
}

} // namespace

// The closing pair of codes comes after the dashes, so anything printed after a separator is not
// left in the separator's style.
void append_separator_line(text_steps& steps) {
    code(steps, 0x01);
    code(steps, 0x33);
    // The dashes begin with a newline, so the separator always starts on a fresh line.
    print(steps, "\n=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=");
    code(steps, 0x00);
    code(steps, 0x37);
}

// Returns plain text rather than steps. The limit appears in decimal through std::to_string.
std::string popup_limit_text(size_t limit) {
    return "The server has defined " + std::to_string(limit) +
           " popup windows, the most the client makes: further ones are ignored until the "
           "next connection.";
}

std::string channel_limit_text(size_t limit) {
    return "The server has opened " + std::to_string(limit) +
           " channels, the most the channel window shows: the text of further channels goes "
           "to the (all) tab.";
}

// The order is: a blank line, the separator, the fixed key list, the F-key line only when
// logged_in is true, command history, the speech section, the separator and a blank line.
text_steps keyboard_shortcuts_text(bool logged_in) {
    text_steps s;
    print(s, "\n");
    append_separator_line(s);
    // Every entry starts with a newline, so each is its own display line, and entries that are
    // just a newline give blank lines. The doubled backslash is one character, which keeps the
    // dash column aligned.
    static const char* const lines[] = {
        "\nKeyboard controls you can use with this client:",
        "\n",
        "\nPgUp/PgDn         - lock and scroll the screen (any other key to unlock)",
        "\nEscape            - erase current line",
        "\nControl D         - (break) erase current line and stop all aliases",
        "\nControl \\         - (abort) erase current line and stop all aliases",
        "\nControl K         - erase/kill current line",
        "\nControl M         - toggle automap window",
        "\nControl P         - toggle hitpoint display bar",
        "\nControl S         - freeze screen scrolling",
        "\nControl Z         - freeze screen scrolling",
        "\nControl Q         - unfreeze screen scrolling",
        "\nControl -         - decrease font size",
        "\nControl +         - increase font size",
        "\nControl [         - decrease automap size",
        "\nControl ]         - increase automap size",
        "\nControl {         - decrease input window size",
        "\nControl }         - increase input window size",
        "\nControl 1-9       - quick open/close of popup windows",
        "\nControl-Shift 1-9 - quick enable/disable of various features",
        "\nControl F         - find in the main text (Enter older, Shift-Enter newer)",
        "\nControl-Shift F   - find in the current channel's text",
    };
    // Each fixed line becomes its own text step, in table order.
    for (const char* line : lines)
        print(s, line);
    // The F-key alias line is left out entirely when logged_in is false.
    if (logged_in) print(s, "\nF1-F12            - trigger aliases 'f01' through 'f12'");
    print(s, "\nUp/Down           - look through previous commands");
    // The speech keys: their own section, after the design's list.
    static const char* const speech_lines[] = {
        "\n",
        "\nSpeech and the review cursor (Preferences, Speech):",
        "\nControl Space     - stop speech",
        "\nAlt Up/Down       - review cursor to the previous/next line",
        "\nAlt Left/Right    - review cursor to the previous/next word",
        "\nAlt Home/End      - review cursor to the oldest/newest line",
        "\nAlt PgUp/PgDn     - review cursor to the previous/next command",
        "\nAlt Enter         - read on from the review cursor",
        "\nControl-Shift H   - speak health, mana, movement, enemy and experience",
        "\nControl-Shift G   - speak the group",
        "\nControl-Shift R   - speak the room's area and exits",
        "\nControl-Shift T   - speak the time and the sky",
        "\nControl-Shift I   - speak the indicators",
        "\nControl-Shift L   - speak the last five lines of the current channel",
        "\nControl-Shift W   - speak the open popup windows",
    };
    // The speech section starts with a blank entry, which sets it apart from the key list above.
    for (const char* line : speech_lines)
        print(s, line);
    append_separator_line(s);
    print(s, "\n");
    return s;
}

// The wording is the inverse of the flag: connected but not yet logged in gets the line about
// logging in, and not connected gets the line about connecting.
text_steps in_game_help_unavailable_text(bool connected) {
    text_steps s;
    print(s, "\n");
    append_separator_line(s);
    print(s, "\n");
    print(s, connected ? "\nSorry, but in-game help isn't available until after you have logged in."
                       : "\nYou must be connected to the server to view the in-game help.");
    // This closing hint appears in both cases.
    print(s, "\n(The on-line help is the same, you could try there instead.)");
    print(s, "\n");
    append_separator_line(s);
    print(s, "\n");
    return s;
}

// A null or empty launcher version drops its whole line. A null config directory prints as nothing
// after its label.
text_steps version_text(const char* launcher_version, const char* config_directory) {
    text_steps s;
    print(s, "\n");
    append_separator_line(s);
    print(s, "\nMirethorn Client Version: ");
    print(s, client_version);
    if (launcher_version && *launcher_version) {
        print(s, "\nLauncher Version:          ");
        print(s, launcher_version);
    }
    print(s, "\nClient config directory:   ");
    print(s, config_directory ? config_directory : "");
    print(s, "\n");
    print(s, "\nVexor, a Mirethorn client. Copyright (c) 2026 the Vexor developers.");
    append_separator_line(s);
    print(s, "\n");
    return s;
}
