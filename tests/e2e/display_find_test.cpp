// Find in the scrollback and the split view, in the real client against a
// scripted server: Control+F and a word show the line that holds it, marked;
// Enter steps to the older match; Escape returns to live. With "Split
// Scrollback" on, text that arrives after Page Up shows below the divider
// while the part above it stays as it was.
#include "tests/support/client_session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The current match's background in the default scheme (bold yellow), and
// the inner frame of a display in scroll lock.
const x11_rgb current_mark{255, 255, 85};
const x11_rgb locked_frame{192, 0, 0};
const x11_rgb divider{128, 128, 128};

int count_of(const std::vector<x11_rgb>& img, const x11_rgb& colour) {
    int n = 0;
    for (const x11_rgb& p : img)
        n += p == colour;
    return n;
}

// The leftmost column holding the colour, or -1.
int leftmost(const std::vector<x11_rgb>& img, int w, const x11_rgb& colour) {
    int best = -1;
    for (size_t i = 0; i < img.size(); ++i)
        if (img[i] == colour && (best < 0 || int(i % size_t(w)) < best)) best = int(i % size_t(w));
    return best;
}

// A server that logs the character in (whatever its settings) and sends
// `lines`, then `later` after a pause (a typed line would return the display
// to live), and waits for the client's "bye".
std::string script(const std::string& lines, const std::string& later = "") {
    return "timeout 90000\n" + login_dialogue() + "expect-prefix vxlstatus \nsend " + lines + "\n" +
           (later.empty() ? "" : "sleep 8000\nsend " + later + "\n") + "expect bye\nclose\n";
}

} // namespace

TEST(DisplayFindSession, ControlFFindsAndMarksTheLineEnterStepsOlderEscapeReturnsLive) {
    std::string lines;
    for (int i = 0; i < 400; ++i)
        lines += i == 50    ? "swordfish opens the vault\\n"
                 : i == 300 ? "the password is swordfish\\n"
                            : "line " + std::to_string(i) + ": the goblin strikes you\\n";
    client_session s(script(lines));
    ASSERT_NE(s.window, 0u) << s.client->report(s.t / "client.txt");
    ASSERT_TRUE(s.log_in()) << s.server_log();
    ASSERT_TRUE(s.wait_until_settled());
    int w = 0, h = 0;
    std::vector<x11_rgb> live = s.capture(&w, &h);
    ASSERT_EQ(count_of(live, current_mark), 0);
    ASSERT_EQ(count_of(live, locked_frame), 0);

    // Control+F, then the word: the newest match (line 300, the word 16
    // characters in) is shown and marked, the display in scroll lock.
    s.key("ctrl+f");
    s.type("swordfish");
    std::vector<x11_rgb> found;
    ASSERT_TRUE(poll_until(
        [&] {
            found = s.capture(&w, &h);
            return count_of(found, current_mark) > 50 && count_of(found, locked_frame) > 50;
        },
        20000));
    ASSERT_TRUE(s.wait_until_settled());
    found = s.capture(&w, &h);
    const int newest_x = leftmost(found, w, current_mark);

    // Enter: the older match, at the start of its line.
    s.key("Return");
    std::vector<x11_rgb> older;
    ASSERT_TRUE(poll_until(
        [&] {
            older = s.capture(&w, &h);
            const int x = leftmost(older, w, current_mark);
            return x >= 0 && x < newest_x;
        },
        20000));
    const int shift = newest_x - leftmost(older, w, current_mark);
    // Sixteen characters of a fixed-pitch font.
    EXPECT_GE(shift, 16 * 5);
    EXPECT_LE(shift, 16 * 10);

    // Escape: no marks, live again (no scroll-lock frame).
    s.key("Escape");
    std::vector<x11_rgb> back;
    ASSERT_TRUE(poll_until(
        [&] {
            back = s.capture(&w, &h);
            return count_of(back, current_mark) == 0 && count_of(back, locked_frame) == 0;
        },
        20000))
        << "marks " << count_of(back, current_mark) << ", frame " << count_of(back, locked_frame);
    s.type("bye");
    s.key("Return");
    EXPECT_EQ(s.finish(30000), 0) << s.server_log();
}

