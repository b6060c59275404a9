// The real client against a scripted server: channel text between "chdiv" and
// "chudiv" shows in the tabbed channel window above the game text and, with
// duplication off, not in the main display.
#include "tests/support/client_session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Rows holding a shade of magenta (red and blue lit, green dark): only the
// channel line is drawn in it.
std::vector<int> magenta_rows(const std::vector<x11_rgb>& pixels, int w, int h) {
    std::vector<int> rows;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const x11_rgb& p = pixels[static_cast<size_t>(y) * w + x];
            if (p.r > 100 && p.b > 100 && p.g < 60) {
                rows.push_back(y);
                break;
            }
        }
    return rows;
}

} // namespace

TEST(ChannelSession, ChannelTextShowsInItsTabNotInTheMainDisplay) {
    // The channel window on, duplication off; no map, layout 2.
    client_session s(login_dialogue() +
                         "expect-prefix vxlstatus \n"
                         "send plain text\\n;schdiv;gossip;echdiv;\\x1b[35mMira: psst, over "
                         "here\\x1b[0m\\n;tchudiv;more plain text\\n\n"
                         "expect done\n"
                         "close\n",
                     {},
                     "  <current_layout>2</current_layout>\n"
                     "  <automap_display>0</automap_display>\n"
                     "  <channel_window_enable>1</channel_window_enable>\n"
                     "  <channel_window_dupe>0</channel_window_dupe>");
    ASSERT_NE(s.window, 0u) << s.client->report(s.t / "client.txt");
    s.answer_login();
    ASSERT_TRUE(s.wait_for_title("Mirethorn - Player Tester", 20000)) << s.server_log();
    s.title_ = "Mirethorn - Player Tester";
    // The status line reports the window on and duplication off.
    ASSERT_TRUE(s.wait_for_received("vxlstatus "));
    for (const std::string& line : s.server->received_lines())
        if (line.rfind("vxlstatus ", 0) == 0) {
            EXPECT_EQ(line.substr(10 + 15, 2), "10") << line;
        }

    int w = 0, h = 0;
    std::vector<int> rows;
    ASSERT_TRUE(poll_until(
        [&] {
            std::vector<x11_rgb> img = s.capture(&w, &h);
            rows = magenta_rows(img, w, h);
            return !rows.empty();
        },
        20000));
    // The channel window takes a quarter of the height between the top and the
    // status display: the line is in its upper part, never in the text below.
    EXPECT_LT(rows.back(), h * 30 / 100) << "magenta rows " << rows.front() << ".." << rows.back();

    s.type("done");
    s.key("Return");
    EXPECT_EQ(s.finish(20000), 0) << s.server_log();
}
