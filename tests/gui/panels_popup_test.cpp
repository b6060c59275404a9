// Popup windows: a definition makes a window sized from characters and a
// button in the row; the button (or the menu, or Control and a digit) opens
// it with two commands to the server and keeps it on the display; placements
// are saved, reset and restored; the main window routes "append" and
// "divert" text into it and takes everything down when the connection ends.
#include "config/vx_config.h"
#include "display/ansi_display.h"
#include "display/scrollback_budget.h"
#include "foundation/directories.h"
#include "panels/popup_manager.h"
#include "panels/popup_window.h"
#include "tests/gui/main_window_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/test_support.h"
#include "window/main_display.h"
#include "window/menus.h"
#include "window/mw.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/menu.h>

#include <string>
#include <vector>

namespace {

struct recording_popup_host : popup_host {
    std::vector<std::string> commands;
    std::vector<std::string> menu;
    std::vector<std::pair<int, bool>> checks;
    int focus_calls = 0;
    int resets = 0;
    popup_size display{800, 600};

    void popup_command(const char* text) override { commands.push_back(text); }
    int popup_menu_add(const char* name) override {
        menu.push_back(name);
        return menu.size() <= 16 ? popup_menu_first_id + static_cast<int>(menu.size()) - 1 : -1;
    }
    void popup_menu_check(int id, bool checked) override { checks.emplace_back(id, checked); }
    void popup_menu_reset() override { ++resets; }
    void popup_focus_input() override { ++focus_calls; }
    popup_size popup_display_size() override { return display; }
};

struct popup_test : ::testing::Test {
    temp_dir t;
    scoped_env home{"HOME", t.path()};
    scoped_env appdata{"APPDATA", t.path()};
    recording_popup_host host;
    wxFrame* parent = nullptr;
    std::unique_ptr<xirr_popup_manager> manager;

