/*
 * Builds the find bar's native controls and drives the display's search in bounded slices. Typing
 * or toggling rebuilds the pattern and searches again; Enter and the arrow keys step between
 * matches. The timer calls work, which advances both the search and the count, shows a found row
 * through the display's show_row, and updates the labels. open holds the display's view and
 * installs the match marks in its text control, and close removes both and returns the display to
 * live. A history of searches, shared by all bars, backs Alt+Up and Alt+Down.
 */
#include "display/find_bar.h"

#include "display/ansi_display.h"
#include "display/color_schemes.h"

#include <wx/settings.h>
#include <wx/sizer.h>

#include <algorithm>
#include <cstdio>

namespace {

// Rows of search and count work per timer tick, and right after a key: a
// few milliseconds at most, so typing in the field is drawn at once.
constexpr int rows_per_tick = 20000;
constexpr int rows_per_key = 200000;
// For example, a tick's 20000 search rows let the count cover 100000.
constexpr int count_share = 5; // the count may do this many times more
// The timer while work remains, and while the bar only follows live text.
constexpr int busy_ms = 20;
constexpr int idle_ms = 200;
// How long the note on wrapping shows.
constexpr int note_ms = 2000;

} // namespace

// Newest first; remember keeps each text once and caps the list at history_size.
std::deque<std::string> xirr_find_bar::history_;

