// Selection copying, hit testing, the address finder and colour flashes.
#include "tests/unit/display_fixture.h"

#include "display/address_finder.h"
#include "display/color_flash.h"

#include <algorithm>

using namespace display_test;

TEST(DisplaySelection, CopiesAcrossLinesWithBreaksOnlyAfterLineFeeds) {
    xirr_textctrl_model m;
    fixed_pitch(m, 20, 10);
    m.append_text("hello world\nsecond\nwrapped words here\nend");
    // Lines: "hello " "world" | "second" | "wrapped " "words " "here" | "end"
    ASSERT_EQ(m.line_text(2), "second");
    auto& s = m.selection();
    struct row {
        int anchor_line, anchor_offset, current_line, current_offset;
        std::string text;
    };
    const std::vector<row> rows = {
        {1, 2, 2, 2, "rld\r\nsec"},
        {2, 2, 1, 2, "rld\r\nsec"}, // dragged backwards
        {3, 0, 5, 3, "wrapped words here"},
        {4, 0, 6, 0, "words here\r\ne"},
        {3, 4, 3, 6, "ped"},
        {0, 0, 6, 2, "hello world\r\nsecond\r\nwrapped words here\r\nend"},
    };
    for (const row& r : rows) {
        s.anchor_line = r.anchor_line;
        s.anchor_offset = r.anchor_offset;
        s.current_line = r.current_line;
        s.current_offset = r.current_offset;
        // The backwards row expects the same text as its forward twin, so normalize must put the
        // two ends in order before selection_text reads them.
        m.selection().normalize();
        std::string out;
        ASSERT_TRUE(m.selection().selection_text(&out));
        EXPECT_EQ(out, r.text);
    }
}

TEST(DisplaySelection, HitTesting) {
    xirr_textctrl_model m;
    fixed_pitch(m, 4, 40);
    for (int i = 0; i < 9; ++i)
        m.append_text("abcdef\n");
    m.append_text("last");
    const int h = line_height, height = 4 * h;
    int line, offset;
    // Bottom anchored: the row at height - h is the view line.
    m.selection().translate_xy_to_line_and_offset(0, height - h, &line, &offset);
    EXPECT_EQ(line, m.view_line());
    EXPECT_EQ(offset, 0);
    m.selection().translate_xy_to_line_and_offset(3 * char_width, height - 2 * h, &line, &offset);
    EXPECT_EQ(line, m.view_line() - 1);
    EXPECT_EQ(offset, 2); // running width reaches 21 at the third character
    // An x far past the text clamps to the line length, here 6 for "abcdef".
    m.selection().translate_xy_to_line_and_offset(999, height - 2 * h, &line, &offset);
    EXPECT_EQ(offset, 6);
    // Above the control: base + floor((y - y0) / h), clamped at 0.
    int y = -h / 2;
    m.selection().translate_xy_to_line_and_offset(0, y, &line, &offset);
    // The expression is a rounded-up division of the distance from the bottom row's top down to y.
    // With height 4h and y = -h/2, that distance is about 3.5h, which becomes four rows, so the
    // expected line is view_line - 4.
    EXPECT_EQ(line, std::max(0, m.view_line() - (height - h - y + h - 1) / h));
    m.selection().translate_xy_to_line_and_offset(0, -100 * h, &line, &offset);
    EXPECT_EQ(line, 0);
    // Far below the text, the result is get_line_count(), one past the last line index, rather
    // than the last line.
    m.selection().translate_xy_to_line_and_offset(0, 99 * h, &line, &offset);
    EXPECT_EQ(line, m.get_line_count());
}

