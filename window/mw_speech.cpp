// Speech: what the window shows goes to the spoken session, the speech keys
// land here, and the review cursor reads the main display's lines.
#include "window/mw.h"

#include "automap/automap_display.h"
#include "display/textctrl.h"
#include "foundation/log.h"
#include "panels/channel_window.h"
#include "panels/group_display.h"
#include "panels/popup_window.h"
#include "panels/status_bar.h"
#include "panels/status_display.h"
#include "speech/readouts.h"
#include "window/main_display.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// The lines of a text control as the review cursor numbers them: from the
// first line the control ever held, so dropped lines do not shift the rest.
class textctrl_review_text : public review_text {
  public:
    // The model is looked up through a function on every call, so the text follows whatever
    // control the display holds. When the lookup gives null, there are zero lines.
    explicit textctrl_review_text(std::function<xirr_textctrl_model*()> model)
        : model_(std::move(model)) {}
    long long first_line() const override {
        xirr_textctrl_model* m = model_();
        // Numbering starts at the count of dropped lines. For example, after 500 lines have been
        // dropped, the oldest held line is numbered 500.
        return m ? m->lines_dropped() : 0;
    }
    long long end_line() const override {
        xirr_textctrl_model* m = model_();
        if (!m) return 0;
        // The lock keeps the line count and the partial line's length consistent while they are
        // read together.
        std::lock_guard<std::recursive_mutex> hold(m->lock());
        int count = m->get_line_count();
        // The line being filled counts once it holds text.
        if (m->line_length(count) > 0) ++count;
        return m->lines_dropped() + count;
    }
    std::string line_text(long long line) const override {
        xirr_textctrl_model* m = model_();
        if (!m) return std::string();
        std::lock_guard<std::recursive_mutex> hold(m->lock());
        long long index = line - m->lines_dropped();
        if (index < 0 || index > m->get_line_count()) return std::string();
        return spoken_text(m->line_text(int(index)));
    }

  private:
    std::function<xirr_textctrl_model*()> model_;
};

// The last `count` lines of a display that hold text.
std::vector<std::string> last_lines(xirr_ansi_display* display, int count) {
    std::vector<std::string> lines;
    if (!display || !display->text_control()) return lines;
    xirr_textctrl_model& m = display->text_control()->model();
    std::lock_guard<std::recursive_mutex> hold(m.lock());
    // The walk goes from the partial line backwards, skipping lines whose spoken text is empty.
    // Each line is inserted at the front, so the result runs oldest first and may hold fewer than
    // count.
    for (int i = m.get_line_count(); i >= 0 && int(lines.size()) < count; --i) {
        std::string text = spoken_text(m.line_text(i));
        if (!text.empty()) lines.insert(lines.begin(), text);
    }
    return lines;
}

} // namespace

void xirr_mw::start_speech() {
    speech_sink_ = std::make_unique<speech_dispatcher_sink>([](int id) {
        // The library's thread: the queue is the GUI thread's.
        if (wxTheApp)
            wxTheApp->CallAfter([id] {
                // The frame is fetched again when the call runs; if there is none, the finished id
                // is dropped.
                if (xirr_mw* frame = xirr_main_frame()) frame->speech_finished(id);
            });
    });
    speech_ = std::make_unique<spoken_session>(*speech_sink_);
    // The review text reads the main display's model through this lambda, so a missing display or
    // control gives an empty review.
    review_text_ = std::make_unique<textctrl_review_text>([this]() -> xirr_textctrl_model* {
        xirr_main_window* d = main_display();
        return d && d->text_control() ? &d->text_control()->model() : nullptr;
    });
    // The cursor is built on review_text_ by reference, after it.
    review_cursor_ = std::make_unique<review_cursor>(*review_text_);
    // Lines the filters silence are refused by the queue. The filters are loaded from config right
    // after, before speech can be switched on.
    speech_->queue().set_filter(
        [this](const std::string& line) { return speech_filters_.silences(line); });
    config_speech_filters_changed();

    VxConfig& config = VxConfig::instance();
    if (config.get_speech_enable()) {
        config_speech_changed(true);
    } else {
        // Offered once the window is up, so the screen reader reads the
        // question; the look itself waits till then, off start-up's path.
        CallAfter([this] {
            if (!screen_reader_running()) return;
            wxMessageDialog ask(this, "A screen reader is running. Turn on speech in Vexor?",
                                "Speech", wxYES_NO | wxYES_DEFAULT);
            // Only a yes changes the config; a no leaves speech off and the question is not asked
            // again in this run.
            if (ask.ShowModal() == wxID_YES) VxConfig::instance().set_speech_enable(1);
        });
    }
}

void xirr_mw::config_speech_changed(bool on) {
    if (!speech_) return;
    if (on) {
        std::string error;
        // When the sink cannot open, the error is shown as a client notice and speech stays
        // disabled.
        if (!speech_sink_->open(&error)) {
            say_client_notice("Speech is not available: " + error);
            return;
        }
        speech_->set_enabled(true);
        speech_->queue().message("Speech on");
    } else {
        speech_->set_enabled(false);
        // Speech is disabled before the sink closes, so nothing is queued to a closed sink.
        speech_sink_->close();
    }
}

