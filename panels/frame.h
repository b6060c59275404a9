#pragma once
// The program's top-level windows (main window, popup windows, automap
// window): window name "xirr frame " + title, and the shared application icon.
#include <wx/frame.h>
#include <wx/icon.h>

class xirr_frame : public wxFrame {
  public:
    xirr_frame(wxWindow* parent, wxWindowID id, const wxString& title, const wxSize& size,
               long style = wxDEFAULT_FRAME_STYLE);
};

// The 32-pixel application icon, decoded once; invalid if the picture is missing.
const wxIcon& xirr_application_icon();
