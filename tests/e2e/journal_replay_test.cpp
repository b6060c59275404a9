// The session journal end to end: a session against the scripted server is
// recorded while it runs, the client is killed with SIGKILL, and the journal
// holds what was shown (but no password), prints as text without a window and
// replays at instant speed to the same main display and panels.
#include "tests/support/client_session.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <string>
#include <vector>

namespace {

// The journals below a folder, as paths.
std::vector<std::string> journals_in(const std::string& folder) {
    std::vector<std::string> found;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".vxj") == 0)
                found.push_back(folder + "/" + name);
        }
        closedir(d);
    }
    std::sort(found.begin(), found.end());
    return found;
}

int mode_of(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

// Pixels of rows [y0, y1) and columns [x0, x1) of a capture that equal those
// of the other capture moved down by shift, as a share of all of them; the
// best shift within +-range.
double best_match(const std::vector<x11_rgb>& a, const std::vector<x11_rgb>& b, int w, int h,
                  int x0, int x1, int y0, int y1, int range, int* best_shift) {
    double best = 0;
    for (int d = -range; d <= range; ++d) {
        if (y0 + d < 0 || y1 + d > h) continue;
        long same = 0, all = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x, ++all)
                same += a[size_t(y) * w + x] == b[size_t(y + d) * w + x];
        const double share = double(same) / double(all);
        if (share > best) {
            best = share;
            *best_shift = d;
        }
    }
    return best;
}

// Share of the band's pixels that are not black: text or gauges are there.
double lit_share(const std::vector<x11_rgb>& a, int w, int x0, int x1, int y0, int y1) {
    long lit = 0, all = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++all)
            lit += a[size_t(y) * w + x].r + a[size_t(y) * w + x].g + a[size_t(y) * w + x].b > 60;
    return double(lit) / double(all);
}

std::string session_text() {
    std::string text;
    for (int i = 1; i <= 45; ++i)
        text += "\\x1b[3" + std::to_string(1 + i % 7) + "mLine " + std::to_string(i) +
                " of the market square, where the journal keeps every word.\\x1b[0m\\n";
    return text;
}

} // namespace

