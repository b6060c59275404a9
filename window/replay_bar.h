#pragma once
// The replay bar across the top of the window: native controls for play and
// pause, the speed, the position and length, and a slider to seek. A thin
// owner: the main window's replay decides, the bar shows and reports.
#include <wx/panel.h>

#include <cstdint>
#include <string>

class wxButton;
class wxChoice;
class wxSlider;
class wxStaticText;

class replay_bar_host {
  public:
    virtual ~replay_bar_host() = default;
    virtual void replay_toggle_pause() = 0;
    // 1, 2, 8, or 0 for instant.
    virtual void replay_set_speed(int speed) = 0;
    virtual void replay_seek(uint32_t ms) = 0;
};

// "m:ss" ("h:mm:ss" from an hour on).
std::string replay_time_text(uint32_t ms);

class replay_bar : public wxPanel {
  public:
    replay_bar(wxWindow* parent, replay_bar_host* host, uint32_t length_ms, int speed);

    // The position, the pause state and, once reading stopped early, why.
    void show_state(uint32_t position_ms, bool paused, const std::string& stopped);
    int bar_height() const;

  private:
    void on_slider(bool released);

    replay_bar_host* host_;
    uint32_t length_ms_;
    wxButton* play_ = nullptr;
    wxChoice* speed_ = nullptr;
    wxStaticText* time_ = nullptr;
    wxSlider* slider_ = nullptr;
    wxStaticText* stopped_ = nullptr;
    bool dragging_ = false;
    bool paused_shown_ = false;
};
