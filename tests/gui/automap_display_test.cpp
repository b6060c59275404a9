// The automap panel, its renderer and the floating frame under a real
// toolkit: sizes per cell size, the title strip and frame with its flash,
// the view painted into the toolkit bitmap pixel for pixel as the headless
// composition gives it, arrow clicks and the frame's close button.
#include "automap/automap_display.h"
#include "config/vx_config.h"
#include "graphics/bitmap.h"
#include "graphics/font.h"
#include "panels/themes.h"
#include "tests/support/bitmap_pixels.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

#include <memory>
#include <string>
#include <vector>

namespace {

const rgb black{0, 0, 0};

class AutomapDisplay : public testing::Test {
  protected:
    void SetUp() override {
        VxConfig& config = VxConfig::instance();
        config.reset_for_tests();
        config.set_current_char_cfg(config.add(config.default_record()));
        hooks.logged_in = [this] { return logged_in; };
        hooks.send_direction = [this](const char* w) { sent.push_back(w); };
        hooks.wall_bump = [this] { ++bumps; };
        frame = new wxFrame(nullptr, wxID_ANY, "automap test", wxDefaultPosition, wxSize(400, 400));
        panel = new xirr_automap_display(frame, hooks);
        // A second child, so the frame does not stretch its only one.
        new wxWindow(frame, wxID_ANY, wxPoint(390, 390), wxSize(5, 5));
        frame->Show();
    }
    void TearDown() override {
        frame->Destroy();
        VxConfig::instance().reset_for_tests();
    }

    xirr_bitmap& draw_panel() {
        wxSize size = panel->GetClientSize();
        picture = std::make_unique<xirr_bitmap>(size.GetWidth(), size.GetHeight());
        panel->render(*picture);
        return *picture;
    }
    xirr_bitmap& draw_view() {
        const int v = panel->renderer()->view().view_size();
        picture = std::make_unique<xirr_bitmap>(v, v);
        panel->renderer()->render(*picture);
        return *picture;
    }
    rgb from(const xirr_color& c) { return {c.r, c.g, c.b}; }

