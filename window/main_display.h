#pragma once
// xirr_main_window: the main output display. An ANSI display that also knows
// the panels floating over its text in the Embedded layout.
#include "display/ansi_display.h"

class xirr_main_window : public xirr_ansi_display {
  public:
    explicit xirr_main_window(wxWindow* parent);

    // Panels laid over the top-right corner of the text (none by default).
    void set_overlays(wxWindow* automap, wxWindow* group);

    void update_layout(bool recreated) override;

  private:
    wxWindow* automap_overlay_ = nullptr;
    wxWindow* group_overlay_ = nullptr;
};
