// The window's side of speech and accessibility: the spoken panels' readouts
// gathered from the live panels, and the accessible names, roles and
// descriptions that follow the tags.
#include "tests/gui/main_window_fixture.h"

#include "input/button_bars_widgets.h"
#include "input/command_button.h"
#include "panels/status_bar.h"
#include "panels/status_display.h"
#include "speech/accessible.h"
#include "window/main_display.h"

namespace {

using SpeechWindow = main_window_test;

TEST_F(SpeechWindow, SpokenPanelsReadTheLivePanels) {
    tag("hp", "105 120 75 80 59 60");
    tag("enemyhp", "20 a cave rat");
    tag("xpp", "420");
    tag("areaname", "Temple of Dawn");
    tag("dirs", "on IF"); // exits mask 261: north, east, up
    tag("icons", "01001");
    const std::pair<char, std::string> cases[] = {
        {'H', "health 105 of 120, mana 75 of 80, movement 59 of 60, fighting a cave rat at 20 "
              "percent, experience 42 percent"},
        {'R', "Temple of Dawn, exits north, east, up"},
        {'I', "indicators: You are asleep, Spell 'sickening touch'"},
        {'G', "no group"},
        {'W', "no popup windows"},
        {'T', "time unknown"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(window->panel_readout(c.first), c.second) << c.first;
}

TEST_F(SpeechWindow, AccessibleNamesAndReadoutsFollowTheTags) {
    tag("hp", "100 100 50 60 70 80");
    window->update_accessible_panels();
    wxWindow* status = window->status_display();
    EXPECT_EQ(accessible_name(status), "main status display");
    EXPECT_EQ(accessible_description(status).rfind("health 100 of 100, mana 50 of 60", 0), 0u)
        << accessible_description(status);
    EXPECT_EQ(accessible_name(window->main_display()), "main display");
    EXPECT_EQ(accessible_name(window->status_bar_panel()), "main status bar");
    // A drawn button reads as its caption.
    EXPECT_EQ(accessible_name(window->direction_buttons()->button(1)), "N");

    tag("hp", "20 100 50 60 70 80");
    window->update_accessible_panels();
    EXPECT_EQ(accessible_description(status).rfind("health 20 of 100", 0), 0u)
        << accessible_description(status);
}

} // namespace
