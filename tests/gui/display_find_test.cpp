// The find bar and the split view as windows: the marks' pixels in the active
// scheme's colours, the display held where the find put it, and the split's
// two parts while text arrives after Page Up.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>

#include <memory>
#include <string>

#include "display/ansi_display.h"
#include "display/color_schemes.h"
#include "display/find_bar.h"
#include "display/textctrl_painting.h"

namespace {

struct DisplayFind : testing::Test {
    wxFrame* frame = nullptr;
    xirr_ansi_display* display = nullptr;
    std::unique_ptr<xirr_font> font;
    int line_height = 0;
    int char_width = 0;

    void SetUp() override {
        xirr_select_color_scheme(0);
        frame = new wxFrame(nullptr, wxID_ANY, "find test", wxDefaultPosition, wxSize(700, 400));
        display = new xirr_ansi_display(frame, "test display");
        frame->Show();
        // A monospaced face by name: cells are then as wide as 'M', and the
        // top pixel row of a 9-point line is above every glyph's ink.
        font = std::make_unique<xirr_font>(wxString("DejaVu Sans Mono 9"));
        display->set_font(*font);
        font->glyph_size('f', nullptr, &line_height);
        font->glyph_size('M', &char_width, nullptr);
        display->set_size(600, 300);
        for (int i = 0; i < 200; ++i) {
            std::string line = "line " + std::to_string(i) +
                               (i == 120 ? " the password is swordfish\n" : " a goblin strikes\n");
            display->display_socket_data(line.data(), int(line.size()));
        }
    }
    void TearDown() override {
        xirr_select_color_scheme(0);
        frame->Destroy();
    }

    xirr_textctrl_model& model() { return display->text_model(); }
    xirr_bitmap& text_pixels() {
        xirr_textctrl* t = display->text_control();
        t->render(t->bitmap());
        return t->bitmap();
    }
    static xirr_color pixel(xirr_bitmap& b, int x, int y) {
        int r = -1, g = -1, bl = -1;
        b.GetPixel(x, y, &r, &g, &bl);
        return xirr_color(r, g, bl);
    }
    // The top-left pixel of a character cell (above any glyph's ink), for a
    // bottom-anchored control without a split.
    xirr_color cell(int row, int offset) {
        xirr_bitmap& b = text_pixels();
        const int y =
            model().client_height() - line_height - 1 - (model().view_line() - row) * line_height;
        return pixel(b, 1 + offset * char_width, y);
    }
    static xirr_color scheme(int entry) {
        return xirr_color::from_packed(xirr_color_scheme[entry]);
    }
};

} // namespace

