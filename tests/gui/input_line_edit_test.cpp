// The command line widget driven by synthetic key events against a recording host.
#include <gtest/gtest.h>
#include <wx/clipbrd.h>
#include <wx/frame.h>

#include <string>
#include <vector>

#include "config/vx_config.h"
#include "foundation/clipboard.h"
#include "input/line_edit.h"
#include "tests/gui/input_gui_support.h"

namespace {

class LineEdit : public ::testing::Test {
  protected:
    // The configuration is reset and given a fresh current character before the widget is built,
    // so no setting survives from an earlier test.
    void SetUp() override {
        VxConfig& config = VxConfig::instance();
        config.reset_for_tests();
        config.set_current_char_cfg(config.add(xirr_char_config{}));
        frame_ = new wxFrame(nullptr, wxID_ANY, "line edit");
        edit_ = new xirr_line_edit(frame_, "main input window", &host_);
        edit_->SetSize(400, 40);
    }
    void TearDown() override {
        // Destroying the frame takes the line edit with it as a child. The reset undoes any
        // settings the test changed.
        frame_->Destroy();
        VxConfig::instance().reset_for_tests();
    }

    void key(int code, int modifiers = 0) { press(edit_, code, modifiers); }
    void type(const std::string& text) {
        // ChangeValue sets the text without a text event, and moving the cursor to the end leaves
        // it where typing would.
        edit_->ChangeValue(text);
        edit_->SetInsertionPointEnd();
    }

