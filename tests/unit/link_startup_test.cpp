// The command line and the client status line.
#include "link/client_status.h"
#include "link/command_line.h"

#include <gtest/gtest.h>

// The line is "vxlstatus ", then a 20-digit field, then three numbers each right-aligned in three
// columns. The current theme and background theme appear as the first two. The set flags land at
// digits 0, 5, 8 and 11.
TEST(ClientStatus, TheExampleLine) {
    client_status_values v;
    v.system_audio_enable = 1;
    v.status_bar = 1;
    v.hpbar_enable = 1;
    v.group_status_display = 1;
    v.current_theme = 2;
    v.current_background_theme = 2;
    EXPECT_EQ(build_client_status_line(v), "vxlstatus 10000100100100000000  2  2  0");
}

// current_theme 11 fills its column as " 11". group_status_display 2 puts a 2 at digit 11. Moving
// from the first to the second values changes only digits 12 and 18: "0"/"3" with layout 7 and
// font setting 3, and "2"/"9" with layout 2 and font setting 4.
TEST(ClientStatus, MultiValuedSettings) {
    client_status_values v;
    v.group_status_display = 2;
    v.current_layout = 7;
    v.font_colors_setting = 3;
    v.cmd_separator = 5; // any non-zero value is "1"
    v.current_theme = 11;
    EXPECT_EQ(build_client_status_line(v), "vxlstatus 01000000000200000030 11  0  0");
    v.font_colors_setting = 4;
    v.current_layout = 2;
    EXPECT_EQ(build_client_status_line(v), "vxlstatus 01000000000220000090 11  0  0");
}

TEST(CommandLine, LauncherOptionsAndRunSettings) {
    // "-l" with no value leaves the version empty, and a value has surrounding spaces trimmed.
    // "-n" takes no value. A 300-character value is cut to 256 characters.
    EXPECT_EQ(parse_command_line({"vexor"}).launcher_version, "");
    EXPECT_EQ(parse_command_line({"vexor", "-l"}).launcher_version, "");
    EXPECT_EQ(parse_command_line({"vexor", "-l", " 2.3 "}).launcher_version, "2.3");
    EXPECT_EQ(parse_command_line({"vexor", "-n"}).launcher_version, "(old style launcher)");
    EXPECT_EQ(parse_command_line({"vexor", "-l", std::string(300, 'v')}).launcher_version.size(),
              256u);

    // The unknown "--bogus" at the front does not stop the options after it from being read.
    xirr_command_line c =
        parse_command_line({"vexor", "--bogus", "--server", "example.org:4000", "--web-host",
                            "web.example", "--game-host", "g", "--ca-file", "/x/ca.pem"});
    EXPECT_EQ(c.server, "example.org:4000");
    EXPECT_EQ(c.web_host, "web.example");
    EXPECT_EQ(c.game_host, "g");
    EXPECT_EQ(c.tls_ca_file, "/x/ca.pem");
    EXPECT_FALSE(c.speech);
    EXPECT_TRUE(parse_command_line({"vexor", "--speech"}).speech);
}

// Unknown arguments are collected in order. An option missing its value is itself unknown, and so
// is "v" after the unknown "-x", since nothing takes it as a value. Arguments are trimmed before
// matching, so " --help " sets help, but matching is case-sensitive. The word after "--server" is
// always its value, even "--help".
TEST(CommandLine, UnknownArgumentsAreIgnoredAndNamedInOneLine) {
    struct row {
        std::vector<std::string> args;
        std::vector<std::string> unknown;
        std::string server;
        bool help;
    };
    const row rows[] = {
        {{}, {}, "", false},
        {{"--bogus"}, {"--bogus"}, "", false},
        {{"-x", "v", "--server", "h"}, {"-x", "v"}, "h", false},
        {{"--server"}, {"--server"}, "", false}, // an option without its value
        {{"-l"}, {"-l"}, "", false},
        {{" --help "}, {}, "", true},
        {{"--server", "--help"}, {}, "--help", false}, // a value is never an option
        {{"--HELP", "-help", "-h"}, {"--HELP", "-help", "-h"}, "", false},
    };
    for (const row& r : rows) {
        std::vector<std::string> args = {"vexor"};
        args.insert(args.end(), r.args.begin(), r.args.end());
        xirr_command_line c = parse_command_line(args);
        SCOPED_TRACE(::testing::PrintToString(r.args));
        EXPECT_EQ(c.unknown, r.unknown);
        EXPECT_EQ(c.server, r.server);
        EXPECT_EQ(c.show_help, r.help);
    }
    // With no unknowns the notice is empty. Otherwise it is one newline-ended line naming the
    // program, the unknowns separated by spaces, and a hint about --help.
    EXPECT_EQ(command_line_unknown_notice(parse_command_line({"vexor", "-n"})), "");
    EXPECT_EQ(
        command_line_unknown_notice(parse_command_line({"vexor", "--bogus", "x", "--ca-file"})),
        "vexor: ignoring unknown arguments: --bogus x --ca-file (see vexor --help)\n");
}

// --help prints the parser's own rows: each option on one line of its own, with
// a placeholder exactly when the parser takes the argument after it.
TEST(CommandLine, HelpNamesWhatTheParserTakes) {
    std::string help = command_line_help();
    std::vector<std::string> option_lines;
    // Walks each newline-ended line of the help text and keeps those starting with two spaces and
    // a dash. A final line with no newline would be skipped.
    for (size_t at = 0, end; (end = help.find('\n', at)) != std::string::npos; at = end + 1)
        if (help.compare(at, 3, "  -") == 0) option_lines.push_back(help.substr(at, end - at));
    const std::vector<command_line_option>& options = command_line_options();
    ASSERT_EQ(option_lines.size(), options.size());
    for (size_t i = 0; i < options.size(); ++i) {
        const command_line_option& o = options[i];
        SCOPED_TRACE(o.name);
        std::string usage =
            std::string("  ") + o.name + (o.value ? std::string(" ") + o.value : "");
        // Each line must start with the name and any placeholder, followed by a space, and must
        // contain the option's help text. Lines must also come in the same order as
        // command_line_options().
        EXPECT_EQ(option_lines[i].compare(0, usage.size() + 1, usage + " "), 0) << option_lines[i];
        EXPECT_NE(option_lines[i].find(o.help), std::string::npos);

        // An option that takes a value swallows "ARG"; otherwise "ARG" is reported as unknown.
        xirr_command_line c = parse_command_line({"vexor", o.name, "ARG"});
        EXPECT_EQ(c.unknown,
                  o.value ? std::vector<std::string>{} : std::vector<std::string>{"ARG"});
    }
}
