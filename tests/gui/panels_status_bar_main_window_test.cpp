// The status bar and the group display inside the main window: the tags reach
// them, login shows the bar, the layouts choose the group's parent and row
// mode, a click on the scroll-lock picture unlocks the main display, and a
// lost connection resets both.
#include "config/vx_config.h"
#include "foundation/directories.h"
#include "panels/group_display.h"
#include "panels/status_bar.h"
#include "tests/gui/main_window_fixture.h"
#include "tests/support/test_support.h"
#include "window/main_display.h"
#include "window/mw.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using PanelsInMainWindow = main_window_test;

TEST_F(PanelsInMainWindow, TagsReachTheStatusBar) {
    xirr_status_bar* bar = window->status_bar_panel();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetName(), "main status bar");
    EXPECT_FALSE(bar->IsShown());

    tag("login", "Tester");
    EXPECT_TRUE(bar->IsShown());
    EXPECT_EQ(bar->GetSize().GetHeight(), 21);

    tag("skystate", "110 3 720 12:00 pm");
    EXPECT_EQ(bar->values().time_text, "12:00 pm");
    EXPECT_EQ(bar->sky_bar()->tooltip_text(), "The sky is clear.");
    tag("icons", "10");
    EXPECT_EQ(bar->values().indicator[0], 1);
    EXPECT_EQ(bar->values().indicator[1], 0);
    tag("event", "vxpong");
    EXPECT_EQ(bar->values().sample_count, 1);

    // Scrolled back, a click on the lock picture unlocks the main display.
    window->lock_main_display();
    ASSERT_FALSE(window->main_display_is_live());
    bar->handle_mouse(bar->layout().lock_x + 3, true);
    EXPECT_TRUE(window->main_display_is_live());

    // The menu setting hides the bar and the sky.
    VxConfig::instance().set_sky_bar(0);
    EXPECT_FALSE(bar->sky_bar()->IsShown());
    VxConfig::instance().set_status_bar(0);
    EXPECT_FALSE(bar->IsShown());
    VxConfig::instance().set_status_bar(1);
    EXPECT_TRUE(bar->IsShown());

    window->connection_reset_panels();
    EXPECT_FALSE(bar->IsShown());
    EXPECT_EQ(bar->values().time_text, "");
    EXPECT_EQ(bar->values().sample_count, 0);
    // The sky is kept.
    EXPECT_EQ(bar->sky_bar()->state().current_minute, 720);
}

TEST_F(PanelsInMainWindow, GroupFollowsTheLayout) {
    xirr_group_display* group = window->group_display_panel();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetName(), "main group display");
    EXPECT_FALSE(group->IsShown());
    tag("login", "Tester");

    VxConfig& config = VxConfig::instance();
    config.set_automap_display(0);
    config.set_current_layout(2);
    tag("group", "10 10 5 5 8 8 Tester\n3 4 0 0 2 2 -Rook-\n");
    EXPECT_TRUE(group->IsShown());
    EXPECT_EQ(group->members().size(), 2u);
    EXPECT_EQ(group->GetParent(), window);
    EXPECT_EQ(group->row_mode(), 1);
    window->layout();
    // Layout 2: the left column at x 2, 160 wide, its preferred height.
    EXPECT_EQ(group->GetPosition().x, 2);
    EXPECT_EQ(group->GetSize(), wxSize(160, group->preferred_height()));

    config.set_current_layout(0);
    wxWindow* text = window->main_display()->text_control();
    EXPECT_EQ(group->GetParent(), text);
    EXPECT_EQ(group->row_mode(), 2);
    const int w = text->GetClientSize().x;
    EXPECT_EQ(group->GetPosition(), wxPoint(w - w / 5 - 10, 10));
    EXPECT_EQ(group->GetSize(), wxSize(w / 5, group->preferred_height()));
    EXPECT_TRUE(group->IsShown());

    config.set_group_status_display(0);
    EXPECT_FALSE(group->IsShown());
    config.set_group_status_display(1);

    config.set_current_layout(1);
    EXPECT_EQ(group->GetParent(), window);
    EXPECT_EQ(group->row_mode(), 1);

    window->connection_reset_panels();
    EXPECT_FALSE(group->IsShown());
    EXPECT_TRUE(group->members().empty());
}

} // namespace