    void SetUp() override {
        xirr_client_set_up_config_directory("Mirethorn");
        VxConfig::instance().reset_for_tests();
        VxConfig::instance().select_character_config("Tester");
        parent = new wxFrame(nullptr, wxID_ANY, "popup parent", wxPoint(0, 0), wxSize(900, 300));
        manager = std::make_unique<xirr_popup_manager>(parent, &host);
        manager->change_font(
            wxFont(9, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
        manager->set_rect(10, 200, 600, 46);
    }
    void TearDown() override {
        manager.reset();
        parent->Destroy();
        VxConfig::instance().reset_for_tests();
    }
    void create(const std::string& payload) {
        manager->create_window(payload.c_str(), static_cast<int>(payload.size()));
    }
    xirr_popup_window* window(const std::string& name) {
        xirr_popup_button* b = manager->find_button(name);
        return b ? b->target() : nullptr;
    }
    // Character cell of the display's font.
    static void cell(xirr_popup_window* w, int* cw, int* lh) {
        w->display()->text_model().get_max_char_size(cw, lh);
    }
};

TEST_F(popup_test, ADefinitionMakesAWindowSizedFromCharacters) {
    create("Who\nWho is here\n30 10\nwho\nnowrap\n");
    xirr_popup_window* w = window("Who");
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->IsShown());
    EXPECT_EQ(w->GetName(), "popup window Who");
    EXPECT_EQ(w->GetTitle(), "Who is here");
    EXPECT_EQ(w->display()->GetName(), "popup window Who display");
    EXPECT_EQ(w->command(), "who");
    EXPECT_TRUE(w->display()->text_model().is_top_anchored());
    EXPECT_EQ(w->display()->text_model().word_wrap(), 0);
    EXPECT_EQ(w->display()->scrollbar_shown(), 1);
    int cw = 0, lh = 0;
    cell(w, &cw, &lh);
    ASSERT_GT(cw, 0);
    ASSERT_GT(lh, 0);
    EXPECT_EQ(w->GetClientSize(), wxSize(30 * cw, 10 * lh + lh / 2));
    EXPECT_EQ(host.menu, (std::vector<std::string>{"Who"}));

    // The row: a square button of the row height less 7, 4 in from the corner.
    ASSERT_EQ(manager->row().size(), 1u);
    xirr_popup_button* b = manager->row()[0];
    EXPECT_EQ(b->label(), "Who");
    EXPECT_EQ(b->GetPosition(), wxPoint(14, 204));
    EXPECT_EQ(b->GetSize(), wxSize(39, 39));

    // A second definition of the name changes nothing.
    create("Who\nOther title\n5 5\nother\n\n");
    EXPECT_EQ(manager->row().size(), 1u);
    EXPECT_EQ(window("Who")->GetTitle(), "Who is here");

    // The next one comes first in the row.
    create("Map\nMap\n10 3\n\nnoscroll\n");
    ASSERT_EQ(manager->row().size(), 2u);
    EXPECT_EQ(manager->row()[0]->label(), "Map");
    EXPECT_EQ(manager->row()[0]->GetPosition(), wxPoint(14, 204));
    EXPECT_EQ(manager->row()[1]->GetPosition(), wxPoint(14 + 39 + 4, 204));
    EXPECT_EQ(window("Map")->display()->scrollbar_shown(), 0);

    // Menu-only windows have no button in the row.
    create("Secret\nSecret\n10 3\n\nMENUONLY\n");
    EXPECT_EQ(manager->row().size(), 2u);
    ASSERT_EQ(manager->menu_only().size(), 1u);
    EXPECT_FALSE(manager->menu_only()[0]->IsShown());
    EXPECT_NE(manager->find_display("Secret"), nullptr);
    EXPECT_EQ(manager->find_display("nosuch"), nullptr);
}

TEST_F(popup_test, HostileDefinitionsStayWithinTheDisplay) {
    struct row {
        const char* name;
        const char* size;
        int columns, lines; // expected in characters; -1: the display's edge
    } rows[] = {
        {"huge", "100000 100000", -1, -1}, {"zero", "0 0", 1, 1},
        {"one number", "12", 12, 1},       {"negative", "-5 -9", 1, 1},
        {"words", "wide tall", 1, 1},
    };
    for (const row& r : rows) {
        create(std::string(r.name) + "\nT\n" + r.size + "\ncmd\n\n");
        xirr_popup_window* w = window(r.name);
        ASSERT_NE(w, nullptr) << r.name;
        int cw = 0, lh = 0;
        cell(w, &cw, &lh);
        wxSize expected(r.columns < 0 ? host.display.width : r.columns * cw,
                        r.lines < 0 ? host.display.height : r.lines * lh + lh / 2);
        EXPECT_EQ(w->GetClientSize(), expected) << r.name;
    }

    // A 6,000-character name is kept as its first 400 characters, once.
    std::string long_name(6000, 'n');
    create(long_name + "\nT\n5 5\ncmd\n\n");
    create(long_name + "\nT\n5 5\ncmd\n\n");
    EXPECT_NE(manager->find_button(long_name.substr(0, 400)), nullptr);
    EXPECT_EQ(manager->row().size(), 6u);

    // Hundreds of definitions stop at the limit.
    for (int i = 0; i < 300; ++i)
        create("w" + std::to_string(i) + "\nT\n1 1\n\n\n");
    EXPECT_EQ(manager->row().size() + manager->menu_only().size(), popup_window_limit);
}

TEST_F(popup_test, ToggleTellsTheServerAndPullsTheWindowBack) {
    // Saved far off the left edge: -500 < 1 - 200 / 2.
    xirr_popup_placement saved = VxConfig::instance().get_popup_placement("Map");
    saved.x = -500;
    saved.y = 60;
    saved.width = 200;
    saved.height = 100;
    VxConfig::instance().store_popup_placement(saved);
    create("Map\nThe map\n20 5\nlook map\n\n");
    xirr_popup_window* w = window("Map");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->GetSize(), wxSize(200, 100));
    xirr_popup_button* b = manager->row()[0];

    {
        log_capture log(2);
        b->toggle_state();
        EXPECT_NE(log.take().find("Warning in xirr_popup_button::toggle_state(), X value -500 too "
                                  "near display edge 800, resetting.\n"),
                  std::string::npos);
    }
    EXPECT_EQ(host.commands, (std::vector<std::string>{"vxlwindow open Map", "look map"}));
    EXPECT_TRUE(w->IsShown());
    EXPECT_EQ(w->GetPosition(), wxPoint(48, 60));
    EXPECT_EQ(b->state(), xirr_image_button::state_down);
    EXPECT_EQ(host.checks.back(), std::make_pair(popup_menu_first_id, true));
    EXPECT_EQ(host.focus_calls, 1);

