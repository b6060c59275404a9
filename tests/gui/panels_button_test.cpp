// Drawn buttons: faces and bevels, captions cut to fit, the five state images
// from the theme, and the mouse rules of image buttons.
#include "panels/button.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

#include <string>
#include <vector>

namespace {

// Packs the pixel at (x, y) into one 0xRRGGBB int so colours compare with a single EXPECT_EQ; if
// GetPixel leaves a channel at its -1 start value, the result is negative and matches no real
// colour.
int packed(const xirr_bitmap& b, int x, int y) {
    int r = -1, g = -1, bl = -1;
    b.GetPixel(x, y, &r, &g, &bl);
    return (r << 16) | (g << 8) | bl;
}
// The same packing for a colour value, so expected colours compare directly against packed(bitmap,
// x, y).
int packed(const xirr_color& c) {
    return (c.r << 16) | (c.g << 8) | c.b;
}

// Sizes are checked first, so bitmaps of different sizes return false before any pixel is read;
// otherwise every pixel is compared and the first difference stops the scan.
bool same_pixels(const xirr_bitmap& a, const xirr_bitmap& b) {
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return false;
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x)
            if (packed(a, x, y) != packed(b, x, y)) return false;
    return true;
}

// Before each test the themes are built and theme 2 is selected, and the fixture's font becomes
// the large button font; the destructor puts these globals back.
struct button_fixture : ::testing::Test {
    button_fixture() : font(9, wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL) {
        build_themes();
        switch_button_theme(2);
        set_large_button_font(&font);
        frame = new wxFrame(nullptr, wxID_ANY, "buttons", wxDefaultPosition, wxSize(300, 200));
    }
    // Clears the font pointer before the font member is destroyed, removes any click sound a test
    // installed and selects the blue theme, so later tests start from the same global state.
    ~button_fixture() override {
        set_large_button_font(nullptr);
        set_button_click_sound(nullptr, nullptr);
        switch_button_theme(theme_code_blue); // what other tests find when none is chosen
        frame->Destroy();
    }
    // A member, so its address handed to set_large_button_font stays valid for the whole test.
    xirr_font font;
    wxFrame* frame;
};

} // namespace

// Each pixel of an 8x6 face is predicted from two-pixel bevel bands: one along the upper and left
// edges, one along the lower and right edges.
TEST(ButtonFace, BevelLinesInLightAndDark) {
    const int w = 8, h = 6;
    const xirr_color face(48, 0, 0);
    const xirr_color light(120, 48, 48), dark(24, 0, 0);
    struct bevel_case {
        int bevel;
        xirr_color upper_left, lower_right;
    };
    // Sunken swaps the light and dark colours between the two bands.
    const bevel_case cases[] = {{bevel_raised, light, dark}, {bevel_sunken, dark, light}};
    for (const bevel_case& c : cases) {
        xirr_bitmap b(w, h);
        draw_button_face(b, face, c.bevel);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Upper-left lines first, the lower-right ones drawn over them.
                bool lr = (x == w - 1 && y >= 1) || (x == w - 2 && y >= 2 && y <= h - 2) ||
                          (y == h - 1 && x >= 1) || (y == h - 2 && x >= 2 && x <= w - 2);
                // The upper-left band is column 0 and row 0 from index 1 on, plus column 1 and row
                // 1 stopping one pixel short of the far edge.
                bool ul = (x == 0 && y >= 1) || (x == 1 && y >= 1 && y <= h - 2) ||
                          (y == 0 && x >= 1) || (y == 1 && x >= 1 && x <= w - 2);
                // The lower-right band wins where the bands overlap: (7, 0) is only in row 0 and
                // gets the upper-left colour, while (7, 1) is in column w - 1 with y >= 1 and gets
                // the lower-right one.
                xirr_color want = lr ? c.lower_right : ul ? c.upper_left : face;
                if (x == 0 && y == 0) want = face; // no line reaches the corner
                EXPECT_EQ(packed(b, x, y), packed(want)) << c.bevel << " at " << x << "," << y;
            }
    }
    // A flat face has no bevel at all: every pixel keeps the white fill, 0xFFFFFF.
    xirr_bitmap flat(w, h);
    draw_button_face(flat, xirr_color(255, 255, 255), bevel_flat);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            EXPECT_EQ(packed(flat, x, y), 0xFFFFFF);
}

