// The panel base: its bitmap follows real size changes only, painting renders
// into it and puts it on the screen, the animation list ticks and drops
// panels, frames get the icon.
#include "panels/embedded_window.h"
#include "panels/frame.h"
#include "panels/transparent_window.h"
#include "tests/support/log_capture.h"
#include "tests/support/x11.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// A test panel that records each layout flag, render and tick length; on_tick decides whether a
// tick keeps it in the animation list.
class recording_panel : public xirr_embedded_window {
  public:
    explicit recording_panel(wxWindow* parent, const wxString& name = "recording panel")
        : xirr_embedded_window(parent, wxID_ANY, name) {}
    // One entry per update_layout call, holding whether the bitmap was recreated.
    void update_layout(bool recreated) override { layouts.push_back(recreated); }
    void render(xirr_bitmap& bitmap) override {
        ++renders;
        bitmap.Clear(xirr_color(10, 20, 30));
    }
    bool animation_callback(int ms) override {
        ticks.push_back(ms);
        // With no on_tick set, the panel stays in the list.
        return on_tick ? on_tick(this) : true;
    }
    std::vector<bool> layouts;
    std::vector<int> ticks;
    int renders = 0;
    std::function<bool(recording_panel*)> on_tick;
};

// A panel that keeps the base class's animation hook.
class plain_panel : public xirr_embedded_window {
  public:
    explicit plain_panel(wxWindow* parent) : xirr_embedded_window(parent, wxID_ANY, "plain") {}
    void update_layout(bool) override {}
    void render(xirr_bitmap& bitmap) override {}
};

// Destroying the frame also removes the panels created as its children.
struct panel_fixture : ::testing::Test {
    panel_fixture() {
        frame = new wxFrame(nullptr, wxID_ANY, "panels", wxDefaultPosition, wxSize(300, 200));
    }
    ~panel_fixture() override { frame->Destroy(); }
    wxFrame* frame;
};

} // namespace

using EmbeddedWindow = panel_fixture;

// A new panel starts with a 20x20 bitmap; update_layout runs on every size call, but reports true
// only when the size really changes.
TEST_F(EmbeddedWindow, BitmapIsRecreatedOnlyOnARealSizeChange) {
    auto* panel = new recording_panel(frame);
    EXPECT_EQ(panel->bitmap().GetWidth(), 20);
    EXPECT_EQ(panel->bitmap().GetHeight(), 20);
    struct size_case {
        int x, y, w, h;
        bool with_position;
        int bitmap_w, bitmap_h;
        bool recreated;
    };
    // -5x0 also gives 1x1, so it is no change after 0x0; a position-only move keeps the bitmap,
    // and one extra pixel of width recreates it.
    const size_case cases[] = {
        {0, 0, 0, 0, false, 1, 1, true}, // 0 x 0 gets a 1 x 1 bitmap
        {0, 0, -5, 0, false, 1, 1, false},    {0, 0, 40, 30, false, 40, 30, true},
        {0, 0, 40, 30, false, 40, 30, false}, // the same size twice
        {7, 9, 40, 30, true, 40, 30, false},  {7, 9, 41, 30, true, 41, 30, true},
        {3, 4, 41, 31, true, 41, 31, true},
    };
    for (const size_case& c : cases) {
        panel->layouts.clear();
        if (c.with_position)
            panel->set_size_and_position(c.x, c.y, c.w, c.h);
        else
            panel->set_size(c.w, c.h);
        EXPECT_EQ(panel->bitmap().GetWidth(), c.bitmap_w);
        EXPECT_EQ(panel->bitmap().GetHeight(), c.bitmap_h);
        EXPECT_EQ(panel->GetSize(), wxSize(c.bitmap_w, c.bitmap_h));
        ASSERT_FALSE(panel->layouts.empty()) << c.w << "x" << c.h;
        EXPECT_EQ(panel->layouts.back(), c.recreated) << c.w << "x" << c.h;
        if (c.with_position) {
            EXPECT_EQ(panel->GetPosition(), wxPoint(c.x, c.y));
        }
    }
    panel->layouts.clear();
    // relayout always reports a recreated bitmap, even though the size is unchanged.
    panel->relayout();
    EXPECT_EQ(panel->layouts, std::vector<bool>{true});
}

// Refreshing and yielding are repeated up to 200 times until render runs; then the bottom-right
// pixel must hold the fill, packed here as r + g*256 + b*65536.
TEST_F(EmbeddedWindow, PaintRendersIntoTheBitmap) {
    auto* panel = new recording_panel(frame);
    panel->set_size_and_position(10, 10, 50, 40);
    frame->Show();
    for (int i = 0; i < 200 && panel->renders == 0; ++i) {
        panel->Refresh(false);
        panel->Update();
        wxTheApp->Yield(true);
    }
    EXPECT_GT(panel->renders, 0);
    int r = 0, g = 0, b = 0;
    panel->bitmap().GetPixel(49, 39, &r, &g, &b);
    EXPECT_EQ(r + g * 256 + b * 65536, 10 + 20 * 256 + 30 * 65536);
}

