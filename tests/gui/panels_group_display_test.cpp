// The group display as a panel: the "group" tag showing, hiding and resizing
// it (the bottom edge kept in layout 2), rows measured with the real large
// button font, gauge fills in the picture and tooltips by row.
#include "config/vx_config.h"
#include "graphics/bitmap.h"
#include "graphics/font.h"
#include "panels/group_display.h"
#include "panels/group_drawing.h"
#include "panels/themes.h"
#include "tests/support/bitmap_pixels.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

// Expected colour of unpainted pixels: the part of a gauge past its fill, and the frame's corners.
const rgb black{0, 0, 0};

// Copies only the three channels so a theme or gauge colour can be compared with what pixel()
// reads back.
rgb as_rgb(const xirr_color& c) {
    return {c.r, c.g, c.b};
}

// Each test gets a freshly reset configuration with one default character record made current,
// built themes, and a shown 600 by 600 frame holding the panel in row mode 1.
class GroupDisplay : public testing::Test {
  protected:
    void SetUp() override {
        VxConfig& config = VxConfig::instance();
        config.reset_for_tests();
        config.set_current_char_cfg(config.add(config.default_record()));
        build_themes();
        frame = new wxFrame(nullptr, wxID_ANY, "group display test", wxDefaultPosition,
                            wxSize(600, 600));
        // The panel is a child of the frame, so the frame's Destroy in TearDown takes it down; the
        // fixture never deletes it itself.
        panel = new xirr_group_display(frame);
        panel->set_row_mode(1);
        frame->Show();
    }
    void TearDown() override {
        frame->Destroy();
        VxConfig::instance().reset_for_tests();
    }
    // The length is passed explicitly, so an empty payload arrives as length 0.
    void apply(const std::string& payload) {
        panel->apply_group_tag(payload.c_str(), int(payload.size()));
    }
    // Each call replaces the held picture, so a reference returned by an earlier call must not be
    // used after the next one.
    xirr_bitmap& draw() {
        wxSize size = panel->GetClientSize();
        picture = std::make_unique<xirr_bitmap>(size.GetWidth(), size.GetHeight());
        panel->render(*picture);
        return *picture;
    }

    wxFrame* frame = nullptr;
    xirr_group_display* panel = nullptr;
    std::unique_ptr<xirr_bitmap> picture;
};

TEST_F(GroupDisplay, CreatedHiddenWithMeasuredRows) {
    EXPECT_FALSE(panel->IsShown());
    EXPECT_EQ(panel->GetName(), "main group display");
    EXPECT_TRUE(panel->members().empty());
    int w = 0, h = 0;
    xirr_bitmap::GetTextExtent(panel->font(), "Abcdefg", &w, &h);
    // Row heights come from the font's height for "Abcdefg": with h = 16, short_h is 14 and full
    // is 2 * 14 - 2 = 26.
    EXPECT_EQ(panel->metrics().short_h, h - 2);
    EXPECT_EQ(panel->metrics().full, 2 * (h - 2) - 2);
}

TEST_F(GroupDisplay, TagShowsResizesAndHides) {
    VxConfig::instance().set_current_layout(1); // the top edge stays
    // The requested height of 20 does not last; the tag below sets the height from the rows.
    panel->set_size_and_position(2, 100, 160, 20);
    apply("10 10 5 5 8 8 Aldric\n3 4 0 0 2 2 -Fido-\n");
    ASSERT_EQ(panel->members().size(), 2u);
    EXPECT_TRUE(panel->IsShown());
    const group_metrics& m = panel->metrics();
    // With short_h 14 and full 26 the expected height is 14 + 26 + 3 + 6 = 49.
    EXPECT_EQ(panel->GetSize().GetHeight(), m.short_h + m.full + 1 + 1 + 1 + 6);
    EXPECT_EQ(panel->GetPosition(), wxPoint(2, 100));
    EXPECT_EQ(panel->GetSize().GetWidth(), 160);

    // A first bad line hides the panel; a later one only ends the list.
    apply("1 2 3 4 5\n1 1 1 1 1 1 B\n");
    // The first line has only five numbers, so no member is read, the panel hides and the line for
    // B is never reached.
    EXPECT_FALSE(panel->IsShown());
    apply("1 1 1 1 1 1 A\n1 2 3 4 5\n1 1 1 1 1 1 C\n");
    EXPECT_TRUE(panel->IsShown());
    // The bad middle line stops reading after A, so C is dropped and one member remains.
    EXPECT_EQ(panel->members().size(), 1u);
    apply("");
    EXPECT_FALSE(panel->IsShown());

    // The setting at 0 keeps the panel hidden.
    VxConfig::instance().set_group_status_display(0);
    apply("1 1 1 1 1 1 A\n");
    // With the setting at 0, even a valid member list leaves the panel hidden.
    EXPECT_FALSE(panel->IsShown());
    VxConfig::instance().set_group_status_display(1);

    apply("1 1 1 1 1 1 A\n");
    panel->reset();
    EXPECT_FALSE(panel->IsShown());
    EXPECT_TRUE(panel->members().empty());
}

