// The main status display as a panel: tag payloads reaching repaints and
// visibility, and the picture checked pixel by pixel against the drawing
// rules (gauge fills and colours, hundred marks, the experience stack, texts
// at each compaction level, edges and their flash, tooltips).
#include "config/vx_config.h"
#include "graphics/bitmap.h"
#include "graphics/font.h"
#include "panels/embedded_window.h"
#include "panels/status_display.h"
#include "tests/support/bitmap_pixels.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/tooltip.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Drives a counting subclass of xirr_status_display inside a real wxFrame: tag payloads go in, and
// the tests read back its values, show flags, layout, repaint count and drawn pixels. Each SetUp
// resets the config singleton, makes a record built from the defaults the current one, turns all
// three switches on and opens a 1200x200 frame holding the panel. TearDown destroys the frame and
// resets the config again. Drawing tests call draw or redraw to render into a bitmap the size of
// the client area, then check pixels with expect_text, expect_black and expect_gauge against
// positions taken from layout(), so those helpers are only meaningful after a draw.
const rgb black{0, 0, 0}, white{255, 255, 255}, grey{128, 128, 128};

// Counts repaint requests.
class counting_display : public xirr_status_display {
  public:
    using xirr_status_display::xirr_status_display;
    // Tests set this to zero before an action and then check whether it rose, so a step counts as
    // repainting if it made one or more Refresh requests.
    int refreshes = 0;
    // Calls the base Refresh after counting, so the panel still repaints as usual.
    void Refresh(bool erase = true, const wxRect* rect = nullptr) override {
        ++refreshes;
        xirr_status_display::Refresh(erase, rect);
    }
};

class StatusDisplay : public testing::Test {
  protected:
    void SetUp() override {
        VxConfig& config = VxConfig::instance();
        config.reset_for_tests();
        // The record is made current before set_settings writes the three switches, so they land
        // on a current record.
        config.set_current_char_cfg(config.add(config.default_record()));
        set_settings(1, 1, 1);
        // The panel's own IsShown still starts false even though the frame is shown, as
        // CreatedHiddenWithoutData checks.
        frame = new wxFrame(nullptr, wxID_ANY, "status display test", wxDefaultPosition,
                            wxSize(1200, 200));
        panel = new counting_display(frame);
        frame->Show();
    }
    void TearDown() override {
        // The panel is a child of the frame, so it is not deleted separately.
        frame->Destroy();
        VxConfig::instance().reset_for_tests();
    }

    // Tests also call this in the middle of a run, to see how tag handling follows the config
    // switches rather than the panel's show flags.
    static void set_settings(int hp, int exp, int enemy) {
        VxConfig& config = VxConfig::instance();
        config.set_hpbar_enable(hp);
        config.set_exp_display(exp);
        config.set_enemy_hpbar_enable(enemy);
    }

    // Shows the panel with the flags at the given size and draws it.
    xirr_bitmap& draw(int width, int height, int hp, int exp, int enemy) {
        // The order is flags, then size, then render; layout() read afterwards reflects this size.
        panel->show_for_settings(hp, exp, enemy);
        panel->set_size(width, height);
        return redraw();
    }
    xirr_bitmap& redraw() {
        wxSize size = panel->GetClientSize();
        // A new bitmap replaces the old one, so a reference returned by an earlier draw or redraw
        // no longer refers to a live bitmap.
        picture = std::make_unique<xirr_bitmap>(size.GetWidth(), size.GetHeight());
        panel->render(*picture);
        return *picture;
    }

    int text_width(const char* text) const {
        int w = 0, h = 0;
        xirr_bitmap::GetTextExtent(panel->font(), text, &w, &h);
        return w;
    }
    int text_height() const {
        int w = 0, h = 0;
        // Height is measured on a sample label in the panel's current font, so it follows
        // set_large_button_font.
        xirr_bitmap::GetTextExtent(panel->font(), " hp:0000/0000", &w, &h);
        return h;
    }