namespace {

// Every pixel differs from its neighbours in all three channels, so a swapped
// channel, a shifted row or a strip drawn at the wrong place all show.
xirr_color pattern(int x, int y, int variant) {
    // Each channel is masked to 0..255; for example, (1, 2) with variant 0 gives (7, 6, 11), and
    // variant 1 adds 1 to red and 2 to green.
    return xirr_color((x * 7 + variant) & 255, (y * 3 + 2 * variant) & 255, (x + y * 5) & 255);
}

// variant is read at render time, so changing it and refreshing changes the picture.
class pattern_panel : public xirr_embedded_window {
  public:
    explicit pattern_panel(wxWindow* parent) : xirr_embedded_window(parent, wxID_ANY, "pattern") {}
    void update_layout(bool) override {}
    void render(xirr_bitmap& bitmap) override {
        for (int y = 0; y < bitmap.GetHeight(); ++y)
            for (int x = 0; x < bitmap.GetWidth(); ++x)
                bitmap.SetPixel(x, y, pattern(x, y, variant));
    }
    int variant = 0;
};

// Pumps the toolkit until the panel's area on the screen shows `variant`
// inside `area` (panel coordinates); returns the number of wrong pixels left.
int wrong_on_screen(x11_session& x, unsigned long window, pattern_panel* panel, const wxRect& area,
                    int variant) {
    // The panel's screen position minus its parent's, used as the offset into the captured window.
    const wxPoint at = panel->GetScreenPosition() - panel->GetParent()->GetScreenPosition();
    // Starts with every pixel counted wrong, so at least one capture is taken; stops at zero wrong
    // pixels or after 400 attempts.
    int wrong = area.width * area.height;
    for (int attempt = 0; attempt < 400 && wrong; ++attempt) {
        panel->Update();
        wxTheApp->Yield(true);
        int w = 0, h = 0;
        std::vector<x11_rgb> shown = x.capture(window, &w, &h);
        // An empty capture keeps the previous count and tries again.
        if (shown.empty()) continue;
        wrong = 0;
        // GetBottom and GetRight are the last row and column inside the area, so + 1 makes the
        // loop ends inclusive.
        for (int y = area.y; y < area.GetBottom() + 1; ++y)
            for (int x0 = area.x; x0 < area.GetRight() + 1; ++x0) {
                const int sx = at.x + x0, sy = at.y + y;
                const xirr_color want = pattern(x0, y, variant);
                // A pixel outside the captured size counts as wrong.
                const x11_rgb got = sx < w && sy < h ? shown[size_t(sy) * w + sx] : x11_rgb{-1};
                if (got.r != want.r || got.g != want.g || got.b != want.b) ++wrong;
            }
    }
    return wrong;
}

} // namespace

// The panel is taller than one upload strip and sits at an odd offset; a
// refresh of part of it puts exactly that part's new pixels on the screen.
TEST_F(EmbeddedWindow, PaintPutsTheBitmapOnTheScreen) {
    // find_window locates the frame by this title.
    frame->SetTitle("embedded paint check");
    frame->SetSize(400, 360);
    auto* panel = new pattern_panel(frame);
    // The odd offset and the 290-row height are set here.
    panel->set_size_and_position(13, 17, 301, 290);
    frame->Show();
    x11_session x;
    ASSERT_TRUE(x.ok());
    const unsigned long window = x.find_window("embedded paint check", 5000);
    ASSERT_NE(window, 0u);
    EXPECT_EQ(wrong_on_screen(x, window, panel, wxRect(0, 0, 301, 290), 0), 0);

    panel->variant = 1;
    const wxRect part(37, 101, 55, 60); // crosses the strip boundary at row 128
    // Only the refreshed part is then checked, in variant 1.
    panel->Refresh(false, &part);
    EXPECT_EQ(wrong_on_screen(x, window, panel, part, 1), 0);
}

