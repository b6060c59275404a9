// The real client against a server that defines popups, channels, group rows
// and characters with hostile names and in floods: it stays up, shows no
// window but its own, and a line typed afterwards still reaches the server.
#include "tests/support/client_session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A script's "send" line, escapes as the script reads them.
std::string send(const std::string& tags) {
    return "send " + tags + "\n";
}

std::string window_create(const std::string& name) {
    return ";swindow_create;" + name + "\\n" + name + "\\n40 10\\nlook\\n\\n;ewindow_create;";
}

} // namespace

TEST(HostileServer, HostileNamesAndFloodsLeaveTheClientAnswering) {
    const std::vector<std::string> names = {
        "",
        "\\t",
        "Save\\tCtrl+Q",
        "caf\\xe9\\xff",
        "\\xc3",
        "bell\\x07 esc\\x1b[31m",
        "&&&",
        std::string(6000, 'n'),
    };
    std::string script = login_script() + "ignore vxlstatus \n" + "ignore vxping\n";
    for (const std::string& name : names)
        script +=
            send(window_create(name) + ";sgroup;10 10 10 10 10 10 " + name + ";egroup;;schdiv;" +
                 name + ";echdiv;x\\n;tchudiv;;slogin;" + name + ";elogin;");
    // Floods past the popup, channel and character bounds.
    for (int chunk = 0; chunk < 4; ++chunk) {
        std::string tags;
        for (int i = chunk * 50; i < chunk * 50 + 50; ++i) {
            const std::string n = std::to_string(i);
            tags += window_create("p" + n) + ";schdiv;c" + n + ";echdiv;x\\n;tchudiv;;slogin;L" +
                    n + ";elogin;";
        }
        script += send(tags);
    }
    script += send(";slogin;Final;elogin;") + "expect still here\n" + "close\n";

    client_session s(script);
    ASSERT_NE(s.window, 0u) << s.client->report(s.t / "client.txt");
    s.answer_login();
    ASSERT_TRUE(s.wait_for_title("Mirethorn - Player Final", 60000)) << s.server_log();
    s.title_ = "Mirethorn - Player Final";
    ASSERT_TRUE(s.wait_until_settled());
    EXPECT_TRUE(s.client->running());
    // No dialog over the game: the main window is the only one shown.
    const std::vector<std::string> shown = s.x.shown_top_level_names();
    EXPECT_EQ(shown, std::vector<std::string>{"Mirethorn - Player Final"});

    s.type("still here");
    s.key("Return");
    EXPECT_EQ(s.finish(20000), 0) << s.server_log();
}
