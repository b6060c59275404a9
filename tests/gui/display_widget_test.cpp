// The ANSI display and its text control as windows: pixels of text, anchoring,
// the border colours, the scroll bar and link clicks.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>

#include <memory>
#include <string>
#include <vector>

#include "config/vx_config.h"
#include "display/ansi_display.h"
#include "display/color_schemes.h"
#include "display/textctrl_painting.h"
#include "foundation/clipboard.h"
#include "tests/support/x11.h"

namespace {

struct DisplayWidget : testing::Test {
    wxFrame* frame = nullptr;
    xirr_ansi_display* display = nullptr;
    std::unique_ptr<xirr_font> font;
    int line_height = 0;

    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "display test", wxDefaultPosition, wxSize(500, 300));
        display = new xirr_ansi_display(frame, "test display");
        frame->Show();
        font = std::make_unique<xirr_font>(9, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL,
                                           wxFONTWEIGHT_NORMAL);
        display->set_font(*font);
        font->glyph_size('f', nullptr, &line_height);
        display->set_size(400, 200);
    }
    void TearDown() override { frame->Destroy(); }

    xirr_bitmap& text_pixels() {
        xirr_textctrl* t = display->text_control();
        t->render(t->bitmap());
        return t->bitmap();
    }
    xirr_bitmap& border_pixels() {
        display->render(display->bitmap());
        return display->bitmap();
    }
    // Whether the screen, as the control's last paint left it, shows what
    // the model names now: compared with a fresh painting of the model.
    bool painted_as_model_says() {
        xirr_textctrl* t = display->text_control();
        const wxSize size = t->raster_size();
        std::vector<uint8_t> want(size_t(size.x) * size_t(size.y) * 4);
        const pixel_view a{want.data(), size.x, size.y, size.x * 4};
        repaint_internal(t->model(), a, t->font()->glyphs());
        if (!window) window = x11.find_window(frame->GetTitle().ToStdString(), 5000);
        int w = 0, h = 0;
        const std::vector<x11_rgb> shown = x11.capture(window, &w, &h);
        const wxPoint at = t->ClientToScreen(wxPoint(0, 0)) - frame->ClientToScreen(wxPoint(0, 0));
        if (shown.empty() || at.x < 0 || at.y < 0 || at.x + a.width > w || at.y + a.height > h)
            return false;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x) {
                const x11_rgb& got = shown[size_t(at.y + y) * size_t(w) + size_t(at.x + x)];
                const uint8_t* p = a.at(x, y);
                if (got.r != p[a.red] || got.g != p[a.green] || got.b != p[a.blue]) return false;
            }
        return true;
    }
    x11_session x11;
    unsigned long window = 0;
    // Lets the toolkit deliver paints until the screen shows the model; no
    // refresh is asked for here, so only one the code asked for can paint.
    bool wait_for_painting() {
        for (int i = 0; i < 100; ++i) {
            if (painted_as_model_says()) return true;
            display->text_control()->Update();
            wxTheApp->Yield(true);
        }
        return painted_as_model_says();
    }
    static xirr_color pixel(xirr_bitmap& b, int x, int y) {
        int r = -1, g = -1, bl = -1;
        b.GetPixel(x, y, &r, &g, &bl);
        return xirr_color(r, g, bl);
    }
    // Rows holding any pixel other than the background.
    static std::pair<int, int> inked_rows(xirr_bitmap& b, const xirr_color& background) {
        int first = -1, last = -1;
        for (int y = 0; y < b.GetHeight(); ++y)
            for (int x = 0; x < b.GetWidth(); ++x)
                if (pixel(b, x, y) != background) {
                    if (first < 0) first = y;
                    last = y;
                    break;
                }
        return {first, last};
    }
};

} // namespace

TEST_F(DisplayWidget, BoldRedTextPixels) {
    display->display_socket_data("\x1b[1m\x1b[31mMMM", 12);
    xirr_bitmap& b = text_pixels();
    const xirr_color red = xirr_color::from_packed(xirr_color_scheme[scheme_red + scheme_bold]);
    int brightest = 0;
    for (int y = 0; y < b.GetHeight(); ++y)
        for (int x = 0; x < b.GetWidth(); ++x) {
            xirr_color c = pixel(b, x, y);
            if (c == xirr_color(0, 0, 0)) continue;
            // Every inked pixel is the foreground at some coverage.
            EXPECT_EQ(c.g, c.b);
            EXPECT_LE(c.g * red.r, c.r * red.g + 2 * red.r);
            brightest = std::max(brightest, c.r);
        }
    // Hinting decides whether any pixel of "M" is fully covered; the ink is
    // still the bold red at a strong coverage.
    EXPECT_GE(brightest, red.r * 3 / 4);
}

TEST_F(DisplayWidget, BottomAndTopAnchoring) {
    display->display_socket_data("Hello\n", 6);
    const int h = display->text_control()->bitmap().GetHeight();
    auto rows = inked_rows(text_pixels(), xirr_color(0, 0, 0));
    // The last line (line 1, empty) is drawn at h - lh - 1, the text one line above it.
    EXPECT_GE(rows.first, h - 2 * line_height - 1);
    EXPECT_LT(rows.second, h - line_height - 1);

    display->text_control()->model().set_top_anchored(1);
    display->text_control()->set_view_line(0);
    rows = inked_rows(text_pixels(), xirr_color(0, 0, 0));
    EXPECT_GE(rows.first, 0);
    EXPECT_LT(rows.second, line_height);
}