TEST_F(GroupDisplay, LayoutTwoGrowsUpward) {
    VxConfig::instance().set_current_layout(2);
    apply("1 1 1 1 1 1 A\n");
    const int bottom = 400;
    // Places the panel so that its bottom edge sits at y 400 before the list grows.
    panel->set_size_and_position(2, bottom - panel->GetSize().GetHeight(), 160,
                                 panel->GetSize().GetHeight());
    // Three members make the panel taller; in layout 2 it moves up by the same amount, so y plus
    // height stays 400.
    apply("1 1 1 1 1 1 A\n1 1 1 1 1 1 B\n1 1 1 1 1 1 .C\n");
    EXPECT_EQ(panel->GetSize().GetHeight(), panel->preferred_height());
    EXPECT_EQ(panel->GetPosition().y + panel->GetSize().GetHeight(), bottom);
    apply("1 1 1 1 1 1 A\n");
    EXPECT_EQ(panel->GetPosition().y + panel->GetSize().GetHeight(), bottom);

    VxConfig::instance().set_current_layout(1);
    const int top = panel->GetPosition().y;
    apply("1 1 1 1 1 1 A\n1 1 1 1 1 1 B\n");
    // In layout 1 it is the top that stays fixed when the list grows.
    EXPECT_EQ(panel->GetPosition().y, top);
}

TEST_F(GroupDisplay, GaugeFillsInThePicture) {
    // Stacked gauges, not inverted, side panel.
    VxConfig::instance().set_group_status_display(1);
    VxConfig::instance().set_group_status_inverted_bars(0);
    panel->set_size_and_position(2, 10, 160, 20);
    apply("30 40 0 50 50 50 Aldric\n");
    xirr_bitmap& b = draw();
    // With full 26 this gives bw = 7 * 155 / 16 - 3 = 67 - 3 = 64 and bh = 22 / 3 = 7.
    const int w = 158, h = panel->metrics().full;
    const int bw = std::max((7 * (w - 3)) / 16 - 3, 1);
    const int bh = std::max((h - 4) / 3, 1);
    const int x = 4, y = 3; // x + 3, max(y + 2, 1) for the row at y 1
    // For 30 of 40 hp, 64 * 30 / 40 = 48 columns are filled, from x 4 to 51, and column 52 is
    // black.
    const int hp_fill = bw * 30 / 40;
    EXPECT_EQ(pixel(b, x, y + 1), as_rgb(group_hp_colors.fill));
    EXPECT_EQ(pixel(b, x + hp_fill - 1, y + 1), as_rgb(group_hp_colors.fill));
    EXPECT_EQ(pixel(b, x + hp_fill, y + 1), black);
    // Mana 0 of 50 still paints the sliver's inner column.
    const int mana_y = y + bh + 1;
    EXPECT_EQ(pixel(b, x, mana_y + 1), as_rgb(group_mana_colors.fill));
    EXPECT_EQ(pixel(b, x + 1, mana_y + 1), black);
    // Move full.
    const int move_y = y + 2 * (bh + 1);
    EXPECT_EQ(pixel(b, x + bw - 1, move_y + 1), as_rgb(group_move_colors.fill));
    // The frame in the theme's colour 1 with black corners.
    EXPECT_EQ(pixel(b, 0, 5), as_rgb(theme_color(1)));
    EXPECT_EQ(pixel(b, 0, 0), black);

    // Inverted: the missing hp part from the right.
    VxConfig::instance().set_group_status_inverted_bars(1);
    // Redrawing replaces the picture, so b is no longer valid from here on.
    xirr_bitmap& inv = draw();
    EXPECT_EQ(pixel(inv, x + hp_fill, y + 1), as_rgb(group_hp_colors.fill));
    EXPECT_EQ(pixel(inv, x + hp_fill - 2, y + 1), black);
}

TEST_F(GroupDisplay, TooltipsByRow) {
    panel->set_size_and_position(2, 10, 160, 20);
    apply("1 1 1 1 1 1 Aldric\n1 1 1 1 1 1 -Fido-\n");
    panel->update_tooltip(5);
    EXPECT_EQ(panel->tooltip_text(), "Status for group member 'Aldric'.");
    EXPECT_EQ(panel->GetToolTipText(), "Status for group member 'Aldric'.");
    // With full 26 this is y 33, inside the follower's row; the dashes around the name are not
    // part of the tooltip.
    const int follower_y = 1 + panel->metrics().full + 1 + 3 + 2;
    panel->update_tooltip(follower_y);
    EXPECT_EQ(panel->tooltip_text(), "Status for group member 'Fido'.");
    panel->update_tooltip(panel->preferred_height() + 10);
    EXPECT_EQ(panel->tooltip_text(), "");
}

} // namespace