// Four calls register three panels; the first tick visits them newest first and passes the 20 ms
// on.
TEST_F(EmbeddedWindow, AnimationListTicksNewestFirstAndDropsFinishedPanels) {
    auto* a = new recording_panel(frame, "a");
    auto* b = new recording_panel(frame, "b");
    auto* c = new recording_panel(frame, "c");
    std::vector<std::string> order;
    for (recording_panel* p : {a, b, c})
        p->on_tick = [&order](recording_panel* self) {
            order.push_back(self->GetName().ToStdString());
            return true;
        };
    animation_list_register(a);
    animation_list_register(b);
    animation_list_register(c);
    animation_list_register(b); // already present: no second entry
    animation_list_tick_all(20);
    EXPECT_EQ(order, (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_EQ(a->ticks, std::vector<int>{20});

    // A panel may leave during its own tick, and false removes it.
    b->on_tick = [&order](recording_panel* self) {
        order.push_back("b");
        // b unregisters itself during its tick, yet a is still ticked after it in the same round;
        // c's false removes it, so the next round reaches a alone.
        animation_list_unregister(self);
        return true;
    };
    c->on_tick = [&order](recording_panel*) {
        order.push_back("c");
        return false;
    };
    order.clear();
    animation_list_tick_all(20);
    EXPECT_EQ(order, (std::vector<std::string>{"c", "b", "a"}));
    order.clear();
    animation_list_tick_all(20);
    EXPECT_EQ(order, (std::vector<std::string>{"a"}));
    EXPECT_FALSE(animation_list_contains(b));
    EXPECT_FALSE(animation_list_contains(c));

    // A destroyed panel leaves the list.
    delete a;
    // Deleting a panel takes it off the list; the tick that follows runs with no panels left.
    EXPECT_FALSE(animation_list_contains(a));
    animation_list_tick_all(20);
}

// plain_panel keeps the base animation_callback, which logs the error on the first tick and drops
// the panel from the list.
TEST_F(EmbeddedWindow, BaseAnimationHookLogsAndLeaves) {
    log_capture log;
    auto* p = new plain_panel(frame);
    animation_list_register(p);
    animation_list_tick_all(20);
    EXPECT_FALSE(animation_list_contains(p));
    EXPECT_EQ(without_open_line(log.take()),
              "Error in xirr_embedded_window::animation_callback(), this handler should never "
              "be called.\n");
}

// Sixteen steps of 200 ms: 159 ticks of 20 ms make 3180 ms, which is 15 steps and leaves 1, and
// the 160th tick ends the flash and unregisters the panel.
TEST_F(EmbeddedWindow, FlashRunsSixteenStepsThenLeavesTheList) {
    class flashing_panel : public recording_panel {
      public:
        using recording_panel::recording_panel;
        bool animation_callback(int ms) override { return step_flash(ms); }
    };
    auto* p = new flashing_panel(frame);
    p->start_flash();
    EXPECT_TRUE(animation_list_contains(p));
    EXPECT_EQ(p->flash().remaining, 16);
    for (int i = 0; i < 159; ++i)
        animation_list_tick_all(20);
    EXPECT_TRUE(animation_list_contains(p));
    EXPECT_EQ(p->flash().remaining, 1);
    animation_list_tick_all(20);
    EXPECT_FALSE(animation_list_contains(p));
    EXPECT_FALSE(p->flash().running());
}

// On a 7x5 grey bitmap the outer ring takes the colour, its four corners are black and the inside
// stays grey.
TEST(DrawFrameRect, SidesInColourAndBlackCorners) {
    const int w = 7, h = 5;
    xirr_bitmap b(w, h);
    b.Clear(xirr_color(50, 50, 50));
    draw_frame_rect(b, xirr_color(200, 100, 0), w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool corner = (x == 0 || x == w - 1) && (y == 0 || y == h - 1);
            bool side = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            int want = corner ? 0 : side ? 200 + 100 * 256 : 50 + 50 * 256 + 50 * 65536;
            int r = 0, g = 0, bl = 0;
            b.GetPixel(x, y, &r, &g, &bl);
            EXPECT_EQ(r + g * 256 + bl * 65536, want) << x << "," << y;
        }
}

// The window name is "xirr frame " followed by the title; the frame gets the shared 32-pixel-wide
// application icon.
TEST(Frame, NameAndSharedIcon) {
    auto* f = new xirr_frame(nullptr, wxID_ANY, "Automap", wxSize(200, 100));
    EXPECT_EQ(f->GetName(), "xirr frame Automap");
    EXPECT_EQ(f->GetTitle(), "Automap");
    EXPECT_EQ(f->GetSize(), wxSize(200, 100));
    ASSERT_TRUE(xirr_application_icon().IsOk());
    EXPECT_EQ(xirr_application_icon().GetWidth(), 32);
    EXPECT_TRUE(f->GetIcon().IsOk());
    f->Destroy();
}

// The default rectangle is 10x10 and shown; set_rect stores the rectangle before calling relayout
// once, and set_shown(false) calls apply_visibility(false).
TEST(TransparentWindow, RectangleRelayoutsAndShownFlagAppliesVisibility) {
    struct recording_manager : xirr_transparent_window {
        using xirr_transparent_window::xirr_transparent_window;
        void relayout() override { rects.push_back({x(), y(), width(), height()}); }
        void apply_visibility(bool shown) override { visibility.push_back(shown); }
        std::vector<std::vector<int>> rects;
        std::vector<bool> visibility;
    };
    recording_manager m(nullptr);
    EXPECT_EQ(m.width(), 10);
    EXPECT_EQ(m.height(), 10);
    EXPECT_TRUE(m.shown());
    m.set_rect(3, 4, 97, 130);
    m.set_shown(false);
    EXPECT_EQ(m.rects, (std::vector<std::vector<int>>{{3, 4, 97, 130}}));
    EXPECT_EQ(m.visibility, std::vector<bool>{false});
    EXPECT_FALSE(m.shown());
}