    recording_input_host host_;
    wxFrame* frame_ = nullptr;
    xirr_line_edit* edit_ = nullptr;
};

TEST_F(LineEdit, WindowNameAndColours) {
    EXPECT_EQ(edit_->GetName(), "main input window");
    EXPECT_EQ(edit_->GetBackgroundColour(), *wxBLACK);
    EXPECT_EQ(edit_->GetForegroundColour(), *wxWHITE);
    // Black on the black background keeps the typed password unreadable.
    edit_->set_password_mode();
    EXPECT_EQ(edit_->GetForegroundColour(), *wxBLACK);
    edit_->set_normal_mode();
    EXPECT_EQ(edit_->GetForegroundColour(), *wxWHITE);
}

TEST_F(LineEdit, EnterSendsStoresAndClears) {
    type("look");
    key(WXK_RETURN);
    EXPECT_EQ(host_.take(), (events{"cmd 1 look"}));
    EXPECT_EQ(edit_->GetValue(), "");
    key(WXK_UP);
    EXPECT_EQ(edit_->GetValue(), "look");

    // An empty line is handed on too, and stores nothing.
    edit_->Clear();
    key(WXK_NUMPAD_ENTER);
    EXPECT_EQ(host_.take(), (events{"cmd 1 "}));

    // Long text is cut for sending, kept whole in the history.
    std::string long_line(6000, 'x');
    type(long_line);
    key(WXK_RETURN);
    // The 6000 characters go out cut to 4999, while the history slot keeps all of them.
    EXPECT_EQ(host_.take(), (events{"cmd 1 " + std::string(4999, 'x')}));
    ASSERT_NE(edit_->history().slot(2), nullptr);
    EXPECT_EQ(edit_->history().slot(2)->size(), 6000u);
}

TEST_F(LineEdit, SubmitUnlocksTheMainDisplay) {
    host_.live = false;
    type("look");
    key(WXK_RETURN);
    // The unlock reaches the host before the command does.
    EXPECT_EQ(host_.take(), (events{"unlock", "cmd 1 look"}));
}

TEST_F(LineEdit, PushThroughKeepsTheCommandSelectedAndUpRecallsTheOneBefore) {
    VxConfig::instance().set_cmd_pushthrough(1);
    host_.logged_in = true;
    edit_->select_history_set(2);
    type("look");
    key(WXK_RETURN);
    type("say hi");
    key(WXK_RETURN);
    host_.take();
    EXPECT_EQ(edit_->GetValue(), "say hi");
    long from = -1, to = -1;
    edit_->GetSelection(&from, &to);
    EXPECT_EQ(from, 0);
    // "say hi" stays in the line, selected from 0 to 6, so typing replaces it.
    EXPECT_EQ(to, 6);
    // Up recalls the entry before the pushed-through one, with no selection.
    key(WXK_UP);
    EXPECT_EQ(edit_->GetValue(), "look");
    edit_->GetSelection(&from, &to);
    EXPECT_EQ(from, to);

    // Not logged in, the line is cleared even with the setting on.
    host_.logged_in = false;
    type("north");
    key(WXK_RETURN);
    EXPECT_EQ(edit_->GetValue(), "");
}

TEST_F(LineEdit, HistoryWalkThroughKeys) {
    type("abc");
    // Down from freshly typed text gives an empty line, yet Up still recalls that text.
    key(WXK_DOWN);
    EXPECT_EQ(edit_->GetValue(), "");
    key(WXK_UP);
    EXPECT_EQ(edit_->GetValue(), "abc");
    key(WXK_UP);
    EXPECT_EQ(edit_->GetValue(), "connect");
    // "connect" is the oldest entry here, so a further Up stays on it.
    key(WXK_UP);
    EXPECT_EQ(edit_->GetValue(), "connect");
    EXPECT_TRUE(host_.take().empty());
}

TEST_F(LineEdit, PasswordModeStoresNothing) {
    edit_->select_history_set(1);
    edit_->set_password_mode();
    type("secret");
    key(WXK_RETURN);
    EXPECT_EQ(host_.take(), (events{"cmd 1 secret"}));
    // An empty slot shows the password never entered the history.
    EXPECT_EQ(edit_->history().slot(2), nullptr);
    EXPECT_EQ(edit_->GetForegroundColour(), *wxBLACK);
}

TEST_F(LineEdit, NumberPadHeldWalksOnce) {
    // Key-downs with no key-up between them count as one held key, so three presses walk once.
    // NUMPAD8 walks north too.
    key(WXK_NUMPAD_UP);
    key(WXK_NUMPAD_UP);
    key(WXK_NUMPAD_UP);
    release(edit_, WXK_NUMPAD_UP);
    key(WXK_NUMPAD8);
    EXPECT_EQ(host_.take(), (events{"cmd 1 north", "cmd 1 north"}));

    release(edit_, WXK_NUMPAD8);
    VxConfig::instance().set_keypad_walking(0);
    // With keypad walking off, the same key sends nothing.
    key(WXK_NUMPAD_UP);
    EXPECT_EQ(host_.take(), events{});
}

TEST_F(LineEdit, FunctionKeys) {
    host_.logged_in = true;
    struct row {
        int modifiers;
        events expected;
    } rows[] = {
        {0, {"cmd 0 f03", "unlock"}},
        {wxMOD_SHIFT, {"cmd 0 sf03", "unlock"}},
        {wxMOD_CONTROL, {"cmd 0 cf03", "unlock"}},
        {wxMOD_ALT, {}},
        {wxMOD_ALT | wxMOD_SHIFT, {}},
    };
    for (const row& r : rows) {
        key(WXK_F3, r.modifiers);
        // Each row releases F3, so every press counts as a new one.
        release(edit_, WXK_F3);
        // Each row sends its letter prefix and "f03" with echo 0, then unlocks. Any press with Alt
        // sends nothing.
        EXPECT_EQ(host_.take(), r.expected) << r.modifiers;
    }
    host_.logged_in = false;
    key(WXK_F3);
    EXPECT_EQ(host_.take(), events{});
}

TEST_F(LineEdit, ControlC) {
    // If the clipboard cannot be opened, only its content check is skipped.
    bool clipboard = wxTheClipboard->Open();
    if (clipboard) wxTheClipboard->Close();

    // A selection in the line is copied and deselected; nothing is sent.
    type("hello");
    edit_->SetSelection(0, 2);
    key('C', wxMOD_CONTROL);
    release(edit_, 'C');
    EXPECT_EQ(host_.take(), events{});
    EXPECT_EQ(edit_->GetValue(), "hello");
    long from = -1, to = -1;
    edit_->GetSelection(&from, &to);
    EXPECT_EQ(from, to);
    if (clipboard) {
        std::string copied;
        ASSERT_TRUE(get_clipboard_data(&copied));
        EXPECT_EQ(copied, "he");
    }

    // Nothing selected in the line but in the main display: that selection goes.
    host_.main_selection = true;
    key('C', wxMOD_CONTROL);
    release(edit_, 'C');
    EXPECT_EQ(edit_->GetValue(), "");
    EXPECT_EQ(host_.take(), (events{"clear main selection"}));

    // Nothing selected anywhere: break.
    host_.main_selection = false;
    type("half typed");
    key('C', wxMOD_CONTROL);
    release(edit_, 'C');
    // The half-typed text is dropped as the break byte goes out.
    EXPECT_EQ(edit_->GetValue(), "");
    EXPECT_EQ(host_.take(), (events{"line \\x03", "unlock"}));

    // Held Control-C does not repeat.
    key('C', wxMOD_CONTROL);
    // The second key-down comes without a release, so it adds nothing to the log.
    key('C', wxMOD_CONTROL);
    EXPECT_EQ(host_.take(), (events{"line \\x03", "unlock"}));
}

TEST_F(LineEdit, OtherControlLines) {
    type("abc");
    key('D', wxMOD_CONTROL);
    release(edit_, 'D');
    EXPECT_EQ(edit_->GetValue(), "");
    type("abc");
    key('\\', wxMOD_CONTROL);
    release(edit_, '\\');
    EXPECT_EQ(edit_->GetValue(), "");
    type("abc");
    key('K', wxMOD_CONTROL);
    release(edit_, 'K');
    EXPECT_EQ(edit_->GetValue(), "");
    // Each of the three keys empties the line, but the host sees only two sends: byte 3, then byte
    // 0x1a.
    EXPECT_EQ(host_.take(), (events{"line \\x03", "unlock", "line \\x1a", "unlock"}));

    VxConfig& config = VxConfig::instance();
    int input_height = config.get_input_height();
    key('[', wxMOD_CONTROL | wxMOD_SHIFT);
    release(edit_, '[');
    // The input height drops by 12 with a floor of 24: 40 becomes 28, and 30 becomes 24.
    EXPECT_EQ(config.get_input_height(), std::max(24, input_height - 12));
    int channel_height = config.get_channel_window_height();
    key('=', wxMOD_CONTROL | wxMOD_SHIFT);
    release(edit_, '=');
    // The channel height grows by 5 with a cap of 80: 78 becomes 80.
    EXPECT_EQ(config.get_channel_window_height(), std::min(80, channel_height + 5));
    int hp = config.get_hpbar_enable();
    key('P', wxMOD_CONTROL);
    release(edit_, 'P');
    EXPECT_EQ(config.get_hpbar_enable(), hp ? 0 : 1);
    // This adds "font +1". The channel height change logs nothing of its own.
    key('=', wxMOD_CONTROL);
    // The height change asks the main window to lay out at once.
    EXPECT_EQ(host_.take(), (events{"input height", "font +1"}));
}

TEST_F(LineEdit, LockedDisplayAndLockingScrollback) {
    host_.live = false;
    type("abc");
    // An ordinary key unlocks a locked display.
    key('A');
    EXPECT_EQ(host_.take(), (events{"unlock"}));
    release(edit_, 'A');

    VxConfig::instance().set_locking_scrollback_enable(1);
    host_.live = false;
    // With locking scrollback on, the same key leaves the display locked.
    key('A');
    EXPECT_EQ(host_.take(), events{});
    EXPECT_FALSE(host_.live);
}

TEST_F(LineEdit, EscapeAndPaging) {
    host_.live = false;
    key(WXK_ESCAPE);
    EXPECT_EQ(host_.take(), (events{"unlock"}));
    host_.channel_live = false;
    key(WXK_ESCAPE);
    EXPECT_EQ(host_.take(), (events{"unlock channel"}));
    type("abc");
    // Once both displays are live, Escape clears the line and both selections.
    key(WXK_ESCAPE);
    EXPECT_EQ(edit_->GetValue(), "");
    EXPECT_EQ(host_.take(), (events{"clear main selection", "clear channel selection"}));

    key(WXK_PAGEUP);
    key(WXK_UP, wxMOD_CONTROL);
    release(edit_, WXK_UP);
    key(WXK_DOWN, wxMOD_CONTROL);
    release(edit_, WXK_DOWN);
    key(WXK_PAGEDOWN);
    // PageUp, Control-Up and Control-Down each lock before paging. PageDown only pages.
    EXPECT_EQ(host_.take(),
              (events{"lock", "page up", "lock", "page up", "lock", "page down", "page down"}));
}

// A find bar holds its display where it found; the keys that go live close it.
TEST_F(LineEdit, EscapeAndControlQCloseAnOpenFindBar) {
    host_.live = false;
    host_.main_find = true;
    // An open find bar is closed instead of the display being unlocked.
    key(WXK_ESCAPE);
    EXPECT_EQ(host_.take(), (events{"close find"}));
    host_.channel_live = false;
    host_.channel_find = true;
    key(WXK_ESCAPE);
    EXPECT_EQ(host_.take(), (events{"close channel find"}));
    host_.channel_find = true;
    key('Q', wxMOD_CONTROL);
    release(edit_, 'Q');
    // Control-Q unlocks the main display first, then closes the channel's open find bar.
    EXPECT_EQ(host_.take(), (events{"unlock", "close channel find"}));
}

TEST_F(LineEdit, WheelScrollsTheMainDisplay) {
    wheel(edit_, 120);
    wheel(edit_, -120);
    wheel(edit_, 60);
    // Half-notch turns accumulate: the first 60 does nothing, and the next 60 completes a notch
    // and scrolls 3.
    EXPECT_EQ(host_.take(), (events{"lock", "scroll up 3", "lock", "scroll down 3"}));
    wheel(edit_, 60);
    EXPECT_EQ(host_.take(), (events{"lock", "scroll up 3"}));
}

TEST_F(LineEdit, ShowHistory) {
    edit_->select_history_set(2);
    type("look");
    key(WXK_RETURN);
    host_.take();
    edit_->show_history();
    // The listing is framed by begin, with entries numbered from 1.
    EXPECT_EQ(host_.take(), (events{"begin", "print \nRecent Command History:\n 1 - look\n"}));
}

TEST_F(LineEdit, PasteInsertsClipboardText) {
    // Without an X clipboard the test cannot run, so it is skipped.
    if (!wxTheClipboard->Open()) GTEST_SKIP() << "no X clipboard";
    wxTheClipboard->Close();
    ASSERT_TRUE(set_clipboard_data("say hi\nlook"));
    type("xy");
    edit_->SetInsertionPoint(1);
    key('V', wxMOD_CONTROL);
    release(edit_, 'V');
    // The clipboard text, newline included, goes in at the cursor after "x".
    EXPECT_EQ(edit_->line_text(), "xsay hi\nlooky");
    edit_->SetSelection(0, 4);
    edit_->manual_clipboard_paste();
    // The selected "xsay" is replaced by the clipboard text, leaving " hi\nlooky" after it.
    EXPECT_EQ(edit_->line_text(), "say hi\nlook hi\nlooky");
}

} // namespace
