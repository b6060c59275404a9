// The tabbed channel window: tab looks from the theme, the display border open
// under its tab, the placeholder on an empty page, paging, removing all, and
// in the main window the divert tags, the routing settings and the layout share.
#include "display/scrollback_budget.h"
#include "panels/channel_window.h"
#include "panels/themes.h"
#include "tests/gui/main_window_fixture.h"
#include "tests/support/log_capture.h"
#include "window/main_display.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>

#include <string>

namespace {

struct colour {
    int r, g, b;
    bool operator==(const colour& o) const { return r == o.r && g == o.g && b == o.b; }
};
std::ostream& operator<<(std::ostream& os, const colour& c) {
    return os << "(" << c.r << "," << c.g << "," << c.b << ")";
}
colour at(const xirr_bitmap& b, int x, int y) {
    colour c{-1, -1, -1};
    b.GetPixel(x, y, &c.r, &c.g, &c.b);
    return c;
}
colour of(const xirr_color& c) {
    return {c.r, c.g, c.b};
}
// Glyph edges are blended into the fill, so labels are told by their hue: a
// red label over the (48,0,0) fill leaves bright pure reds, a light grey one
// pixels with green equal to blue.
bool has_red_label(const xirr_bitmap& b) {
    for (int y = 0; y < b.GetHeight(); ++y)
        for (int x = 0; x < b.GetWidth(); ++x) {
            colour c = at(b, x, y);
            if (c.r > 150 && c.g == 0 && c.b == 0) return true;
        }
    return false;
}
bool has_grey_label(const xirr_bitmap& b) {
    for (int y = 2; y < b.GetHeight(); ++y)
        for (int x = 2; x < b.GetWidth() - 2; ++x) {
            colour c = at(b, x, y);
            if (c.g > 60 && c.g == c.b && c.g != 128) return true;
        }
    return false;
}
const colour white{255, 255, 255}, black{0, 0, 0}, grey{128, 128, 128};

// Everything a display shows, closed runs and the open one.
// A left button press as the toolkit delivers it.
void press(wxWindow* w) {
    wxMouseEvent e(wxEVT_LEFT_DOWN);
    e.SetEventObject(w);
    w->GetEventHandler()->ProcessEvent(e);
}

std::string shown_text(xirr_ansi_display* d) {
    std::string out;
    for (const xirr_render_list& r : d->render_list())
        out.append(r.text, size_t(r.length));
    out.append(d->pending_text(), d->pending_length());
    return out;
}

struct channel_window_test : ::testing::Test {
    channel_window_test()
        : font(9, wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL) {
        build_themes();
        switch_button_theme(theme_code_red);
        set_large_button_font(&font);
        frame = new wxFrame(nullptr, wxID_ANY, "channels", wxDefaultPosition, wxSize(700, 400));
        window = std::make_unique<xirr_channel_window>(frame);
        window->set_rect(0, 0, 600, 300);
        window->set_shown(true);
    }
    ~channel_window_test() override {
        window.reset();
        set_large_button_font(nullptr);
        switch_button_theme(theme_code_blue);
        frame->Destroy();
    }
    const xirr_bitmap& look_of(xirr_image_button* b) { return *b->shown_image(); }
    channel_node* node(const char* name) { return window->model().find(name); }

    xirr_font font;
    wxFrame* frame;
    std::unique_ptr<xirr_channel_window> window;
};

} // namespace