    // The text drawn alone in white on black at (x, y), compared over its box.
    void expect_text(const char* text, int x, int y) {
        int w = 0, h = 0;
        xirr_bitmap::GetTextExtent(panel->font(), text, &w, &h);
        ASSERT_GT(w, 0);
        // The reference is the same size as the picture, so text clipped at the picture's edge is
        // clipped the same way in both.
        xirr_bitmap expected(picture->GetWidth(), picture->GetHeight());
        expected.Clear(xirr_color(0, 0, 0));
        expected.DrawTextTransparent(panel->font(), text, x, y, xirr_color(255, 255, 255));
        int lit = 0;
        // Only the text's box is compared, and every non-text pixel inside it must be black, so a
        // gauge or other text overlapping the box makes the check fail.
        for (int yy = std::max(y, 0); yy < std::min(y + h, picture->GetHeight()); ++yy)
            for (int xx = x; xx < std::min(x + w, picture->GetWidth()); ++xx) {
                rgb want = pixel(expected, xx, yy);
                if (want != black) ++lit;
                ASSERT_EQ(pixel(*picture, xx, yy), want)
                    << "text '" << text << "' at " << xx << "," << yy;
            }
        // Without this, a text drawn in neither bitmap would pass, because both boxes would be all
        // black.
        EXPECT_GT(lit, 0) << text;
    }

    // Nothing but black in the box [x1, x2] x [y1, y2].
    void expect_black(int x1, int y1, int x2, int y2) {
        // Both corners are inclusive and clipped to the picture, so a box that runs past the edge
        // checks only its visible part.
        for (int y = std::max(y1, 0); y <= std::min(y2, picture->GetHeight() - 1); ++y)
            for (int x = std::max(x1, 0); x <= std::min(x2, picture->GetWidth() - 1); ++x)
                ASSERT_EQ(pixel(*picture, x, y), black) << x << "," << y;
    }

    // A gauge at (x0, y0) with its fill, in the colours given.
    void expect_gauge(int x0, int y0, int w, int h, int fill, rgb bright, rgb dark) {
        // (x0, y0) is the frame's top-left corner. The side columns x0 and x0+w+1 must be white on
        // every row from y0 to y0+h+1; the frame's top and bottom rows between them are not
        // checked here.
        for (int y = y0; y <= y0 + h + 1; ++y) {
            EXPECT_EQ(pixel(*picture, x0, y), white) << "left side, y " << y;
            EXPECT_EQ(pixel(*picture, x0 + w + 1, y), white) << "right side, y " << y;
        }
        for (int x = x0 + 1; x <= x0 + w; ++x) {
            SCOPED_TRACE("column " + std::to_string(x - x0) + " of fill " + std::to_string(fill));
            // Fill counts columns from 1. With w = 100 and fill = 75, columns 1 to 75 are filled
            // and 76 to 100 are empty.
            const bool filled = x - x0 <= fill;
            // The cut column is the last filled one, and only for a partial fill. Its top and
            // bottom inner rows are black, which is why a fill of 0 or w has no notch.
            const bool cut = fill > 0 && fill < w && x == x0 + fill;
            for (int y = y0 + 1; y <= y0 + h; ++y) {
                rgb want;
                if (cut && (y == y0 + 1 || y == y0 + h))
                    want = black;
                else if (filled)
                    want = (y == y0 + 1 || y == y0 + h) ? dark : bright;
                else
                    want = (y == y0 + h / 2 + 1) ? white : black;
                ASSERT_EQ(pixel(*picture, x, y), want) << "y " << y - y0;
            }
        }
    }

    wxFrame* frame = nullptr;
    counting_display* panel = nullptr;
    // Holds the last rendered picture, which every pixel helper reads.
    std::unique_ptr<xirr_bitmap> picture;
};

