/*
 * Checks the shared font host against the configuration singleton: the fonts it starts with and
 * the default record built from them, rebuilding the fonts from the current record, and copying a
 * chosen font back into that record. Each test resets the singleton and gives it the fixture's own
 * host, so the defaults and font changes it sees come from fonts_. The singleton is reset again
 * after each test.
 */
#include "config/shared_fonts.h"

#include "config/vx_config.h"

#include <gtest/gtest.h>

namespace {

class SharedFonts : public ::testing::Test {
  protected:
    void SetUp() override {
        fonts_.create();
        // The reset comes first and the host is set after it, so the fresh fonts_ is the host the
        // test runs against.
        VxConfig::instance().reset_for_tests();
        VxConfig::instance().set_font_host(&fonts_);
    }
    void TearDown() override { VxConfig::instance().reset_for_tests(); }

    xirr_shared_fonts fonts_;
};

TEST_F(SharedFonts, StartUpFontsAndDefaultRecord) {
    EXPECT_EQ(fonts_.text_font_size(), 9);
    EXPECT_EQ(fonts_.button_font_size(), 6);
    EXPECT_EQ(fonts_.large_button_font().GetPointSize(), 9);
    // The description is the toolkit's own text form, which parses back to the same font.
    wxFont parsed(wxString::FromUTF8(fonts_.text_font_description()));
    ASSERT_TRUE(parsed.IsOk());
    EXPECT_EQ(parsed.GetPointSize(), 9);
    xirr_char_config r = VxConfig::instance().default_record();
    EXPECT_EQ(r.font, fonts_.text_font_description());
    EXPECT_EQ(r.font_size, 9);
    EXPECT_EQ(r.button_font, fonts_.button_font_description());
    EXPECT_EQ(r.button_font_size, 6);
}

TEST_F(SharedFonts, ApplyFontRebuildsFromTheCurrentRecord) {
    VxConfig& config = VxConfig::instance();
    config.setup_default_config("");
    config.set_font("Serif Bold 11");
    config.set_font_size(14);
    config.set_button_font("Sans 7");
    config.set_button_font_size(8);
    config.apply_font();
    EXPECT_EQ(fonts_.text_font().GetPointSize(), 14);
    EXPECT_EQ(fonts_.text_font().GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_EQ(fonts_.button_font().GetPointSize(), 8);
    EXPECT_EQ(fonts_.large_button_font().GetPointSize(), 10);

    // A description that does not parse only resizes the fonts in use.
    config.set_font("");
    config.set_font_size(12);
    config.set_button_font("");
    config.set_button_font_size(5);
    config.apply_font();
    EXPECT_EQ(fonts_.text_font().GetPointSize(), 12);
    EXPECT_EQ(fonts_.text_font().GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_EQ(fonts_.button_font().GetPointSize(), 5);
    EXPECT_EQ(fonts_.large_button_font().GetPointSize(), 7);
}

TEST_F(SharedFonts, RecordFollowsTheFontsInUse) {
    VxConfig& config = VxConfig::instance();
    config.setup_default_config("");
    wxFont chosen(wxFontInfo(13).Family(wxFONTFAMILY_MODERN).Italic());
    set_text_font_from(chosen);
    EXPECT_EQ(config.get_font(), std::string(chosen.GetNativeFontInfoDesc().utf8_str()));
    EXPECT_EQ(config.get_font_size(), 13);
    // The large button font is 9 points here, and that size goes into the record's button font
    // size.
    set_button_font_from(fonts_.large_button_font());
    EXPECT_EQ(config.get_button_font_size(), 9);
}

} // namespace
