// Stand-ins for the main window's panels that are not built yet.
#include "window/mw.h"

void xirr_mw::menu_popup_command(int) {}
void xirr_mw::flash_popup_buttons() {}
