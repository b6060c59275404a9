#include "link/app.h"

wxIMPLEMENT_APP(xirr_app);