using Button = button_fixture;

// The expected picture is built separately for each case: the cut is recomputed from glyph widths,
// and the kept text is drawn centred on a black bitmap of the same size.
TEST_F(Button, CaptionCutToWhatFitsAndCentred) {
    struct caption_case {
        int w, h;
        std::string text;
    };
    const caption_case cases[] = {
        {60, 20, "Up"}, {30, 20, "ABCDEFGHIJ"}, {2, 20, "Hello"},
        {5, 8, "W"},    {200, 30, "Connect"},   {1, 1, "x"},
    };
    for (const caption_case& c : cases) {
        xirr_bitmap drawn(c.w, c.h), want(c.w, c.h);
        drawn.Clear(xirr_color(0, 0, 0));
        want.Clear(xirr_color(0, 0, 0));
        draw_caption(drawn, &font, c.text.c_str(), xirr_color(255, 255, 0));
        // The longest prefix whose glyph widths sum to at most W - 2, at least one.
        int k = 0, width = 0;
        for (size_t i = 0; i < c.text.size(); ++i) {
            int gw = 0;
            font.glyph_size(c.text[i], &gw, nullptr);
            // Stops at the first glyph that would pass W - 2; with W = 2 the limit is 0, so even
            // the first glyph breaks the loop and k stays 0.
            if (width + gw > c.w - 2) break;
            width += gw;
            k = static_cast<int>(i) + 1;
        }
        // Keeps one character even when none fits, which the 2-wide and 1x1 cases rely on.
        if (k < 1) k = 1;
        std::string shown = c.text.substr(0, k);
        int tw = 0, th = 0;
        xirr_bitmap::GetTextExtent(&font, shown.c_str(), &tw, &th);
        // Each half is rounded down before subtracting; when the text is wider or taller than the
        // bitmap the offset goes negative and is clamped to 0 on the next line, as for "x" in 1x1.
        int x = c.w / 2 - tw / 2, y = c.h / 2 - th / 2;
        want.DrawTextTransparent(&font, shown.c_str(), x > 0 ? x : 0, y > 0 ? y : 0,
                                 xirr_color(255, 255, 0));
        EXPECT_TRUE(same_pixels(drawn, want)) << c.text << " in " << c.w << "x" << c.h;
    }
}

// With W = 2 the cut still keeps one character, so the up image must be the raised face in theme
// colour 3 with "H" at x 0, centred on row 10; the second comparison proves the letter is really
// drawn.
TEST_F(Button, TwoPixelButtonStillShowsItsFirstCharacter) {
    auto* button = new xirr_button(frame, wxID_ANY);
    button->set_size(2, 20);
    button->set_caption("Hello");
    const xirr_bitmap* up = button->image(image_up);
    ASSERT_NE(up, nullptr);
    xirr_bitmap want(2, 20);
    draw_button_face(want, theme_color(3), bevel_raised);
    int tw = 0, th = 0;
    xirr_bitmap::GetTextExtent(&font, "H", &tw, &th);
    want.DrawTextTransparent(&font, "H", 0, 10 - th / 2, theme_color(4));
    EXPECT_TRUE(same_pixels(*up, want));
    xirr_bitmap face_only(2, 20);
    draw_button_face(face_only, theme_color(3), bevel_raised);
    EXPECT_FALSE(same_pixels(*up, face_only));
}

