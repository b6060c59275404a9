/*
 * Writes a display's render list to a file, either as its raw bytes or as an HTML page in which
 * each run sits in a span whose class names its colour. render_get_html_color turns a run's colour
 * code and attribute into one of those class names. write_html_log first writes a style sheet that
 * defines every class from entry 0 of xirr_color_schemes, then writes the runs with their markup
 * characters escaped. Both writers flush any open length in the store before they read the runs.
 */
#include "display/ansi_display_core.h"

#include "display/color_schemes.h"
#include "foundation/log.h"

#include <cstdio>
#include <ctime>

// The saved log of a display: its render list as plain text or as an HTML page
// in the colours of the "default" scheme.

const char* render_get_html_color(int color_code, int attribute) {
    // Rows are colours and columns are plain, bold and dim, and each name must match a class that
    // write_html_log defines.
    static const char* const names[7][3] = {
        {"red", "bred", "dred"},          {"green", "bgreen", "dgreen"},
        {"yellow", "byellow", "dyellow"}, {"blue", "bblue", "dblue"},
        {"purple", "bpurple", "dpurple"}, {"cyan", "bcyan", "dcyan"},
        {"white", "bwhite", "dwhite"}};
    int row;
    // Codes 0x31 to 0x36 pick rows 0 to 5, and 0 or 0x37 picks white; code 0x33 gives row 2, so
    // plain is "yellow" and bold is "byellow".
    if (color_code == 0 || color_code == 0x37)
        row = 6;
    else if (color_code >= 0x31 && color_code <= 0x36)
        row = color_code - 0x31;
    else {
        XIRR_LOG(2, "error in render_get_html_color() - bad color '%d'?\n", color_code);
        // An unknown code is logged and still gets a class name, one the style sheet never
        // defines, so the export goes on.
        return "bogus";
    }
    if (attribute == xirr_ansi_display_core::attr_bold) return names[row][1];
    if (attribute == xirr_ansi_display_core::attr_dim) return names[row][2];
    // Any attribute other than bold or dim takes the plain name.
    return names[row][0];
}

void xirr_ansi_display_core::write_text_log(FILE* file) {
    if (store_.open_length()) rerender_flush();
    for (const xirr_render_list& node : render_list_)
        std::fwrite(node.text, 1, size_t(node.length), file);
}

void xirr_ansi_display_core::write_html_log(FILE* file) {
    if (store_.open_length()) rerender_flush();
    std::time_t now = std::time(nullptr);
    std::fputs("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n", file);
    std::fprintf(file, "<html>\n<head>\n<title>Mirethorn Logfile - %s</title>\n", std::ctime(&now));
    std::fputs("<meta http-equiv=\"Content-Type\" content=\"text/html;charset=utf-8\" >\n", file);
    std::fputs("<style type=\"text/css\">\n", file);
    std::fputs("body     {background-color:#000000}\n", file);
    // Each group of three is the dim, plain and bright form of one colour, in the order of the
    // scheme's entries: class i takes entry i.
    static const char* const classes[21] = {
        ".dwhite  {color:%06x}\n", ".white   {color:%06x}\n", ".bwhite  {color:%06x}\n",
        ".dred    {color:%06x}\n", ".red     {color:%06x}\n", ".bred    {color:%06x}\n",
        ".dyellow {color:%06x}\n", ".yellow  {color:%06x}\n", ".byellow {color:%06x}\n",
        ".dgreen  {color:%06x}\n", ".green   {color:%06x}\n", ".bgreen  {color:%06x}\n",
        ".dcyan   {color:%06x}\n", ".cyan    {color:%06x}\n", ".bcyan   {color:%06x}\n",
        ".dblue   {color:%06x}\n", ".blue    {color:%06x}\n", ".bblue   {color:%06x}\n",
        ".dpurple {color:%06x}\n", ".purple  {color:%06x}\n", ".bpurple {color:%06x}\n"};
    // The classes always carry the "default" scheme, whatever scheme is active.
    for (int i = 0; i < 21; ++i)
        std::fprintf(file, classes[i], static_cast<unsigned>(xirr_color_schemes[0][i]));
    std::fputs("</style>\n", file);
    std::fputs("</head>\n", file);
    std::fputs("<body><pre><tt>\n", file);
    for (size_t i = 0; i < render_list_.size(); ++i) {
        const xirr_render_list& node = render_list_[i];
        // A node that continues the one before stays in the span that node opened, so only the
        // first piece of a run opens one.
        if (!node.continues())
            std::fprintf(file, "<span class=\"%s\">",
                         render_get_html_color(node.color_code(), node.attribute()));
        const char* p = node.text;
        const char* end = p + node.length;
        const char* plain = p;
        for (; p < end; ++p) {
            // Only <, > and & are escaped, and the bytes between them go out in one write.
            const char* entity = *p == '<'   ? "&lt;"
                                 : *p == '>' ? "&gt;"
                                 : *p == '&' ? "&amp;"
                                             : nullptr;
            if (!entity) continue;
            std::fwrite(plain, 1, size_t(p - plain), file);
            std::fputs(entity, file);
            plain = p + 1;
        }
        std::fwrite(plain, 1, size_t(end - plain), file);
        // A run closed in pieces is one span.
        if (i + 1 == render_list_.size() || !render_list_[i + 1].continues())
            std::fputs("</span>", file);
    }
    std::fputs("\n</tt></pre></body>\n</html>\n", file);
}
