// The main window's connection members against the scripted demo server: the
// first tick connects, server text reaches the main display, and the end of
// the connection resets the login state and title once, then stays quiet; a
// burst beyond one tick's read budget is read on while the toolkit is idle; a
// quiet client slows its tick and still shows and answers the server at once;
// between ticks text comes in and lines go out at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "config/vx_config.h"
#include "display/textctrl.h"
#include "foundation/directories.h"
#include "link/tls.h"
#include "tests/gui/toolkit_wait.h"
#include "tests/support/scripted_server.h"
#include "tests/support/test_support.h"
#include "window/main_display.h"
#include "window/mw.h"

#include <wx/app.h>

namespace {

// Every line the main display holds, as its model has it.
std::string shown_text(xirr_mw* window) {
    const xirr_textctrl_model& model = window->main_display()->text_control()->model();
    std::string text;
    for (int i = 0; i <= model.get_line_count(); ++i)
        text += model.line_text(i) + "\n";
    return text;
}

// Every server here first waits for the client to connect and introduce itself.
const char* const connect_steps = "timeout 20000\n"
                                  "expect-prefix _Vexor \n";

// A main window whose connection goes to the scripted server.
xirr_mw* window_connecting_to(scripted_server& server) {
    if (!VxConfig::instance().override_server(server.address().c_str())) return nullptr;
    VxConfig::instance().override_tls_ca_file(server.ca_file().c_str());
    return new xirr_mw("Mirethorn", wxDefaultPosition, wxSize(984, 728));
}

// Services the window's link as ticks would until `done` holds (20 s at most).
bool service_until(xirr_mw* window, const std::function<bool()>& done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        window->socket_handler();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

// Whether the server has received the line.
bool received(scripted_server& server, const std::string& line) {
    const std::vector<std::string> lines = server.received_lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Each test has its own HOME, a scripted server that runs the test's script
// once the client has introduced itself, and a main window connecting to it.
class LinkMainWindow : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(init_ssl(), 1); }
    void TearDown() override {
        if (window) window->Destroy();
    }
    void connect_to(const std::string& script) {
        server = std::make_unique<scripted_server>(std::string(connect_steps) + script);
        ASSERT_GT(server->port(), 0);
        window = window_connecting_to(*server);
        ASSERT_NE(window, nullptr);
    }

    temp_dir t;
    scoped_env home{"HOME", t.path()};
    std::unique_ptr<scripted_server> server;
    xirr_mw* window = nullptr;
};

TEST_F(LinkMainWindow, FirstTickConnectsTextArrivesAndTheEndIsReportedOnce) {
    ASSERT_NO_FATAL_FAILURE(connect_to("send Hello from the server\\n\n"
                                       "sleep 200\n"
                                       "close\n"));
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
    EXPECT_NE(shown_text(window).find("Hello from the server"), std::string::npos);
    EXPECT_EQ(window->session().state(), xirr_session::login_state::not_logged_in);
    EXPECT_EQ(window->GetTitle(), "Mirethorn");

    // Later ticks neither reconnect nor report the end again.
    const std::string after_end = shown_text(window);
    window->SetTitle("unchanged");
    for (int i = 0; i < 5; ++i)
        window->socket_handler();
    EXPECT_EQ(window->GetTitle(), "unchanged");
    EXPECT_EQ(shown_text(window), after_end);
    EXPECT_FALSE(window->is_connected());

    EXPECT_EQ(server->finish(20000), 0) << server->log();
}

// One service reads a whole text piece and then a piece holding only a tag
// (a record larger than one read): the batch spans both, so the text still
// asks for a refresh when the service ends.
TEST_F(LinkMainWindow, TextOfAnEarlierPieceIsRefreshedAfterATagOnlyPiece) {
    const std::string text(xirr_game_link::read_size - 1, 'x');
    ASSERT_NO_FATAL_FAILURE(connect_to("send " + text +
                                       "\\n;schdiv;gossip;echdiv;\n"
                                       "sleep 200\n"
                                       "close\n"));
    ASSERT_TRUE(service_until(window, [&] {
        return shown_text(window).find(text) != std::string::npos;
    })) << server->log();
    EXPECT_TRUE(window->main_display()->has_new_text());
    server->finish(20000);
}

// A burst larger than one tick's read budget: the tick stops at the budget,
// and the rest is read while the toolkit is idle, without waiting for ticks.
TEST_F(LinkMainWindow, ABurstBeyondTheReadBudgetIsReadOnWhenIdle) {
    const std::string line(99, 'x');
    ASSERT_NO_FATAL_FAILURE(connect_to("repeat 30000 " + line +
                                       "\\n\n"
                                       "send the end of the burst\\n\n"
                                       "sleep 200\n"
                                       "close\n"));
    ASSERT_TRUE(service_until(window, [&] { return window->game_link().budget_spent(); }))
        << server->log();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);

