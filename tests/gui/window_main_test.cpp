// The main window's own commands: web links with a recording or failing
// browser, and the client's message blocks reaching the main display.
#include "config/vx_config.h"
#include "display/ansi_display_core.h"
#include "foundation/directories.h"
#include "tests/support/test_support.h"
#include "window/main_display.h"
#include "window/mw.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/menu.h>

#include <chrono>
#include <sys/stat.h>
#include <thread>

namespace {

// All text the main display holds, colours dropped.
std::string shown_text(xirr_mw* window) {
    window->render_main_partial_line();
    std::string text;
    xirr_main_window* display = window->main_display();
    for (const xirr_render_list& run : display->render_list())
        text.append(run.text, static_cast<size_t>(run.length));
    text.append(display->pending_text(), display->pending_length());
    return text;
}

// Runs the event loop until done() or ms pass.
template <typename Done> bool pump_until(Done done, int ms) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done() && std::chrono::steady_clock::now() < end) {
        wxTheApp->Yield(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

// A main window with no server to reach and a stub browser opener on PATH.
struct window_fixture : ::testing::Test {
    temp_dir t;
    scoped_env home{"HOME", t.path()};
    scoped_env appdata{"APPDATA", t.path()};
    scoped_env path{"PATH", t.path() + "/bin:/usr/bin:/bin"};
    xirr_mw* window = nullptr;

    void SetUp() override {
        mkdir((t / "bin").c_str(), 0700);
        xirr_client_set_up_config_directory("Mirethorn");
        VxConfig::instance().reset_for_tests();
        VxConfig::instance().load_system_config();
        VxConfig::instance().override_server("127.0.0.1:9");
        window = new xirr_mw("Mirethorn", wxDefaultPosition, wxSize(984, 728));
        window->delayed_initialization();
    }
    void TearDown() override { window->Destroy(); }

    void opener(int exit_code) {
        write_file(t / "bin/xdg-open",
                   "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + (t / "opened") + "'\nexit " +
                       std::to_string(exit_code) + "\n");
        chmod((t / "bin/xdg-open").c_str(), 0700);
    }
    void menu(int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        window->GetEventHandler()->ProcessEvent(event);
    }
    void tick() {
        wxTimerEvent event;
        window->OnTimer(event);
    }
};

}  // namespace

TEST_F(window_fixture, WebLinkOpensTheExactUrlThenSaysSo) {
    opener(0);
    menu(82);  // "&Help Search": the game host's port 8080
    ASSERT_TRUE(pump_until([&] { return shown_text(window).find("help page") != std::string::npos; },
                           5000));
    EXPECT_EQ(read_file(t / "opened"), "http://localhost:8080/help\n");
    EXPECT_NE(shown_text(window).find("\n\nOpening the help page search engine in your browser...\n"),
              std::string::npos);
}

TEST_F(window_fixture, FailingBrowserShowsTheApologyOnTheNextTickAndNoOpeningMessage) {
    opener(3);
    menu(80);
    ASSERT_TRUE(pump_until([&] { return file_exists(t / "opened"); }, 5000));
    pump_until([] { return false; }, 300);  // the opener's end reaches the window
    tick();
    std::string text = shown_text(window);
    EXPECT_NE(text.find("\n\nSorry, but I can't seem open your browser.\n\nhttp://localhost/forum\n\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("Opening the Mirethorn Player Forums"), std::string::npos);
}

TEST_F(window_fixture, HelpTextsFollowTheLoginState) {
    menu(76);  // keyboard shortcuts before login: no function key line
    menu(77);  // in-game help while not connected
    std::string text = shown_text(window);
    EXPECT_NE(text.find("\nKeyboard controls you can use with this client:"), std::string::npos);
    EXPECT_EQ(text.find("F1-F12"), std::string::npos);
    EXPECT_NE(text.find("\nYou must be connected to the server to view the in-game help."),
              std::string::npos);
    menu(93);
    EXPECT_NE(shown_text(window).find("\nMirethorn Client Version: 1.095-w32-rc4"),
              std::string::npos);
    EXPECT_NE(shown_text(window).find("\nUnable to retrieve server version."), std::string::npos);
}

TEST_F(window_fixture, ServerDisplayCommandsGoThroughTheSetters) {
    VxConfig& c = VxConfig::instance();
    c.set_direction_button_enable(0);
    window->process_tagged_data("config", "DIRECTION_BUTTONS Enable", 24);
    EXPECT_EQ(c.get_direction_button_enable(), 1);
    EXPECT_TRUE(window->GetMenuBar()->IsChecked(12));
    window->process_tagged_data("config", "main_window enable", 18);  // rejected, nothing changes
    window->process_tagged_data("config", "status_bar flash", 16);
    EXPECT_EQ(c.get_hpbar_enable(), 1);
    window->process_tagged_data("config", "exp_bar disable", 15);
    EXPECT_EQ(c.get_exp_display(), 0);
    EXPECT_FALSE(window->GetMenuBar()->IsChecked(17));
    c.set_exp_display(1);
}

TEST_F(window_fixture, PopupsMenuGrowsNewestFirstUpToSixteen) {
    wxMenu* popups = window->GetMenuBar()->GetMenu(window->GetMenuBar()->FindMenu("&Popups"));
    ASSERT_NE(popups->FindItem(110), nullptr);
    window->add_popup_menu_item("Chat");
    window->add_popup_menu_item("Quest");
    popups = window->GetMenuBar()->GetMenu(window->GetMenuBar()->FindMenu("&Popups"));
    EXPECT_EQ(popups->FindItem(110), nullptr);
    // Newest first, then the older one, a separator and "&Reset Window Positions".
    ASSERT_EQ(popups->GetMenuItemCount(), 4u);
    EXPECT_EQ(popups->FindItemByPosition(0)->GetId(), 95);
    EXPECT_EQ(popups->FindItemByPosition(0)->GetItemLabel(), "Quest");
    EXPECT_EQ(popups->FindItemByPosition(1)->GetId(), 94);
    EXPECT_TRUE(popups->FindItemByPosition(2)->IsSeparator());
    EXPECT_EQ(popups->FindItemByPosition(3)->GetId(), 111);
    for (int i = 2; i < 17; ++i) window->add_popup_menu_item(("p" + std::to_string(i)).c_str());
    // The seventeenth adds nothing.
    EXPECT_EQ(popups->GetMenuItemCount(), 16u + 2u);
    EXPECT_EQ(popups->FindItemByPosition(0)->GetId(), 109);

    window->reset_popup_menu();
    popups = window->GetMenuBar()->GetMenu(window->GetMenuBar()->FindMenu("&Popups"));
    ASSERT_EQ(popups->GetMenuItemCount(), 1u);
    EXPECT_EQ(popups->FindItemByPosition(0)->GetId(), 110);
    window->add_popup_menu_item("Again");
    EXPECT_NE(popups = window->GetMenuBar()->GetMenu(window->GetMenuBar()->FindMenu("&Popups")), nullptr);
    EXPECT_EQ(popups->FindItemByPosition(0)->GetId(), 94);
}
