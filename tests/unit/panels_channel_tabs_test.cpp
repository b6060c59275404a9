// The channel window's model: which channel exists, is current and gets text,
// and where its pieces go.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panels/channel_tabs.h"

namespace {

std::vector<std::string> names(const channel_tabs& t) {
    std::vector<std::string> out;
    for (const auto& n : t.nodes())
        out.push_back(n->name);
    return out;
}

} // namespace

TEST(ChannelTabs, FirstDivertMakesAllCurrentAndSortsByteWise) {
    channel_tabs t;
    t.select_divert("gossip");
    ASSERT_NE(t.all_node(), nullptr);
    EXPECT_EQ(t.current(), t.all_node());
    EXPECT_EQ(t.divert()->name, "gossip");
    t.select_divert("Auction");
    t.select_divert("gossip");
    EXPECT_EQ(names(t), (std::vector<std::string>{"(all)", "Auction", "gossip"}));

    // Names are cut at 39 characters, so two that agree that far share a channel.
    std::string long_a = std::string(39, 'x') + "a", long_b = std::string(39, 'x') + "b";
    bool created = false;
    channel_node* a = t.get_or_create(long_a.c_str(), false, &created);
    EXPECT_TRUE(created);
    EXPECT_EQ(t.get_or_create(long_b.c_str(), false, &created), a);
    EXPECT_FALSE(created);
    EXPECT_EQ(a->name.size(), 39u);
}

TEST(ChannelTabs, TextMarksOtherTabsOnlyAndNeedsADivert) {
    channel_tabs t;
    EXPECT_TRUE(t.route_text().empty());
    EXPECT_FALSE(t.clear_divert());

    t.select_divert("gossip");
    std::vector<channel_node*> to = t.route_text();
    ASSERT_EQ(to.size(), 2u);
    EXPECT_EQ(to[0]->name, "gossip");
    EXPECT_EQ(to[1], t.all_node());
    EXPECT_TRUE(to[0]->new_text);
    EXPECT_FALSE(t.all_node()->new_text); // "(all)" is current
    EXPECT_EQ(t.look(*to[0]), channel_tab_look::new_text);
    EXPECT_EQ(t.look(*t.all_node()), channel_tab_look::selected);

    t.click_tab(to[0]);
    EXPECT_EQ(t.current(), to[0]);
    EXPECT_FALSE(to[0]->new_text);
    t.route_text();
    EXPECT_FALSE(to[0]->new_text);
    EXPECT_TRUE(t.all_node()->new_text);

    EXPECT_TRUE(t.clear_divert());
    EXPECT_TRUE(t.route_text().empty());
}

TEST(ChannelTabs, PagesAndRemovingEverything) {
    channel_tabs t;
    t.select_divert("gossip");
    for (const auto& n : t.nodes())
        t.move_to_other_page(n.get());
    EXPECT_TRUE(t.page_empty()); // the placeholder tab and the blank display show

    t.flip_page();
    EXPECT_EQ(t.page(), 1);
    EXPECT_FALSE(t.page_empty());
    ASSERT_NE(t.current(), nullptr);
    EXPECT_EQ(t.current()->page, 1);

    t.remove_all();
    EXPECT_TRUE(t.nodes().empty());
    EXPECT_EQ(t.current(), nullptr);
    EXPECT_EQ(t.divert(), nullptr);
    EXPECT_TRUE(t.route_text().empty());
    t.select_divert("ooc"); // "(all)" comes back
    EXPECT_EQ(names(t), (std::vector<std::string>{"(all)", "ooc"}));
}

TEST(ChannelTabs, LayoutOfFiveTabs) {
    // 400 pixels wide, tw + th = 150 with th = 14: e = 381, f = 381 / 5 - 2 = 74.
    channel_layout l = layout_channel_tabs({10, 20, 400, 200}, 136, 14, 5);
    const int d = 18, e = 400 - d - 1;
    EXPECT_EQ(e, 381);
    EXPECT_EQ(l.paging, (channel_rect{10 + e + 2, 22, 14, 14}));
    ASSERT_EQ(l.tabs.size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(l.tabs[i], (channel_rect{11 + i * 76, 21, 74, d}));
    EXPECT_EQ(l.placeholder, (channel_rect{11, 21, 74, d}));
    EXPECT_EQ(l.display, (channel_rect{10, 20 + d + 1, 400, 200 - d - 1}));
    // One tab is as wide as the sample allows, no wider.
    EXPECT_EQ(layout_channel_tabs({0, 0, 400, 200}, 136, 14, 1).tabs[0].width, 150);
}

TEST(ChannelTabs, BorderOpensUnderTheTab) {
    std::vector<channel_border_line> b = channel_display_border(40, 114, 300, 100);
    ASSERT_EQ(b.size(), 10u);
    EXPECT_EQ(b[0].x1, 41);  // inner top stops at gl + 1
    EXPECT_EQ(b[1].x0, 113); // and starts again at gr - 1
    EXPECT_EQ(b[5].x1, 42);  // outer top at gl + 2 and gr - 2
    EXPECT_EQ(b[6].x0, 112);
}

TEST(ChannelTabs, ThousandsOfNamesStopAtTheCapAndFallBackToAll) {
    channel_tabs t;
    for (int i = 0; i < 3000; ++i)
        t.select_divert(("chan" + std::to_string(i)).c_str());
    EXPECT_EQ(t.nodes().size(), channel_tabs::max_channels);

    // A name past the cap: its text goes to "(all)" once, not twice.
    EXPECT_FALSE(t.select_divert("latecomer"));
    EXPECT_EQ(t.divert(), t.all_node());
    std::vector<channel_node*> to = t.route_text();
    ASSERT_EQ(to.size(), 1u);
    EXPECT_EQ(to[0], t.all_node());

    // A channel that exists still gets its text, and "(all)" its copy.
    EXPECT_TRUE(t.select_divert("chan5"));
    EXPECT_EQ(t.route_text().size(), 2u);
    // A 6000-character name is one more channel named by its first 39.
    t.remove_all();
    std::string huge(6000, 'n');
    EXPECT_TRUE(t.select_divert(huge.c_str()));
    EXPECT_EQ(t.divert()->name, huge.substr(0, 39));
}