// Bright is the fill's inner rows; dark is its top and bottom inner rows.
const rgb hp_bright{255, 32, 32}, hp_dark{128, 0, 0};
const rgb mana_bright{64, 96, 255}, mana_dark{0, 64, 160};
const rgb move_bright{255, 255, 64}, move_dark{160, 160, 0};
const rgb enemy_bright{255, 128, 64}, enemy_dark{128, 64, 32};

// A fresh panel is hidden, holds hp -1 over a maximum of 1, shows the placeholder enemy name and
// has no edges.
TEST_F(StatusDisplay, CreatedHiddenWithoutData) {
    EXPECT_FALSE(panel->IsShown());
    EXPECT_EQ(panel->GetName(), "main status display");
    const xirr_status_values& v = panel->values();
    EXPECT_EQ(v.hp, -1);
    EXPECT_EQ(v.max_hp, 1);
    EXPECT_EQ(v.enemy_name, "(no enemy)");
    EXPECT_EQ(panel->edge_mask(), 0);
}

TEST_F(StatusDisplay, PayloadsRepaintAndShow) {
    panel->show_for_settings(1, 1, 1);
    struct step {
        const char* tag;
        const char* payload;
        bool repaint;
    };
    // Only a full six-number hp payload repaints, and only when it changes something. "900 300"
    // after "300 900" does not repaint, because experience[0] holds the larger part either way. A
    // bare enemy percent never repaints, while a named one repaints when its data changes, and an
    // empty payload repaints.
    const step steps[] = {
        {"hp", "", false},
        {"hp", "100 200", false},
        {"hp", "100 200 50 60 70 80", true},
        {"hp", "100 200 50 60 70 80", false},
        {"xpp", "300 900", true},
        {"xpp", "900 300", false},
        {"enemyhp", "55", false},
        {"enemyhp", "55 a big rat", true},
        {"enemyhp", "60 a big rat", true},
        {"enemyhp", "60 a big rat", false},
        {"enemyhp", "", true},
    };
    for (const step& s : steps) {
        panel->refreshes = 0;
        std::string tag = s.tag;
        if (tag == "hp") panel->apply_hp_tag(s.payload);
        if (tag == "xpp") panel->apply_xpp_tag(s.payload);
        if (tag == "enemyhp") panel->apply_enemyhp_tag(s.payload);
        EXPECT_EQ(panel->refreshes > 0, s.repaint) << s.tag << " '" << s.payload << "'";
    }
    // 80 is the sixth number of the hp payload.
    EXPECT_EQ(panel->values().max_move, 80);
    EXPECT_EQ(panel->values().experience[0], 900);

    // Experience off: parts stored without a repaint.
    set_settings(1, 0, 1);
    panel->refreshes = 0;
    // With the experience switch off, the part is still stored in experience[0], but there is no
    // repaint.
    panel->apply_xpp_tag("100");
    EXPECT_EQ(panel->refreshes, 0);
    EXPECT_EQ(panel->values().experience[0], 100);
}

TEST_F(StatusDisplay, EnemyhpDecidesVisibility) {
    // Only a number: visibility untouched.
    panel->apply_enemyhp_tag("50");
    EXPECT_FALSE(panel->IsShown());
    EXPECT_EQ(panel->values().enemy_percent, 50);

    panel->apply_enemyhp_tag("50 wolf");
    EXPECT_TRUE(panel->IsShown());

    set_settings(0, 0, 0);
    // With every switch off, even a named payload hides the panel.
    panel->apply_enemyhp_tag("40 wolf");
    EXPECT_FALSE(panel->IsShown());

    // Empty with the enemy gauge off clears the enemy-shown flag and nothing else.
    set_settings(1, 0, 0);
    // The config has the enemy gauge off while the panel is still shown with its enemy flag, the
    // case the empty payload must undo on its own.
    panel->show_for_settings(1, 0, 1);
    ASSERT_TRUE(panel->show_flags().enemy);
    panel->refreshes = 0;
    panel->apply_enemyhp_tag("");
    EXPECT_FALSE(panel->show_flags().enemy);
    EXPECT_TRUE(panel->show_flags().bars);
    EXPECT_TRUE(panel->IsShown());
    EXPECT_EQ(panel->values().enemy_percent, -1);
}

