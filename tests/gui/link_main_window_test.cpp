// The main window's connection members against the scripted demo server: the
// first tick connects, server text reaches the main display, and the end of
// the connection resets the login state and title once, then stays quiet.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "config/vx_config.h"
#include "link/tls.h"
#include "tests/support/test_support.h"
#include "window/mw.h"

extern char** environ;

namespace {

TEST(LinkMainWindow, FirstTickConnectsTextArrivesAndTheEndIsReportedOnce) {
    ASSERT_EQ(init_ssl(), 1);
    temp_dir t;
    scoped_env home("HOME", t.path());
    write_file(t / "script", "timeout 20000\n"
                             "expect-prefix _Vexor \n"
                             "send Hello from the server\\n\n"
                             "sleep 200\n"
                             "close\n");
    std::string binary = demo_server_binary();
    std::vector<std::string> args = {binary,     "--listen",  "127.0.0.1:0",
                                     "--state",  t / "state", "--port-file",
                                     t / "port", "--script",  t / "script"};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);
    pid_t pid;
    ASSERT_EQ(posix_spawn(&pid, binary.c_str(), nullptr, nullptr, argv.data(), environ), 0);
    for (int i = 0; i < 500 && !file_exists(t / "port"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(file_exists(t / "port"));
    std::string server = "localhost:" + std::to_string(std::atoi(read_file(t / "port").c_str()));
    ASSERT_TRUE(VxConfig::instance().override_server(server.c_str()));
    VxConfig::instance().override_tls_ca_file((t / "state/ca.pem").c_str());

    xirr_mw* window = new xirr_mw("Mirethorn", wxDefaultPosition, wxSize(984, 728));
    window->process_tagged_data("login", "", 0);
    ASSERT_TRUE(window->is_logged_in());
    window->SetTitle("Mirethorn - Player Someone");

    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool saw_connected = false;
    while (std::chrono::steady_clock::now() < deadline) {
        window->socket_handler();
        if (window->is_connected()) saw_connected = true;
        if (saw_connected && !window->game_link().was_connected() && !window->is_connected()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(saw_connected);
    EXPECT_FALSE(window->is_connected());
    EXPECT_NE(window->main_display_capture().find("Hello from the server\n"), std::string::npos);
    EXPECT_EQ(window->session().state(), xirr_session::login_state::not_logged_in);
    EXPECT_EQ(window->GetTitle(), "Mirethorn");

    // Later ticks neither reconnect nor report the end again.
    const std::string after_end = window->main_display_capture();
    window->SetTitle("unchanged");
    for (int i = 0; i < 5; ++i)
        window->socket_handler();
    EXPECT_EQ(window->GetTitle(), "unchanged");
    EXPECT_EQ(window->main_display_capture(), after_end);
    EXPECT_FALSE(window->is_connected());

    int status = -1;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    window->Destroy();
}

} // namespace
