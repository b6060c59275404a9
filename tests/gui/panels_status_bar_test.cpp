// The status bar and its sky as panels: "skystate", "icons" and pings reaching
// the picture, checked against the drawing rules with the real large button
// font; the narrow-window shift; the scroll-lock click; tooltips; the reset.
#include "config/vx_config.h"
#include "graphics/bitmap.h"
#include "graphics/font.h"
#include "panels/status_bar.h"
#include "tests/support/bitmap_pixels.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/image.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

// Unlit pixels read black; white is checked in the sky picture.
const rgb black{0, 0, 0}, white{255, 255, 255};

// Counts Refresh calls while still forwarding them, so a test can zero the count and see whether a
// step asked for a redraw.
class counting_bar : public xirr_status_bar {
  public:
    using xirr_status_bar::xirr_status_bar;
    int refreshes = 0;
    void Refresh(bool erase = true, const wxRect* rect = nullptr) override {
        ++refreshes;
        xirr_status_bar::Refresh(erase, rect);
    }
};

// A fake main display for the scroll-lock hooks.
struct fake_main {
    bool live = true;
    int unlocks = 0;
    // The hooks get a void pointer that is cast back to fake_main, so the data pointer must point
    // at a fake_main that outlives the bar; the fixture's member does.
    static bool is_live(void* data) { return static_cast<fake_main*>(data)->live; }
    // Unlocking makes the next is_live call return true, and the counter shows how many times the
    // bar asked.
    static void unlock(void* data) {
        auto* m = static_cast<fake_main*>(data);
        m->live = true;
        ++m->unlocks;
    }
};

// Builds a square picture of one colour and one alpha; depth 32 keeps the alpha, which the lock
// picture check relies on.
wxBitmap solid_picture(int size, unsigned char r, unsigned char g, unsigned char b,
                       unsigned char a) {
    wxImage image(size, size);
    image.InitAlpha();
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            image.SetRGB(x, y, r, g, b);
            image.SetAlpha(x, y, a);
        }
    return wxBitmap(image, 32);
}

class StatusBar : public testing::Test {
  protected:
    void SetUp() override {
        VxConfig& config = VxConfig::instance();
        config.reset_for_tests();
        config.set_current_char_cfg(config.add(config.default_record()));
        frame =
            new wxFrame(nullptr, wxID_ANY, "status bar test", wxDefaultPosition, wxSize(1200, 200));
        bar = new counting_bar(frame);
        // The bar asks the fixture's fake_main whether the main display is live and calls unlock
        // on it.
        bar->set_main_display_hooks(fake_main::is_live, fake_main::unlock, &main);
        frame->Show();
    }
    void TearDown() override {
        frame->Destroy();
        VxConfig::instance().reset_for_tests();
    }

    int text_width(const char* text) const {
        int w = 0, h = 0;
        xirr_bitmap::GetTextExtent(bar->font(), text, &w, &h);
        return w;
    }
    // The status bar width whose sky bar is exactly `sky` pixels wide.
    int width_for_sky(int sky) const {
        // Sky starts at x 100, followed by gaps of 10 around the time and ping slots and a
        // 21-pixel lock; with text widths 50 and 55, a sky of 200 needs 200 + 100 + 10 + 50 + 10 +
        // 55 + 10 + 21 = 456.
        return sky + 100 + 10 + text_width("00:00 pm") + 10 + text_width("00000 ms") + 10 + 21;
    }
    // Each call replaces the held picture, so a reference from an earlier call is invalid after
    // the next.
    xirr_bitmap& draw(xirr_embedded_window* panel) {
        wxSize size = panel->GetClientSize();
        picture = std::make_unique<xirr_bitmap>(size.GetWidth(), size.GetHeight());
        panel->render(*picture);
        return *picture;
    }

    wxFrame* frame = nullptr;
    counting_bar* bar = nullptr;
    fake_main main;
    std::unique_ptr<xirr_bitmap> picture;
};