TEST_F(channel_window_test, TabLooksFollowSelectionAndNewText) {
    window->select_divert_channel("gossip");
    window->display_socket_data("hi\n", 3);
    xirr_channel_button* all = window->tab_of(node("(all)"));
    xirr_channel_button* gossip = window->tab_of(node("gossip"));
    ASSERT_TRUE(all && gossip);
    EXPECT_TRUE(all->selected());
    EXPECT_TRUE(gossip->new_text());

    // Below the caption, inside the outline: the fill. The outline is open at
    // the bottom, has black top corners and a pixel at (2, 1).
    const xirr_bitmap& sel = look_of(all);
    const int h = sel.GetHeight(), w = sel.GetWidth();
    EXPECT_EQ(at(sel, 3, h - 1), of(theme_color(3))); // Red theme: (80,0,0)
    EXPECT_EQ(at(sel, 3, h - 1), (colour{80, 0, 0}));
    EXPECT_EQ(at(sel, 0, 1), white);
    EXPECT_EQ(at(sel, 2, 1), white);
    EXPECT_EQ(at(sel, w - 3, 1), white);
    EXPECT_EQ(at(sel, 0, 0), black);
    EXPECT_EQ(at(sel, w - 1, 0), black);
    EXPECT_EQ(at(sel, w / 2, 0), white);

    const xirr_bitmap& marked = look_of(gossip);
    EXPECT_EQ(at(marked, 3, h - 1), of(theme_color(18)));
    EXPECT_EQ(at(marked, 0, 1), grey);
    EXPECT_TRUE(has_red_label(marked));

    // Pressing "gossip" selects it and clears its mark; "(all)" turns plain.
    press(gossip);
    EXPECT_TRUE(gossip->selected());
    EXPECT_FALSE(gossip->new_text());
    EXPECT_EQ(window->current_display(), window->display_of(node("gossip")));
    EXPECT_TRUE(has_grey_label(look_of(all)));
    EXPECT_FALSE(has_red_label(look_of(all)));
    // Text for the current channel marks "(all)" only.
    window->display_socket_data("again\n", 6);
    EXPECT_FALSE(gossip->new_text());
    EXPECT_TRUE(all->new_text());
    EXPECT_EQ(shown_text(window->display_of(node("gossip"))),
              " \nTabbed display for channel 'gossip'\nhi\nagain\n");
}

TEST_F(channel_window_test, DisplayBorderOpensUnderItsTab) {
    window->select_divert_channel("gossip");
    window->click_tab(node("gossip"));
    xirr_channel_display* d = window->display_of(node("gossip"));
    xirr_channel_button* tab = d->tab();
    const int gl = tab->GetPosition().x - d->GetPosition().x;
    const int gr = gl + tab->GetSize().x;
    ASSERT_GT(gr - gl, 20);
    d->bitmap().Clear(xirr_color(0, 0, 0));
    d->render(d->bitmap());
    const xirr_bitmap& b = d->bitmap();
    // The outer top line runs to gl + 2 and again from gr - 2; the inner one
    // to gl + 1 and again from gr - 1.
    EXPECT_EQ(at(b, gl + 2, 0), white);
    EXPECT_EQ(at(b, gl + 3, 0), black);
    EXPECT_EQ(at(b, gr - 3, 0), black);
    EXPECT_EQ(at(b, gr - 2, 0), white);
    EXPECT_EQ(at(b, gl + 1, 1), grey);
    EXPECT_EQ(at(b, (gl + gr) / 2, 1), black);
    EXPECT_EQ(at(b, gr - 1, 1), grey);
    EXPECT_EQ(at(b, 0, b.GetHeight() / 2), white); // the left side is whole
}

// A channel sorting before "gossip" moves and narrows its tab; rendering again
// onto the same kept picture must open the top edges at the new place only.
TEST_F(channel_window_test, DisplayBorderFollowsAMovedTab) {
    window->select_divert_channel("gossip");
    window->click_tab(node("gossip"));
    xirr_channel_display* d = window->display_of(node("gossip"));
    xirr_channel_button* tab = d->tab();
    const int old_gl = tab->GetPosition().x - d->GetPosition().x;
    d->render(d->bitmap());
    window->select_divert_channel("chat");
    const int gl = tab->GetPosition().x - d->GetPosition().x;
    const int gr = gl + tab->GetSize().x;
    ASSERT_GT(gl, old_gl);
    ASSERT_GT(gr - gl, 20);
    d->render(d->bitmap());
    const xirr_bitmap& b = d->bitmap();
    const int w = b.GetWidth() - d->scroll_bar()->GetSize().x;
    for (int x = 1; x < w - 2; ++x) {
        SCOPED_TRACE(x);
        const bool open_outer = x > gl + 2 && x < gr - 2;
        const bool open_inner = x > gl + 1 && x < gr - 1;
        EXPECT_EQ(at(b, x, 0), open_outer ? black : white);
        EXPECT_EQ(at(b, x, 1), open_inner ? black : grey);
    }
}

