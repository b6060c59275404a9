#include "link/app.h"

#include <cstdlib>

wxIMPLEMENT_APP_NO_MAIN(xirr_app);

int main(int argc, char** argv) {
    // The client draws no GL, but GTK on X11 loads Mesa's GL (tens of MB resident)
    // at start-up unless told not to; a player's own setting is kept.
    setenv("GDK_GL", "disable", 0);
    return wxEntry(argc, argv);
}