// Each row gives a text and a position inside it. Wrapping punctuation such as brackets, a
// trailing full stop or comma is expected to be trimmed. Mail addresses, a bare "host.c", port 0,
// empty labels and angle-bracketed words are expected to be refused.
TEST(DisplaySelection, AddressFinder) {
    struct row {
        const char* text;
        int offset;
        const char* address; // nullptr: none
    };
    const std::vector<row> rows = {
        {"see (www.example.com/a).", 10, "www.example.com/a"},
        {"go to www.mirethorn.org, now", 8, "www.mirethorn.org"},
        {"mail bob@host.com now", 8, nullptr},
        {"file host.c here", 6, nullptr},
        {"at game.de:8080/path ok", 5, "game.de:8080/path"},
        {"at game.de:0/path ok", 5, nullptr},
        {"bad a..b.com x", 5, nullptr},
        {"plain word", 2, nullptr},
        {"x http://a.b/(c)", 5, "http://a.b/(c)"},
        {"x [site.com]", 4, "site.com"},
        {"xhttp://site.org/", 5, "http://site.org/"},
        {"a <b> c", 3, nullptr},
        {"https://secure.net", 0, "https://secure.net"},
    };
    for (const row& r : rows) {
        int first = -1, last = -1;
        int n = int(std::strlen(r.text));
        // first and last bound the address inclusively, which is why the comparison below takes
        // last - first + 1 bytes.
        bool found = find_address(r.text, n, r.offset, &first, &last);
        if (!r.address) {
            EXPECT_FALSE(found) << r.text;
            continue;
        }
        ASSERT_TRUE(found) << r.text;
        EXPECT_EQ(std::string(r.text + first, size_t(last - first + 1)), r.address) << r.text;
    }
}

// A hit on an address reports it, trimmed of its brackets and full stop, and leaves exactly that
// text selected, so copying returns the same string. A hit on the plain word "visit" finds
// nothing.
TEST(DisplaySelection, AddressSelectedOnClick) {
    xirr_textctrl_model m;
    fixed_pitch(m);
    m.append_text("visit (www.mirethorn.net).");
    std::string url;
    ASSERT_TRUE(m.selection().select_address_at(0, 12, &url));
    EXPECT_EQ(url, "www.mirethorn.net");
    std::string copied;
    ASSERT_TRUE(m.selection().selection_text(&copied));
    EXPECT_EQ(copied, url);
    EXPECT_FALSE(m.selection().select_address_at(0, 0, &url));
}

// Only the first six characters are read: case is ignored and trailing junk is skipped. Fewer than
// six, or a non-hex digit among them, gives black plus a log line that log_lines captures.
TEST(DisplayFlash, HexColours) {
    log_lines logs;
    EXPECT_EQ(GetColorFromHexString("ff8000"), xirr_color(255, 128, 0));
    EXPECT_EQ(GetColorFromHexString("A0b1C2zz"), xirr_color(0xA0, 0xB1, 0xC2));
    EXPECT_EQ(GetColorFromHexString("12345"), xirr_color(0, 0, 0));
    EXPECT_TRUE(logs.saw("xirr_textctrl::GetColorFromHexString() - string too short.\n"));
    EXPECT_EQ(GetColorFromHexString("12g456"), xirr_color(0, 0, 0));
    EXPECT_TRUE(
        logs.saw("xirr_textctrl::GetColorFromHexString() - string doesn't appear to be hex.\n"));
}

namespace {

// The blend of one segment at step s: (target * s + from * (D - s)) / D.
xirr_color blend(xirr_color from, xirr_color to, int d, int s) {
    // Integer division truncates. For black to red over d = 10 at s = 3, red is 255 * 3 / 10 = 76.
    return xirr_color((to.r * s + from.r * (d - s)) / d, (to.g * s + from.g * (d - s)) / d,
                      (to.b * s + from.b * (d - s)) / d);
}

} // namespace

