// The whole client under Xvfb against a scripted server over TLS: typing,
// the number pad, function keys, server-made buttons, gauges, the password,
// the client status line and the close dialog. The server script asserts
// every line the client sends.
#include "tests/support/client_session.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Height of the menu bar: the first row, down the given column, that is not
// the light menu colour.
int menu_bar_height(const std::vector<x11_rgb>& pixels, int width, int height, int column) {
    for (int y = 0; y < height; ++y) {
        const x11_rgb& p = pixels[static_cast<size_t>(y) * width + column];
        if (p.r + p.g + p.b < 300) return y;
    }
    return 0;
}

// Clicks the first hint button, where the only one a server defines sits: first
// in the right column, x = width - 97 - 2, y = 2 + 16 below the menu bar.
// Returns the window's pixels as they were before the click.
std::vector<x11_rgb> click_first_hint_button(client_session& s, int* w, int* h) {
    std::vector<x11_rgb> before = s.capture(w, h);
    if (before.empty()) return before;
    int menu = menu_bar_height(before, *w, *h, *w - 50);
    session_xdotool("mousemove --window " + std::to_string(s.x.find_window(s.title_, 1000)) + " " +
                    std::to_string(*w - 97 - 2 + 48) + " " + std::to_string(menu + 2 + 16 + 10) +
                    " click 1");
    return before;
}

// Runs of rows in [x0, x1) that hold a shade of the colour (glyphs are
// blended into black, so any coverage scales all three channels): one run per
// line of text.
int colour_runs(const std::vector<x11_rgb>& pixels, int width, int x0, int x1, int y0, int y1,
                const x11_rgb& colour) {
    auto near = [&](const x11_rgb& p) {
        if (p.r + p.g + p.b < 120) return false;
        int scale = std::max(p.r, std::max(p.g, p.b));
        int top = std::max(colour.r, std::max(colour.g, colour.b));
        return std::abs(p.r * top - colour.r * scale) < 24 * scale &&
               std::abs(p.g * top - colour.g * scale) < 24 * scale &&
               std::abs(p.b * top - colour.b * scale) < 24 * scale;
    };
    int runs = 0;
    bool in_run = false;
    for (int y = y0; y < y1; ++y) {
        bool found = false;
        for (int x = x0; x < x1 && !found; ++x)
            found = near(pixels[static_cast<size_t>(y) * width + x]);
        if (found && !in_run) ++runs;
        in_run = found;
    }
    return runs;
}

} // namespace

TEST(ClientSession, TypingWalkingKeysButtonsAndThePassword) {
    client_session s(login_script() +
                     "send ;sb3;Open door\\nopen door;eb3;;sbf3;Look around;ebf3;\n"
                     "send ;shp;100 100 30 60 20 40;ehp;\n"
                     "expect look\n"
                     "expect north\n"
                     "expect f03\n"
                     "expect open door\n"
                     "send ;shp;50 100 30 60 20 40;ehp;\n"
                     "sleep 4000\n"
                     "close\n");
    ASSERT_NE(s.window, 0u) << s.client->report(s.t / "client.txt");
    ASSERT_TRUE(s.log_in()) << s.server_log();

    s.type("look");
    s.key("Return");
    ASSERT_TRUE(s.wait_for_received("look")) << s.server_log();
    // A held number-pad key walks once, however long it is held (the hold is
    // the input itself, long enough for the toolkit's key repeat).
    session_xdotool("keydown KP_Up");
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    session_xdotool("keyup KP_Up");
    ASSERT_TRUE(s.wait_for_received("north")) << s.server_log();
    s.key("F3");
    ASSERT_TRUE(s.wait_for_received("f03")) << s.server_log();

    int w = 0, h = 0;
    std::vector<x11_rgb> before = click_first_hint_button(s, &w, &h);
    ASSERT_FALSE(before.empty());
    int menu = menu_bar_height(before, w, h, w - 50);
    ASSERT_TRUE(s.wait_for_received("open door")) << s.server_log();

    // The hp gauge: full at 100/100 before the click, half filled after the
    // server's 50/100. Its row is the one with the longest red run.
    auto red_in_row = [&](const std::vector<x11_rgb>& img, int y) {
        int n = 0;
        for (int x = 0; x < w; ++x) {
            const x11_rgb& p = img[static_cast<size_t>(y) * w + x];
            n += p.r > 150 && p.g < 80 && p.b < 80;
        }
        return n;
    };
    int best_row = 0, full = 0;
    for (int y = h / 2; y < h; ++y)
        if (red_in_row(before, y) > full) full = red_in_row(before, y), best_row = y;
    ASSERT_GT(full, 50);
    // The server answers the button with 50/100: re-capture until the gauge moves.
    std::vector<x11_rgb> after;
    poll_until(
        [&] {
            after = s.capture(&w, &h);
            return !after.empty() && red_in_row(after, best_row) != full;
        },
        20000);
    ASSERT_FALSE(after.empty());
    ASSERT_TRUE(s.wait_until_settled());
    after = s.capture(&w, &h);
    int half = red_in_row(after, best_row);

    // Echoed commands start with a bold yellow ">": tester, look, north and
    // open door; the password and the function key are never echoed.
    // Layout 2 puts the docked automap (203 pixels wide at cell size 11) left of the text.
    const int left = 203 + 4;
    int echoes = colour_runs(after, w, left + 4, left + 20, menu, h, x11_rgb{255, 255, 85});
    EXPECT_EQ(echoes, 4);
    EXPECT_NEAR(half, full / 2, 3) << "full " << full << " at row " << best_row;

    EXPECT_EQ(s.finish(30000), 0) << s.server_log();
}

