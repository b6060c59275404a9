// The command input panel: the line edit's place and name, the frame's pixels
// and the border flash.
#include <gtest/gtest.h>
#include <wx/frame.h>

#include "input/input_window.h"
#include "tests/gui/input_gui_support.h"
#include "tests/support/bitmap_pixels.h"

namespace {

class InputWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        frame_ = new wxFrame(nullptr, wxID_ANY, "input window");
        panel_ = new xirr_input_window(frame_, "main", &host_);
        panel_->set_size_and_position(0, 0, w, h);
    }
    void TearDown() override { frame_->Destroy(); }

    // Frame lines: left white and grey, right two white, top and bottom white.
    void expect_frame(const rgb& a, const rgb& b) {
        panel_->render(panel_->bitmap());
        xirr_bitmap& bm = panel_->bitmap();
        for (int y = 1; y < h - 1; y += 7) {
            EXPECT_EQ(pixel(bm, 0, y), a) << y;
            EXPECT_EQ(pixel(bm, 1, y), b) << y;
            EXPECT_EQ(pixel(bm, w - 1, y), a) << y;
            EXPECT_EQ(pixel(bm, w - 2, y), a) << y;
        }
        for (int x = 2; x < w - 2; x += 13) {
            EXPECT_EQ(pixel(bm, x, 0), a) << x;
            EXPECT_EQ(pixel(bm, x, h - 1), a) << x;
            EXPECT_EQ(pixel(bm, x, h / 2), (rgb{0, 0, 0})) << x;
        }
    }

    static constexpr int w = 200;
    static constexpr int h = 48;
    recording_input_host host_;
    wxFrame* frame_ = nullptr;
    xirr_input_window* panel_ = nullptr;
};

TEST_F(InputWindow, LineEditPlacedInsideTheFrame) {
    xirr_line_edit* edit = panel_->line_edit();
    EXPECT_EQ(edit->GetName(), "main input window");
    EXPECT_EQ(edit->GetPosition(), wxPoint(2, 1));
    EXPECT_EQ(edit->GetSize(), wxSize(w - 4, h - 2));
}

TEST_F(InputWindow, FrameAndFlash) {
    const rgb white{255, 255, 255}, grey{128, 128, 128}, black{0, 0, 0};
    expect_frame(white, grey);

    // 16 steps left (even): every frame line black; one step later (odd) white.
    panel_->flash_border();
    expect_frame(black, black);
    EXPECT_TRUE(panel_->animation_callback(200));
    expect_frame(white, white);
    for (int i = 0; i < 14; ++i)
        EXPECT_TRUE(panel_->animation_callback(200));
    EXPECT_FALSE(panel_->animation_callback(200));
    expect_frame(white, grey);
    animation_list_unregister(panel_);
}

} // namespace