// Each row gives a slot's expected look for a toggle mode and lit flag as theme indices; a frame
// index of -1 means no frame rectangle is drawn.
TEST_F(Button, FiveImagesFromTheTheme) {
    struct image_case {
        bool toggle, lit;
        int slot;
        int frame, face, caption, bevel; // theme indices
    };
    const image_case cases[] = {
        {false, true, image_up, -1, 3, 4, bevel_raised},
        {false, false, image_up, -1, 9, 10, bevel_raised},
        {false, true, image_up_hover, 5, 6, 7, bevel_raised},
        {false, false, image_up_hover, 11, 12, 13, bevel_raised},
        {false, true, image_down, -1, 15, 16, bevel_sunken},
        {false, false, image_down_hover, 14, 15, 16, bevel_sunken},
        {true, true, image_down, -1, 18, 19, bevel_sunken},
        {true, false, image_down, -1, 18, 19, bevel_sunken},
        {true, false, image_down_hover, 20, 21, 22, bevel_sunken},
        {false, true, image_disabled, -1, 24, 25, bevel_raised},
        {true, false, image_disabled, -1, 24, 25, bevel_raised},
    };
    // The whole table is checked under three theme codes, and every expected colour is read after
    // the switch.
    for (int code : {2, 1, 90}) {
        switch_button_theme(code);
        for (const image_case& c : cases) {
            auto* button = new xirr_button(frame, wxID_ANY);
            button->set_size(48, 31);
            button->set_toggle_mode(c.toggle);
            button->set_lit(c.lit);
            button->set_caption("Out");
            xirr_bitmap want(48, 31);
            draw_button_face(want, theme_color(c.face), c.bevel);
            // Drawn after the face and before the caption, so the caption lies over the frame.
            if (c.frame >= 0) draw_frame_rect(want, theme_color(c.frame), 48, 31);
            draw_caption(want, &font, "Out", theme_color(c.caption));
            ASSERT_NE(button->image(c.slot), nullptr);
            EXPECT_TRUE(same_pixels(*button->image(c.slot), want))
                << "theme " << code << " toggle " << c.toggle << " lit " << c.lit << " slot "
                << c.slot;
            // Each button is destroyed before the next one is made on the same frame.
            button->Destroy();
        }
    }
}

// Checks the defaults (empty caption, lit 1, the window name), the caption cut from 500 characters
// to 400, and that a null caption clears it; a resize then rebuilds every image slot at 33x26.
TEST_F(Button, CaptionLimitAndResizeRebuild) {
    auto* button = new xirr_button(frame, wxID_ANY);
    EXPECT_EQ(button->caption(), "");
    EXPECT_EQ(button->lit(), 1);
    EXPECT_EQ(button->GetName(), "image button");
    button->set_caption(std::string(500, 'x').c_str());
    EXPECT_EQ(button->caption(), std::string(400, 'x'));
    button->set_caption(nullptr);
    EXPECT_EQ(button->caption(), "");
    button->set_size(33, 26);
    for (int slot = 0; slot < image_slot_count; ++slot) {
        ASSERT_NE(button->image(slot), nullptr);
        EXPECT_EQ(button->image(slot)->GetWidth(), 33);
        EXPECT_EQ(button->image(slot)->GetHeight(), 26);
    }
}

namespace {

// Clicks and sounds are counted apart; play expects both to move together.
struct click_recorder {
    int clicks = 0;
    int sounds = 0;
};

// The click-sound callback; user is the recorder pointer given to set_button_click_sound.
void count_sound(void* user) {
    static_cast<click_recorder*>(user)->sounds++;
}

// Hands a made-up mouse event straight to the button's handler, so hover changes only through the
// enter and leave events the scripts send.
void send_mouse(xirr_image_button* button, wxEventType type) {
    wxMouseEvent event(type);
    event.SetEventObject(button);
    event.SetId(button->GetId());
    button->GetEventHandler()->ProcessEvent(event);
}

} // namespace