TEST_F(channel_window_test, TextWithoutADivertIsLoggedAndDropped) {
    log_capture log(1);
    window->display_socket_data("lost\n", 5);
    window->clear_divert_channel();
    EXPECT_TRUE(
        log.saw("Error in xirr_channel_window::display_socket_data(), null divert channel?\n"));
    EXPECT_TRUE(
        log.saw("Error in xirr_channel_window::clear_divert_channel(), null divert channel?\n"));
    EXPECT_TRUE(window->model().nodes().empty());
    // After "chudiv" the channels stay, but text has nowhere to go.
    window->select_divert_channel("gossip");
    window->clear_divert_channel();
    log.take();
    window->display_socket_data("lost\n", 5);
    EXPECT_TRUE(
        log.saw("Error in xirr_channel_window::display_socket_data(), null divert channel?\n"));
    EXPECT_EQ(shown_text(window->display_of(node("gossip"))).find("lost"), std::string::npos);
}

TEST_F(channel_window_test, EmptyPageShowsThePlaceholderAndRemoveAllStartsOver) {
    // No channel yet: the placeholder tab in the selected look and the blank display.
    EXPECT_TRUE(window->placeholder()->IsShown());
    EXPECT_TRUE(window->blank_display()->IsShown());
    EXPECT_EQ(window->current_display(), window->blank_display());
    const xirr_bitmap& placeholder = look_of(window->placeholder());
    EXPECT_EQ(at(placeholder, 3, placeholder.GetHeight() - 1), of(theme_color(3)));

    // Each channel's display counts against the one scrollback budget while it lives.
    wxTheApp->ProcessIdle(); // windows of earlier tests go first
    const size_t enrolled = xirr_scrollback_budget::shared().display_count();
    window->select_divert_channel("gossip");
    EXPECT_EQ(xirr_scrollback_budget::shared().display_count(), enrolled + 2); // and (all)
    EXPECT_FALSE(window->placeholder()->IsShown());
    EXPECT_FALSE(window->blank_display()->IsShown());
    EXPECT_TRUE(window->display_of(node("(all)"))->IsShown());

    // Every tab to the other page by its small switch: this page is empty.
    for (const char* name : {"(all)", "gossip"})
        press(window->tab_of(node(name))->page_switch());
    EXPECT_TRUE(window->placeholder()->IsShown());
    EXPECT_TRUE(window->blank_display()->IsShown());
    EXPECT_FALSE(window->tab_of(node("gossip"))->IsShown());

    // The window's paging button: page 1 with the down look.
    const xirr_bitmap& up = look_of(window->paging_button());
    EXPECT_EQ(at(up, 1, 1), of(theme_color(3)));
    press(window->paging_button());
    EXPECT_EQ(window->model().page(), 1);
    EXPECT_EQ(at(look_of(window->paging_button()), 1, 1), of(theme_color(18)));
    EXPECT_TRUE(window->tab_of(node("gossip"))->IsShown());
    EXPECT_FALSE(window->placeholder()->IsShown());

    window->remove_all_channels();
    wxTheApp->ProcessIdle(); // displays closed with Destroy go now
    EXPECT_EQ(xirr_scrollback_budget::shared().display_count(), enrolled);
    EXPECT_TRUE(window->model().nodes().empty());
    EXPECT_TRUE(window->placeholder()->IsShown());
    EXPECT_EQ(window->current_display(), window->blank_display());
    window->select_divert_channel("ooc");
    EXPECT_NE(node("(all)"), nullptr);
    EXPECT_EQ(window->model().current(), node("(all)")); // made on page 1, shown there
    EXPECT_TRUE(window->display_of(node("(all)"))->IsShown());
}

