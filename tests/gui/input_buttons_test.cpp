// The direction, hint and function-key bars as widgets: layout in the parent,
// clicks through the host, lighting and the function-key images by pixels.
#include <gtest/gtest.h>
#include <wx/frame.h>

#include <cstdlib>

#include "graphics/font.h"
#include "input/button_bars_widgets.h"
#include "panels/themes.h"
#include "tests/gui/input_gui_support.h"

namespace {

// The press and release go straight to the window's handler, so no real pointer or visible frame
// is needed.
void left_press(wxWindow* window) {
    wxMouseEvent down(wxEVT_LEFT_DOWN);
    down.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(down);
    wxMouseEvent up(wxEVT_LEFT_UP);
    up.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(up);
}

// The themes are built and the blue button theme chosen before any bar exists. Destroy() in
// TearDown removes the frame along with the bars' child windows. host_ records what the bars send,
// and take() hands back the events gathered so far.
class ButtonBars : public ::testing::Test {
  protected:
    void SetUp() override {
        build_themes();
        switch_button_theme(theme_code_blue);
        frame_ = new wxFrame(nullptr, wxID_ANY, "bars", wxDefaultPosition, wxSize(800, 600));
    }
    void TearDown() override { frame_->Destroy(); }

    recording_input_host host_;
    wxFrame* frame_ = nullptr;
};

// After construction every direction button is disabled and only Out, index 4, is lit.
TEST_F(ButtonBars, DirectionButtonsLayoutLightsAndClicks) {
    xirr_direction_buttons bar(frame_, &host_);
    const char* captions[] = {"NW", "N", "NE", "W", "Out", "E", "SW", "S", "SE", "Up", "Down"};
    for (int i = 0; i < direction_button_count; ++i) {
        EXPECT_EQ(bar.button(i)->caption(), captions[i]);
        EXPECT_TRUE(bar.button(i)->is_disabled()) << i;
    }
    EXPECT_EQ(bar.button(4)->lit(), 1);

    // Down sits at the rectangle's corner at 48 by 31, and Up follows one pixel later at 149. The
    // compass grid starts 33 lower at y 43, with 31-pixel cells on a 33-pixel pitch, so SE is at
    // 100 + 2·33 = 166, 43 + 2·33 = 109.
    bar.set_rect(100, 10, 97, 130);
    EXPECT_EQ(bar.button(10)->GetPosition(), wxPoint(100, 10)); // Down
    EXPECT_EQ(bar.button(10)->GetSize(), wxSize(48, 31));
    EXPECT_EQ(bar.button(9)->GetPosition(), wxPoint(149, 10));  // Up
    EXPECT_EQ(bar.button(0)->GetPosition(), wxPoint(100, 43));  // NW
    EXPECT_EQ(bar.button(8)->GetPosition(), wxPoint(166, 109)); // SE
    EXPECT_EQ(bar.button(8)->GetSize(), wxSize(31, 31));

    // "dirs on AB": all enabled, only north an exit (Out is always lit).
    bar.enable_all();
    // Bit 0 of the exit mask lights north, index 1.
    bar.set_exits(1);
    for (int i = 0; i < direction_button_count; ++i) {
        EXPECT_FALSE(bar.button(i)->is_disabled()) << i;
        EXPECT_EQ(bar.button(i)->lit(), (i == 1 || i == 4) ? 1 : 0) << i;
    }
    left_press(bar.button(1));
    // An enabled click sends its command, then gives focus back and unlocks.
    EXPECT_EQ(host_.take(), (events{"cmd 1 north", "focus", "unlock"}));

    // Disabled but lit: a click sends nothing.
    bar.disable_all();
    // 0x3FF sets ten exit bits, so north is lit even though every button is disabled.
    bar.set_exits(0x3FF);
    EXPECT_EQ(bar.button(1)->lit(), 1);
    left_press(bar.button(1));
    left_press(bar.button(9));
    EXPECT_EQ(host_.take(), events{});
}

// Hint buttons stay hidden until set up. Tag "bN" fills index N−1 from "caption\ncommand".
TEST_F(ButtonBars, HintButtonsFromTags) {
    xirr_hint_buttons bar(frame_, &host_);
    bar.set_rect(500, 50, 97, 500);
    for (int i = 0; i < hint_button_count; ++i)
        EXPECT_FALSE(bar.button(i)->IsShown()) << i;

    bar.setup_button("b1", "One\none");
    bar.setup_button("b2", "Two\ntwo");
    bar.setup_button("b5", "Five\nfive");
    // Buttons 1, 2 and 5: y + 16, y + 49, y + 98.
    EXPECT_EQ(bar.button(0)->GetPosition(), wxPoint(500, 50 + 16));
    EXPECT_EQ(bar.button(1)->GetPosition(), wxPoint(500, 50 + 49));
    EXPECT_EQ(bar.button(4)->GetPosition(), wxPoint(500, 50 + 98));
    EXPECT_EQ(bar.button(4)->GetSize(), wxSize(97, 26));
    EXPECT_TRUE(bar.button(4)->IsShown());
    EXPECT_FALSE(bar.button(2)->IsShown());

    bar.setup_button("b3", "Look around\nlook");
    EXPECT_EQ(bar.button(2)->caption(), "Look around");
    EXPECT_TRUE(bar.button(2)->IsShown());
    left_press(bar.button(2));
    EXPECT_EQ(host_.take(), (events{"cmd 1 look", "focus", "unlock"}));

    // Text without a newline has no command part, and that hides the button.
    bar.setup_button("b3", "Look around");
    EXPECT_FALSE(bar.button(2)->IsShown());

    bar.clear_all();
    bar.set_defaults();
    EXPECT_EQ(bar.button(0)->caption(), "Connect");
    EXPECT_EQ(bar.button(11)->caption(), "Quit");
    EXPECT_TRUE(bar.button(0)->IsShown());
    EXPECT_TRUE(bar.button(11)->IsShown());
    // Under the defaults only Connect and Quit are checked as shown. Quit lands 16 + 33 + 16 below
    // the top.
    EXPECT_EQ(bar.button(11)->GetPosition(), wxPoint(500, 50 + 16 + 33 + 16));
    left_press(bar.button(11));
    EXPECT_EQ(host_.take(), (events{"cmd 1 quit", "focus", "unlock"}));

    // Each button is taken off the animation list before the bar goes out of scope.
    bar.flash_all();
    for (int i = 0; i < hint_button_count; ++i) {
        EXPECT_TRUE(bar.button(i)->flash().running()) << i;
        animation_list_unregister(bar.button(i));
    }

    bar.set_shown(false);
    EXPECT_FALSE(bar.button(0)->IsShown());
    // set_shown(true) brings back only buttons that hold a setup; index 1 was cleared and stays
    // hidden.
    bar.set_shown(true);
    EXPECT_TRUE(bar.button(0)->IsShown());
    EXPECT_FALSE(bar.button(1)->IsShown());
}

TEST_F(ButtonBars, FunctionKeyClicksAndLayout) {
    xirr_fkey_manager bar(frame_, &host_);
    // The keys are 41 pixels square on a 44-pixel pitch, inset 3 from the bar's corner: key i sits
    // at 20 + 3 + 44·i, 503.
    bar.set_rect(20, 500, xirr_fkey_manager::preferred_width(46), 46);
    for (int i = 0; i < fkey_button_count; ++i) {
        EXPECT_EQ(bar.button(i)->GetPosition(), wxPoint(20 + 3 + i * 44, 503)) << i;
        EXPECT_EQ(bar.button(i)->GetSize(), wxSize(41, 41)) << i;
    }
    // Not logged in: nothing sent, focus still returned.
    left_press(bar.button(2));
    EXPECT_EQ(host_.take(), (events{"focus", "unlock"}));
    // Commands go out only while logged in; focus and unlock happen either way.
    host_.logged_in = true;
    left_press(bar.button(2));
    EXPECT_EQ(host_.take(), (events{"cmd 0 f03", "focus", "unlock"}));

    // The label never changes the command; numbers 9..12 are ignored.
    bar.setup_button("bf3", "Heal me");
    bar.setup_button("bf10", "Ten");
    // The label is stored in the model, but the command stays "f03".
    EXPECT_EQ(bar.model().button(2).label, "Heal me");
    left_press(bar.button(2));
    EXPECT_EQ(host_.take(), (events{"cmd 0 f03", "focus", "unlock"}));
}

TEST_F(ButtonBars, FunctionKeyImages) {
    xirr_fkey_manager bar(frame_, &host_);
    xirr_font small(6, wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
    xirr_font large(8, wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
    // The small font draws the "F3" caption and the large font draws the label lines.
    bar.set_fonts(small, large);
    bar.set_rect(0, 0, xirr_fkey_manager::preferred_width(46), 46);
    xirr_fkey_button* key = bar.button(2);
    const int s = 41;

    int caption_w = 0, caption_h = 0, line_w = 0, line_h = 0;
    xirr_bitmap::GetTextExtent(&small, "F3", &caption_w, &caption_h);
    xirr_bitmap::GetTextExtent(&large, "X", &line_w, &line_h);

    auto colour_at = [&](int slot, int x, int y) {
        int r = -1, g = -1, b = -1;
        key->image(slot)->GetPixel(x, y, &r, &g, &b);
        return xirr_color(r, g, b);
    };
    // Small glyphs are anti-aliased: a text pixel is one more than half-way from the
    // face to the text colour (faces here are dark blue, texts bright).
    auto count_in_band = [&](int slot, int y0, int y1, const xirr_color& text) {
        int n = 0;
        for (int y = y0; y < y1 && y < s; ++y)
            for (int x = 0; x < s; ++x) {
                xirr_color c = colour_at(slot, x, y);
                // A pixel counts as text when red and green are past half the text colour, and
                // blue is on the same side of 64 as the text's blue.
                n += c.r > text.r / 2 && c.g > text.g / 2 && (text.b > 64) == (c.b > 64);
            }
        return n;
    };

    // Inactive: face colour 24, no label drawn, white "F3" at the top left.
    bar.setup_button("bf3", "Heal");
    // Inactive keys draw the caption only, so no label-coloured pixels may appear below caption_h.
    bar.set_active_all(0);
    ASSERT_NE(key->image(image_up), nullptr);
    EXPECT_EQ(colour_at(image_up, s - 4, s - 4), theme_color(24));
    EXPECT_GT(count_in_band(image_up, 2, 2 + caption_h, xirr_color(255, 255, 255)), 0);
    EXPECT_EQ(count_in_band(image_up, caption_h, s, theme_color(4)), 0);

    // Active: face colour 3, the label in colour 4 from the caption's height down.
    bar.set_active_all(1);
    EXPECT_EQ(colour_at(image_up, s - 4, s - 4), theme_color(3));
    EXPECT_GT(count_in_band(image_up, caption_h, caption_h + line_h, theme_color(4)), 0);
    EXPECT_EQ(colour_at(image_down, s - 4, s - 4), theme_color(15));
    EXPECT_GT(count_in_band(image_down, caption_h + 2, caption_h + line_h, theme_color(16)), 0);
    // "Heal" fits in the first label line, leaving the second empty.
    EXPECT_EQ(key->lines().first, "Heal");
    EXPECT_EQ(key->lines().second, "");
}

} // namespace