TEST_F(Button, MouseRulesOfNormalToggleAndDisabledButtons) {
    click_recorder rec;
    set_button_click_sound(count_sound, &rec);
    auto* button = new xirr_button(frame, wxID_ANY);
    button->set_size(40, 20);
    button->set_caption("N");
    // wxEVT_BUTTON is a command event that travels up to the parent, so binding on the frame
    // catches the button's clicks.
    frame->Bind(wxEVT_BUTTON, [&rec](wxCommandEvent&) { rec.clicks++; });

    struct step {
        wxEventType type;
        int state;
        bool hover;
        int clicks;
        int shown_slot;
    };
    // Sends each step's event and checks the button after it.
    auto play = [&](const auto& steps) {
        for (const step& s : steps) {
            send_mouse(button, s.type);
            EXPECT_EQ(button->state(), s.state) << s.type;
            EXPECT_EQ(button->hovering(), s.hover) << s.type;
            EXPECT_EQ(rec.clicks, s.clicks) << s.type;
            EXPECT_EQ(rec.sounds, s.clicks) << s.type;
            // Compares pointers: the shown image must be the very bitmap held in that slot.
            EXPECT_EQ(button->shown_image(), button->image(s.shown_slot)) << s.type;
        }
    };

    // A normal button counts a click on the left press (and on a double click), not on release;
    // leaving while pressed returns it to state 0.
    const step normal[] = {
        {wxEVT_ENTER_WINDOW, 0, true, 0, image_up_hover},
        {wxEVT_LEFT_DOWN, 1, true, 1, image_down_hover},
        {wxEVT_LEFT_UP, 0, true, 1, image_up_hover},
        {wxEVT_LEFT_DCLICK, 1, true, 2, image_down_hover},
        {wxEVT_RIGHT_DOWN, 1, true, 2, image_down_hover}, // only the left button clicks
        {wxEVT_LEAVE_WINDOW, 0, false, 2, image_up},      // leaving releases
        {wxEVT_LEFT_DOWN, 1, false, 3, image_down},
        {wxEVT_LEFT_UP, 0, false, 3, image_up},
    };
    play(normal);

    // The counts restart at zero; the script begins by entering again, because hover ended with
    // the last leave.
    rec = click_recorder();
    button->set_toggle_mode(true);
    // In toggle mode any mouse button's press flips the state and counts a click; release and
    // leaving keep it.
    const step toggle[] = {
        {wxEVT_ENTER_WINDOW, 0, true, 0, image_up_hover},
        {wxEVT_RIGHT_DOWN, 1, true, 1, image_down_hover}, // any button flips
        {wxEVT_LEFT_UP, 1, true, 1, image_down_hover},    // release changes nothing
        {wxEVT_LEAVE_WINDOW, 1, false, 1, image_down},    // leaving keeps the state
        {wxEVT_LEFT_DOWN, 0, false, 2, image_up},
        {wxEVT_MIDDLE_DOWN, 1, false, 3, image_down},
    };
    play(toggle);

    rec = click_recorder();
    // A disabled button ignores all these events, never counts hover and shows the disabled image.
    button->set_state(xirr_image_button::state_disabled);
    for (wxEventType type :
         {wxEVT_ENTER_WINDOW, wxEVT_LEFT_DOWN, wxEVT_RIGHT_DOWN, wxEVT_LEAVE_WINDOW}) {
        send_mouse(button, type);
        EXPECT_EQ(button->state(), xirr_image_button::state_disabled);
        EXPECT_FALSE(button->hovering());
    }
    EXPECT_EQ(rec.clicks, 0);
    EXPECT_EQ(button->shown_image(), button->image(image_disabled));
}

// Only up and down are set, so entering shows the up image and pressing shows the down image
// instead of the empty hover slots.
TEST_F(Button, MissingHoverImagesFallBackToThePlainOnes) {
    auto* button = new xirr_image_button(frame, wxID_ANY);
    button->set_size(10, 10);
    xirr_bitmap up(10, 10), down(10, 10);
    button->set_image(image_up, &up);
    button->set_image(image_down, &down);
    send_mouse(button, wxEVT_ENTER_WINDOW);
    EXPECT_EQ(button->shown_image(), button->image(image_up));
    send_mouse(button, wxEVT_LEFT_DOWN);
    EXPECT_EQ(button->shown_image(), button->image(image_down));
}

// start_flash sets 16 steps, and each 200 ms tick removes one; an odd count draws white at the
// edge pixels (0, 5) and (10, 19), an even count black, while (15, 10) inside keeps face colour 3.
TEST_F(Button, FlashFrameOverTheImageInThePhaseColour) {
    auto* button = new xirr_button(frame, wxID_ANY);
    button->set_size(30, 20);
    button->start_flash();
    struct phase_case {
        int ms;
        int remaining;
    };
    const phase_case cases[] = {{0, 16}, {200, 15}, {200, 14}};
    for (const phase_case& c : cases) {
        // The 0 ms case checks the state right after start_flash, without a tick.
        if (c.ms) animation_list_tick_all(c.ms);
        ASSERT_EQ(button->flash().remaining, c.remaining);
        button->render(button->bitmap());
        int side = c.remaining & 1 ? 0xFFFFFF : 0;
        EXPECT_EQ(packed(button->bitmap(), 0, 5), side);
        EXPECT_EQ(packed(button->bitmap(), 10, 19), side);
        EXPECT_EQ(packed(button->bitmap(), 15, 10), packed(theme_color(3)));
    }
    // Ticks until the flash stops; the rendered bitmap must then equal the plain up image again.
    while (button->flash().running())
        animation_list_tick_all(200);
    button->render(button->bitmap());
    EXPECT_TRUE(same_pixels(button->bitmap(), *button->image(image_up)));
}