    // From here on only idle processing runs: no tick calls the service.
    const xirr_textctrl_model& model = window->main_display()->text_control()->model();
    auto last_lines = [&] {
        std::string text;
        for (int i = std::max(0, model.get_line_count() - 3); i <= model.get_line_count(); ++i)
            text += model.line_text(i) + "\n";
        return text;
    };
    while (last_lines().find("the end of the burst") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        wxTheApp->ProcessIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_NE(last_lines().find("the end of the burst"), std::string::npos);
    EXPECT_EQ(server->finish(20000), 0) << server->log();
}

// A quiet connected client slows its tick; a line the server sends then is
// still read and shown (the socket wakes the 20 ms tick), and a line to send
// brings the 20 ms tick back before it is written.
TEST_F(LinkMainWindow, AQuietClientSlowsDownYetShowsAndAnswersTheServer) {
    scoped_env appdata("APPDATA", t.path());
    xirr_client_set_up_config_directory("Mirethorn");
    VxConfig::instance().reset_for_tests();
    VxConfig::instance().load_system_config();
    // The server stays silent long enough for the tick to slow down.
    ASSERT_NO_FATAL_FAILURE(connect_to("sleep 1500\n"
                                       "send Hello while slow\\n\n"
                                       "expect answer\n"
                                       "sleep 200\n"
                                       "close\n"));
    window->delayed_initialization();
    auto slow = [&] { return window->main_tick_period() == xirr_mw::slow_tick_ms; };

    ASSERT_TRUE(yield_until([&] { return window->is_connected() && slow(); })) << server->log();
    ASSERT_TRUE(yield_until([&] {
        return shown_text(window).find("Hello while slow") != std::string::npos;
    })) << server->log();

    ASSERT_TRUE(yield_until(slow));
    window->send_line("answer");
    EXPECT_EQ(window->main_tick_period(), xirr_mw::main_tick_ms);
    EXPECT_TRUE(yield_until([&] { return received(*server, "answer"); })) << server->log();
    EXPECT_EQ(server->finish(20000), 0) << server->log();
}

// Between ticks the watched socket brings the server's text in, also when the
// first thing it brings is the TLS session tickets (no text), and a line the
// client sends leaves at once. No tick runs here after the connecting ones.
TEST_F(LinkMainWindow, BetweenTicksTextComesInAndLinesGoOutAtOnce) {
    ASSERT_NO_FATAL_FAILURE(connect_to("sleep 300\n"
                                       "send Hello between ticks\\n\n"
                                       "expect reply\n"
                                       "sleep 200\n"
                                       "close\n"));
    window->socket_handler(); // connects
    window->socket_handler(); // notes the connection, introduces the client
    ASSERT_TRUE(window->is_connected());

    EXPECT_TRUE(yield_until([&] {
        return shown_text(window).find("Hello between ticks") != std::string::npos;
    })) << server->log();
    window->send_line("reply");
    EXPECT_TRUE(yield_until([&] { return received(*server, "reply"); })) << server->log();
    EXPECT_EQ(server->finish(20000), 0) << server->log();
}

} // namespace