TEST_F(StatusBar, CreatedHiddenAndEmpty) {
    EXPECT_FALSE(bar->IsShown());
    EXPECT_EQ(bar->GetName(), "main status bar");
    // A new bar reports edge mask 15, an empty time in grey 191, and a star list of 200 entries.
    EXPECT_EQ(bar->edge_mask(), 15);
    EXPECT_EQ(bar->values().time_text, "");
    EXPECT_EQ(bar->values().time_color, xirr_color(191, 191, 191));
    EXPECT_EQ(bar->sky_bar()->GetParent(), bar);
    EXPECT_EQ(bar->sky_bar()->tooltip_text(), "The current view of the sky is displayed here.");
    EXPECT_EQ(xirr_sky_bar::stars().size(), 200u);
}

TEST_F(StatusBar, SkystateAtNoonOnTwoHundredPixels) {
    bar->Show();
    bar->set_size(width_for_sky(200), 21);
    // The sky is 2 pixels shorter than the 21-pixel bar and starts one pixel down.
    ASSERT_EQ(bar->sky_bar()->GetSize(), wxSize(200, 19));
    EXPECT_EQ(bar->sky_bar()->GetPosition(), wxPoint(100, 1));

    // Zeroing the counter makes the check below see only refreshes caused by the update.
    bar->refreshes = 0;
    bar->update_sky_display("110 3 720 12:00 pm");
    EXPECT_GT(bar->refreshes, 0);
    EXPECT_EQ(bar->sky_bar()->tooltip_text(), "The sky is clear.");
    EXPECT_EQ(bar->sky_bar()->GetToolTipText(), "The sky is clear.");

    xirr_bitmap& sky = draw(bar->sky_bar());
    EXPECT_EQ(pixel(sky, 40, 3), (rgb{85, 170, 255}));
    // Sun centre x 85, y 9; R = 19 / 5 + 1 = 4.
    EXPECT_EQ(pixel(sky, 85, 9), white);
    // Column 89 is the sun's centre plus R = 4, still drawn yellow; column 90 is already
    // background.
    EXPECT_EQ(pixel(sky, 89, 9), (rgb{255, 255, 0}));
    EXPECT_EQ(pixel(sky, 90, 9), (rgb{85, 170, 255}));
    EXPECT_EQ(pixel(sky, 0, 9), white);
    EXPECT_EQ(pixel(sky, 199, 9), white);

    // The time text right-aligned at time right, grey (192 at full coverage
    // draws as 191), nothing else in the slot.
    xirr_bitmap& shown = draw(bar);
    const status_bar_layout& l = bar->layout();
    const int tw = text_width("12:00 pm");
    // left starts very large and right at -1, so the minimum and maximum track the inked pixels
    // found.
    int left = 1 << 30, right = -1, brightest = 0;
    for (int y = 1; y < 20; ++y)
        for (int x = l.time_x - 20; x < l.time_right + 5; ++x) {
            rgb p = pixel(shown, x, y);
            if (p == black) continue;
            // Every inked pixel in the slot is a grey, including the anti-aliased edges.
            EXPECT_TRUE(p.r == p.g && p.g == p.b) << x << "," << y;
            left = std::min(left, x);
            right = std::max(right, x);
            brightest = std::max(brightest, p.r);
        }
    // All ink lies between time_right - tw and time_right - 1, and reaches within 4 pixels of
    // time_right, so the text is right-aligned.
    EXPECT_GE(left, l.time_right - tw);
    EXPECT_LE(right, l.time_right - 1);
    EXPECT_GT(right, l.time_right - 5);
    EXPECT_EQ(brightest, 192 * 255 / 256);
}

TEST_F(StatusBar, RejectedSkystatesChangeNothing) {
    bar->update_sky_display("110 3 720 12:00 pm");
    // A non-numeric second field, or a missing minute, leaves the earlier time, minute and tooltip
    // untouched.
    for (const char* bad : {"110 abc 720 noon", "110 3 noon"}) {
        bar->update_sky_display(bad);
        EXPECT_EQ(bar->values().time_text, "12:00 pm");
        EXPECT_EQ(bar->sky_bar()->state().current_minute, 720);
        EXPECT_EQ(bar->sky_bar()->tooltip_text(), "The sky is clear.");
    }
    // Three fields are accepted: the sky is marked outdoors but not visible and not overcast, and
    // the time text becomes empty.
    bar->update_sky_display("1x1 3 100");
    EXPECT_EQ(bar->sky_bar()->state().outdoors, 1);
    EXPECT_EQ(bar->sky_bar()->state().sky_visible, 0);
    EXPECT_EQ(bar->sky_bar()->state().overcast, 0);
    EXPECT_EQ(bar->values().time_text, "");
    EXPECT_EQ(bar->sky_bar()->tooltip_text(), "You can't see the sky from here.");
}