TEST(DisplayFlash, FadeToRedAndBack) {
    xirr_color_flash m;
    xirr_color background;
    const xirr_color black(0, 0, 0), red(255, 0, 0);
    // The string is a start colour followed by colour and duration pairs. Each segment takes
    // duration + 1 steps, and the return value is their total, here 22.
    int steps = m.parse_colorflash("000000 FF0000 10 000000 10");
    EXPECT_EQ(steps, (10 + 1) + (10 + 1));
    // The last step of the first segment and the first step of the second are both red, so the 22
    // colours seen collapse to 21 runs below.
    background = m.blend_flashes(black); // the control blends once as the flash starts
    std::vector<xirr_color> expected, seen;
    for (int s = 0; s <= 10; ++s)
        expected.push_back(blend(black, red, 10, s));
    for (int s = 0; s <= 10; ++s)
        expected.push_back(blend(red, black, 10, s));
    seen.push_back(background);
    for (int i = 1; i < steps; ++i) {
        background = m.blend_flashes(black);
        seen.push_back(background);
    }
    EXPECT_EQ(seen, expected);
    // Distinct colours: black, ten steps to red, ten back: 21.
    std::vector<uint32_t> distinct;
    for (const xirr_color& c : seen) {
        uint32_t v = uint32_t(c.r << 16 | c.g << 8 | c.b);
        if (distinct.empty() || distinct.back() != v) distinct.push_back(v);
    }
    EXPECT_EQ(distinct.size(), 21u);
    // One call past the final step retires the flash and returns the base colour unchanged.
    background = m.blend_flashes(black);
    EXPECT_EQ(m.flash_count(), 0);
    EXPECT_EQ(background, black);
}

// Two flashes running together combine per channel by taking the larger value. For example, at i =
// 4 the first is at step 7 of 8, giving (175, 0, 35), and the second has reached its target, so
// the expected colour is (175, 120, 250).
TEST(DisplayFlash, OverlappingFlashesTakeTheBrighterChannel) {
    xirr_color_flash m;
    xirr_color background;
    const xirr_color black(0, 0, 0);
    const xirr_color a(200, 0, 40), b(0, 120, 250);
    // The control blends once as each flash starts, and once per tick.
    m.parse_colorflash("000000 C80028 8");
    // These three calls use steps 0 to 2 of the first flash before the second flash is parsed.
    for (int tick = 0; tick < 3; ++tick)
        m.blend_flashes(black);
    m.parse_colorflash("000000 0078FA 4");
    background = m.blend_flashes(black);
    // The first flash is at step 3, the second at step 0.
    for (int i = 0; i < 5; ++i) {
        xirr_color x = blend(black, a, 8, 3 + i), y = blend(black, b, 4, i);
        EXPECT_EQ(background,
                  xirr_color(std::max(x.r, y.r), std::max(x.g, y.g), std::max(x.b, y.b)))
            << i;
        background = m.blend_flashes(black);
    }
}

// A zero, negative, non-numeric, missing or sign-only first duration makes the parse return 0 and
// add no flash.
TEST(DisplayFlash, BadDurationsRefused) {
    log_lines logs;
    xirr_color_flash m;
    for (const char* args : {"000000 FF0000 0", "000000 FF0000 -5", "000000 FF0000 x",
                             "000000 FF0000", "000000 FF0000 +"}) {
        logs.file.take();
        EXPECT_EQ(m.parse_colorflash(args), 0) << args;
        EXPECT_EQ(m.flash_count(), 0) << args;
        EXPECT_TRUE(logs.saw("xirr_textctrl::parse_colorflash() - bad duration.\n")) << args;
    }
    // A bad later duration keeps the segments read so far.
    EXPECT_EQ(m.parse_colorflash("000000 FF0000 3 00FF00 0 0000FF 3"), 3 + 1);
    EXPECT_TRUE(logs.saw("xirr_textctrl::parse_colorflash() - bad subsequent duration.\n"));
    EXPECT_EQ(m.flash_count(), 1);
    // Huge durations are shortened to the cap (and logged), so a flash ends in
    // bounded time and nothing overflows.
    xirr_color_flash big;
    const int cap = xirr_color_flash::max_segment_steps;
    // Both segments are cut to max_segment_steps, so the total is 2 * (cap + 1). The first blended
    // step of black to white is still black.
    EXPECT_EQ(big.parse_colorflash("000000 FFFFFF 2147483647 000000 2147483647"), 2 * (cap + 1));
    EXPECT_TRUE(logs.saw("xirr_textctrl::parse_colorflash() - duration 2147483647 shortened to " +
                         std::to_string(cap) + ".\n"));
    EXPECT_EQ(big.blend_flashes(xirr_color(0, 0, 0)), xirr_color(0, 0, 0));
}

