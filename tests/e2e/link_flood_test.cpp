// A server that floods the real client with about 100 MB of coloured text and
// tags as fast as TLS goes: the client keeps answering (a line typed during the
// flood reaches the server before the flood ends), its scrollback stays within
// its memory budget, and it still closes in order.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "tests/support/process.h"
#include "tests/support/scripted_server.h"
#include "tests/support/test_support.h"
#include "tests/support/x11.h"

namespace {

// A field of /proc/PID/status in kB ("VmHWM:" is the peak resident size).
long status_kb(int pid, const std::string& field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + field.size());
    return -1;
}

bool wait_for(const std::function<bool()>& done, int ms) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

} // namespace

TEST(LinkFlood, ClientAnswersDuringAFloodAndClosesInOrder) {
    // 100 bytes a line: colours, plain text and a gauge tag.
    const std::string line =
        "\\e[31mflood \\e[1m0123456789\\e[0m abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKL "
        ";shp;10 20 30 40 50 60;ehp;\\n";
    scripted_server server("timeout 240000\n"
                           "expect-prefix _Vexor \n"
                           "repeat 1000000 " +
                           line +
                           "\n"
                           "send done\\n\n"
                           "expect look\n");
    ASSERT_GT(server.port(), 0);
    temp_dir t;
    // A 16 MB scrollback budget: the flood shows about 100 MB, which the
    // display would otherwise keep whole.
    mkdir((t / "appdata").c_str(), 0700);
    mkdir((t / "appdata/Mirethorn").c_str(), 0700);
    write_file(t / "appdata/Mirethorn/mirethorn.cfg",
               "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<system_config_list>\n"
               "  <scrollback_budget_mb>16</scrollback_budget_mb>\n</system_config_list>\n");
    child_process client(
        {vexor_binary(), "--server", server.address(), "--ca-file", server.ca_file()},
        client_env(t), t / "client.txt");
    x11_session x;
    ASSERT_TRUE(x.ok());
    unsigned long window = x.find_window("Mirethorn", 20000);
    ASSERT_NE(window, 0u) << client.report(t / "client.txt");
    ASSERT_TRUE(wait_for([&] { return !server.received_lines().empty(); }, 20000)) << server.log();
    const long start_kb = status_kb(client.pid(), "VmRSS:");

    // Typed while the flood runs: the server must hear it before the flood ends.
    std::system("xdotool type --delay 20 look >/dev/null 2>&1");
    std::system("xdotool key Return >/dev/null 2>&1");
    ASSERT_TRUE(wait_for(
        [&] {
            const std::string log = server.log();
            return log.find("< (during repeat) look") != std::string::npos ||
                   log.find("> repeat of") != std::string::npos;
        },
        200000));
    EXPECT_NE(server.log().find("< (during repeat) look"), std::string::npos)
        << "the typed line reached the server only after the flood";
    EXPECT_EQ(server.finish(200000), 0) << server.log();

    // The display keeps at most its budget: the peak grows by the budget and
    // the working memory of a tick, far less than the 100 MB shown.
    long peak = status_kb(client.pid(), "VmHWM:");
    EXPECT_GT(start_kb, 0);
#ifndef __SANITIZE_ADDRESS__
    // (Under AddressSanitizer freed memory stays in its quarantine, so the
    // resident size says nothing about what the display keeps.)
    EXPECT_LT(peak - start_kb, 64L * 1024) << "peak " << peak << " kB, at start " << start_kb;
#endif

    x.request_close(window);
    ASSERT_TRUE(client.wait(20000)) << read_file(t / "client.txt");
    EXPECT_EQ(client.exit_status(), 0) << read_file(t / "client.txt");
}