TEST_F(StatusDisplay, ShowForSettingsAndReset) {
    // All flags off hides the panel. Experience alone shows it without the bars.
    panel->show_for_settings(0, 0, 0);
    EXPECT_FALSE(panel->IsShown());
    panel->show_for_settings(0, 1, 0);
    EXPECT_TRUE(panel->IsShown());
    EXPECT_TRUE(panel->show_flags().experience);
    EXPECT_FALSE(panel->show_flags().bars);
    panel->apply_hp_tag("1 2 3 4 5 6");
    panel->apply_enemyhp_tag("20 cat");
    // Reset after data hides the panel again and restores the hp value and enemy placeholder.
    panel->reset_values();
    EXPECT_FALSE(panel->IsShown());
    EXPECT_EQ(panel->values().hp, -1);
    EXPECT_EQ(panel->values().enemy_name, "(no enemy)");
}

TEST_F(StatusDisplay, GaugesInTheirColours) {
    // No mark lies ahead of a fill here, so every inside pixel is the gauge's own.
    panel->apply_hp_tag("150 200 30 100 -5 100");
    panel->apply_enemyhp_tag("37 a troll");
    draw(1100, 42, 1, 0, 1);
    const status_layout& l = panel->layout();
    // y0 is one row above main_bar_y, because expect_gauge takes the frame's corner, not the
    // bar's.
    const int w = l.bar_width, h = l.bar_height, y0 = l.main_bar_y - 1;
    ASSERT_EQ(l.compaction_level, 0);
    // At least three inner rows keep the top, middle and bottom rows distinct.
    ASSERT_GE(h, 3);
    expect_gauge(l.hp_x - 1, y0, w, h, w * 150 / 200, hp_bright, hp_dark);
    expect_gauge(l.mana_x - 1, y0, w, h, w * 30 / 100, mana_bright, mana_dark);
    expect_gauge(l.move_x - 1, y0, w, h, 0, move_bright, move_dark);
    // The enemy gauge shares hp_x but sits on the enemy row, with 37 read as a percentage.
    expect_gauge(l.hp_x - 1, l.enemy_bar_y - 1, w, h, w * 37 / 100, enemy_bright, enemy_dark);
}

TEST_F(StatusDisplay, OverfullAndEmptyGauges) {
    // hp 500 of 100 is capped to a full gauge, and move -1 of 1 is empty.
    panel->apply_hp_tag("500 100 10 0 -1 1");
    draw(1100, 21, 1, 0, 0);
    const status_layout& l = panel->layout();
    const int w = l.bar_width, h = l.bar_height, y0 = l.main_bar_y - 1;
    expect_gauge(l.hp_x - 1, y0, w, h, w, hp_bright, hp_dark);
    // A maximum of 0 counts as 1, so 10 fills the gauge.
    expect_gauge(l.mana_x - 1, y0, w, h, w, mana_bright, mana_dark);
    expect_gauge(l.move_x - 1, y0, w, h, 0, move_bright, move_dark);
}