    automap_hooks hooks;
    bool logged_in = true;
    std::vector<std::string> sent;
    int bumps = 0;
    wxFrame* frame = nullptr;
    xirr_automap_display* panel = nullptr;
    std::unique_ptr<xirr_bitmap> picture;
};

TEST_F(AutomapDisplay, SizesFollowTheCellSize) {
    EXPECT_EQ(panel->GetName(), "main automap");
    EXPECT_EQ(panel->renderer()->GetName(), "main automap renderer");
    const struct {
        const char* op;
        int arg, cs;
    } rows[] = {{"set", 11, 11}, {"set", 15, 15}, {"set", 7, 7}, {"set", 10, 11},
                {"dec", 0, 9},   {"dec", 0, 7},   {"dec", 0, 5}, {"dec", 0, 5},
                {"inc", 0, 7},   {"set", 21, 21}, {"inc", 0, 23}};
    for (const auto& r : rows) {
        std::string op = r.op;
        if (op == "set")
            panel->set_cell_size(r.arg);
        else if (op == "dec")
            panel->decrease_size();
        else
            panel->increase_size();
        SCOPED_TRACE(std::string(r.op) + " -> " + std::to_string(r.cs));
        const int v = 18 * r.cs + 3;
        EXPECT_EQ(panel->cell_size(), r.cs);
        EXPECT_EQ(VxConfig::instance().get_automap_size(), r.cs);
        EXPECT_EQ(panel->GetSize(), wxSize(v + 2, v + 23));
        EXPECT_EQ(panel->renderer()->GetPosition(), wxPoint(1, 22));
        EXPECT_EQ(panel->renderer()->GetSize(), wxSize(v, v));
        EXPECT_EQ(panel->margin(), 2 * r.cs);
    }
    panel->set_cell_size(11);
    EXPECT_EQ(panel->GetSize(), wxSize(203, 224));
    EXPECT_EQ(panel->renderer()->GetSize(), wxSize(201, 201));
}

TEST_F(AutomapDisplay, FrameAndFlash) {
    xirr_bitmap& b = draw_panel();
    const int w = 203, h = 224;
    const rgb frame_colour = from(theme_color(0));
    for (auto p : {std::make_pair(0, 5), std::make_pair(5, 0), std::make_pair(w - 1, 100),
                   std::make_pair(100, h - 1), std::make_pair(50, 21)})
        EXPECT_EQ(pixel(b, p.first, p.second), frame_colour) << p.first << "," << p.second;
    for (auto p : {std::make_pair(0, 0), std::make_pair(w - 1, 0), std::make_pair(0, h - 1),
                   std::make_pair(w - 1, h - 1)})
        EXPECT_EQ(pixel(b, p.first, p.second), black);
    // The flash: 16 remaining (even) is black, each 200 ms step flips it.
    panel->start_flash();
    EXPECT_EQ(pixel(draw_panel(), 0, 5), black);
    panel->animation_callback(20);  // takes the change
    panel->animation_callback(200); // one step: 15 left
    EXPECT_EQ(pixel(draw_panel(), 0, 5), (rgb{255, 255, 255}));
    for (int i = 0; i < 40; ++i)
        panel->animation_callback(200);
    EXPECT_FALSE(panel->flash().running());
    EXPECT_EQ(pixel(draw_panel(), 0, 5), frame_colour);
}

TEST_F(AutomapDisplay, TitleFollowsLoginCombatAndAreaName) {
    // Which colours the title strip holds: white text, or the red "Combat!".
    auto strip = [&](bool* reddish, bool* lit) {
        xirr_bitmap& b = draw_panel();
        *reddish = *lit = false;
        for (int y = 1; y <= 20; ++y)
            for (int x = 1; x <= 201; ++x) {
                rgb p = pixel(b, x, y);
                if (p != black) *lit = true;
                if (p.r > p.g + 20) *reddish = true;
            }
    };
    bool reddish, lit;
    panel->set_area_name("");
    strip(&reddish, &lit);
    EXPECT_FALSE(lit);
    logged_in = false; // "  Map  "
    strip(&reddish, &lit);
    EXPECT_TRUE(lit);
    EXPECT_FALSE(reddish);
    logged_in = true;
    panel->set_combat(true);
    strip(&reddish, &lit);
    EXPECT_TRUE(reddish);
    panel->set_combat(false);
    panel->set_area_name("The Muddy Road");
    strip(&reddish, &lit);
    EXPECT_TRUE(lit);
    EXPECT_FALSE(reddish);
    // A very long name is cut to 5999 characters and clipped at the edge.
    panel->set_area_name(std::string(8000, 'W').c_str());
    EXPECT_EQ(panel->area_name().size(), 5999u);
    strip(&reddish, &lit);
    EXPECT_EQ(pixel(*picture, 202, 10), from(theme_color(0))); // the frame is drawn over text
    panel->clear();
    EXPECT_EQ(panel->area_name(), "");
    EXPECT_FALSE(panel->combat());
}

TEST_F(AutomapDisplay, ViewPaintsTheComposedMapIntoTheToolkitBitmap) {
    // One known white room in the middle (terrain 31, '_'), with a door north.
    auto lines = [](int n, const std::string& l) {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += l + "\n";
        return s;
    };
    std::string payload = "A" + lines(5, "@") + "@@@@@B\n" + lines(6, "@") // section 1
                          + lines(11 + 12 + 12, "@")                       // 2, 2a, 2b
                          + lines(5, "@@@@") + "@@@@@@@@@@@@@@@@@@@@_@G@\n";
    xirr_automap_renderer* r = panel->renderer();
    r->display_socket_data(payload.data(), static_cast<int>(payload.size()));
    EXPECT_EQ(r->view().offset_y(), 22);
    xirr_bitmap& b = draw_view();
    // The map raster shifted by -(offset + M/2 - c + 1) and the marker over it.
    const pixel_view& map = r->view().map_pixels();
    const int dx = 253 / 2 - 100 + 1, dy = 22 + dx;
    int compared = 0;
    for (int y = 0; y < 201; y += 7)
        for (int x = 0; x < 201; x += 5) {
            if (std::abs(x - 100) <= 6 && std::abs(y - 100) <= 6) continue; // the marker
            if (y + dy > 253) continue;
            const uint8_t* p = map.at(x + dx, y + dy);
            ASSERT_EQ(pixel(b, x, y), (rgb{p[map.red], p[map.green], p[map.blue]}))
                << x << "," << y;
            ++compared;
        }
    EXPECT_GT(compared, 500);
    // The door of (11, 10) sits at map row 116: window row 116 - dy.
    EXPECT_EQ(pixel(b, 11 * 11 + 1 - dx, 116 - dy), (rgb{0, 128, 0}));
    // At rest the centre room is under the marker, which over a white room
    // is black (each channel of 176 or more gives 0).
    for (int i = 0; i < 40 && r->view().animating(); ++i)
        panel->animation_callback(20);
    EXPECT_EQ(r->view().offset_y(), 0);
    xirr_bitmap& rest = draw_view();
    const uint8_t* under = map.at(100 + dx, 95 + dx);
    EXPECT_GE(under[map.red], 176);
    EXPECT_EQ(pixel(rest, 100, 95), black);
    const uint8_t* above = map.at(100 + dx, 90 + dx);
    EXPECT_EQ(pixel(rest, 100, 90), (rgb{above[map.red], above[map.green], above[map.blue]}));
}

TEST_F(AutomapDisplay, ArrowClicksSendDirections) {
    xirr_automap_renderer* r = panel->renderer();
    r->pointer_event(xirr_automap_renderer::pointer_enter, 100, 100);
    EXPECT_TRUE(r->view().arrows_shown());
    r->pointer_event(xirr_automap_renderer::pointer_left_down, 100, 100);
    r->pointer_event(xirr_automap_renderer::pointer_left_down, 100, 10);
    r->pointer_event(xirr_automap_renderer::pointer_left_down, 200, 200);
    r->pointer_event(xirr_automap_renderer::pointer_left_down, 200, 140);
    EXPECT_EQ(sent, (std::vector<std::string>{"north", "down", "east"}));
    EXPECT_EQ(r->view().hovered(), 1);
    // The arrows are drawn with labels from the text font.
    xirr_bitmap& b = draw_view();
    EXPECT_EQ(pixel(b, 100, 100 - 82 - 16), (rgb{96, 96, 96})); // N tip, not an exit
    r->pointer_event(xirr_automap_renderer::pointer_leave, 0, 0);
    EXPECT_FALSE(r->view().arrows_shown());
    logged_in = false;
    r->pointer_event(xirr_automap_renderer::pointer_left_down, 100, 10);
    EXPECT_EQ(sent.size(), 3u);
}

TEST_F(AutomapDisplay, WalkfailPlaysTheBump) {
    xirr_automap_renderer* r = panel->renderer();
    r->walkfail("0");
    EXPECT_EQ(bumps, 1);
    EXPECT_EQ(r->view().offset_y(), -7);
    r->walkfail("1"); // still bumping: ignored
    EXPECT_EQ(bumps, 1);
    for (int i = 0; i < 10; ++i)
        panel->animation_callback(20);
    EXPECT_EQ(r->view().offset_y(), 0);
    r->walkfail("8");
    EXPECT_EQ(bumps, 1);
}

TEST(AutomapFrame, CloseButtonHidesInsteadOfDestroying) {
    wxFrame* parent = new wxFrame(nullptr, wxID_ANY, "parent");
    int closed = 0;
    xirr_automap_frame* f = new xirr_automap_frame(parent, [&] { ++closed; });
    EXPECT_EQ(f->GetTitle(), "Mirethorn Map");
    f->Show();
    EXPECT_FALSE(f->Close());
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(f->IsBeingDeleted());
    parent->Destroy();
}

} // namespace