// The first flash is pure red and fifteen more add only blue 16, so the max blend is (255, 0, 16).
// Adding one more flash pushes out the red one and leaves (0, 0, 16).
TEST(DisplayFlash, FlashesAndSegmentsAreBounded) {
    log_lines logs;
    xirr_color_flash m;
    // The seventeenth flash replaces the oldest: the red one is gone.
    m.parse_colorflash("FF0000 FF0000 100");
    for (int i = 1; i < xirr_color_flash::max_flashes; ++i)
        m.parse_colorflash("000010 000010 100");
    EXPECT_EQ(m.flash_count(), xirr_color_flash::max_flashes);
    EXPECT_EQ(m.blend_flashes(xirr_color(0, 0, 0)), xirr_color(255, 0, 16));
    m.parse_colorflash("000010 000010 100");
    EXPECT_EQ(m.flash_count(), xirr_color_flash::max_flashes);
    EXPECT_EQ(m.blend_flashes(xirr_color(0, 0, 0)), xirr_color(0, 0, 16));
    EXPECT_TRUE(logs.saw("xirr_textctrl::parse_colorflash() - 16 flashes running, oldest "
                         "dropped.\n"));

    // Segments past the cap are dropped: the steps count only those kept.
    std::string many = "000000";
    for (int i = 0; i < 200; ++i)
        many += " 112233 1";
    xirr_color_flash n;
    // Two hundred one-step segments (two steps each) are cut to max_segments, so the count is
    // max_segments * 2.
    EXPECT_EQ(n.parse_colorflash(many.c_str()), xirr_color_flash::max_segments * 2);
    EXPECT_TRUE(logs.saw("xirr_textctrl::parse_colorflash() - segments past 64 dropped.\n"));
}

namespace {

// Records each host call in order as a short string, keeping clipboard text apart. owner and link
// choose what has_owner and url_clicked_on answer.
struct recording_host : xirr_textctrl_host {
    std::vector<std::string> calls;
    std::vector<std::string> copies;
    bool owner = true;
    bool link = false;
    bool has_owner() const override { return owner; }
    void owner_lock_scrolling() override { calls.push_back("lock"); }
    void owner_unlock_scrolling() override { calls.push_back("unlock"); }
    void owner_scroll_up(int n) override { calls.push_back("up " + std::to_string(n)); }
    void owner_scroll_down(int n) override { calls.push_back("down " + std::to_string(n)); }
    void capture_mouse() override { calls.push_back("capture"); }
    void release_mouse() override { calls.push_back("release"); }
    void copy_selection_to_clipboard(const std::string& text) override { copies.push_back(text); }
    bool url_clicked_on(int, int) override { return link; }
    void start_auto_scroll() override { calls.push_back("auto"); }
};

// any_button_down is set while dragging or on a left press. wheel_rotation and the other fields
// keep their defaults.
xirr_textctrl_mouse mouse(xirr_textctrl_mouse::kind what, int x, int y, bool dragging = false) {
    xirr_textctrl_mouse e;
    e.what = what;
    e.x = x;
    e.y = y;
    e.left_is_down = dragging;
    e.any_button_down = dragging || what == xirr_textctrl_mouse::left_down;
    return e;
}

} // namespace