TEST_F(StatusDisplay, HundredMarksAtOneAndTwoHundredForMax250) {
    // hp 150 of 250 passes the first mark only; mana 50 of 100 has no marks.
    panel->apply_hp_tag("150 250 50 100 250 250");
    draw(1100, 21, 1, 0, 0);
    const status_layout& l = panel->layout();
    const int w = l.bar_width, h = l.bar_height, y = l.main_bar_y, ym = y + h / 2;
    // The marks fall at w*100/250 and w*200/250 past hp_x; if w were 250, at columns 100 and 200.
    const int x100 = w * 100 / 250 + l.hp_x, x200 = w * 200 / 250 + l.hp_x;
    // A mark the fill has passed shows in the gauge's bright colour on the row above the bar and
    // its dark colour on the row at y+h+1.
    EXPECT_EQ(pixel(*picture, x100, y - 1), hp_bright);
    EXPECT_EQ(pixel(*picture, x100, y + h + 1), hp_dark);
    for (int dy = -1; dy <= 1; ++dy)
        EXPECT_EQ(pixel(*picture, x200, ym + dy), white);
    EXPECT_EQ(pixel(*picture, x200, y - 1), black);
    EXPECT_EQ(pixel(*picture, x200, y + h + 1), black);
    // No other marks along the gauge's top and below it.
    for (int x = l.hp_x; x < l.hp_x + w; ++x) {
        if (x == x100) continue;
        EXPECT_EQ(pixel(*picture, x, y - 1), black) << x;
        EXPECT_EQ(pixel(*picture, x, y + h + 1), black) << x;
    }
    for (int x = l.mana_x; x < l.mana_x + w; ++x) {
        EXPECT_EQ(pixel(*picture, x, y - 1), black) << x;
        EXPECT_EQ(pixel(*picture, x, y + h + 1), black) << x;
    }
    // Move 250 of 250 has passed both.
    EXPECT_EQ(pixel(*picture, w * 100 / 250 + l.move_x, y - 1), move_bright);
    EXPECT_EQ(pixel(*picture, w * 200 / 250 + l.move_x, y + h + 1), move_dark);
}

TEST_F(StatusDisplay, ExperienceStackColours) {
    // Parts are thousandths and are drawn largest first; this payload sorts to 800, 700, …, 100.
    panel->apply_xpp_tag("100 800 300 700 600 500 400 200");
    draw(900, 21, 0, 1, 0);
    const status_layout& l = panel->layout();
    const int w = l.bar_width, h = l.bar_height, x = l.experience_x, y = l.enemy_bar_y;
    ASSERT_GE(h, 3);
    const int parts[8] = {800, 700, 600, 500, 400, 300, 200, 100};
    // Each column shows the smallest part that still reaches it.
    for (int i = 0; i < 8; ++i) {
        // Shades rise by 32 from 48 and stop at 192, and edges are the shade plus 96, capped at
        // 255. Part 0 is 48 with edge 144; parts 5 to 7 are all 192 with edge 255.
        int shade = std::min(48 + 32 * i, 192), edge = std::min(shade + 96, 255);
        int next = i < 7 ? w * parts[i + 1] / 1000 : 0;
        // Halfway between the next part's end and this part's end; with w = 500, part 0 spans 350
        // to 400, so the column is x + 375.
        int column = x + (next + w * parts[i] / 1000) / 2; // inside part i only
        SCOPED_TRACE("part " + std::to_string(i));
        EXPECT_EQ(pixel(*picture, column, y + 1), (rgb{shade, 0, shade}));
        EXPECT_EQ(pixel(*picture, column, y), (rgb{edge, 0, edge}));
        EXPECT_EQ(pixel(*picture, column, y + h - 1), (rgb{edge, 0, edge}));
    }
    // The eighth part.
    EXPECT_EQ(pixel(*picture, x, y + 1), (rgb{192, 0, 192}));
    EXPECT_EQ(pixel(*picture, x, y), (rgb{255, 0, 255}));
    // The frame, and nothing right of the largest part but the frame's middle line.
    EXPECT_EQ(pixel(*picture, x - 1, y - 1), white);
    EXPECT_EQ(pixel(*picture, x + w, y - 1), white);
    // The first column past the 800 part is black inside, except for the frame's white middle row.
    const int end = x + w * 800 / 1000;
    EXPECT_EQ(pixel(*picture, end, y + 1), black);
    EXPECT_EQ(pixel(*picture, end, y - 1 + h / 2 + 1), white);
}

