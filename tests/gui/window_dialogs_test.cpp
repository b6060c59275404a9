// The guard dialogs: texts, buttons and the command sequences of their buttons.
#include "config/config_listener.h"
#include "window/dialogs.h"
#include "window/menus.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/stattext.h>

#include <string>
#include <vector>

namespace {

// A dialog host that records every command the dialogs send, with its echo flag, in the order
// sent, and counts shutdown requests. Tests can then compare whole command sequences without a
// server. send_command always reports success by returning 1.
struct recording_host : dialog_host {
    std::vector<std::pair<std::string, int>> sent;
    int shutdowns = 0;
    int send_command(const char* text, int echo) override {
        sent.emplace_back(text, echo);
        return 1;
    }
    void system_shutdown_handler() override { ++shutdowns; }
};

// Sends a button event through the button's own handler, as a real click would, without showing
// the dialog. A missing id fails the test at the ASSERT and returns before anything is dispatched.
void click(wxDialog& d, int id) {
    wxButton* b = dynamic_cast<wxButton*>(d.FindWindow(id));
    ASSERT_NE(b, nullptr) << id;
    wxCommandEvent e(wxEVT_BUTTON, id);
    e.SetEventObject(b);
    b->GetEventHandler()->ProcessEvent(e);
}

// Returns "(none)" when no window has the id, so a missing button shows up in the failed
// comparison instead of as a null dereference.
std::string label(wxDialog& d, int id) {
    wxWindow* w = d.FindWindow(id);
    return w ? std::string(w->GetLabel().utf8_str()) : std::string("(none)");
}

} // namespace

// The ampersands in the expected labels mark the toolkit's keyboard mnemonics. Each dialog is
// built with a parent frame and the recording host, and is never shown, so its buttons can be
// looked up and clicked directly.
TEST(GuardDialogs, TitlesAndButtons) {
    wxFrame frame(nullptr, wxID_ANY, "f");
    recording_host host;
    xirr_pgm_exit_dialog exit_dialog(&frame, &host);
    EXPECT_EQ(exit_dialog.GetTitle(), "Logoff Warning");
    EXPECT_EQ(label(exit_dialog, wxID_OK), "&Logoff");
    EXPECT_EQ(label(exit_dialog, wxID_NO), "&Exit Program");
    EXPECT_EQ(label(exit_dialog, wxID_CANCEL), "&Cancel");

    xirr_newbie_quit_dialog quit(&frame, &host);
    EXPECT_EQ(quit.GetTitle(), "Quit Mirethorn?");
    // The newbie quit dialog offers no Exit Program button.
    EXPECT_EQ(quit.FindWindow(wxID_NO), nullptr);
    xirr_save_quit_dialog save(&frame, &host);
    EXPECT_EQ(save.GetTitle(), "Save and Leave Mirethorn?");
    EXPECT_EQ(label(save, wxID_OK), "&Save and Quit");
    xirr_disconnect_dialog disconnect(&frame, &host);
    EXPECT_EQ(disconnect.GetTitle(), "Disconnect Warning");
    EXPECT_EQ(label(disconnect, wxID_NO), "&Disconnect");
}

TEST(GuardDialogs, ButtonSequences) {
    wxFrame frame(nullptr, wxID_ANY, "f");
    using seq = std::vector<std::pair<std::string, int>>;
    {
        recording_host host;
        xirr_pgm_exit_dialog d(&frame, &host);
        // Logoff sends an empty line, then "recall" and "quit -f" twice, none of them echoed.
        click(d, wxID_OK);
        EXPECT_EQ(host.sent,
                  (seq{{"", 0}, {"recall", 0}, {"quit -f", 0}, {"recall", 0}, {"quit -f", 0}}));
        // Exit Program sends no further commands and asks the host to shut down exactly once.
        click(d, wxID_NO);
        EXPECT_EQ(host.shutdowns, 1);
    }
    {
        recording_host host;
        xirr_disconnect_dialog d(&frame, &host);
        click(d, wxID_OK);
        // Only the last "quit" may be echoed.
        EXPECT_EQ(host.sent,
                  (seq{{"", 0}, {"recall", 0}, {"quit", 0}, {"recall", 0}, {"quit", 1}}));
        // Cleared so the next comparison covers only what the Disconnect button sends.
        host.sent.clear();
        click(d, wxID_NO);
        EXPECT_EQ(host.sent, (seq{{"//disconnect", 0}}));
    }
    {
        recording_host host;
        xirr_newbie_disconnect_dialog d(&frame, &host);
        // Cancel sends nothing at all.
        click(d, wxID_CANCEL);
        EXPECT_TRUE(host.sent.empty());
        click(d, wxID_OK);
        EXPECT_EQ(host.sent, (seq{{"//disconnect", 0}}));
    }
}

// The numbers passed to FindItem and IsEnabled are command ids, not positions; 110 is the disabled
// placeholder of the Popups menu.
TEST(MenuBar, TreeLabelsAndPopupsMenu) {
    wxFrame frame(nullptr, wxID_ANY, "f");
    wxMenuBar* bar = build_menu_bar();
    frame.SetMenuBar(bar);
    ASSERT_EQ(bar->GetMenuCount(), 7u);
    const char* titles[] = {"&File", "&Preferences", "&Themes", "&Popups",
                            "&Maps", "Online &Info", "&Help"};
    for (size_t i = 0; i < 7; ++i)
        EXPECT_EQ(bar->GetMenuLabel(i), titles[i]);
    EXPECT_EQ(bar->FindItem(4)->GetItemLabel(), "Save and &Quit");
    EXPECT_TRUE(bar->FindItem(14)->IsCheckable());
    EXPECT_EQ(bar->FindItem(21)->GetItemLabel(), "Vertical");
    EXPECT_EQ(bar->FindItem(110)->GetItemLabel(), "Not Connected");
    EXPECT_FALSE(bar->IsEnabled(110));
    // The config_menu helpers map a stored setting to the id of the menu item that should carry
    // the check mark, and return -1 when the value is not one the menu lists.
    EXPECT_EQ(config_menu::theme_item(45, 1), 51);        // Blue
    EXPECT_EQ(config_menu::theme_item(36, 2), 36);        // Red
    EXPECT_EQ(config_menu::theme_item(36, 7), -1);        // an unlisted value checks none
    EXPECT_EQ(config_menu::background_style_item(4), 59); // Bubbles
    EXPECT_EQ(config_menu::font_colors_item(1), 64);
    EXPECT_EQ(config_menu::font_colors_item(3), 63);
}
