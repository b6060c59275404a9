#pragma once
// The application object and the process-wide resources made at start-up.
#include <wx/app.h>
#include <wx/bitmap.h>

#include <memory>
#include <string>

class journal_player;
class wxWindow;

// What start-up and the event filter ask of the main window. The window's
// folder implements it and defines the two functions below, so that link/
// never includes window/.
class app_window {
  public:
    virtual ~app_window() = default;
    // The frame: shown, made the top window, and its display measured.
    virtual wxWindow* app_frame() = 0;
    virtual void delayed_initialization() = 0;
    // User input brings a slowed main tick back to its 20 ms pace.
    virtual void wake_main_timer() = 0;
    // Plays the journal at path instead of connecting (after delayed_initialization).
    virtual void begin_replay(std::unique_ptr<journal_player> player, const std::string& path) = 0;
};
// Builds the main window (not yet shown).
app_window* create_app_window();
// The main window while it exists, or nullptr.
app_window* current_app_window();

// The process-wide state of start-up and the tick.
struct xirr_process_state {
    bool constructor_finished = false;
    bool focus_request_pending = false;
    char launcher_version[257] = {0};
    int display_width = 640;
    int display_height = 480;
    char pending_url[1024] = {0};
    bool pending_url_flag = false;
};
xirr_process_state& xirr_state();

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