TEST_F(DisplayWidget, ReverseBackgroundAndBorderColours) {
    display->display_socket_data("\x1b[7mr", 5);
    EXPECT_EQ(pixel(text_pixels(), 5, 5), xirr_color(64, 64, 64));

    xirr_bitmap& live = border_pixels();
    EXPECT_EQ(pixel(live, 0, 0), xirr_color(255, 255, 255));
    EXPECT_EQ(pixel(live, 1, 1), xirr_color(128, 128, 128));
    display->lock_scrolling();
    xirr_bitmap& locked = border_pixels();
    EXPECT_EQ(pixel(locked, 0, 0), xirr_color(255, 0, 0));
    EXPECT_EQ(pixel(locked, 1, 1), xirr_color(192, 0, 0));

    display->flash_border(); // 16 steps left: even, black
    EXPECT_EQ(pixel(border_pixels(), 0, 0), xirr_color(0, 0, 0));
    display->animation_callback(200); // 15: odd, white
    EXPECT_EQ(pixel(border_pixels(), 1, 1), xirr_color(255, 255, 255));
}

TEST_F(DisplayWidget, ScrollBarFollowsTheText) {
    for (int i = 0; i < 100; ++i)
        display->display_socket_data("line\n", 5);
    display->Refresh(false); // as the decoder does after a batch
    int position, range, visible;
    display->text_control()->model().get_scroll_info(&position, &range, &visible);
    wxScrollBar* bar = display->scroll_bar();
    EXPECT_EQ(bar->GetRange(), range);
    EXPECT_EQ(bar->GetThumbSize(), visible);
    EXPECT_EQ(bar->GetThumbPosition(), position);
    EXPECT_EQ(range, 100);
    display->lock_scrolling();
    display->page_up();
    EXPECT_FALSE(display->is_live());
    EXPECT_EQ(bar->GetThumbPosition(), 100 - visible / 2 - visible);

    // Dragging the thumb to the bottom returns to live.
    wxScrollEvent drag(wxEVT_SCROLL_THUMBTRACK, bar->GetId(), range - visible, wxVERTICAL);
    drag.SetEventObject(bar);
    bar->GetEventHandler()->ProcessEvent(drag);
    EXPECT_TRUE(display->is_live());
    EXPECT_EQ(display->text_control()->model().view_line(), 100);
    wxScrollEvent back(wxEVT_SCROLL_THUMBTRACK, bar->GetId(), 10, wxVERTICAL);
    back.SetEventObject(bar);
    bar->GetEventHandler()->ProcessEvent(back);
    EXPECT_FALSE(display->is_live());
    EXPECT_EQ(display->text_control()->model().view_line(), 10 + visible);
}

TEST_F(DisplayWidget, EveryPageUpRepaintsTheText) {
    frame->SetTitle("display page-up check"); // told apart from the frames before
    for (int i = 0; i < 100; ++i) {
        std::string line = "line " + std::to_string(i) + std::string(size_t(i % 30), '=') + "\n";
        display->display_socket_data(line.data(), int(line.size()));
    }
    display->Refresh(false); // as the decoder does after a batch
    ASSERT_TRUE(wait_for_painting());
    const xirr_textctrl_model& m = display->text_control()->model();
    const int half_page = std::max(m.get_visible_line_count() * 50 / 100, 1);
    for (int press = 1; press <= 3; ++press) {
        display->lock_scrolling(); // the main window's page-up key
        display->page_up();
        ASSERT_EQ(m.view_line(), 100 - press * half_page);
        EXPECT_TRUE(wait_for_painting()) << "press " << press;
    }
    display->page_down();
    EXPECT_TRUE(wait_for_painting()) << "page down";
}

TEST_F(DisplayWidget, LinkClickOpensCopiesAndSelects) {
    static std::string opened;
    opened.clear();
    xirr_char_config record = VxConfig::instance().default_record();
    record.url_hotlinking = 1;
    xirr_char_config* previous = VxConfig::instance().current_char_cfg();
    VxConfig::instance().set_current_char_cfg(&record);
    xirr_textctrl::set_url_opener([](const char* url, void*) { opened = url; }, nullptr);
    display->display_socket_data("see (www.mirethorn.net). now", 28);
    xirr_textctrl* t = display->text_control();
    const int h = t->bitmap().GetHeight();
    int cw = 0;
    font->glyph_size('w', &cw, nullptr);
    xirr_textctrl_mouse click;
    click.what = xirr_textctrl_mouse::left_down;
    click.any_button_down = true;
    click.x = 8 * cw;
    click.y = h - line_height;
    t->model().selection().mouse_event_handler(click, *t);
    EXPECT_EQ(opened, "www.mirethorn.net");
    EXPECT_EQ(t->model().selection().ignore_until_release, 1);
    std::string clip;
    ASSERT_TRUE(get_clipboard_data(&clip));
    EXPECT_EQ(clip, "www.mirethorn.net");
    xirr_textctrl::set_url_opener(nullptr, nullptr);

    // With links off the same click starts a selection instead.
    record.url_hotlinking = 0;
    t->model().selection().ignore_until_release = 0;
    opened.clear();
    t->model().selection().mouse_event_handler(click, *t);
    EXPECT_EQ(opened, "");
    EXPECT_EQ(t->model().selection().selecting, 1);
    t->release_mouse();
    VxConfig::instance().set_current_char_cfg(previous);
}
