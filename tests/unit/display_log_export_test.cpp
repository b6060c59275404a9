// The plain-text and HTML logs written from the render list.
#include "tests/unit/display_fixture.h"

#include "display/ansi_display_core.h"
#include "display/color_schemes.h"
#include "tests/support/test_support.h"

using namespace display_test;

namespace {

std::string write_log(xirr_ansi_display_core& d, bool html) {
    // The temp_dir lives only inside this function, so the file is read back before the function
    // returns.
    temp_dir dir;
    std::string path = dir / "log";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (html)
        d.write_html_log(f);
    else
        d.write_text_log(f);
    std::fclose(f);
    return read_file(path);
}

// The HTML file without its title line (it carries the time).
std::string without_title(const std::string& html) {
    // Cuts from "<title>" through "</title>\n", which is 9 characters long. If either marker is
    // missing, the text comes back unchanged.
    size_t at = html.find("<title>");
    size_t end = html.find("</title>\n", at);
    if (at == std::string::npos || end == std::string::npos) return html;
    return html.substr(0, at) + html.substr(end + 9);
}

// Builds the head the HTML log is expected to start with. There are seven colour names, each in
// three forms with the prefixes "d", none and "b". Each form takes entry row*3+i of
// xirr_color_schemes[0], written as six hex digits with no '#'. Names are padded to 9 characters:
// ".dwhite" becomes ".dwhite  " and ".bpurple" gets one space.
std::string header() {
    std::string h = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n"
                    "<html>\n<head>\n"
                    "<meta http-equiv=\"Content-Type\" content=\"text/html;charset=utf-8\" >\n"
                    "<style type=\"text/css\">\n"
                    "body     {background-color:#000000}\n";
    const char* names[7] = {"white", "red", "yellow", "green", "cyan", "blue", "purple"};
    for (int row = 0; row < 7; ++row) {
        const char* prefix[3] = {"d", "", "b"};
        for (int i = 0; i < 3; ++i) {
            std::string name = "." + std::string(prefix[i]) + names[row];
            name.resize(9, ' ');
            char value[16];
            std::snprintf(value, sizeof value, "%06x", xirr_color_schemes[0][row * 3 + i]);
            h += name + "{color:" + value + "}\n";
        }
    }
    return h + "</style>\n</head>\n<body><pre><tt>\n";
}

const std::string footer = "\n</tt></pre></body>\n</html>\n";

} // namespace

TEST(DisplayLogExport, Html) {
    struct row {
        const char* name;
        int scheme;
        std::string bytes;
        std::string body;
    };
    // Bold or faint before a colour adds the "b" or "d" prefix, and "\x1b[35m\x1b[1m" gives
    // "bpurple", so the order of the two codes does not change the class. A new span starts at
    // each colour change, and the text inside is escaped.
    const std::vector<row> rows = {
        {"empty display", 0, "", ""},
        {"escaping", 0, "a<b&c>", "<span class=\"white\">a&lt;b&amp;c&gt;</span>"},
        {"bold red under bright", 1, "\x1b[1m\x1b[31mhit\n", "<span class=\"bred\">hit\n</span>"},
        {"runs by colour", 0, "a\x1b[2m\x1b[32mb\x1b[0mc\x1b[35m\x1b[1md",
         "<span class=\"white\">a</span><span class=\"dgreen\">b</span>"
         "<span class=\"white\">c</span><span class=\"bpurple\">d</span>"},
    };
    for (const row& r : rows) {
        // Each row gets its own model and display once its scheme is selected, so no text is left
        // over from an earlier row.
        xirr_select_color_scheme(r.scheme);
        xirr_textctrl_model m;
        fixed_pitch(m);
        xirr_ansi_display_core d(m);
        d.display_socket_data(r.bytes.data(), int(r.bytes.size()));
        std::string html = write_log(d, true);
        EXPECT_EQ(without_title(html), header() + r.body + footer) << r.name;
        // The title holds the time, so only its start and its end are checked.
        EXPECT_NE(html.find("<title>Mirethorn Logfile - "), std::string::npos);
        EXPECT_NE(html.find("\n</title>\n"), std::string::npos);
    }
    // Leaves scheme 0 selected for the tests that follow.
    xirr_select_color_scheme(0);
}

TEST(DisplayLogExport, PlainTextIsTheRawRuns) {
    xirr_textctrl_model m;
    fixed_pitch(m);
    xirr_ansi_display_core d(m);
    const std::string bytes = "\n\nfirst\x1b[31m red\r\n\tx<y\xe9\n";
    d.display_socket_data(bytes.data(), int(bytes.size()));
    // The log keeps what the interpreter passed on: leading line feeds, the
    // tab unexpanded, CR dropped, high bytes as '.'.
    EXPECT_EQ(write_log(d, false), "\n\nfirst red\n\tx<y.\n");
}

TEST(DisplayLogExport, HtmlClassNames) {
    // The capture is made before the calls, so the error line written for code 99 is recorded.
    log_lines logs;
    struct row {
        int code, attribute;
        const char* name;
    };
    // Codes 0x31 to 0x37 are red, green, yellow, blue, purple, cyan and white, and code 0 is white
    // too. Attribute 4 adds the "b" prefix, 8 adds "d", and 0, 2 and 16 add nothing. Both 0x30 and
    // 99 give "bogus".
    const std::vector<row> rows = {{0, 0, "white"},     {0x37, 4, "bwhite"},  {0x31, 8, "dred"},
                                   {0x32, 2, "green"},  {0x33, 16, "yellow"}, {0x34, 4, "bblue"},
                                   {0x35, 0, "purple"}, {0x36, 8, "dcyan"},   {0x30, 0, "bogus"},
                                   {99, 4, "bogus"}};
    for (const row& r : rows)
        EXPECT_STREQ(render_get_html_color(r.code, r.attribute), r.name) << r.code;
    // Only the message for 99 is checked. Code 0x30 also gives "bogus", but nothing is checked in
    // the log for it.
    EXPECT_TRUE(logs.saw("error in render_get_html_color() - bad color '99'?\n"));
}
