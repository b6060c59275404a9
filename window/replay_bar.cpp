/*
 * Shows a horizontal panel of native controls that report the user's play, speed and seek actions
 * to a replay_bar_host, and that the owner refreshes through show_state. The button, speed choice
 * and slider only call the host; their visible state changes only when show_state is next called.
 * dragging_ is shared by the slider handlers and show_state, so periodic updates don't move the
 * thumb while the user holds it. show_state writes only labels that changed, and re-lays out the
 * row when the stop text changes.
 */
#include "window/replay_bar.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>

namespace {

// Indexed in the same order as the choice labels appended in the constructor, so both must change
// together; 0 means instant.
const int speeds[4] = {1, 2, 8, 0};

} // namespace

std::string replay_time_text(uint32_t ms) {
    // Seconds are truncated: 3723000 ms gives 3723 s and "1:02:03", while 125000 ms gives "2:05".
    const uint32_t s = ms / 1000;
    char text[32];
    if (s >= 3600)
        std::snprintf(text, sizeof text, "%u:%02u:%02u", s / 3600, s / 60 % 60, s % 60);
    else
        std::snprintf(text, sizeof text, "%u:%02u", s / 60, s % 60);
    return text;
}

replay_bar::replay_bar(wxWindow* parent, replay_bar_host* host, uint32_t length_ms, int speed)
    : wxPanel(parent, wxID_ANY), host_(host), length_ms_(length_ms) {
    SetName("replay bar");
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    play_ = new wxButton(this, wxID_ANY, "Pause");
    play_->SetName("replay play/pause");
    speed_ = new wxChoice(this, wxID_ANY);
    speed_->SetName("replay speed");
    for (const char* label : {"1x", "2x", "8x", "instant"})
        speed_->Append(label);
    // A speed not found in the table leaves the choice with no selection.
    for (int i = 0; i < 4; ++i)
        if (speeds[i] == speed) speed_->SetSelection(i);
    time_ = new wxStaticText(this, wxID_ANY, "0:00 / " + replay_time_text(length_ms));
    time_->SetName("replay position");
    // One step a second; a session of many hours still fits an int.
    slider_ = new wxSlider(this, wxID_ANY, 0, 0, std::max<int>(1, int(length_ms / 1000)));
    slider_->SetName("replay seek");
    stopped_ = new wxStaticText(this, wxID_ANY, "");
    stopped_->SetName("replay stopped");
    row->Add(play_, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    row->Add(speed_, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    row->Add(time_, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    row->Add(slider_, 1, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    row->Add(stopped_, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    SetSizerAndFit(row);

    // The label is not flipped here; show_state sets it from the pause state the host reports.
    play_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { host_->replay_toggle_pause(); });
    speed_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        const int i = speed_->GetSelection();
        if (i >= 0 && i < 4) host_->replay_set_speed(speeds[i]);
    });
    slider_->Bind(wxEVT_SCROLL_THUMBTRACK, [this](wxScrollEvent&) { dragging_ = true; });
    slider_->Bind(wxEVT_SCROLL_THUMBRELEASE, [this](wxScrollEvent&) { on_slider(true); });
    slider_->Bind(wxEVT_SLIDER, [this](wxCommandEvent&) { on_slider(false); });
}

int replay_bar::bar_height() const {
    return GetBestSize().y;
}

void replay_bar::on_slider(bool released) {
    // While the thumb is dragged only its release seeks; keys and clicks seek at once.
    if (dragging_ && !released) return;
    // Cleared on any seek, so show_state moves the thumb again afterwards.
    dragging_ = false;
    // The slider counts whole seconds, so a seek always lands on a whole second, e.g. value 90
    // seeks to 90000 ms.
    host_->replay_seek(uint32_t(slider_->GetValue()) * 1000);
}

void replay_bar::show_state(uint32_t position_ms, bool paused, const std::string& stopped) {
    const wxString time = replay_time_text(position_ms) + " / " + replay_time_text(length_ms_);
    if (time_->GetLabel() != time) time_->SetLabel(time);
    // Position 90500 ms gives value 90; the thumb is left alone during a drag.
    if (!dragging_ && slider_->GetValue() != int(position_ms / 1000))
        slider_->SetValue(int(position_ms / 1000));
    // Also writes the label if it is ever empty, even when the pause state is unchanged.
    if (paused != paused_shown_ || play_->GetLabel().empty()) {
        play_->SetLabel(paused ? "Play" : "Pause");
        paused_shown_ = paused;
    }
    if (stopped_->GetLabel() != wxString::FromUTF8(stopped)) {
        stopped_->SetLabel(wxString::FromUTF8(stopped));
        // The stop text's width changes, and the slider takes the leftover width, so the row must
        // be laid out again.
        Layout();
    }
}
