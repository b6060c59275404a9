// The command line and the client status line.
#include "link/client_status.h"
#include "link/command_line.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(parse_command_line({"vexor"}).launcher_version, "");
    EXPECT_EQ(parse_command_line({"vexor", "-l"}).launcher_version, "");
    EXPECT_EQ(parse_command_line({"vexor", "-l", " 2.3 "}).launcher_version, "2.3");
    EXPECT_EQ(parse_command_line({"vexor", "-n"}).launcher_version, "(old style launcher)");
    EXPECT_EQ(parse_command_line({"vexor", "-l", std::string(300, 'v')}).launcher_version.size(),
              256u);

    xirr_command_line c =
        parse_command_line({"vexor", "--bogus", "--server", "example.org:4000", "--web-host",
                            "web.example", "--game-host", "g", "--ca-file", "/x/ca.pem"});
    EXPECT_EQ(c.server, "example.org:4000");
    EXPECT_EQ(c.web_host, "web.example");
    EXPECT_EQ(c.game_host, "g");
    EXPECT_EQ(c.tls_ca_file, "/x/ca.pem");
}
