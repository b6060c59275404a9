#pragma once
// The application object and the process-wide resources made at start-up.
#include <wx/app.h>
#include <wx/bitmap.h>

class xirr_mw;

class xirr_app : public wxApp {
  public:
    bool OnInit() override;
    int OnExit() override;
    // Watches every event for user input, which brings a slowed main tick
    // back to its 20 ms pace before the input is handled.
    int FilterEvent(wxEvent& event) override;
};

// The seven built-in pictures, decoded at start-up.
struct xirr_builtin_images {
    wxBitmap logo;
    wxBitmap scroll_lock;  // 21 x 21 with alpha
    wxBitmap indicator[5]; // 17 x 17 with alpha
};
xirr_builtin_images& xirr_images();

// Decodes the embedded PNG files into xirr_images(); returns how many failed.
int decode_builtin_images();