// Each label starts one pixel right of its gauge, and the numbers are padded to four places.
// Experience 900 of 1000 reads 90%, and 1000 reads FULL.
TEST_F(StatusDisplay, TextsAtLevelZero) {
    panel->apply_hp_tag("150 250 30 120 7 100");
    panel->apply_xpp_tag("300 900");
    draw(1200, 21, 1, 1, 0);
    const status_layout& l = panel->layout();
    ASSERT_EQ(l.compaction_level, 0);
    const int w = l.bar_width, ty = l.main_text_y;
    expect_text(" hp: 150/250", l.hp_x + w + 1, ty);
    expect_text(" mana:  30/120", l.mana_x + w + 1, ty);
    expect_text(" move:   7/100", l.move_x + w + 1, ty);
    expect_text(" exp: 90%", l.experience_x + w + 1, ty);

    panel->apply_xpp_tag("1000");
    redraw();
    expect_text(" exp: FULL", l.experience_x + w + 1, ty);

    // With the enemy: three columns, experience on the enemy row under the move column.
    panel->apply_enemyhp_tag("12 a goblin");
    draw(1200, 42, 1, 1, 1);
    ASSERT_EQ(l.compaction_level, 0);
    // With the enemy row in use, experience moves under the move column and prints on the enemy
    // text row.
    ASSERT_EQ(l.experience_x, l.move_x);
    expect_text(" a goblin", l.hp_x + l.bar_width + 1, l.enemy_text_y);
    expect_text(" exp: FULL", l.experience_x + l.bar_width + 1, l.enemy_text_y);
    expect_text(" move:   7/100", l.move_x + l.bar_width + 1, l.main_text_y);
}

TEST_F(StatusDisplay, CompactionWalkDropsTextAtLevelThree) {
    panel->apply_hp_tag("150 250 30 120 7 100");
    panel->apply_xpp_tag("500");
    panel->apply_enemyhp_tag("40 an ogre");
    panel->show_for_settings(1, 1, 0);
    // The widths where each level starts, from the four-column rule.
    const char* t[3][4] = {
        {" hp:0000/0000   ", " mana:0000/0000   ", " move:0000/0000   ", " exp: FULL "},
        {" hp:0000/0000 ", " mn:0000/0000 ", " mv:0000/0000 ", " xp: FULL"},
        {" hp:0000  ", " mn:0000  ", " mv:0000  ", " xp: FULL"}};
    // Reproduces the width rule: a level fits when a quarter of what is left after its four sample
    // texts and 20 pixels exceeds a tenth of the width. For example, W = 1000 with texts summing
    // to 600 gives 95, which is not above 100, so the next level is tried.
    auto level_for = [&](int W) {
        for (int level = 0; level < 3; ++level) {
            int sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += text_width(t[level][k]);
            if ((W - sum - 20) / 4 > W / 10) return level;
        }
        return 3;
    };
    std::vector<int> seen;
    // Walking from 1400 down to 120 in steps of 10, the panel's level must match the rule at every
    // width, and the distinct levels must come in the order 0, 1, 2, 3 without going back.
    for (int W = 1400; W >= 120; W -= 10) {
        panel->set_size(W, 21);
        ASSERT_EQ(panel->layout().compaction_level, level_for(W)) << "W " << W;
        if (seen.empty() || seen.back() != panel->layout().compaction_level)
            seen.push_back(panel->layout().compaction_level);
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3}));

    // Level 1 and 2 texts.
    int W = 1400;
    // At the first level-1 width, names are abbreviated; at level 2, the maximum is dropped as
    // well.
    while (level_for(W) != 1)
        W -= 10;
    draw(W, 21, 1, 1, 0);
    const status_layout& l = panel->layout();
    expect_text(" mn:  30/120", l.mana_x + l.bar_width + 1, l.main_text_y);
    expect_text(" xp: 50%", l.experience_x + l.bar_width + 1, l.main_text_y);
    while (level_for(W) != 2)
        W -= 10;
    draw(W, 21, 1, 1, 0);
    expect_text(" hp: 150", l.hp_x + l.bar_width + 1, l.main_text_y);
    expect_text(" mv:   7", l.move_x + l.bar_width + 1, l.main_text_y);

    // Level 3: no text beside any gauge.
    while (level_for(W) != 3)
        W -= 10;
    draw(W, 21, 1, 1, 0);
    ASSERT_EQ(l.compaction_level, 3);
    const int right = l.experience_x + l.bar_width;
    // At level 3, every column outside a gauge's span [c-1, c+w] is black from top to bottom.
    for (int x = 0; x < picture->GetWidth(); ++x) {
        bool in_gauge = false;
        for (int c : {l.hp_x, l.mana_x, l.move_x, l.experience_x})
            if (x >= c - 1 && x <= c + l.bar_width) in_gauge = true;
        if (!in_gauge) expect_black(x, 0, x, picture->GetHeight() - 1);
    }
    EXPECT_GT(right, 0);
}

