#include "journal/journal_export.h"
#include "link/app.h"
#include "link/command_line.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

wxIMPLEMENT_APP_NO_MAIN(xirr_app);

int main(int argc, char** argv) {
    // A journal printed as text or HTML needs no window: done before the
    // toolkit starts, so it runs without a display.
    const xirr_command_line options =
        parse_command_line(std::vector<std::string>(argv, argv + argc));
    if (!options.journal_text.empty())
        return journal_export(options.journal_text, journal_export_format::text, stdout, stderr);
    if (!options.journal_html.empty())
        return journal_export(options.journal_html, journal_export_format::html, stdout, stderr);
    // The client draws no GL, but GTK on X11 loads Mesa's GL (tens of MB resident)
    // at start-up unless told not to; a player's own setting is kept.
    setenv("GDK_GL", "disable", 0);
    return wxEntry(argc, argv);
}