    b->toggle_state();
    EXPECT_EQ(host.commands.back(), "vxlwindow close Map");
    EXPECT_FALSE(w->IsShown());
    EXPECT_EQ(b->state(), xirr_image_button::state_up);
    EXPECT_EQ(host.checks.back(), std::make_pair(popup_menu_first_id, false));

    // Control 1 opens row button 1; the close box closes like the button.
    manager->toggle_row_button(1);
    EXPECT_TRUE(w->IsShown());
    w->Close();
    EXPECT_FALSE(w->IsShown());
    EXPECT_EQ(host.commands.back(), "vxlwindow close Map");
    EXPECT_EQ(host.commands.size(), 6u);
    manager->toggle_row_button(2); // no such button
    EXPECT_EQ(host.commands.size(), 6u);
}

TEST_F(popup_test, PlacementsAreSavedResetAndRestored) {
    // Each window's display counts against the one scrollback budget while it lives.
    wxTheApp->ProcessIdle(); // windows of earlier tests go first
    const size_t enrolled = xirr_scrollback_budget::shared().display_count();
    create("Who\nWho\n30 10\nwho\n\n");
    create("Secret\nSecret\n4 2\n\nmenuonly\n");
    EXPECT_EQ(xirr_scrollback_budget::shared().display_count(), enrolled + 2);
    xirr_popup_window* who = window("Who");
    xirr_popup_window* secret = window("Secret");
    who->SetSize(100, 120, 300, 200);
    secret->SetSize(150, 130, 250, 90);
    who->Show(); // reset moves open and closed windows alike

    manager->save_placements();
    xirr_popup_placement p = VxConfig::instance().get_popup_placement("Who");
    EXPECT_EQ(p.x, 100);
    EXPECT_EQ(p.y, 120);
    EXPECT_EQ(p.width, 300);
    EXPECT_EQ(p.height, 200);

    manager->reset_positions();
    int cw = 0, lh = 0;
    cell(who, &cw, &lh);
    EXPECT_EQ(who->GetPosition(), wxPoint(48, 48));
    EXPECT_EQ(secret->GetPosition(), wxPoint(48, 48));
    EXPECT_EQ(who->GetClientSize(), wxSize(30 * cw, 10 * lh + lh / 2));
    EXPECT_EQ(secret->GetClientSize(), wxSize(4 * cw, 2 * lh + lh / 2));
    p = VxConfig::instance().get_popup_placement("Secret");
    EXPECT_EQ(p.x, 48);
    EXPECT_EQ(p.width, 0);

    // Destroy all saves first; the next definition takes the saved place.
    secret->SetSize(70, 80, 260, 95);
    manager->destroy_all();
    EXPECT_TRUE(manager->row().empty());
    EXPECT_TRUE(manager->menu_only().empty());
    EXPECT_EQ(host.resets, 1);
    wxTheApp->ProcessIdle(); // the old buttons and windows go
    EXPECT_EQ(xirr_scrollback_budget::shared().display_count(), enrolled);
    create("Secret\nSecret\n4 2\n\nmenuonly\n");
    EXPECT_EQ(window("Secret")->GetPosition(), wxPoint(70, 80));
    EXPECT_EQ(window("Secret")->GetSize(), wxSize(260, 95));
}

using PopupsInMainWindow = main_window_test;

std::vector<std::string> popups_menu(xirr_mw* window) {
    wxMenuBar* bar = window->GetMenuBar();
    wxMenu* menu = bar->GetMenu(static_cast<size_t>(bar->FindMenu("&Popups")));
    std::vector<std::string> items;
    for (wxMenuItem* item : menu->GetMenuItems())
        items.push_back(item->IsSeparator() ? "-"
                                            : std::to_string(item->GetId()) + " " +
                                                  item->GetItemLabel().ToStdString());
    return items;
}

TEST_F(PopupsInMainWindow, MenuTextTargetsAndTheEndOfAConnection) {
    tag("login", "Tester");
    EXPECT_EQ(popups_menu(window), (std::vector<std::string>{"110 Not Connected"}));
    tag("window_create", "Who\nWho is here\n30 10\nwho\n\n");
    tag("window_create", "Map\nMap\n20 5\nlook map\nmenuonly\n");
    EXPECT_EQ(popups_menu(window),
              (std::vector<std::string>{"95 Map", "94 Who", "-", "111 &Reset Window Positions"}));
    xirr_popup_manager* manager = window->popup_manager();
    ASSERT_NE(manager, nullptr);
    // Layout 2, bottom row: the popup row is placed and shown with its button.
    EXPECT_TRUE(manager->row()[0]->IsShown());

    // The menu entry of the menu-only window opens it.
    wxCommandEvent menu(wxEVT_MENU, 95);
    window->OnMenu(menu);
    EXPECT_TRUE(manager->find_button("Map")->target()->IsShown());
    EXPECT_TRUE(window->GetMenuBar()->IsChecked(95));

    // Diverted text replaces the window's contents; appended text adds to it.
    xirr_ansi_display* who = manager->find_display("Who");
    auto feed = [&](const std::string& bytes) {
        window->process_socket_data(bytes.c_str(), static_cast<int>(bytes.size()));
    };
    feed("old line\n;sdivert;Who;edivert;first\nsecond\n;tundivert;");
    feed(";sdivert;Who;edivert;alpha\n;tundivert;;sappend;Who;eappend;beta\n;tunappend;main\n");
    std::string held;
    for (int i = 0; i <= who->text_model().get_line_count(); ++i)
        held += who->text_model().line_text(i) + "|";
    EXPECT_EQ(held.rfind("alpha|beta|", 0), 0u) << held;
    EXPECT_EQ(held.find("first"), std::string::npos) << held;
    EXPECT_EQ(who->is_suspended(), 0);

    // The rebuild keeps the reader's place in a long diverted list.
    std::string list;
    for (int i = 0; i < 50; ++i)
        list += "name " + std::to_string(i) + "\n";
    feed(";sdivert;Who;edivert;" + list + ";tundivert;");
    who->scroll_to_position(20);
    const int place = who->scroll_position();
    ASSERT_NE(place, 0);
    feed(";sdivert;Who;edivert;" + list + ";tundivert;");
    EXPECT_EQ(who->scroll_position(), place);
    feed(";sdivert;Who;edivert;alpha\n;tundivert;;sappend;Who;eappend;beta\n;tunappend;");
    xirr_ansi_display* main = window->main_display();
    std::string shown;
    for (int i = 0; i <= main->text_model().get_line_count(); ++i)
        shown += main->text_model().line_text(i) + "|";
    EXPECT_NE(shown.find("old line|"), std::string::npos);
    EXPECT_NE(shown.find("main"), std::string::npos);
    EXPECT_EQ(shown.find("alpha"), std::string::npos);

    // The end of a connection: windows gone, the menu as at start, placements kept.
    tag("divert", "Who"); // left pointing at a window that goes away
    manager->find_button("Who")->target()->Move(120, 130);
    window->connection_reset_buttons();
    EXPECT_TRUE(manager->row().empty());
    EXPECT_TRUE(manager->menu_only().empty());
    EXPECT_EQ(window->text_target(), main);
    EXPECT_EQ(popups_menu(window), (std::vector<std::string>{"110 Not Connected"}));
    EXPECT_EQ(VxConfig::instance().get_popup_placement("Who").x, 120);
    feed("after\n");
    wxTheApp->ProcessIdle(); // the old buttons and windows go

    // Numbering starts at 94 again, and the seventeenth window has no entry.
    {
        log_capture log(2);
        for (int i = 0; i < 17; ++i)
            tag("window_create", "w" + std::to_string(i) + "\nT\n1 1\n\n\n");
        EXPECT_NE(log.take().find("xirr_mw::add_popup_menu_item : too many popup windows!\n"),
                  std::string::npos);
    }
    std::vector<std::string> items = popups_menu(window);
    ASSERT_EQ(items.size(), 18u);
    EXPECT_EQ(items[0], "109 w15");
    EXPECT_EQ(items[15], "94 w0");
    EXPECT_EQ(manager->row()[0]->label(), "w16");
    EXPECT_EQ(manager->row()[0]->menu_id(), -1);
}

} // namespace
