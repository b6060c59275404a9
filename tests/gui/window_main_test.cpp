// The main window's own commands: web links with a recording or failing
// browser, and the client's message blocks reaching the main display.
#include "config/config_listener.h"
#include "config/shared_fonts.h"
#include "config/vx_config.h"
#include "display/ansi_display_core.h"
#include "display/color_schemes.h"
#include "foundation/directories.h"
#include "input/button_bars_widgets.h"
#include "input/input_window.h"
#include "panels/button.h"
#include "tests/gui/input_gui_support.h"
#include "tests/gui/main_window_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/test_support.h"
#include "window/main_display.h"
#include "window/menus.h"
#include "window/mw.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/menu.h>

#include <chrono>
#include <cstring>
#include <sys/stat.h>
#include <thread>

namespace {

// All text the main display holds, colours dropped.
std::string shown_text(xirr_mw* window) {
    // Renders the unfinished last line first, so text received without a trailing newline is part
    // of what the display holds.
    window->render_main_partial_line();
    std::string text;
    xirr_main_window* display = window->main_display();
    // Rendered runs come first and the text not yet rendered comes after them, which keeps the
    // display's order.
    for (const xirr_render_list& run : display->render_list())
        text.append(run.text, static_cast<size_t>(run.length));
    text.append(display->pending_text(), display->pending_length());
    return text;
}

// Runs the event loop until done() or ms pass.
template <typename Done> bool pump_until(Done done, int ms) {
    // Works like yield_until, but the caller picks the deadline and the loop sleeps 10 ms. done is
    // checked once more after the loop, so a change at the very end still counts.
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done() && std::chrono::steady_clock::now() < end) {
        wxTheApp->Yield(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

// A main window with no server to reach and a stub browser opener on PATH.
struct window_fixture : main_window_test {
    // The fixture's bin directory comes first on PATH, so the stub xdg-open written by opener() is
    // found before any system one.
    scoped_env path{"PATH", t.path() + "/bin:/usr/bin:/bin"};

    // As start-up does: the shared fonts exist before the window.
    void configure(VxConfig& c) override {
        xirr_shared_fonts::instance().create();
        c.set_font_host(&xirr_shared_fonts::instance());
    }

    // Writes a shell stub named xdg-open that appends each of its arguments, one per line, to the
    // file "opened" and then exits with exit_code. A test can therefore read back the exact URL,
    // and opener(3) makes the browser launch fail with status 3.
    void opener(int exit_code) {
        mkdir((t / "bin").c_str(), 0700);
        write_file(t / "bin/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + (t / "opened") +
                                           "'\nexit " + std::to_string(exit_code) + "\n");
        // The stub must be executable, or the launch cannot run it at all.
        chmod((t / "bin/xdg-open").c_str(), 0700);
    }
    // Calls the window's timer handler directly with a throwaway timer. This runs one periodic
    // step without waiting for a real timer to fire.
    void tick() {
        wxTimer timer;
        wxTimerEvent event(timer);
        window->OnTimer(event);
    }
};

} // namespace

TEST_F(window_fixture, WebLinkOpensTheExactUrlThenSaysSo) {
    opener(0);
    menu(82); // "&Help Search": the game host's port 8080
    // The opening message is waited for first; only after it appears is the URL file read.
    ASSERT_TRUE(pump_until(
        [&] { return shown_text(window).find("help page") != std::string::npos; }, 5000));
    // Exactly one line is expected, because the stub prints each argument on its own line and
    // received a single URL.
    EXPECT_EQ(read_file(t / "opened"), "http://localhost:8080/help\n");
    EXPECT_NE(
        shown_text(window).find("\n\nOpening the help page search engine in your browser...\n"),
        std::string::npos);
}

TEST_F(window_fixture, FailingBrowserShowsTheApologyOnTheNextTickAndNoOpeningMessage) {
    opener(3);
    menu(80);
    // The file's existence proves the stub ran. It says nothing yet about whether the window has
    // learned that the launch failed.
    ASSERT_TRUE(pump_until([&] { return file_exists(t / "opened"); }, 5000));
    pump_until([] { return false; }, 300); // the opener's end reaches the window
    // The apology is looked for only after this explicit timer step.
    tick();
    std::string text = shown_text(window);
    EXPECT_NE(
        text.find("\n\nSorry, but I can't seem open your browser.\n\nhttp://localhost/forum\n\n"),
        std::string::npos)
        << text;
    EXPECT_EQ(text.find("Opening the Mirethorn Player Forums"), std::string::npos);
}

TEST_F(window_fixture, HelpTextsFollowTheLoginState) {
    menu(76); // keyboard shortcuts before login: no function key line
    menu(77); // in-game help while not connected
    std::string text = shown_text(window);
    EXPECT_NE(text.find("\nKeyboard controls you can use with this client:"), std::string::npos);
    EXPECT_EQ(text.find("F1-F12"), std::string::npos);
    EXPECT_NE(text.find("\nYou must be connected to the server to view the in-game help."),
              std::string::npos);
    // Without a connection, the version report shows the client version but says the server
    // version cannot be retrieved.
    menu(93);
    EXPECT_NE(shown_text(window).find("\nMirethorn Client Version: 1.095-w32-rc4"),
              std::string::npos);
    EXPECT_NE(shown_text(window).find("\nUnable to retrieve server version."), std::string::npos);
}

// Each call passes the tag, its body and the body's length. Every length equals the literal's
// character count; for example, "DIRECTION_BUTTONS Enable" is 17 + 1 + 6 = 24.
TEST_F(window_fixture, ServerDisplayCommandsGoThroughTheSetters) {
    VxConfig& c = VxConfig::instance();
    c.set_direction_button_enable(0);
    window->process_tagged_data("config", "DIRECTION_BUTTONS Enable", 24);
    EXPECT_EQ(c.get_direction_button_enable(), 1);
    // The View menu item 12 follows the setting that the tagged command changed.
    EXPECT_TRUE(window->GetMenuBar()->IsChecked(12));
    window->process_tagged_data("config", "main_window enable", 18); // rejected, nothing changes
    window->process_tagged_data("config", "status_bar flash", 16);
    EXPECT_EQ(c.get_hpbar_enable(), 1);
    window->process_tagged_data("config", "exp_bar disable", 15);
    EXPECT_EQ(c.get_exp_display(), 0);
    EXPECT_FALSE(window->GetMenuBar()->IsChecked(17));
    // VxConfig is a single shared instance, so the experience display is switched back on for
    // later tests.
    c.set_exp_display(1);
}

// Added popups get ids from 94 upward, and the newest is placed at the top. The first addition
// removes the placeholder 110, and 111 is the reset item below the separator.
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
    // Chat and Quest plus p2 to p16 make seventeen additions. Only sixteen fit, with ids 94 to
    // 109, so the newest kept one is 109 = 94 + 15.
    for (int i = 2; i < 17; ++i)
        window->add_popup_menu_item(("p" + std::to_string(i)).c_str());
    // The seventeenth adds nothing.
    EXPECT_EQ(popups->GetMenuItemCount(), 16u + 2u);
    EXPECT_EQ(popups->FindItemByPosition(0)->GetId(), 109);

    // Reset puts back the lone placeholder 110 and restarts numbering, so the next addition gets
    // 94 again.
    window->reset_popup_menu();
    popups = window->GetMenuBar()->GetMenu(window->GetMenuBar()->FindMenu("&Popups"));
    ASSERT_EQ(popups->GetMenuItemCount(), 1u);
    EXPECT_EQ(popups->FindItemByPosition(0)->GetId(), 110);
    window->add_popup_menu_item("Again");
    EXPECT_NE(popups = window->GetMenuBar()->GetMenu(window->GetMenuBar()->FindMenu("&Popups")),
              nullptr);
    EXPECT_EQ(popups->FindItemByPosition(0)->GetId(), 94);
}

namespace {

// The fixture stores font-colour setting 3 before the window exists, and first selects scheme 0
// itself. The test therefore shows that building the window picks scheme 3 from the saved setting.
struct gmud_fixture : window_fixture {
    void configure(VxConfig& c) override {
        window_fixture::configure(c);
        xirr_select_color_scheme(0);
        c.set_font_colors_setting(3);
    }
};

TEST_F(gmud_fixture, SavedColourSchemeColoursTheFirstText) {
    EXPECT_EQ(xirr_color_scheme, xirr_color_schemes[3]);
    EXPECT_TRUE(window->GetMenuBar()->IsChecked(config_menu::font_colors_item(3)));
    // The global scheme and the shared setting are put back for later tests.
    VxConfig::instance().set_font_colors_setting(0);
    xirr_select_color_scheme(0);
}

// The fonts are compared by point size and face name, not as objects.
TEST_F(window_fixture, CommandLineGetsTheTextFont) {
    const wxFont& text_font = xirr_shared_fonts::instance().text_font();
    wxTextCtrl* line = window->input_window()->line_edit();
    auto same_font = [&] {
        return line->GetFont().GetPointSize() == text_font.GetPointSize() &&
               line->GetFont().GetFaceName() == text_font.GetFaceName();
    };
    EXPECT_TRUE(same_font()) << line->GetFont().GetNativeFontInfoDesc();
    int size = text_font.GetPointSize();
    // bigger_font changes the shared text font itself by one point, and the command line must
    // follow that change.
    menu(menu_id::bigger_font);
    EXPECT_EQ(text_font.GetPointSize(), size + 1);
    EXPECT_TRUE(same_font());
    window->change_text_font_size(-1);
    EXPECT_TRUE(same_font());
    VxConfig::instance().set_compact_mode(1);
    EXPECT_TRUE(same_font());
    VxConfig::instance().set_compact_mode(0);
}

// Theme codes 999 and 998 belong to no menu item and are stored before the window is built.
// TearDown restores themes 1 and 2 before the base teardown, because VxConfig outlives the test.
struct unknown_theme_fixture : window_fixture {
    void configure(VxConfig& c) override {
        window_fixture::configure(c);
        c.set_current_theme(999);
        c.set_current_background_theme(998);
    }
    void TearDown() override {
        VxConfig::instance().set_current_theme(1);
        VxConfig::instance().set_current_background_theme(2);
        window_fixture::TearDown();
    }
    // The checked items of a nine-item colour menu, as offsets from its first id.
    std::vector<int> checked(int first) {
        // Scans nine consecutive ids starting at first and returns the offsets of the checked
        // ones; {1} means only the second item is checked.
        std::vector<int> on;
        for (int i = 0; i < 9; ++i)
            if (window->GetMenuBar()->IsChecked(first + i)) on.push_back(i);
        return on;
    }
};

TEST_F(unknown_theme_fixture, UnknownThemeCodesCheckNoColourItem) {
    using config_menu::background_color_first;
    using config_menu::button_color_first;
    EXPECT_EQ(checked(button_color_first), std::vector<int>{});
    EXPECT_EQ(checked(background_color_first), std::vector<int>{});

    VxConfig& c = VxConfig::instance();
    // The setter alone moves the check mark; no menu event is involved.
    c.set_current_theme(40); // Brown, the second item
    EXPECT_EQ(checked(button_color_first), std::vector<int>{1});
    // Choosing the checked item again (the toolkit unticks it first) keeps it checked.
    window->GetMenuBar()->Check(button_color_first + 1, false);
    menu(button_color_first + 1);
    EXPECT_EQ(checked(button_color_first), std::vector<int>{1});
    // Choosing the Blue item, at offset 6, stores theme code 1.
    menu(button_color_first + 6); // Blue
    EXPECT_EQ(c.get_current_theme(), 1);
    EXPECT_EQ(checked(button_color_first), std::vector<int>{6});
    // Going back to an unknown code clears every mark in both colour menus.
    c.set_current_theme(999);
    EXPECT_EQ(checked(button_color_first), std::vector<int>{});
    EXPECT_EQ(checked(background_color_first), std::vector<int>{});
}

TEST_F(window_fixture, InputHeightKeysRelayoutAtOnce) {
    VxConfig& c = VxConfig::instance();
    const int height = c.get_input_height();
    EXPECT_EQ(window->input_window()->GetSize().y, height);
    // Ctrl+Shift+] raises the stored input height by 12 and resizes the panel at once;
    // Ctrl+Shift+[ brings it back.
    press(window->input_window()->line_edit(), ']', wxMOD_CONTROL | wxMOD_SHIFT);
    EXPECT_EQ(c.get_input_height(), height + 12);
    EXPECT_EQ(window->input_window()->GetSize().y, height + 12);
    press(window->input_window()->line_edit(), '[', wxMOD_CONTROL | wxMOD_SHIFT);
    EXPECT_EQ(window->input_window()->GetSize().y, height);
}

TEST_F(window_fixture, EndOfConnectionLaysTheFrameOut) {
    VxConfig& c = VxConfig::instance();
    const int height = c.get_input_height();
    // A setter that asks for no relayout: only the end of the connection moves the panel.
    c.set_input_height(height + 24);
    EXPECT_EQ(window->input_window()->GetSize().y, height);
    // Closing the connection lays the frame out, which applies the height stored earlier.
    window->connection_closed("Connection closed by server.");
    EXPECT_EQ(window->input_window()->GetSize().y, height + 24);
    // Restores the shared height for later tests.
    c.set_input_height(height);
}

TEST_F(window_fixture, UnappendAndUndivertShowTheNewestLineQuietly) {
    std::string lines;
    for (int i = 0; i < 300; ++i)
        lines += "line " + std::to_string(i) + "\n";
    // Three hundred lines give enough scrollback for two page-ups to leave the bottom.
    window->process_socket_data(lines.data(), int(lines.size()));
    xirr_main_window* display = window->main_display();
    // Locking stops at the newest line without moving.
    window->lock_main_display();
    const int bottom = display->scroll_position();
    for (const char* tag : {";tunappend;", ";tundivert;"}) {
        window->main_page_up();
        window->main_page_up();
        ASSERT_LT(display->scroll_position(), bottom) << tag;
        // Log output is captured while the tag is handled, so an unknown tag would leave a "no
        // handler" line in it.
        log_capture log(2);
        // Each tag arrives as socket data between semicolons, and must return the view to the
        // newest line.
        window->process_socket_data(tag, int(std::strlen(tag)));
        EXPECT_EQ(display->scroll_position(), bottom) << tag;
        EXPECT_EQ(log.take().find("no handler"), std::string::npos) << tag;
    }
}

// Before any connection, all twelve hint-bar captions are empty.
TEST_F(window_fixture, PanelNamesAndAnEmptyHintBarUntilTheFirstConnect) {
    EXPECT_EQ(window->input_window()->line_edit()->GetName(), "main input window");
    EXPECT_EQ(window->input_window()->GetName(), "main");
    const xirr_hint_bar_model& hints = window->hint_buttons()->model();
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(hints.button(i).caption, "") << i;
    // Nothing answers on port 9: the first tick ends in Connect and Quit.
    tick();
    EXPECT_EQ(hints.button(0).caption, "Connect");
    EXPECT_EQ(hints.button(11).caption, "Quit");
}

} // namespace

// Later windows' buttons (and the tests that make them) must not draw with a
// closed window's caption glyphs.
TEST_F(window_fixture, ClosingTheWindowTakesItsButtonFontAlong) {
    // large_button_font must be set while the window lives and null once it is deleted. window is
    // cleared so nothing later uses the deleted object.
    ASSERT_NE(large_button_font(), nullptr);
    delete window;
    window = nullptr;
    EXPECT_EQ(large_button_font(), nullptr);
}