TEST_F(StatusBar, PingsShowTheAverageInGreen) {
    bar->Show();
    bar->set_size(900, 21);
    xirr_bitmap& none = draw(bar);
    const status_bar_layout& l = bar->layout();
    // Counts ping-slot columns holding at least one pure green pixel; break counts each column
    // only once.
    auto green_columns = [&](xirr_bitmap& b) {
        int n = 0;
        for (int x = l.ping_x; x <= l.ping_right; ++x)
            for (int y = 2; y < 19; ++y) {
                rgb p = pixel(b, x, y);
                if (p.g > 0 && p.r == 0 && p.b == 0) {
                    ++n;
                    break;
                }
            }
        return n;
    };
    EXPECT_EQ(green_columns(none), 0);
    // The first four averages are plain means, for example (100 + 200 + 300) / 3 = 200, while the
    // fifth reads 350 and not 300.
    const int shown[] = {100, 150, 200, 250, 350};
    for (int i = 0; i < 5; ++i) {
        bar->add_ping_time(100 * (i + 1));
        EXPECT_EQ(bar->values().ping_average, shown[i]);
    }
    xirr_bitmap& some = draw(bar);
    EXPECT_GT(green_columns(some), 0);
    // "  350 ms": the two leading blanks leave the slot's first columns empty.
    for (int x = l.ping_x; x < l.ping_x + text_width("  "); ++x)
        for (int y = 2; y < 19; ++y)
            EXPECT_EQ(pixel(some, x, y), black) << x;
}

TEST_F(StatusBar, IconsAndTheScrollLockPicture) {
    wxBitmap icons[5];
    for (wxBitmap& icon : icons)
        icon = solid_picture(17, 200, 100, 40, 255);
    // The lock picture is 21 pixels at alpha 128; the five icons are 17 pixels and opaque.
    bar->set_pictures(solid_picture(21, 100, 200, 60, 128), icons);
    bar->Show();
    bar->set_size(900, 21);
    const status_bar_layout& l = bar->layout();
    // An opaque colour reads back scaled by 255 / 256, so 200 gives 199, as the time grey does.
    const rgb icon_colour{200 * 255 / 256, 100 * 255 / 256, 40 * 255 / 256};

    // With "10" the first indicator is on and the second off; icon i sits at x 2 + 18 * i, y 2,
    // and each check samples its centre, 8 pixels in.
    bar->set_icons("10");
    xirr_bitmap& one = draw(bar);
    EXPECT_EQ(pixel(one, 2 + 8, 2 + 8), icon_colour);
    EXPECT_EQ(pixel(one, 2 + 18 + 8, 2 + 8), black);
    // While the main display is live, the lock slot stays black.
    EXPECT_EQ(pixel(one, l.lock_x + 10, 10), black);

    bar->set_icons("11111111");
    xirr_bitmap& all = draw(bar);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(pixel(all, 2 + 18 * i + 8, 10), icon_colour) << i;

    main.live = false;
    bar->refreshes = 0;
    bar->main_live_changed();
    EXPECT_GT(bar->refreshes, 0);
    xirr_bitmap& locked = draw(bar);
    // Alpha 128 over black halves each channel: 100 * 128 / 256 = 50, 200 gives 100, 60 gives 30.
    EXPECT_EQ(pixel(locked, l.lock_x + 10, 10), (rgb{50, 100, 30}));
    bar->refreshes = 0;
    // A second call with an unchanged live state asks for no refresh.
    bar->main_live_changed();
    EXPECT_EQ(bar->refreshes, 0);
}

