// The real client binary under Xvfb: start-up, its folder, the window, the orderly exit.
#include "tests/support/process.h"
#include "tests/support/test_support.h"
#include "tests/support/x11.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <thread>

namespace {

std::string run_capture(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    std::array<char, 256> buffer;
    while (fgets(buffer.data(), buffer.size(), p))
        out += buffer.data();
    pclose(p);
    return out;
}

bool has_files(const std::string& dir) {
    std::string listing = run_capture("find '" + dir + "' -type f 2>/dev/null");
    return !listing.empty();
}

} // namespace

TEST(AppStartup, CreatesItsFolderShowsTheWindowAndExitsInOrder) {
    const std::string binary = vexor_binary();
    temp_dir t;
    // Nothing listens on this port: the first tick's connect fails at once.
    child_process client({binary, "--server", "127.0.0.1:9"}, client_env(t), t / "out.txt");

    x11_session x;
    ASSERT_TRUE(x.ok());
    unsigned long window = x.find_window("Mirethorn", 10000);
    ASSERT_NE(window, 0u) << read_file(t / "out.txt");
    int width = 0, height = 0;
    ASSERT_TRUE(x.window_size(window, &width, &height));
    EXPECT_EQ(width, 984);
    // The menu bar is part of the frame, so the client area is what remains.
    EXPECT_LE(height, 728);

    struct stat st;
    EXPECT_EQ(stat((t / "appdata/Mirethorn").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));

    // Closing while disconnected ends the program without a dialog, in order.
    x.request_close(window);
    ASSERT_TRUE(client.wait(3000));
    EXPECT_EQ(client.exit_status(), 0) << read_file(t / "out.txt");

    // At the default debug level, with no errors, no log file is written anywhere.
    EXPECT_FALSE(has_files(t / "state"));
    EXPECT_FALSE(has_files(t / "tmp"));
}

TEST(AppStartup, TerminationSignalTakesTheOrderlyExit) {
    const std::string binary = vexor_binary();
    temp_dir t;
    child_process client({binary, "--server", "127.0.0.1:9"}, client_env(t), t / "out.txt");
    x11_session x;
    ASSERT_NE(x.find_window("Mirethorn", 10000), 0u) << read_file(t / "out.txt");
    kill(client.pid(), SIGTERM);
    ASSERT_TRUE(client.wait(3000));
    EXPECT_EQ(client.exit_status(), 0);
}

TEST(AppStartup, NoApplicationDataFolderFailsWithStatusOne) {
    const std::string binary = vexor_binary();
    temp_dir t;
    mkdir((t / "tmp").c_str(), 0700);
    child_process client(
        {"/usr/bin/env", "-u", "APPDATA", "-u", "HOME", "-u", "XDG_CONFIG_HOME", binary},
        {"TMPDIR=" + (t / "tmp"), "NO_AT_BRIDGE=1"}, t / "out.txt");
    ASSERT_TRUE(client.wait(10000));
    EXPECT_EQ(client.exit_status(), 1);
    // The boot failure is an error, so it reaches the log in a fallback folder.
    EXPECT_NE(read_file(t / "tmp/mirethorn_vexor.txt")
                  .find("Boot failed, unable to get at system config directory."),
              std::string::npos);
}
