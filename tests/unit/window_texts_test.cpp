// The client's message blocks, web links and server display commands.
#include "input/input_keys.h"
#include "window/client_texts.h"
#include "window/config_commands.h"
#include "window/web_links.h"

#include <gtest/gtest.h>

namespace {

std::string plain(const text_steps& steps) {
    std::string out;
    // Only text steps are kept; colour codes are dropped, so the searches below see the words
    // alone.
    for (const text_step& s : steps)
        if (s.kind == text_step::text) out += s.value;
    return out;
}

} // namespace

TEST(ClientTexts, KeyboardShortcutsOnlyListFunctionKeysWhenLoggedIn) {
    std::string before = plain(keyboard_shortcuts_text(false));
    std::string after = plain(keyboard_shortcuts_text(true));
    // Logged out, the function keys are not listed at all.
    EXPECT_EQ(before.find("F1-F12"), std::string::npos);
    EXPECT_NE(after.find("\nF1-F12            - trigger aliases 'f01' through 'f12'"
                         "\nUp/Down           - look through previous commands"),
              std::string::npos);
    EXPECT_NE(before.find("\nControl \\         - (abort)"), std::string::npos);
    // Framed by two separator lines, each bold yellow then back to normal white.
    const text_steps steps = keyboard_shortcuts_text(false);
    int separators = 0;
    // i stops four short of the end so steps[i + 4] exists. Each match is bold (1), yellow (0x33),
    // the ruler text, reset (0), then white (0x37).
    for (size_t i = 0; i + 4 < steps.size(); ++i)
        if (steps[i].kind == text_step::ansi_code && steps[i].code == 0x01 &&
            steps[i + 1].code == 0x33 &&
            steps[i + 2].value == "\n=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=" &&
            steps[i + 3].code == 0x00 && steps[i + 4].code == 0x37)
            ++separators;
    EXPECT_EQ(separators, 2);
}

// The speech keys follow the design's list, and every spoken panel's letter
// of the key rules has its line.
TEST(ClientTexts, KeyboardShortcutsListTheSpeechKeys) {
    std::string text = plain(keyboard_shortcuts_text(true));
    EXPECT_NE(text.find("\nUp/Down           - look through previous commands\n"
                        "\nSpeech and the review cursor (Preferences, Speech):"
                        "\nControl Space     - stop speech"),
              std::string::npos);
    // spoken_panel_letters ends in a zero byte; each letter must have its own "speak" line.
    for (const char* letter = spoken_panel_letters; *letter; ++letter)
        EXPECT_NE(text.find(std::string("\nControl-Shift ") + *letter + "   - speak "),
                  std::string::npos)
            << *letter;
    for (const char* keys :
         {"Alt Up/Down", "Alt Left/Right", "Alt Home/End", "Alt PgUp/PgDn", "Alt Enter"})
        EXPECT_NE(text.find(std::string("\n") + keys), std::string::npos) << keys;
}

TEST(ClientTexts, VersionAndHelpFrames) {
    // An empty launcher version leaves the launcher line out.
    std::string v = plain(version_text("", "/cfg/Mirethorn"));
    EXPECT_NE(v.find("\nMirethorn Client Version: 1.095-w32-rc4"), std::string::npos);
    EXPECT_EQ(v.find("Launcher"), std::string::npos);
    EXPECT_NE(v.find("\nClient config directory:   /cfg/Mirethorn\n"), std::string::npos);
    EXPECT_NE(plain(version_text("2.1", "/c")).find("\nLauncher Version:          2.1"),
              std::string::npos);

    EXPECT_NE(plain(in_game_help_unavailable_text(false))
                  .find("\nYou must be connected to the server to view the in-game help."),
              std::string::npos);
    EXPECT_NE(plain(in_game_help_unavailable_text(true)).find("until after you have logged in."),
              std::string::npos);
}

TEST(WebLinks, UrlsFromTheHostSettings) {
    struct row {
        int id;
        const char* url;
    };
    // Some links use the web host, and the ones built on the game host use port 8080.
    const row rows[] = {
        {79, "http://web.example/?vx"},           {80, "http://web.example/forum"},
        {81, "http://web.example/guides?vx"},     {82, "http://game.example:8080/help"},
        {83, "http://web.example/maps?vx"},       {87, "http://game.example:8080/areas"},
        {92, "http://game.example:8080/changes"},
    };
    for (const row& r : rows) {
        const web_link* link = find_web_link(r.id);
        ASSERT_NE(link, nullptr) << r.id;
        EXPECT_EQ(web_link_url(*link, "web.example", 80, "game.example"), r.url);
    }
    // Port 80 is left out of the URL; any other port is written after the host.
    EXPECT_EQ(web_link_url(*find_web_link(80), "localhost", 8000, "g"),
              "http://localhost:8000/forum");
    // An unknown id finds no link.
    EXPECT_EQ(find_web_link(93), nullptr);
}

TEST(ConfigCommands, KeywordsAndActions) {
    struct row {
        const char* text;
        config_panel_word panel;
        config_action action;
    };
    using p = config_panel_word;
    using a = config_action;
    // Keywords match in any case. main_window accepts only flash, and fkey_buttons rejects flash.
    // A keyword alone gives no action, and an unknown keyword such as sky_bar is unknown.
    const row rows[] = {
        {"DIRECTION_BUTTONS Enable", p::direction_buttons, a::enable},
        {"main_window enable", p::main_window, a::rejected},
        {"main_window flash", p::main_window, a::flash},
        {"automap flash", p::automap, a::flash},
        {"status_bar flash", p::status_bar, a::flash},
        {"fkey_buttons flash", p::fkey_buttons, a::rejected},
        {"exp_bar disable", p::exp_bar, a::disable},
        {"hint_buttons", p::hint_buttons, a::none},
        {"sky_bar enable", p::unknown, a::none},
        {"", p::unknown, a::none},
    };
    for (const row& r : rows) {
        config_command c = parse_config_command(r.text);
        EXPECT_EQ(static_cast<int>(c.panel), static_cast<int>(r.panel)) << r.text;
        EXPECT_EQ(static_cast<int>(c.action), static_cast<int>(r.action)) << r.text;
    }
    EXPECT_STREQ(config_handler_name(p::popup_buttons), "parse_cmd_popup_display");
    // action_text keeps everything after the keyword, including the unrecognised words.
    EXPECT_STREQ(parse_config_command("exp_bar bogus now").action_text, "bogus now");
}
