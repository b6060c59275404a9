#include "foundation/clipboard.h"

#include <gtest/gtest.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>

namespace {

bool clipboard_usable() {
    if (!wxTheClipboard->Open()) return false;
    wxTheClipboard->Close();
    return true;
}

} // namespace

TEST(PlatformClipboard, TextRoundTripsThroughTheFilterBothWays) {
    if (!clipboard_usable()) GTEST_SKIP() << "no X clipboard";

    // 8-bit client text: 0xE9 is one character, U+00E9; 0x01 is a control code.
    ASSERT_TRUE(set_clipboard_data("look\tat\r\nsign\x01 caf\xE9"));
    std::string back;
    ASSERT_TRUE(get_clipboard_data(&back));
    // Out: "\x01" -> ".", U+00E9 -> ".\xE9"; in again: U+00E9 -> ".\xE9" once more.
    EXPECT_EQ(back, "look\tat\r\nsign. caf..\xE9");
}

TEST(PlatformClipboard, TextFromOtherProgramsIsFiltered) {
    if (!clipboard_usable()) GTEST_SKIP() << "no X clipboard";

    ASSERT_TRUE(wxTheClipboard->Open());
    wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8("say \xE2\x82\xAC"
                                                                    "5\x07!")));
    wxTheClipboard->Close();

    std::string text;
    ASSERT_TRUE(get_clipboard_data(&text));
    EXPECT_EQ(text, "say .\xAC"
                    "5.!");
}