TEST_F(StatusDisplay, EnemyNameIsDrawnAtEveryLevel) {
    panel->apply_enemyhp_tag("40 an ogre");
    panel->apply_xpp_tag("500");
    // A width of 200 already gives level 3, yet the enemy name is still drawn on its row.
    draw(200, 42, 1, 1, 1);
    const status_layout& l = panel->layout();
    ASSERT_EQ(l.compaction_level, 3);
    expect_text(" an ogre", l.hp_x + l.bar_width + 1, l.enemy_text_y);
    // The experience text is not drawn at level 3.
    expect_black(l.experience_x + l.bar_width + 1, l.enemy_text_y, picture->GetWidth() - 1,
                 l.enemy_text_y + text_height() - 1);
}

TEST_F(StatusDisplay, EdgesAndTheirFlash) {
    // With every edge set, column 0 is white and column 1 grey on the left, while both right
    // columns and the top and bottom rows are white.
    panel->set_edge_mask(edge_all);
    draw(300, 21, 1, 0, 0);
    const int cw = picture->GetWidth(), ch = picture->GetHeight();
    // Row 0 is drawn after the sides, the bottom row last.
    for (int y = 1; y < ch - 1; ++y) {
        EXPECT_EQ(pixel(*picture, 0, y), white) << y;
        EXPECT_EQ(pixel(*picture, 1, y), grey) << y;
        EXPECT_EQ(pixel(*picture, cw - 1, y), white) << y;
        EXPECT_EQ(pixel(*picture, cw - 2, y), white) << y;
    }
    for (int x = 0; x < cw; ++x) {
        EXPECT_EQ(pixel(*picture, x, 0), white) << x;
        EXPECT_EQ(pixel(*picture, x, ch - 1), white) << x;
    }

    // Flash: 16 remaining steps (even) draw black, then odd steps white.
    panel->set_edge_mask(edge_left);
    panel->refreshes = 0;
    // The flash repaints at once. Its first frame draws the left edge in black and adds the top
    // edge.
    panel->start_flash();
    EXPECT_GT(panel->refreshes, 0);
    redraw();
    EXPECT_EQ(pixel(*picture, 0, 5), black);
    EXPECT_EQ(pixel(*picture, 1, 5), black);
    EXPECT_EQ(pixel(*picture, 1, 0), black); // the top edge is added while flashing
    panel->refreshes = 0;
    // A tick of 200 uses one step and repaints, turning the edges white. A tick of 50 uses none.
    EXPECT_TRUE(panel->animation_callback(200));
    EXPECT_GT(panel->refreshes, 0);
    redraw();
    EXPECT_EQ(pixel(*picture, 0, 5), white);
    EXPECT_EQ(pixel(*picture, 1, 5), white);
    EXPECT_EQ(pixel(*picture, 5, 0), white);
    // A short tick changes nothing.
    panel->refreshes = 0;
    EXPECT_TRUE(panel->animation_callback(50));
    EXPECT_EQ(panel->refreshes, 0);
    // The main tick walks the animation list until the flash has run out.
    EXPECT_TRUE(animation_list_contains(panel));
    int ticks = 0;
    while (animation_list_contains(panel) && ticks < 100) {
        animation_list_tick_all(200);
        ++ticks;
    }
    // Sixteen steps, less the one used by the direct tick, leave fifteen list ticks before the
    // panel leaves the list.
    EXPECT_EQ(ticks, 15);
    EXPECT_FALSE(animation_list_contains(panel));
    redraw();
    // Afterward the left edge is back to grey, and the top edge, present only during the flash, is
    // gone.
    EXPECT_EQ(pixel(*picture, 1, 5), grey);
    EXPECT_EQ(pixel(*picture, 5, 0), black);

    // Without edges a flash draws nothing.
    panel->set_edge_mask(0);
    // With a mask of 0, a flash leaves both the side and the top black.
    panel->start_flash();
    redraw();
    EXPECT_EQ(pixel(*picture, 0, 5), black);
    EXPECT_EQ(pixel(*picture, 5, 0), black);
}

