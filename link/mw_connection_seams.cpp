// Seams between the game connection and widgets that do not exist yet. Each
// body is either empty or a plain stand-in; the work that builds the widget
// replaces it.
#include <cstdio>

#include "window/mw.h"

void xirr_mw::dispatch_server_tag(const char* name, const char* data, int length) {
    process_tagged_data(name, data, length);
}


