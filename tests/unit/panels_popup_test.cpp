// Popup windows' logic: the "window_create" payload, sizes, the display edge
// and the button row.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "panels/popup_logic.h"

// Each row adds one more line of the payload (name, title, size, command, options); the expected
// error names the first line that is missing, and an empty first line gives empty_name instead.
TEST(PopupPayload, LinesAndTheirErrors) {
    struct row {
        const char* payload;
        window_create_error error;
    };
    // The command line counts only once a line feed ends it, while the options line may be absent
    // or unterminated.
    const row rows[] = {
        {"", window_create_error::no_name},
        {"who", window_create_error::no_name},
        {"who\nWho is on", window_create_error::no_title},
        {"who\nWho is on\n40 10", window_create_error::no_size},
        {"who\nWho is on\n40 10\nwho", window_create_error::no_command},
        {"who\nWho is on\n40 10\nwho\n", window_create_error::none},
        {"who\nWho is on\n40 10\nwho\nnoscroll", window_create_error::none},
        {"\nWho is on\n40 10\nwho\n", window_create_error::empty_name},
        {"\n\n\n\n", window_create_error::empty_name},
    };
    for (const row& r : rows) {
        window_create_payload p;
        EXPECT_EQ(parse_window_create(r.payload, (int)std::strlen(r.payload), &p), r.error)
            << r.payload;
    }
    EXPECT_STREQ(window_create_error_message(window_create_error::no_command),
                 "Error in xirr_popup_manager::create_window(), no command.\n");
    EXPECT_STREQ(window_create_error_message(window_create_error::empty_name),
                 "Error in xirr_popup_manager::create_window(), empty name.\n");
    // The none value maps to an empty string, not to null.
    EXPECT_STREQ(window_create_error_message(window_create_error::none), "");
}

TEST(PopupPayload, SizeCommandAndOptions) {
    std::string long_command(600, 'c');
    // The size line holds one number, the 600-character command is expected cut to 400, option
    // words match without regard to case or leading blanks, and the unknown word is skipped.
    std::string text = "who\nWho is on\n40\n" + long_command + "\n  NoScroll  bogus MENUONLY";
    window_create_payload p;
    ASSERT_EQ(parse_window_create(text.data(), (int)text.size(), &p), window_create_error::none);
    EXPECT_EQ(p.name, "who");
    EXPECT_EQ(p.title, "Who is on");
    EXPECT_EQ(p.width_chars, 40);
    EXPECT_EQ(p.height_chars, 0);
    EXPECT_EQ(p.command.size(), 400u);
    EXPECT_TRUE(p.noscroll);
    EXPECT_FALSE(p.nowrap);
    EXPECT_TRUE(p.menuonly);

    // One number: the height of zero characters counts as one line.
    popup_size s = popup_client_size(p.width_chars, p.height_chars, 7, 15);
    EXPECT_EQ(s.width, 280);
    EXPECT_EQ(s.height, 15 + 7);
    // Width 0 still gives one character of 7 pixels, and height -3 still one line: 15 + 7 = 22.
    s = popup_client_size(0, -3, 7, 15);
    EXPECT_EQ(s.width, 7);
    EXPECT_EQ(s.height, 22);
    // A hostile size stays within int.
    s = popup_client_size(2147483647, 2147483647, 7, 15);
    EXPECT_GT(s.width, 0);
    EXPECT_GT(s.height, 0);
}

TEST(PopupWindows, EdgesAndRow) {
    // Saved at x = -500 with width 200: -500 < 1 - 100, back to 48.
    popup_position p = popup_keep_on_display(-500, 100, 200, 1920, 1080);
    EXPECT_EQ(p.x, 48);
    EXPECT_TRUE(p.x_reset);
    EXPECT_EQ(p.y, 100);
    EXPECT_FALSE(p.y_reset);
    // A y of 1060 on a 1080-high display is reset.
    p = popup_keep_on_display(-99, 1060, 200, 1920, 1080);
    EXPECT_EQ(p.x, -99); // 1 - 100 is still on the display
    EXPECT_TRUE(p.y_reset);
    // For width 200 on a 1920-wide display, 1819 is the last x kept and 1820 is reset.
    EXPECT_TRUE(popup_keep_on_display(1820, 0, 200, 1920, 1080).x_reset);
    EXPECT_FALSE(popup_keep_on_display(1819, 0, 200, 1920, 1080).x_reset);

    // Buttons begin 4 right of the first argument and 4 below the second, each 39 wide with 4
    // between them.
    std::vector<popup_rect> row = popup_row_layout(10, 600, 46, 3);
    ASSERT_EQ(row.size(), 3u);
    EXPECT_EQ(row[0].x, 14);
    EXPECT_EQ(row[1].x, 14 + 39 + 4);
    EXPECT_EQ(row[2].y, 604);
    EXPECT_EQ(row[2].width, 39);
    // With no room at all a button still keeps width 1.
    EXPECT_EQ(popup_row_layout(0, 0, 3, 1)[0].width, 1);
}