TEST_F(StatusDisplay, ANewFontChangesTheLayout) {
    const int H = 80;
    draw(1100, H, 1, 1, 1);
    const int small_th = text_height();
    // The font change alone, with no new set_size, has to lay the panel out again for the checks
    // below to hold.
    panel->set_large_button_font(
        wxFont(14, wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
    const int th = text_height();
    ASSERT_GT(th, small_th);
    ASSERT_LE(th, H / 2);
    const status_layout& l = panel->layout();
    // The text is centred in each half. With H = 80 and a text height of 20, the enemy text sits
    // at 10 and the main text at 50.
    EXPECT_EQ(l.enemy_text_y, (H / 2 - th) / 2);
    EXPECT_EQ(l.main_text_y, H / 2 + l.enemy_text_y);
    redraw();
    expect_text(" (no enemy)", l.hp_x + l.bar_width + 1, l.enemy_text_y);
}

TEST_F(StatusDisplay, Tooltips) {
    draw(1100, 42, 1, 1, 1);
    const status_layout& l = panel->layout();
    // Each gauge maps to its own text. Outside every gauge the text is empty, and the panel has no
    // wx tooltip.
    panel->update_tooltip(l.hp_x + 1, l.main_bar_y + 1);
    EXPECT_EQ(panel->tooltip_text(), "Your current health.");
    panel->update_tooltip(l.hp_x + 1, l.enemy_bar_y + 1);
    EXPECT_EQ(panel->tooltip_text(), "Your current enemy's health.");
    panel->update_tooltip(l.experience_x + 1, l.enemy_bar_y + 1);
    EXPECT_EQ(panel->tooltip_text(), "Your accumulated experience towards your next level.");
    panel->update_tooltip(0, 0);
    EXPECT_EQ(panel->tooltip_text(), "");
    EXPECT_EQ(panel->GetToolTip(), nullptr);

    // Through a real motion event.
    wxMouseEvent motion(wxEVT_MOTION);
    motion.SetEventObject(panel);
    motion.m_x = l.mana_x + 2;
    motion.m_y = l.main_bar_y + 1;
    // A motion event through the handler sets both the stored text and the wx tooltip.
    panel->GetEventHandler()->ProcessEvent(motion);
    EXPECT_EQ(panel->tooltip_text(), "Your current mana.");
    ASSERT_NE(panel->GetToolTip(), nullptr);
    EXPECT_EQ(panel->GetToolTip()->GetTip(), "Your current mana.");
}

} // namespace