// As in HitTesting, x at k character widths hits offset k - 1 of the row.
TEST(DisplaySelection, MouseRules) {
    using M = xirr_textctrl_mouse;
    xirr_textctrl_model m;
    fixed_pitch(m, 2, 40);
    m.append_text("first line\nsecond line");
    const int h = line_height;
    const int top_row = 0, bottom_row = h; // two visible rows, bottom anchored

    { // A click without movement selects and copies nothing.
        recording_host host;
        m.selection().mouse_event_handler(mouse(M::left_down, 3 * char_width, top_row), host);
        m.selection().mouse_event_handler(mouse(M::left_up, 3 * char_width, top_row), host);
        EXPECT_EQ(m.selection().has_selection, 0);
        EXPECT_TRUE(host.copies.empty());
        // A press captures the mouse and a release frees it, with no lock and no copy in between.
        EXPECT_EQ(host.calls, std::vector<std::string>({"capture", "release"}));
    }
    { // Dragging copies at every step and locks the owner's scrolling.
        recording_host host;
        m.selection().mouse_event_handler(mouse(M::left_down, 6 * char_width, top_row), host);
        m.selection().mouse_event_handler(mouse(M::motion, 2 * char_width, bottom_row, true), host);
        m.selection().mouse_event_handler(mouse(M::left_up, 3 * char_width, bottom_row), host);
        // The press at 6 widths hits the space at offset 5 of "first line". The motion ends at
        // offset 1 of "second line" and the release at offset 2, and each copy includes its end
        // character.
        EXPECT_EQ(host.copies, std::vector<std::string>({" line\r\nse", " line\r\nsec"}));
        // The lock comes with the first motion, and releasing the button does not unlock.
        EXPECT_EQ(host.calls, std::vector<std::string>({"capture", "lock", "release"}));
    }
    { // Wheel away from the user scrolls back; right button returns to live.
        recording_host host;
        M e;
        e.what = M::wheel;
        e.wheel_rotation = 120;
        m.selection().mouse_event_handler(e, host);
        e.wheel_rotation = -120;
        m.selection().mouse_event_handler(e, host);
        m.selection().mouse_event_handler(mouse(M::right_down, 0, 0), host);
        // Each wheel notch of 120 scrolls three lines, locking first. The right press is the only
        // event here that unlocks.
        EXPECT_EQ(host.calls,
                  std::vector<std::string>({"lock", "up 3", "lock", "down 3", "unlock"}));
    }
    { // Dragging above the control starts the auto-scroll at y * 2 * h / height.
        recording_host host;
        m.selection().mouse_event_handler(mouse(M::left_down, 0, bottom_row), host);
        m.selection().mouse_event_handler(mouse(M::motion, 0, -7, true), host);
        // With two rows, height is 2h, so y = -7 gives a speed of -7. One auto_scroll_step then
        // scrolls up by 7.
        EXPECT_EQ(m.selection().auto_scroll_speed, -7 * 2 * h / (2 * h));
        EXPECT_EQ(host.calls.back(), "auto");
        m.selection().auto_scroll_step(host);
        EXPECT_EQ(host.calls.back(), "up " + std::to_string(7 * 2 * h / (2 * h)));
        m.selection().mouse_event_handler(mouse(M::left_up, 0, bottom_row), host);
    }
    { // After a link click everything waits for the left release.
        recording_host host;
        host.link = true;
        m.selection().ignore_until_release = 0;
        m.selection().mouse_event_handler(mouse(M::left_down, 0, top_row), host);
        m.selection().ignore_until_release = 1;
        m.selection().mouse_event_handler(mouse(M::motion, 9 * char_width, bottom_row, true), host);
        m.selection().mouse_event_handler(mouse(M::left_up, 0, top_row), host);
        EXPECT_EQ(m.selection().ignore_until_release, 0);
        // With link set, even the left press records nothing. The motion and the release are
        // swallowed too, and the release clears the flag.
        EXPECT_TRUE(host.calls.empty());
    }
}