TEST(ClientSession, CloseWhileLoggedInAsksAndLogsOff) {
    client_session s(login_script() + "expect quit -check\n"
                                      "expect \n"
                                      "expect recall\n"
                                      "expect quit -f\n"
                                      "expect recall\n"
                                      "expect quit -f\n"
                                      "close\n");
    ASSERT_NE(s.window, 0u) << s.client->report(s.t / "client.txt");
    s.answer_login();
    unsigned long logged_in = s.x.find_window("Mirethorn - Player Tester", 10000);
    ASSERT_NE(logged_in, 0u) << s.server_log();
    s.title_ = "Mirethorn - Player Tester";
    ASSERT_TRUE(s.wait_until_settled());

    s.x.request_close(logged_in);
    unsigned long dialog = s.x.find_window("Logoff Warning", 5000);
    ASSERT_NE(dialog, 0u);
    // Alt+L is the "&Logoff" button.
    session_xdotool("windowfocus --sync " + std::to_string(dialog));
    session_xdotool("key --window " + std::to_string(dialog) + " alt+l");
    EXPECT_EQ(s.finish(20000), 0) << s.server_log();
}

namespace {

bool is_white(const x11_rgb& p) {
    return p.r == 255 && p.g == 255 && p.b == 255;
}
bool is_logo_red(const x11_rgb& p) {
    return p.r > 140 && p.g < 90 && p.b < 90;
}

} // namespace

// Panels where the layout rules put them, for each layout, with the default
// panels of a new character: hint buttons on (width 97), direction buttons
// off, status bar on (21), input 48, hp and enemy bars (42), the function-key
// and popup row reserved (46), a docked automap of cell size 11 (203 wide).
TEST(ClientSession, LayoutsPlaceThePanels) {
    for (int layout : {0, 1, 2}) {
        SCOPED_TRACE("layout " + std::to_string(layout));
        std::string script = login_script(layout) + "sleep 2000\nclose\n";
        // The character's file chooses the layout at login.
        client_session s(script);
        ASSERT_NE(s.window, 0u);
        mkdir((s.t / "appdata/Mirethorn/char_configs").c_str(), 0700);
        write_file(s.t / "appdata/Mirethorn/char_configs/Tester.cfg",
                   "<single_config>\n  <name>Tester</name>\n  <current_layout>" +
                       std::to_string(layout) + "</current_layout>\n</single_config>\n");
        s.answer_login();
        ASSERT_TRUE(s.wait_for_title("Mirethorn - Player Tester", 10000)) << s.server_log();
        s.title_ = "Mirethorn - Player Tester";
        ASSERT_TRUE(s.wait_until_settled());
        int w = 0, h = 0;
        std::vector<x11_rgb> img = s.capture(&w, &h);
        ASSERT_FALSE(img.empty());
        auto at = [&](int x, int y) { return img[static_cast<size_t>(y) * w + x]; };
        int menu = menu_bar_height(img, w, h, w / 2);
        int W = w, H = h - menu;
        int U = W - 97 - 4;
        int X = layout == 0 ? 0 : 203 + 4;
        int B = H - 46 - 21 - 48 - 42; // top of the status display
        // The main display's white border: left edge and bottom edge.
        EXPECT_TRUE(is_white(at(X, menu + B / 2)));
        EXPECT_FALSE(is_white(at(X + 1, menu + B / 2)));
        EXPECT_TRUE(is_white(at(X + 100, menu + B - 1)));
        EXPECT_TRUE(is_white(at(U - 1, menu + B / 2)) || at(U - 1, menu + B / 2).r > 100);
        // The input panel's frame starts below the 42-pixel status display.
        EXPECT_TRUE(is_white(at(X + 100, menu + B + 42)));
        if (layout == 1 || layout == 0) {
            // The logo sits at the bottom (left in layout 1, right in layout 0),
            // its diamond 40 pixels below the picture's top, left free by the
            // bottom rows that no panel fills yet.
            int cx = layout == 1 ? 48 : W - 48;
            bool red = false;
            for (int y = menu + H - 60; y < menu + H - 20 && !red; ++y)
                red = is_logo_red(at(cx, y));
            EXPECT_TRUE(red);
        }
        EXPECT_EQ(s.finish(20000), 0) << s.server_log();
    }
}

