#pragma once
// The find bar: a thin strip of native controls over one display (its text
// field, the count, case and regular-expression toggles, a note) that drives
// the display's search (display/text_find.h) a bounded slice per tick and
// keeps the display where the search put it while it is open.
#include "display/text_find.h"
#include "display/textctrl_painting.h"

#include <wx/checkbox.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <deque>
#include <string>

class xirr_ansi_display;

class xirr_find_bar : public wxPanel {
  public:
    // Searches kept for Alt+Up and Alt+Down, shared by every bar.
    static constexpr size_t history_size = 20;

    xirr_find_bar(xirr_ansi_display* display);
    ~xirr_find_bar() override;

    // Shows the bar with the focus in its field (the text selected).
    void open();
    // Hides it, clears the marks and returns the display to live.
    void close();
    bool is_open() const { return IsShown(); }

    // Steps to the older or newer match, as Enter and Shift+Enter do.
    void step(xirr_text_find::direction way);
    // Finishes any search and count at once (tests).
    void settle();

    wxTextCtrl* field() { return field_; }
    wxCheckBox* case_toggle() { return case_; }
    wxCheckBox* regex_toggle() { return regex_; }
    wxString count_text() const { return count_->GetLabel(); }
    wxString note_text() const { return note_->GetLabel(); }
    xirr_text_find& find() { return find_; }
    static const std::deque<std::string>& history() { return history_; }

  private:
    void on_text(wxCommandEvent& event);
    void on_toggle(wxCommandEvent& event);
    void on_key(wxKeyEvent& event);
    void on_timer(wxTimerEvent& event);
    // The pattern from the field and toggles; searches again from the current match.
    void search_again();
    // Runs the search and the count for a bounded slice; shows what was found.
    void work(int rows);
    void show_found();
    void update_labels();
    void remember();
    void recall(int step);

    xirr_ansi_display* display_;
    wxTextCtrl* field_;
    wxStaticText* count_;
    wxCheckBox* case_;
    wxCheckBox* regex_;
    wxStaticText* note_;
    wxTimer timer_;
    xirr_text_find find_;
    xirr_find_marks marks_;
    bool searching_ = false;
    std::string error_;
    std::string wrap_note_;
    int note_ticks_ = 0;
    long long shown_generation_ = -1;

    static std::deque<std::string> history_; // newest first
    int recalled_ = -1;
};