TEST_F(main_window_test, DivertedTextReachesTheChannelWindowAndItsLayoutShare) {
    VxConfig& c = VxConfig::instance();
    tag("login", "Tester");
    c.set_channel_window_enable(1);
    c.set_channel_window_dupe(0);
    xirr_channel_window* channels = window->channel_window_panel();
    ASSERT_NE(channels, nullptr);
    EXPECT_TRUE(channels->shown());
    // 25 % of the height between the top and the panels below goes to the channels.
    const wxRect main = window->main_display()->GetRect();
    EXPECT_EQ(main.y, channels->height());
    EXPECT_EQ(channels->height(), (main.height + channels->height()) * 25 / 100);

    const std::string bytes = "before\n;schdiv;gossip;echdiv;psst\n;tchudiv;after\n";
    window->process_socket_data(bytes.data(), int(bytes.size()));
    const channel_node* gossip = channels->model().find("gossip");
    ASSERT_NE(gossip, nullptr);
    EXPECT_NE(shown_text(channels->display_of(gossip)).find("psst"), std::string::npos);
    std::string main_text = shown_text(window->main_display());
    EXPECT_EQ(main_text.find("psst"), std::string::npos);
    EXPECT_NE(main_text.find("after"), std::string::npos);

    // Duplication on: the main display shows channel text as well.
    c.set_channel_window_dupe(1);
    const std::string more = ";schdiv;gossip;echdiv;loud\n;tchudiv;";
    window->process_socket_data(more.data(), int(more.size()));
    EXPECT_NE(shown_text(window->main_display()).find("loud"), std::string::npos);

    window->send_command("//cclear", 0);
    EXPECT_TRUE(channels->model().nodes().empty());
    EXPECT_EQ(channels->current_display(), channels->blank_display());
}

TEST_F(main_window_test, ManyAndHugeChannelNamesStayBounded) {
    tag("login", "Tester");
    VxConfig::instance().set_channel_window_enable(1);
    std::string bytes;
    for (int i = 0; i < 1000; ++i)
        bytes += ";schdiv;c" + std::to_string(i) + ";echdiv;x\n;tchudiv;";
    bytes += ";schdiv;" + std::string(6000, 'n') + ";echdiv;late words\n;tchudiv;";
    window->process_socket_data(bytes.data(), int(bytes.size()));
    xirr_channel_window* channels = window->channel_window_panel();
    // A tab and a display per channel up to the cap; later names talk in "(all)".
    EXPECT_EQ(channels->model().nodes().size(), channel_tabs::max_channels);
    EXPECT_EQ(channels->model().find(std::string(39, 'n')), nullptr);
    const channel_node* all = channels->model().all_node();
    ASSERT_NE(all, nullptr);
    std::string all_text = shown_text(channels->display_of(all));
    EXPECT_NE(all_text.find("late words"), std::string::npos);
    EXPECT_EQ(all_text.find("late words"), all_text.rfind("late words")); // once, not twice
    // The bound is said in the main display, once.
    const std::string main_text = shown_text(window->main_display());
    const std::string notice = "The server has opened 64 channels, the most the channel window "
                               "shows: the text of further channels goes to the (all) tab.";
    EXPECT_NE(main_text.find(notice), std::string::npos);
    EXPECT_EQ(main_text.find(notice), main_text.rfind(notice));
    // Every tab still fits the window's width.
    for (const auto& n : channels->model().nodes()) {
        wxRect r = channels->tab_of(n.get())->GetRect();
        EXPECT_LE(r.GetRight(), channels->x() + channels->width()) << n->name;
    }
}
