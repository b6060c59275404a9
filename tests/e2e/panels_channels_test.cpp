// The real client against a scripted server: channel text between "chdiv" and
// "chudiv" shows in the tabbed channel window above the game text and, with
// duplication off, not in the main display.
#include "tests/support/process.h"
#include "tests/support/scripted_server.h"
#include "tests/support/test_support.h"
#include "tests/support/x11.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

bool poll_until(const std::function<bool()>& done, int ms) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

void xdotool(const std::string& arguments) {
    if (std::system(("xdotool " + arguments + " >/dev/null 2>&1").c_str()) != 0) return;
}

bool received(const scripted_server& s, const std::string& prefix) {
    for (const std::string& line : s.received_lines())
        if (line.rfind(prefix, 0) == 0) return true;
    return false;
}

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

// Until the upper half of the window looks the same in two captures in a row
// (the prompt has been drawn; the command line's caret is in the lower half).
bool settled(x11_session& x, unsigned long window) {
    std::vector<x11_rgb> last;
    return poll_until(
        [&] {
            int w = 0, h = 0;
            std::vector<x11_rgb> now = x.capture(window, &w, &h);
            now.resize(static_cast<size_t>(w) * (h / 2));
            bool same = !now.empty() && now == last;
            last = std::move(now);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            return same;
        },
        20000);
}

} // namespace

TEST(ChannelSession, ChannelTextShowsInItsTabNotInTheMainDisplay) {
    temp_dir t;
    scripted_server server("timeout 60000\n"
                           "expect-prefix _Vexor \n"
                           "ignore vxping\n"
                           "send By what name are you known? \n"
                           "expect tester\n"
                           "send \\nPassword: \\xff\\xfe\\x01\n"
                           "expect s3cr3t\n"
                           "send \\xff\\xfd\\x01\\nWelcome, Tester.\\n;slogin;Tester;elogin;\n"
                           "expect-prefix vxlstatus \n"
                           "send plain text\\n;schdiv;gossip;echdiv;\\x1b[35mMira: psst, over "
                           "here\\x1b[0m\\n;tchudiv;more plain text\\n\n"
                           "expect done\n"
                           "close\n");
    ASSERT_GT(server.port(), 0);
    std::vector<std::string> env = client_env(t);
    // The channel window on, duplication off; no map, layout 2.
    mkdir((t / "appdata/Mirethorn").c_str(), 0700);
    mkdir((t / "appdata/Mirethorn/char_configs").c_str(), 0700);
    write_file(t / "appdata/Mirethorn/char_configs/Tester.cfg",
               "<single_config>\n  <name>Tester</name>\n  <current_layout>2</current_layout>\n"
               "  <automap_display>0</automap_display>\n"
               "  <channel_window_enable>1</channel_window_enable>\n"
               "  <channel_window_dupe>0</channel_window_dupe>\n</single_config>\n");
    child_process client(
        {vexor_binary(), "--server", server.address(), "--ca-file", server.ca_file()}, env,
        t / "client.txt");
    x11_session x;
    unsigned long first = x.find_window("Mirethorn", 10000);
    ASSERT_NE(first, 0u);
    ASSERT_TRUE(poll_until([&] { return received(server, "_Vexor "); }, 20000));
    settled(x, first);
    xdotool("type --delay 20 tester");
    xdotool("key Return");
    ASSERT_TRUE(poll_until([&] { return received(server, "tester"); }, 20000));
    settled(x, first);
    xdotool("type --delay 20 s3cr3t");
    xdotool("key Return");
    unsigned long window = x.find_window("Mirethorn - Player Tester", 20000);
    ASSERT_NE(window, 0u) << server.log();
    // The status line reports the window on and duplication off.
    ASSERT_TRUE(poll_until([&] { return received(server, "vxlstatus "); }, 20000));
    for (const std::string& line : server.received_lines())
        if (line.rfind("vxlstatus ", 0) == 0) EXPECT_EQ(line.substr(10 + 15, 2), "10") << line;

    int w = 0, h = 0;
    std::vector<int> rows;
    ASSERT_TRUE(poll_until(
        [&] {
            std::vector<x11_rgb> img = x.capture(window, &w, &h);
            rows = magenta_rows(img, w, h);
            return !rows.empty();
        },
        20000));
    // The channel window takes a quarter of the height between the top and the
    // status display: the line is in its upper part, never in the text below.
    EXPECT_LT(rows.back(), h * 30 / 100) << "magenta rows " << rows.front() << ".." << rows.back();

    xdotool("type --delay 20 done");
    xdotool("key Return");
    EXPECT_EQ(server.finish(20000), 0) << server.log();
}