TEST(JournalReplay, AKilledSessionIsJournaledPrintedAndReplayedAsItEnded) {
    client_session s(login_script() + "send " + session_text() +
                         ";shp;50 100 30 60 20 40;ehp;;senemyhp;70;eenemyhp;"
                         ";schdiv;gossip;echdiv;Bob: the rat is back\\n;tchudiv;\n"
                         "expect look\n"
                         "send \\nYou look around.\\nThe last line of the session.\\n"
                         ";shp;45 100 25 60 15 40;ehp;\n"
                         "expect-close\n",
                     {}, "<current_layout>2</current_layout>");
    ASSERT_GT(s.server->port(), 0);
    ASSERT_NE(s.window, 0u);
    ASSERT_TRUE(s.log_in());
    s.type("look");
    s.key("Return");
    ASSERT_TRUE(s.wait_for_received("look"));

    const std::string root = s.t / "home/.local/share/Mirethorn/journal";
    std::string journal;
    // The last line reaches the file within the flush delay, without an orderly end.
    ASSERT_TRUE(poll_until(
        [&] {
            std::vector<std::string> files = journals_in(root + "/Tester");
            if (files.size() != 1) return false;
            journal = files[0];
            return read_file(journal).find("The last line of the session.") != std::string::npos;
        },
        10000));
    ASSERT_TRUE(s.wait_until_settled());
    int w = 0, h = 0;
    const std::vector<x11_rgb> live = s.capture(&w, &h);
    ASSERT_FALSE(live.empty());
    s.client->kill_now();
    EXPECT_EQ(s.client->exit_status(), 128 + 9);
    EXPECT_EQ(s.finish(20000), 0) << s.server_log();

    // Private, and the password typed in password mode is nowhere.
    EXPECT_EQ(mode_of(root + "/Tester"), 0700);
    EXPECT_EQ(mode_of(journal), 0600);
    const std::vector<std::string> before_login = journals_in(root + "/localhost");
    ASSERT_EQ(before_login.size(), 1u);
    EXPECT_EQ(mode_of(before_login[0]), 0600);
    for (const std::string& f : {journal, before_login[0]})
        EXPECT_EQ(read_file(f).find("s3cr3t"), std::string::npos) << f;
    EXPECT_NE(read_file(before_login[0]).find("By what name are you known?"), std::string::npos);

    // Printed as text with no display at all.
    {
        std::vector<std::string> env = client_env(s.t);
        env.push_back("DISPLAY=");
        child_process text({vexor_binary(), "--journal-text", journal}, env, s.t / "text.txt");
        ASSERT_TRUE(text.wait(20000));
        EXPECT_EQ(text.exit_status(), 0);
        const std::string printed = read_file(s.t / "text.txt");
        EXPECT_NE(printed.find("Welcome, Tester.\n"), std::string::npos) << printed;
        EXPECT_NE(printed.find("Line 45 of the market square, where the journal keeps every "
                               "word.\n"),
                  std::string::npos);
        EXPECT_NE(printed.find("[gossip] Bob: the rat is back\n"), std::string::npos);
        EXPECT_NE(printed.find(">look<\nYou look around.\nThe last line of the session.\n"),
                  std::string::npos)
            << printed;
        EXPECT_EQ(printed.find("\x1b"), std::string::npos);
        EXPECT_EQ(printed.find(";shp;"), std::string::npos);
    }

    // Replayed at once, it ends as the live session did, and leaves the
    // player's settings as they were.
    const std::string system_file = s.t / "appdata/Mirethorn/mirethorn.cfg";
    const std::string character_file = s.t / "appdata/Mirethorn/char_configs/Tester.cfg";
    const std::string character_before = read_file(character_file);
    // The character's file is there; the killed client never saved the system file.
    ASSERT_FALSE(character_before.empty());
    ASSERT_FALSE(file_exists(system_file));
    child_process replay({vexor_binary(), "--replay", journal, "--speed", "instant"},
                         client_env(s.t), s.t / "replay.txt");
    ASSERT_NE(s.x.find_window("Mirethorn - Player Tester", 20000), 0u)
        << read_file(s.t / "replay.txt");
    s.title_ = "Mirethorn - Player Tester";
    ASSERT_TRUE(s.wait_until_settled());
    int rw = 0, rh = 0;
    const std::vector<x11_rgb> replayed = s.capture(&rw, &rh);
    ASSERT_EQ(rw, w);
    ASSERT_EQ(rh, h);

    // Layout 2 with the defaults, from the bottom: the popup buttons' row (46),
    // the status bar (21), the command line (48), the status display (42);
    // the hint buttons' column (101) on the right, the main scroll bar beside it.
    const int right = w - 101 - 20;
    const int status_display = h - 46 - 21 - 48 - 42;
    int shift = 0;
    EXPECT_GT(lit_share(live, w, 0, right, status_display - 240, status_display), 0.01);
    EXPECT_GT(best_match(live, replayed, w, h, 0, right, status_display - 240, status_display, 60,
                         &shift),
              0.995)
        << "the main display's last lines, best moved by " << shift;
    EXPECT_GT(lit_share(live, w, 0, right, status_display, status_display + 42), 0.05);
    EXPECT_GT(
        best_match(live, replayed, w, h, 0, right, status_display, status_display + 42, 0, &shift),
        0.999)
        << "the status display's gauges";
    EXPECT_GT(best_match(live, replayed, w, h, 0, right, h - 46 - 21, h - 46, 0, &shift), 0.99)
        << "the status bar";

    // An orderly exit of the replay writes no setting.
    s.type("//quit");
    s.key("Return");
    ASSERT_TRUE(replay.wait(20000));
    EXPECT_EQ(replay.exit_status(), 0);
    EXPECT_FALSE(file_exists(system_file));
    EXPECT_EQ(read_file(character_file), character_before);
}
