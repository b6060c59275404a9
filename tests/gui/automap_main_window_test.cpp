// The automap inside the main window: the tags reach the panel, the map-size
// menu items follow automap_display and relayout, the embedded overlay sits
// in the text's top-right corner, docking moves the panel into its floating
// frame and the frame's close button hides the map.
#include "automap/automap_display.h"
#include "config/vx_config.h"
#include "foundation/directories.h"
#include "tests/gui/main_window_fixture.h"
#include "tests/support/test_support.h"
#include "window/main_display.h"
#include "window/menus.h"
#include "window/mw.h"

#include <gtest/gtest.h>
#include <wx/menu.h>

#include <string>

namespace {

struct automap_window : main_window_test {
    bool enabled(int id) { return window->GetMenuBar()->IsEnabled(id); }
    xirr_automap_display* panel() { return window->automap_display(); }
};

const int size_items[] = {menu_id::big_map, menu_id::medium_map, menu_id::small_map,
                          menu_id::increase_map, menu_id::decrease_map};

TEST_F(automap_window, SizeItemsFollowTheDisplaySettingAndRelayout) {
    ASSERT_NE(panel(), nullptr);
    EXPECT_EQ(panel()->GetName(), "main automap");
    tag("login", "");
    VxConfig& c = VxConfig::instance();
    ASSERT_TRUE(c.get_automap_display());
    for (int id : size_items)
        EXPECT_TRUE(enabled(id)) << id;
    EXPECT_EQ(panel()->GetSize(), wxSize(203, 224));
    menu(menu_id::increase_map);
    EXPECT_EQ(panel()->cell_size(), 13);
    EXPECT_EQ(c.get_automap_size(), 13);
    EXPECT_EQ(panel()->GetSize(), wxSize(18 * 13 + 5, 18 * 13 + 26));
    menu(menu_id::decrease_map);
    menu(menu_id::decrease_map);
    EXPECT_EQ(panel()->cell_size(), 9);
    menu(menu_id::big_map);
    EXPECT_EQ(panel()->cell_size(), 15);
    // Layout 2 (the default): bottom of the left column.
    ASSERT_EQ(c.get_current_layout(), 2);
    EXPECT_EQ(panel()->GetParent(), window);
    EXPECT_EQ(panel()->GetPosition(),
              wxPoint(2, window->GetClientSize().y - 2 - panel()->GetSize().y));
    c.set_current_layout(0);
    window->rebuild_layout();
    // The overlay follows the new size: its right edge a margin of 2·cs from
    // the text's right edge.
    wxWindow* text = window->main_display()->text_control();
    ASSERT_EQ(panel()->GetParent(), text);
    const int w = text->GetClientSize().x;
    EXPECT_EQ(panel()->GetPosition(), wxPoint(w - panel()->GetSize().x - 30, 30));
    EXPECT_TRUE(panel()->IsShown());
    menu(menu_id::small_map);
    EXPECT_EQ(panel()->GetPosition(), wxPoint(w - panel()->GetSize().x - 14, 14));
    menu(menu_id::automap); // hide
    EXPECT_FALSE(c.get_automap_display());
    EXPECT_FALSE(panel()->IsShown());
    for (int id : size_items)
        EXPECT_FALSE(enabled(id)) << id;
    menu(menu_id::automap);
    for (int id : size_items)
        EXPECT_TRUE(enabled(id)) << id;
}

TEST_F(automap_window, TagsReachThePanel) {
    tag("login", "");
    tag("areaname", "Old Market");
    EXPECT_EQ(panel()->area_name(), "Old Market");
    tag("combat", "");
    EXPECT_TRUE(panel()->combat());
    tag("ncombat", "");
    EXPECT_FALSE(panel()->combat());
    tag("map", "A\n\n@@@@@B\n");
    automap_view& view = panel()->renderer()->view();
    EXPECT_EQ(view.offset_y(), 22);
    EXPECT_EQ(view.grid().at(11, 2).d[4], 2);
    tag("map", "C"); // during the slide: queued
    EXPECT_EQ(view.queued(), 1u);
    tag("walkfail", "0"); // during the slide: ignored
    EXPECT_EQ(view.offset_y(), 22);
    tag("dirs", "on BA");
    EXPECT_EQ(view.exits(), (1 << 5) | 0);
    tag("dirs", "on AC");
    EXPECT_EQ(view.exits(), 2);
    // Connection lost: area name, combat and map cleared.
    tag("combat", "");
    window->connection_reset_buttons();
    EXPECT_EQ(panel()->area_name(), "");
    EXPECT_FALSE(panel()->combat());
    EXPECT_EQ(view.queued(), 0u);
    EXPECT_EQ(view.grid().at(11, 2).d[4], 0);
}

TEST_F(automap_window, FlashCommandShowsTheMapFirst) {
    tag("login", "");
    menu(menu_id::automap);
    ASSERT_FALSE(VxConfig::instance().get_automap_display());
    tag("config", "automap flash");
    EXPECT_TRUE(VxConfig::instance().get_automap_display());
    EXPECT_TRUE(panel()->IsShown());
    EXPECT_TRUE(panel()->flash().running());
    tag("config", "automap disable");
    EXPECT_FALSE(panel()->IsShown());
}

TEST_F(automap_window, DockingAndTheFloatingFrame) {
    tag("login", "");
    VxConfig& c = VxConfig::instance();
    menu(menu_id::docked_map);
    EXPECT_FALSE(c.get_automap_docked());
    xirr_automap_frame* frame = window->automap_frame();
    ASSERT_EQ(panel()->GetParent(), frame);
    EXPECT_TRUE(frame->IsShown());
    EXPECT_EQ(frame->GetClientSize(), panel()->GetSize());
    EXPECT_EQ(panel()->GetPosition(), wxPoint(0, 0));
    menu(menu_id::increase_map);
    EXPECT_EQ(frame->GetClientSize(), panel()->GetSize());
    // The close button hides the map; the menu entry shows it floating again.
    frame->Close();
    EXPECT_FALSE(c.get_automap_display());
    EXPECT_FALSE(frame->IsShown());
    menu(menu_id::automap);
    EXPECT_TRUE(frame->IsShown());
    EXPECT_EQ(panel()->GetParent(), frame);
    // Toggling "Docked Map" while hidden shows the map, docked.
    menu(menu_id::automap);
    menu(menu_id::docked_map);
    EXPECT_TRUE(c.get_automap_display());
    EXPECT_TRUE(c.get_automap_docked());
    EXPECT_FALSE(frame->IsShown());
    EXPECT_EQ(panel()->GetParent(), window);
}

} // namespace
