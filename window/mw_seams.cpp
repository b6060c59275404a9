// Stand-ins for the main window's panels that are not built yet.
#include "window/mw.h"

void xirr_mw::channel_clear_all() {}
