#include "journal/journal_export.h"
#include "link/app.h"
#include "link/command_line.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

wxIMPLEMENT_APP_NO_MAIN(xirr_app);

int main(int argc, char** argv) {
    // --help and --version answer before the toolkit, the debug log or the
    // configuration folders start, so they work without a display or a home.
    xirr_command_line line = parse_command_line(std::vector<std::string>(argv, argv + argc));
    std::fputs(command_line_unknown_notice(line).c_str(), stderr);
    if (line.show_help || line.show_version) {
        std::fputs((line.show_help ? command_line_help() : command_line_version()).c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    // A journal printed as text or HTML needs no window either.
    if (!line.journal_text.empty())
        return journal_export(line.journal_text, journal_export_format::text, stdout, stderr);
    if (!line.journal_html.empty())
        return journal_export(line.journal_html, journal_export_format::html, stdout, stderr);
    // The client draws no GL, but GTK on X11 loads Mesa's GL (tens of MB resident)
    // at start-up unless told not to; a player's own setting is kept.
    setenv("GDK_GL", "disable", 0);
    return wxEntry(argc, argv);
}