TEST(DisplayFindSession, WithTheSplitNewTextShowsBelowTheDividerAndTheUpperPartStays) {
    std::string lines, later;
    for (int i = 0; i < 200; ++i)
        lines += "line " + std::to_string(i) + ": the goblin strikes you\\n";
    for (int i = 0; i < 6; ++i)
        later += "\\x1b[1m\\x1b[33mthe dragon arrives, wave " + std::to_string(i) + "\\x1b[0m\\n";
    client_session s(script(lines, later), {}, "<split_scrollback>1</split_scrollback>");
    ASSERT_NE(s.window, 0u) << s.client->report(s.t / "client.txt");
    ASSERT_TRUE(s.log_in()) << s.server_log();
    ASSERT_TRUE(s.wait_until_settled());

    // Page Up: scroll lock with the split.
    s.key("Prior");
    int w = 0, h = 0;
    std::vector<x11_rgb> before;
    int row = -1, x0 = 0, x1 = 0;
    auto find_divider = [&](const std::vector<x11_rgb>& img) {
        for (int y = 0; y < h; ++y) {
            int run = 0;
            for (int x = 0; x < w; ++x) {
                run = img[size_t(y) * size_t(w) + size_t(x)] == divider ? run + 1 : 0;
                if (run >= 200) {
                    x1 = x + 1;
                    while (x1 < w && img[size_t(y) * size_t(w) + size_t(x1)] == divider)
                        ++x1;
                    x0 = x1 - run;
                    while (x0 > 0 && img[size_t(y) * size_t(w) + size_t(x0 - 1)] == divider)
                        --x0;
                    return y;
                }
            }
        }
        return -1;
    };
    ASSERT_TRUE(poll_until(
        [&] {
            before = s.capture(&w, &h);
            row = find_divider(before);
            return row > 0;
        },
        20000));
    ASSERT_TRUE(s.wait_until_settled());
    before = s.capture(&w, &h);
    row = find_divider(before);
    ASSERT_GT(row, 100);

    // The server's second batch arrives while the display is scrolled back.
    auto region = [&](const std::vector<x11_rgb>& img, int y0, int y1) {
        std::vector<x11_rgb> out;
        for (int y = std::max(y0, 0); y < std::min(y1, h); ++y)
            for (int x = x0; x < x1; ++x)
                out.push_back(img[size_t(y) * size_t(w) + size_t(x)]);
        return out;
    };
    // Glyphs are blended into black: any strong shade of the bold yellow.
    auto yellowish = [](const std::vector<x11_rgb>& img) {
        int n = 0;
        for (const x11_rgb& p : img)
            n += p.r > 150 && p.g > 150 && p.b < p.r / 2;
        return n;
    };
    // The lower part: a quarter of the display, so a third of the upper part
    // at most; the newest lines are at its foot, so look at all of it, and
    // count only the yellow the new text added.
    const int lower_end = row + 3 + row / 3;
    const int yellow_before = yellowish(region(before, row + 3, lower_end));
    std::vector<x11_rgb> after;
    ASSERT_TRUE(poll_until(
        [&] {
            after = s.capture(&w, &h);
            return yellowish(region(after, row + 3, lower_end)) > yellow_before + 20;
        },
        20000))
        << yellowish(region(after, row + 3, lower_end)) << " yellow, " << yellow_before
        << " before";
    ASSERT_TRUE(s.wait_until_settled());
    after = s.capture(&w, &h);
    EXPECT_EQ(find_divider(after), row);
    // Above the divider nothing moved, and none of the new text shows there.
    EXPECT_TRUE(region(after, row - 100, row) == region(before, row - 100, row));
    EXPECT_EQ(yellowish(region(after, row - 100, row)), 0);

    s.type("bye");
    s.key("Return");
    EXPECT_EQ(s.finish(30000), 0) << s.server_log();
}