// A server-defined button that names the client's debug file, and an identifier
// full of line feeds: the click changes nothing, nothing is written outside the
// log folder, and each logged message stays one line.
TEST(ClientSession, AServerButtonCannotSteerTheDebugLog) {
    temp_dir outside;
    const std::string target = outside / "evil.txt";
    const std::string uuid = std::string(40, 'u') + "\\nEVIL LINE\\n";
    client_session s(login_script() + "send ;sb3;Log\\n//debugfilename " + target +
                     ";eb3;\n"
                     "send ;suuid;" +
                     uuid +
                     ";euuid;\n"
                     "expect after\n"
                     "close\n");
    ASSERT_NE(s.window, 0u) << s.client->report(s.t / "client.txt");
    ASSERT_TRUE(s.log_in()) << s.server_log();

    int w = 0, h = 0;
    ASSERT_FALSE(click_first_hint_button(s, &w, &h).empty());
    s.type("after");
    s.key("Return");
    ASSERT_TRUE(s.wait_for_received("after")) << s.server_log();
    EXPECT_EQ(s.finish(20000), 0) << s.server_log();

    EXPECT_FALSE(file_exists(target));
    // The identifier with line feeds is refused and logged (level 1) as one
    // escaped line.
    const std::string log = read_file(s.t / "state/Mirethorn/mirethorn_vexor.txt");
    EXPECT_NE(log.find(std::string(40, 'u') + "\\nEVIL LINE\\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("\nEVIL LINE"), std::string::npos) << log;
}

// A popup window the server defines: its button in the row at the bottom
// (right of the docked automap in layout 2) opens it, the server hears
// "vxlwindow open" and the window's command in that order, diverted text
// fills it, and Control 1 closes it again.
TEST(ClientSession, APopupOpensFromItsButton) {
    client_session s(login_script() +
                     "send ;swindow_create;Who\\nWho is here\\n30 5\\nwho\\n\\n;ewindow_create;\n"
                     "expect vxlwindow open Who\n"
                     "expect who\n"
                     "send ;sdivert;Who;edivert;Tester\\nMira\\n;tundivert;\n"
                     "expect vxlwindow close Who\n"
                     "close\n");
    ASSERT_NE(s.window, 0u) << s.client->report(s.t / "client.txt");
    ASSERT_TRUE(s.log_in()) << s.server_log();

    int w = 0, h = 0;
    ASSERT_FALSE(s.capture(&w, &h).empty());
    // The row is 46 high at the bottom; its first button is 39 square, 4 in.
    const int row_x = 203 + 4;
    session_xdotool("mousemove --window " + std::to_string(s.x.find_window(s.title_, 1000)) + " " +
                    std::to_string(row_x + 4 + 19) + " " + std::to_string(h - 46 + 4 + 19) +
                    " click 1");
    ASSERT_TRUE(s.wait_for_received("who")) << s.server_log();
    EXPECT_NE(s.x.find_window("Who is here", 10000), 0u);

    // The click gave the keyboard back to the command line.
    s.key("ctrl+1");
    ASSERT_TRUE(s.wait_for_received("vxlwindow close Who")) << s.server_log();
    EXPECT_EQ(s.finish(30000), 0) << s.server_log();
}