TEST_F(StatusBar, NarrowWindowShiftsTheTexts) {
    bar->Show();
    bar->set_size(250, 21);
    const status_bar_layout& l = bar->layout();
    EXPECT_EQ(bar->sky_bar()->GetSize().GetWidth(), 21);
    // r is the room left for the sky's right end; with text widths 50 and 55 it is 94, so r - 100
    // = -6 is below the sky's minimum of 21.
    const int r = 250 - 21 - 10 - text_width("00000 ms") - 10 - text_width("00:00 pm") - 10;
    ASSERT_LT(r - 100, 21);
    // With r 94 the shift is 27, giving lock_x 256, usable_width 277 and time_x 131, wider than
    // the 250-pixel bar.
    const int s = 21 - (r - 100);
    EXPECT_EQ(l.lock_x, 250 - 21 + s);
    EXPECT_EQ(l.usable_width, 250 + s);
    EXPECT_EQ(l.time_x, r + 10 + s);
}

TEST_F(StatusBar, ClickOnTheLockUnlocks) {
    bar->Show();
    bar->set_size(900, 21);
    const status_bar_layout& l = bar->layout();
    // Live: a click there only handles the tooltip.
    bar->handle_mouse(l.lock_x + 5, true);
    EXPECT_EQ(main.unlocks, 0);
    EXPECT_EQ(bar->tooltip_text(), "");
    main.live = false;
    bar->handle_mouse(l.lock_x + 5, false);
    EXPECT_EQ(bar->tooltip_text(), "Scrolling is locked (click to unlock).");
    bar->handle_mouse(l.lock_x + 5, true);
    EXPECT_EQ(main.unlocks, 1);
    EXPECT_TRUE(main.live);

    bar->set_icons("01");
    // x 23 lies on the second icon, which "01" turns on; x 5 lies on the first, which is off, so
    // it gives no tooltip.
    bar->handle_mouse(2 + 18 + 3, false);
    EXPECT_EQ(bar->tooltip_text(), "You are asleep.");
    EXPECT_EQ(bar->GetToolTipText(), "You are asleep.");
    bar->handle_mouse(5, false);
    EXPECT_EQ(bar->tooltip_text(), "");
    bar->handle_mouse(l.time_x, false);
    EXPECT_EQ(bar->tooltip_text(), "This is the in-game time of day.");
    bar->handle_mouse(l.ping_right, false);
    EXPECT_EQ(bar->tooltip_text(), "This is the round trip server ping time.\nValues above 500 ms "
                                   "indicate network lag.");
}

// Two quick clicks on the lock reach the bar as a press and then a
// double-click; each one unlocks, as a press on a drawn button does.
TEST_F(StatusBar, QuickSecondClickOnTheLockUnlocks) {
    bar->Show();
    bar->set_size(900, 21);
    const int x = bar->layout().lock_x + 5;
    for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_DCLICK}) {
        // The display is made not live before each event, so every event type must unlock on its
        // own.
        main.live = false;
        const int before = main.unlocks;
        // A synthetic event with the left button down, sent through the bar's own event handler.
        wxMouseEvent event(type);
        event.SetEventObject(bar);
        event.m_x = x;
        event.m_y = 10;
        event.m_leftDown = true;
        bar->GetEventHandler()->ProcessEvent(event);
        EXPECT_EQ(main.unlocks, before + 1) << (type == wxEVT_LEFT_DOWN ? "press" : "double-click");
        EXPECT_TRUE(main.live);
    }
}

TEST_F(StatusBar, ResetKeepsTheSky) {
    // A first field of "011" gives the overcast tooltip checked after the reset.
    bar->update_sky_display("011 3 720 12:00 pm");
    bar->add_ping_time(100);
    bar->set_icons("11111");
    bar->Show();
    VxConfig::instance().set_sky_bar(0);
    // Reset hides the bar and clears samples, time and indicators, while the sky state and its
    // tooltip stay; the sky is shown again only once the setting is 1.
    bar->reset_values();
    EXPECT_FALSE(bar->IsShown());
    EXPECT_FALSE(bar->sky_bar()->IsShown());
    EXPECT_EQ(bar->values().sample_count, 0);
    EXPECT_EQ(bar->values().time_text, "");
    EXPECT_EQ(bar->values().indicator[0], 0);
    EXPECT_EQ(bar->sky_bar()->state().current_minute, 720);
    EXPECT_EQ(bar->sky_bar()->tooltip_text(), "You can see the overcast sky from here.");
    VxConfig::instance().set_sky_bar(1);
    bar->reset_values();
    EXPECT_TRUE(bar->sky_bar()->IsShown());
}

} // namespace