TEST_F(DisplayFind, MarksMatchesInTheSchemesColoursAndHoldsTheView) {
    display->open_find_bar();
    xirr_find_bar* bar = display->find_bar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->is_open());
    bar->field()->SetValue("swordfish");
    bar->settle();
    EXPECT_FALSE(display->is_live());
    xirr_text_find::match at;
    ASSERT_TRUE(bar->find().current(&at));
    EXPECT_EQ(at.row, 120);
    EXPECT_EQ(bar->count_text(), "1 of 1");
    // The match's line is in view, its cells on the current match's colour.
    const int v = model().lines_above_split();
    EXPECT_LE(model().view_line() - v + 1, 120);
    EXPECT_GE(model().view_line(), 120);
    const int offset = int(std::string("line 120 the password is ").size());
    EXPECT_EQ(cell(120, offset), scheme(scheme_yellow + scheme_bold));
    EXPECT_EQ(cell(120, offset + 8), scheme(scheme_yellow + scheme_bold));
    EXPECT_EQ(cell(120, offset - 2), xirr_color(0, 0, 0));

    // Every visible match is marked, the current one apart.
    bar->field()->SetValue("goblin");
    bar->settle();
    ASSERT_TRUE(bar->find().current(&at));
    EXPECT_EQ(at.row, 119); // the nearest above where the find was
    EXPECT_EQ(bar->count_text(), "120 of 199");
    const int goblin = int(std::string("line 119 a ").size());
    EXPECT_EQ(cell(119, goblin), scheme(scheme_yellow + scheme_bold));
    EXPECT_EQ(cell(118, goblin), scheme(scheme_cyan + scheme_normal));
    bar->step(xirr_text_find::older);
    bar->settle();
    EXPECT_EQ(cell(118, goblin), scheme(scheme_yellow + scheme_bold));
    EXPECT_EQ(bar->count_text(), "119 of 199");

    // Another scheme: the marks follow it.
    xirr_select_color_scheme(3);
    bar->settle();
    EXPECT_EQ(cell(118, goblin), scheme(scheme_yellow + scheme_bold));
    EXPECT_EQ(cell(117, goblin), scheme(scheme_cyan + scheme_normal));

    // While the bar is open a relayout and text arriving do not move the view.
    const int view = model().view_line();
    display->update_layout(false);
    display->display_socket_data("more goblin text\n", 17);
    EXPECT_FALSE(display->is_live());
    EXPECT_EQ(model().view_line(), view);
    bar->settle();
    EXPECT_EQ(bar->count_text(), "119 of 200");

    // Several matches on one row are each marked, the gaps between them not.
    bar->field()->SetValue("i");
    bar->settle();
    const std::string row117 = "line 117 a goblin strikes";
    for (size_t k = 0; k < row117.size(); ++k) {
        const xirr_color want =
            row117[k] == 'i' ? scheme(scheme_cyan + scheme_normal) : xirr_color(0, 0, 0);
        EXPECT_EQ(cell(117, int(k)), want) << k;
    }

    // An invalid pattern says why and marks nothing.
    bar->regex_toggle()->SetValue(true);
    bar->field()->SetValue("gob(");
    bar->settle();
    EXPECT_NE(bar->note_text().Find("missing )"), wxNOT_FOUND) << bar->note_text();
    EXPECT_EQ(bar->count_text(), "");
    EXPECT_EQ(cell(118, goblin), xirr_color(0, 0, 0));
    bar->regex_toggle()->SetValue(false);
    bar->field()->SetValue("gob(lin");
    bar->settle();
    EXPECT_TRUE(bar->note_text().empty()) << "plain text: no error";

    // Escape: the marks go and the display is live again.
    bar->close();
    EXPECT_FALSE(bar->is_open());
    EXPECT_TRUE(display->is_live());
    EXPECT_EQ(model().view_line(), model().get_line_count());
    EXPECT_EQ(xirr_find_bar::history().front(), "gob(lin");

    // Alt+Up and Alt+Down recall the searches, the newest first.
    display->open_find_bar();
    auto alt_key = [&](int code) {
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = code;
        key.SetAltDown(true);
        bar->field()->GetEventHandler()->ProcessEvent(key);
    };
    alt_key(WXK_UP);
    EXPECT_EQ(bar->field()->GetValue(), "goblin");
    bar->settle();
    EXPECT_FALSE(display->is_live()) << "a recalled search finds again";
    alt_key(WXK_DOWN);
    EXPECT_EQ(bar->field()->GetValue(), "gob(lin");
    bar->close();
}

TEST_F(DisplayFind, TheSplitKeepsTheUpperPartWhileNewTextShowsBelow) {
    display->enable_split(true);
    EXPECT_EQ(model().split_height(), 0) << "live: no split";
    display->lock_scrolling();
    display->page_up();
    const int split = model().split_height();
    ASSERT_GT(split, 0);
    const int height = model().client_height();
    // A quarter by default, never under three lines.
    EXPECT_GE(split - split_divider_height, 3 * line_height);
    EXPECT_NEAR(split, height / 4, line_height + split_divider_height);
    const int upper = height - split;

    auto region = [&](int y0, int y1) {
        xirr_bitmap& b = text_pixels();
        std::string out;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < b.GetWidth(); ++x) {
                const xirr_color c = pixel(b, x, y);
                out += char(c.r);
                out += char(c.g);
                out += char(c.b);
            }
        return out;
    };
    const std::string upper_before = region(0, upper);
    const std::string lower_before = region(upper + split_divider_height, height);
    EXPECT_EQ(pixel(text_pixels(), 10, upper), split_divider_color);
    const int view = model().view_line();

    display->display_socket_data("the dragon arrives\n", 19);
    display->display_socket_data("the dragon breathes fire\n", 25);
    EXPECT_EQ(model().view_line(), view);
    EXPECT_EQ(region(0, upper), upper_before);
    EXPECT_NE(region(upper + split_divider_height, height), lower_before);
    // The newest line shows just above the lower part's bottom line (the empty line being filled).
    const int y = height - 2 * line_height - 1;
    bool inked = false;
    xirr_bitmap& b = text_pixels();
    for (int x = 1; x < 10 * char_width && !inked; ++x)
        for (int dy = 0; dy < line_height; ++dy)
            inked = inked || pixel(b, x, y + dy) != xirr_color(0, 0, 0);
    EXPECT_TRUE(inked);

    // Dragging the divider changes the share; back to live removes the split.
    display->drag_split_to(height / 2);
    EXPECT_NEAR(model().split_height(), height / 2, line_height + split_divider_height);
    display->unlock_scrolling();
    EXPECT_EQ(model().split_height(), 0);
    // Off: scrolling back shows no split.
    display->enable_split(false);
    display->lock_scrolling();
    display->page_up();
    EXPECT_EQ(model().split_height(), 0);
}
