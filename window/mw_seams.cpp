// Stand-ins for the main window's panels that are not built yet.
#include "window/mw.h"