void xirr_mw::config_speech_filters_changed() {
    // set() returns the filters it could not use, and each one is reported in its own notice.
    for (const std::string& refused :
         speech_filters_.set(VxConfig::instance().get_speech_filters()))
        say_client_notice("Speech filter not used: " + refused);
}

void xirr_mw::edit_speech_filters() {
    wxDialog dialog(this, wxID_ANY, "Speech Filters", wxDefaultPosition, wxDefaultSize,
                    wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* label = new wxStaticText(
        &dialog, wxID_ANY,
        "Lines matching a filter stay on screen but are not spoken.\n"
        "One filter per line: plain text (any case), or a regular expression between slashes.");
    auto* text = new wxTextCtrl(
        &dialog, wxID_ANY,
        wxString::FromUTF8(speech_filters_to_text(VxConfig::instance().get_speech_filters())),
        wxDefaultPosition, wxSize(480, 240), wxTE_MULTILINE);
    // The label names the text field for a screen reader.
    text->SetName("Speech filters, one per line");
    sizer->Add(label, 0, wxALL, 8);
    sizer->Add(text, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
    sizer->Add(dialog.CreateButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    dialog.SetSizerAndFit(sizer);
    text->SetFocus();
    // Cancel leaves the saved filters untouched; OK replaces them with the edited text.
    if (dialog.ShowModal() != wxID_OK) return;
    VxConfig::instance().set_speech_filters(
        speech_filters_from_text(std::string(text->GetValue().utf8_str())));
}

void xirr_mw::speech_finished(int id) {
    if (speech_) speech_->queue().finished(id);
}

void xirr_mw::stop_speech() {
    if (speech_ && speech_->enabled()) speech_->stop();
}

void xirr_mw::command_typed() {
    // The newest line (end_line is one past it) is marked as a command, so previous_command and
    // next_command can find it. Then speech stops if the setting asks for that.
    if (review_cursor_ && review_text_) review_cursor_->mark_command(review_text_->end_line() - 1);
    if (VxConfig::instance().get_speech_stop_on_typing()) stop_speech();
}

std::string xirr_mw::panel_readout(char letter) {
    // Unknown letters give an empty readout.
    switch (letter) {
    case 'H':
        return status_display_ ? gauges_readout(status_display_->values()) : std::string();
    case 'G':
        return group_display_ ? group_readout(group_display_->members()) : std::string();
    case 'R':
        return room_readout(automap_display_ ? automap_display_->area_name() : std::string(),
                            exits_mask_);
    case 'T':
        if (!status_bar_) return std::string();
        // Sky state is passed only when there is time text and a sky bar.
        return time_readout(status_bar_->values().time_text,
                            status_bar_->values().time_text.empty() || !status_bar_->sky_bar()
                                ? nullptr
                                : &status_bar_->sky_bar()->state());
    case 'I':
        return status_bar_ ? indicators_readout(status_bar_->values().indicator) : std::string();
    case 'L': {
        // Without a channel window, the readout has an empty name and no lines.
        if (!channel_window_) return channel_readout("", {});
        const channel_node* current = channel_window_->model().current();
        return channel_readout(current ? current->name : std::string(),
                               last_lines(channel_window_->current_display(), 5));
    }
    case 'W': {
        std::vector<std::string> titles;
        if (popup_manager_) {
            // Only popups whose window exists and is shown count, the button row first and then
            // the menu-only popups.
            auto add = [&](const std::vector<xirr_popup_button*>& buttons) {
                for (xirr_popup_button* b : buttons)
                    if (b && b->target() && b->target()->IsShown())
                        titles.push_back(std::string(b->target()->GetTitle().utf8_str()));
            };
            add(popup_manager_->row());
            add(popup_manager_->menu_only());
        }
        return popups_readout(titles);
    }
    default:
        return std::string();
    }
}

void xirr_mw::speak_panel(char letter) {
    // Nothing is read while speech is off.
    if (!speech_ || !speech_->enabled()) return;
    speech_->queue().readout(panel_readout(letter));
}

void xirr_mw::review(review_move move) {
    // Every move is ignored while speech is off or the cursor is missing.
    if (!speech_ || !speech_->enabled() || !review_cursor_) return;
    review_cursor& cursor = *review_cursor_;
    std::string said;
    switch (move) {
    case review_move::previous_line:
        said = cursor.previous_line();
        break;
    case review_move::next_line:
        said = cursor.next_line();
        break;
    case review_move::previous_word:
        said = cursor.previous_word();
        break;
    case review_move::next_word:
        said = cursor.next_word();
        break;
    case review_move::oldest:
        said = cursor.oldest();
        break;
    case review_move::newest:
        said = cursor.newest();
        break;
    case review_move::previous_command:
        said = cursor.previous_command();
        break;
    case review_move::next_command:
        said = cursor.next_command();
        break;
    case review_move::read_on: {
        // Read-on stops current speech and queues each line as an ordinary message, not as a
        // readout.
        speech_->stop();
        for (const std::string& line : cursor.read_on())
            speech_->queue().message(line);
        return;
    }
    }
    // The text for the move is spoken as a readout; the cursor decides what an empty move returns.
    speech_->queue().readout(said);
}