xirr_find_bar::xirr_find_bar(xirr_ansi_display* display)
    : wxPanel(display, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "findbar"),
      display_(display), timer_(this), find_(display->text_model()) {
    // The display's black would otherwise pass to the labels' background.
    SetOwnBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    SetOwnForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT));
    field_ = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxSize(220, -1), 0,
                            wxDefaultValidator, "findtext");
    count_ = new wxStaticText(this, wxID_ANY, "", wxDefaultPosition, wxSize(120, -1));
    case_ = new wxCheckBox(this, wxID_ANY, "Match case");
    regex_ = new wxCheckBox(this, wxID_ANY, "Regular expression");
    note_ = new wxStaticText(this, wxID_ANY, "");
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(field_, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    row->Add(count_, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 6);
    row->Add(case_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    row->Add(regex_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    row->Add(note_, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    SetSizer(row);
    // The marks read the matches from find_, and the text control draws them once open installs
    // the marks.
    marks_.find = &find_;
    // The bar starts hidden; open does its setup only when it is not yet shown.
    Hide();
    field_->Bind(wxEVT_TEXT, &xirr_find_bar::on_text, this);
    field_->Bind(wxEVT_KEY_DOWN, &xirr_find_bar::on_key, this);
    case_->Bind(wxEVT_CHECKBOX, &xirr_find_bar::on_toggle, this);
    regex_->Bind(wxEVT_CHECKBOX, &xirr_find_bar::on_toggle, this);
    Bind(wxEVT_TIMER, &xirr_find_bar::on_timer, this);
}

// Stopping the timer first means no further tick calls work while the bar is being destroyed.
xirr_find_bar::~xirr_find_bar() {
    timer_.Stop();
}

void xirr_find_bar::open() {
    if (!IsShown()) {
        // Held first: the relayout that makes room for the bar must not
        // return the display to live.
        display_->hold_view(true);
        Show();
        display_->update_layout(false);
        // Mark colours come from the active scheme, and work reapplies them each call, so a scheme
        // change shows on the next tick.
        set_find_mark_colors(marks_, xirr_color_scheme);
        display_->text_control()->set_find_marks(&marks_);
        // A fresh opening forgets any place in the history.
        recalled_ = -1;
        if (!field_->IsEmpty()) search_again();
        timer_.Start(busy_ms);
    }
    field_->SetFocus();
    field_->SelectAll();
}

// The text is remembered before anything is cleared. The hold is released before the relayout,
// because a relayout made while held would leave the display where the search put it.
void xirr_find_bar::close() {
    if (!IsShown()) return;
    remember();
    timer_.Stop();
    searching_ = false;
    find_.reset();
    display_->text_control()->set_find_marks(nullptr);
    Hide();
    display_->hold_view(false);
    display_->update_layout(false); // back to live, as any relayout
    display_->unlock_scrolling();
    xirr_textctrl::hand_focus_away(display_);
}

void xirr_find_bar::on_text(wxCommandEvent&) {
    recalled_ = -1;
    search_again();
}

void xirr_find_bar::on_toggle(wxCommandEvent&) {
    search_again();
    field_->SetFocus();
}

// Enter steps to older matches and Shift+Enter to newer ones. Up and Down step too, but with Alt
// they walk the history, Up toward older searches. Any other key is skipped on to the field.
void xirr_find_bar::on_key(wxKeyEvent& event) {
    switch (event.GetKeyCode()) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        step(event.ShiftDown() ? xirr_text_find::newer : xirr_text_find::older);
        return;
    case WXK_UP:
        if (event.AltDown())
            recall(1);
        else
            step(xirr_text_find::older);
        return;
    case WXK_DOWN:
        if (event.AltDown())
            recall(-1);
        else
            step(xirr_text_find::newer);
        return;
    case WXK_ESCAPE:
        close();
        return;
    default:
        event.Skip();
    }
}

// The pattern error, if any, replaces the wrap note in the labels. An invalid pattern stops the
// search instead of starting one. A key's worth of rows runs at once so the first result shows
// without waiting for the timer.
void xirr_find_bar::search_again() {
    const std::string text = field_->GetValue().ToStdString();
    xirr_text_pattern pattern(text, case_->GetValue(), regex_->GetValue());
    error_ = pattern.error();
    find_.set_pattern(std::move(pattern));
    wrap_note_.clear();
    searching_ = find_.pattern().ok();
    if (searching_)
        find_.start(xirr_text_find::older, true);
    else
        find_.reset();
    work(rows_per_key);
    display_->text_control()->Refresh(false);
}

// Every step records the field's text in the history, even when the pattern is invalid and nothing
// else happens.
void xirr_find_bar::step(xirr_text_find::direction way) {
    remember();
    if (!find_.pattern().ok()) return;
    find_.start(way, false);
    searching_ = true;
    work(rows_per_key);
    display_->text_control()->Refresh(false);
}

// Runs huge slices until neither the search nor the count has work left; each work call advances
// both.
void xirr_find_bar::settle() {
    do
        work(1 << 30);
    while (searching_ || !find_.counted());
}

// The search part runs only while searching and ends when run reports it is done. The count runs
// on every call, at count_share times the rows.
void xirr_find_bar::work(int rows) {
    if (searching_ && find_.run(rows)) {
        searching_ = false;
        const xirr_text_find::outcome how = find_.last_outcome();
        if (how == xirr_text_find::wrapped) {
            // Older steps wrap to the newest match, newer ones to the oldest.
            xirr_text_find::match at;
            find_.current(&at);
            // A match in the later half of the lines counts as a wrap to the newest. For example,
            // row 900 of 1000 lines gives "Wrapped to the newest match".
            wrap_note_ = at.row * 2 > display_->text_model().get_line_count()
                             ? "Wrapped to the newest match"
                             : "Wrapped to the oldest match";
            note_ticks_ = note_ms;
        }
        if (how == xirr_text_find::found || how == xirr_text_find::wrapped) show_found();
        display_->text_control()->Refresh(false);
    }
    find_.count(rows * count_share);
    // A rewrap or a rerender moved the rows: the match is shown again where it is now.
    if (!searching_ && shown_generation_ != display_->text_model().layout_generation() &&
        find_.current(nullptr))
        show_found();
    set_find_mark_colors(marks_, xirr_color_scheme);
    update_labels();
}

// Records the layout generation, so work can tell when a rewrap has moved the rows since then.
void xirr_find_bar::show_found() {
    xirr_text_find::match at;
    if (!find_.current(&at)) return;
    shown_generation_ = display_->text_model().layout_generation();
    display_->show_row(at.row);
}

// The count reads as "3 of 10+", with the + kept while counting is unfinished. "No matches"
// appears only once the count is done with zero matches and no search is running. Layout is redone
// only when a label changed.
void xirr_find_bar::update_labels() {
    char text[128] = "";
    if (find_.pattern().ok()) {
        const long long total = find_.total();
        const long long ordinal = find_.ordinal();
        const char* more = find_.counted() ? "" : "+";
        if (ordinal > 0)
            std::snprintf(text, sizeof text, "%lld of %lld%s", ordinal, total, more);
        else if (total == 0 && find_.counted() && !searching_)
            std::snprintf(text, sizeof text, "No matches");
        else
            std::snprintf(text, sizeof text, "%lld%s matches", total, more);
    }
    std::string note = error_.empty() ? wrap_note_ : error_;
    if (error_.empty() && find_.dropped_matches() > 0) {
        char gone[96];
        std::snprintf(gone, sizeof gone, "%s%lld went with the oldest text",
                      note.empty() ? "" : "; ", find_.dropped_matches());
        note += gone;
    }
    bool changed = false;
    if (count_->GetLabel() != text) {
        count_->SetLabel(text);
        changed = true;
    }
    if (note_->GetLabel() != wxString(note)) {
        note_->SetLabel(note);
        changed = true;
    }
    if (changed) Layout();
}

// note_ticks_ falls by the timer interval on each tick; for example, 2000 ms at 20 ms per tick
// clears the note after 100 ticks.
void xirr_find_bar::on_timer(wxTimerEvent&) {
    work(rows_per_tick);
    if (note_ticks_ > 0) {
        note_ticks_ -= timer_.GetInterval();
        if (note_ticks_ <= 0) {
            wrap_note_.clear();
            update_labels();
        }
    }
    const int wanted = searching_ || !find_.counted() || note_ticks_ > 0 ? busy_ms : idle_ms;
    // Restarting the timer resets its period, so it is restarted only when the wanted rate
    // differs.
    if (timer_.GetInterval() != wanted) timer_.Start(wanted);
}

// Empty text and a repeat of the newest entry are ignored. Older copies are removed so each text
// appears once, and the oldest entry falls off past history_size.
void xirr_find_bar::remember() {
    const std::string text = field_->GetValue().ToStdString();
    if (text.empty() || (!history_.empty() && history_.front() == text)) return;
    history_.erase(std::remove(history_.begin(), history_.end(), text), history_.end());
    history_.push_front(text);
    if (history_.size() > history_size) history_.pop_back();
}

// On the first Alt press, typed text is pushed to index 0, so Alt+Up (step 1) lands on the
// previous search at index 1. With an empty field the place starts at -1, so Alt+Up lands on index
// 0. The clamp keeps the index inside the history.
void xirr_find_bar::recall(int step) {
    if (history_.empty()) return;
    if (recalled_ < 0) {
        // What the field holds joins the history first, so Alt+Down comes back to it.
        const bool typed = !field_->IsEmpty();
        remember();
        recalled_ = typed ? 0 : -1;
    }
    recalled_ = std::clamp(recalled_ + step, 0, int(history_.size()) - 1);
    // SetValue fires on_text, which resets recalled_ to -1, so the chosen index is saved and
    // restored around it.
    const int keep = recalled_;
    field_->SetValue(history_[size_t(keep)]); // searches again (and forgets the place)
    recalled_ = keep;
    field_->SetInsertionPointEnd();
}
