/*
 * Puts the key rules, the history and the host together on a rich text control. On a key-down, the
 * code gathers a key_context from the settings and the control's selection, and the key processor
 * picks one action. run carries that action out, mostly through host calls. Actions that pass call
 * Skip so the control does its default. Text moves between the control and byte strings with one
 * byte per character, and a null host pointer becomes the shared do-nothing host, so host_ is
 * never null.
 */
#include "input/line_edit.h"

#include "config/char_settings.h"
#include "config/vx_config.h"
#include "foundation/clipboard.h"
#include "input/platform_echo.h"

#include <algorithm>

// The key rules name the toolkit's codes by our own names; they must agree.
// Compared as numbers: the two are different enumerations.
constexpr bool same_key(int ours, int toolkit) {
    return ours == toolkit;
}
static_assert(same_key(VXK_BACK, WXK_BACK));
static_assert(same_key(VXK_RETURN, WXK_RETURN));
static_assert(same_key(VXK_ESCAPE, WXK_ESCAPE));
static_assert(same_key(VXK_CLEAR, WXK_CLEAR));
static_assert(same_key(VXK_END, WXK_END));
static_assert(same_key(VXK_HOME, WXK_HOME));
static_assert(same_key(VXK_LEFT, WXK_LEFT));
static_assert(same_key(VXK_UP, WXK_UP));
static_assert(same_key(VXK_RIGHT, WXK_RIGHT));
static_assert(same_key(VXK_DOWN, WXK_DOWN));
static_assert(same_key(VXK_NUMPAD0, WXK_NUMPAD0));
static_assert(same_key(VXK_NUMPAD1, WXK_NUMPAD1));
static_assert(same_key(VXK_NUMPAD2, WXK_NUMPAD2));
static_assert(same_key(VXK_NUMPAD3, WXK_NUMPAD3));
static_assert(same_key(VXK_NUMPAD4, WXK_NUMPAD4));
static_assert(same_key(VXK_NUMPAD5, WXK_NUMPAD5));
static_assert(same_key(VXK_NUMPAD6, WXK_NUMPAD6));
static_assert(same_key(VXK_NUMPAD7, WXK_NUMPAD7));
static_assert(same_key(VXK_NUMPAD8, WXK_NUMPAD8));
static_assert(same_key(VXK_NUMPAD9, WXK_NUMPAD9));
static_assert(same_key(VXK_F1, WXK_F1));
static_assert(same_key(VXK_F3, WXK_F3));
static_assert(same_key(VXK_F12, WXK_F12));
static_assert(same_key(VXK_PAGEUP, WXK_PAGEUP));
static_assert(same_key(VXK_PAGEDOWN, WXK_PAGEDOWN));
static_assert(same_key(VXK_NUMPAD_ENTER, WXK_NUMPAD_ENTER));
static_assert(same_key(VXK_NUMPAD_HOME, WXK_NUMPAD_HOME));
static_assert(same_key(VXK_NUMPAD_LEFT, WXK_NUMPAD_LEFT));
static_assert(same_key(VXK_NUMPAD_UP, WXK_NUMPAD_UP));
static_assert(same_key(VXK_NUMPAD_RIGHT, WXK_NUMPAD_RIGHT));
static_assert(same_key(VXK_NUMPAD_DOWN, WXK_NUMPAD_DOWN));
static_assert(same_key(VXK_NUMPAD_PAGEUP, WXK_NUMPAD_PAGEUP));
static_assert(same_key(VXK_NUMPAD_PAGEDOWN, WXK_NUMPAD_PAGEDOWN));
static_assert(same_key(VXK_NUMPAD_END, WXK_NUMPAD_END));
static_assert(same_key(VXK_NUMPAD_BEGIN, WXK_NUMPAD_BEGIN));
static_assert(same_key(VXK_NUMPAD_ADD, WXK_NUMPAD_ADD));
static_assert(same_key(VXK_NUMPAD_SUBTRACT, WXK_NUMPAD_SUBTRACT));

input_host& no_input_host() {
    static null_input_host host;
    return host;
}

// Handlers are bound before the first colour pass; a null host gets the shared null host.
xirr_line_edit::xirr_line_edit(wxWindow* parent, const wxString& name, input_host* host)
    : wxTextCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                 wxTE_MULTILINE | wxBORDER_NONE | wxTE_PROCESS_ENTER | wxTE_NOHIDESEL | wxTE_RICH2,
                 wxDefaultValidator, name),
      host_(host ? host : &no_input_host()) {
    Bind(wxEVT_KEY_DOWN, &xirr_line_edit::OnKeyDown, this);
    Bind(wxEVT_KEY_UP, &xirr_line_edit::OnKeyUp, this);
    Bind(wxEVT_MOUSEWHEEL, &xirr_line_edit::OnMouseWheel, this);
    Bind(wxEVT_TEXT_PASTE, &xirr_line_edit::OnPaste, this);
    apply_colors();
}

void xirr_line_edit::set_host(input_host* host) {
    host_ = host ? host : &no_input_host();
}

// A character under 256 keeps its value as one byte and anything else becomes '?'. So U+00E9 stays
// the byte 0xE9, while U+20AC turns into '?'.
std::string xirr_line_edit::to_bytes(const wxString& text) {
    std::string out;
    out.reserve(text.length());
    for (wxUniChar c : text) {
        unsigned long v = c.GetValue();
        out.push_back(v < 256 ? static_cast<char>(v) : '?');
    }
    return out;
}

// The inverse: each byte becomes the character of that value. The unsigned char cast keeps bytes
// above 127 from turning negative.
wxString xirr_line_edit::from_bytes(const std::string& bytes) {
    wxString out;
    out.reserve(bytes.size());
    for (char c : bytes)
        out.append(1, wxUniChar(static_cast<unsigned char>(c)));
    return out;
}

std::string xirr_line_edit::line_text() const {
    return to_bytes(GetValue());
}

void xirr_line_edit::apply_colors() {
    // Password mode paints the text in the background colour: typed text is invisible.
    const wxColour background = *wxBLACK;
    const wxColour text = password_mode_ ? *wxBLACK : *wxWHITE;
    SetBackgroundColour(background);
    SetForegroundColour(text);
    wxTextAttr style(text, background, GetFont());
    SetDefaultStyle(style);
    // SetDefaultStyle governs only text added later, so text already in the line is restyled too.
    // An empty line has nothing to restyle.
    long last = GetLastPosition();
    if (last > 0) SetStyle(0, last, style);
}

void xirr_line_edit::set_font(const wxFont& font) {
    SetFont(font);
    apply_colors();
}

void xirr_line_edit::set_password_mode() {
    password_mode_ = 1;
    apply_colors();
}

void xirr_line_edit::set_normal_mode() {
    password_mode_ = 0;
    apply_colors();
}

void xirr_line_edit::clear_line() {
    Clear();
}

void xirr_line_edit::show_history() {
    host_->begin_client_message();
    host_->print(history_.listing().c_str());
}

void xirr_line_edit::submit_line() {
    if (!host_->main_display_is_live()) host_->unlock_main_display();
    std::string text = line_text();
    // Only the first send_limit characters are sent, but history keeps the full line.
    std::string sent = text.substr(0, send_limit);
    // With push-through while logged in, the text stays and is selected whole. key_down's
    // whole-selection stage then makes Up recall history and Home go to the start, and typing
    // replaces the selected text.
    if (host_->is_logged_in() && VxConfig::instance().get_cmd_pushthrough())
        SetSelection(-1, -1);
    else
        clear_line();
    if (!text.empty()) history_.history_store(text, password_mode_);
    host_->command_typed();
    host_->send_command(sent.c_str(), 1);
    apply_colors();
}

void xirr_line_edit::walk_history(bool up) {
    // History works on a copy of the text and cursor, and the control is touched only when history
    // reports a change.
    line_state line{line_text(), GetInsertionPoint()};
    std::string before = line.text;
    bool changed = up ? history_.history_up(line) : history_.history_down(line);
    if (!changed) return;
    // ChangeValue replaces the text without a text-changed event, and it is skipped when only the
    // cursor moved.
    if (line.text != before) {
        ChangeValue(from_bytes(line.text));
        apply_colors();
    }
    SetInsertionPoint(line.cursor);
}

void xirr_line_edit::history_up() {
    walk_history(true);
}
void xirr_line_edit::history_down() {
    walk_history(false);
}

// A failed clipboard read leaves the line alone. A selection is replaced by the pasted text;
// otherwise the text is inserted at the cursor.
void xirr_line_edit::manual_clipboard_paste() {
    std::string text;
    if (!get_clipboard_data(&text)) return;
    wxString pasted = from_bytes(text);
    long from = 0, to = 0;
    GetSelection(&from, &to);
    if (from != to)
        Replace(from, to, pasted);
    else
        WriteText(pasted);
}

// Not skipping the event keeps the control's own paste from also running.
void xirr_line_edit::OnPaste(wxClipboardTextEvent&) {
    manual_clipboard_paste();
}

void xirr_line_edit::OnKeyUp(wxKeyEvent& event) {
    // Clearing the held flag makes the next key-down a fresh press; Skip lets the control see the
    // release.
    keys_.key_up();
    event.Skip();
}

void xirr_line_edit::OnMouseWheel(wxMouseEvent& event) {
    if (event.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL) {
        event.Skip();
        return;
    }
    // Each completed step scrolls three lines after locking the display, and a partial turn does
    // nothing. Vertical wheel events are never skipped, so the control itself doesn't scroll.
    int step = wheel_.add(event.GetWheelRotation(), event.GetWheelDelta());
    if (step > 0) {
        host_->lock_main_display();
        host_->main_scroll_up(3);
    } else if (step < 0) {
        host_->lock_main_display();
        host_->main_scroll_down(3);
    }
}

void xirr_line_edit::OnKeyDown(wxKeyEvent& event) {
    // Whatever the key changes in the line is drawn as soon as it is handled.
    paint_after_event(this);
    // A plain Space on an empty line goes to the host first. When the host uses it, the event is
    // consumed and no space is typed.
    if (event.GetKeyCode() == WXK_SPACE && !event.HasAnyModifiers() && GetLastPosition() == 0 &&
        host_->space_on_empty_line())
        return;
    VxConfig& config = VxConfig::instance();
    key_context context;
    context.keypad_walking = config.get_keypad_walking() != 0;
    context.cmd_pushthrough = config.get_cmd_pushthrough() != 0;
    context.logged_in = host_->is_logged_in();
    // Selection, cursor and length are read again for every key, so the rules see the line the key
    // acts on.
    GetSelection(&context.selection_start, &context.selection_end);
    context.cursor = GetInsertionPoint();
    context.length = GetLastPosition();

    key_input key;
    key.code = event.GetKeyCode();
    key.control = event.ControlDown();
    key.shift = event.ShiftDown();
    key.alt = event.AltDown();
    key.meta = event.MetaDown();
    run(keys_.key_down(key, context), event);
}

void xirr_line_edit::run(const key_action& action, wxKeyEvent& event) {
    using kind = key_action_kind;
    VxConfig& config = VxConfig::instance();
    switch (action.kind) {
    // Only pass and other_key call Skip; every other case consumes the key.
    case kind::pass:
        event.Skip();
        return;
    case kind::swallow:
        return;
    case kind::walk:
        if (!host_->main_display_is_live()) host_->unlock_main_display();
        host_->send_command(action.text.c_str(), 1);
        return;
    case kind::deselect_to_start:
        SetSelection(0, 0);
        SetInsertionPoint(0);
        return;
    case kind::deselect_recall: {
        // The whole selection is collapsed to the end first, so the history walk starts from a
        // cursor at the end of the text.
        long end = GetLastPosition();
        SetSelection(end, end);
        SetInsertionPointEnd();
        // The line holds the command just sent, already in slot 2: skip it.
        history_up();
        history_up();
        return;
    }
    case kind::font_bigger:
        host_->change_text_font_size(1);
        return;
    case kind::font_smaller:
        host_->change_text_font_size(-1);
        return;
    case kind::channel_taller:
        // Steps of 5 are clamped to the setting's limits. At high minus 2, one press lands exactly
        // on high.
        config.set_channel_window_height(std::min(char_setting_limits::channel_window_height.high,
                                                  config.get_channel_window_height() + 5));
        return;
    case kind::channel_shorter:
        config.set_channel_window_height(std::max(char_setting_limits::channel_window_height.low,
                                                  config.get_channel_window_height() - 5));
        return;
    case kind::toggle_popup:
        host_->toggle_popup_button(action.number);
        return;
    case kind::toggle_automap:
        host_->toggle_automap();
        return;
    case kind::toggle_setting:
        switch (action.setting) {
        case toggled_setting::group_status_display:
            // group_status_display is flipped between 0 and 1; the others are flipped with !.
            config.set_group_status_display(config.get_group_status_display() ? 0 : 1);
            break;
        case toggled_setting::hpbar_enable:
            config.set_hpbar_enable(!config.get_hpbar_enable());
            break;
        case toggled_setting::enemy_hpbar_enable:
            config.set_enemy_hpbar_enable(!config.get_enemy_hpbar_enable());
            break;
        case toggled_setting::exp_display:
            config.set_exp_display(!config.get_exp_display());
            break;
        case toggled_setting::fkey_button_display:
            config.set_fkey_button_display(!config.get_fkey_button_display());
            break;
        case toggled_setting::popup_display:
            config.set_popup_display(!config.get_popup_display());
            break;
        case toggled_setting::mw_scrollbar_enable:
            config.set_mw_scrollbar_enable(!config.get_mw_scrollbar_enable());
            break;
        case toggled_setting::none:
            break;
        }
        return;
    case kind::copy_or_break: {
        long from = 0, to = 0;
        GetSelection(&from, &to);
        // With a selection, Control-C copies it as bytes and collapses the selection at the
        // cursor, leaving the line as it was.
        if (from != to) {
            std::string selected = to_bytes(GetRange(from, to));
            set_clipboard_data(selected.c_str());
            long cursor = GetInsertionPoint();
            SetSelection(cursor, cursor);
            return;
        }
        clear_line();
        // Without a text selection, the line is cleared. A main-display selection is then cleared
        // instead of sending the break, so a second Control-C sends 0x03 and unlocks.
        if (host_->main_display_has_selection()) {
            host_->clear_main_selection();
        } else {
            host_->send_line("\x03");
            host_->unlock_main_display();
        }
        return;
    }
    case kind::break_line:
        clear_line();
        host_->send_line("\x03");
        host_->unlock_main_display();
        return;
    case kind::kill_line:
        clear_line();
        return;
    case kind::unlock_q: {
        // was_live is read before unlocking, so the channel display is freed only when main was
        // already live. With both held, the first press frees main and the second frees the
        // channel.
        bool was_live = host_->main_display_is_live();
        // An open find bar holds its display: going live closes it.
        if (!host_->close_find(false)) host_->unlock_main_display();
        if (was_live && !host_->close_find(true)) host_->unlock_channel_display();
        return;
    }
    case kind::lock_main:
        host_->lock_main_display();
        return;
    case kind::paste:
        manual_clipboard_paste();
        return;
    case kind::automap_smaller:
        host_->change_automap_size(-1);
        return;
    case kind::automap_larger:
        host_->change_automap_size(1);
        return;
    case kind::input_shorter:
        // Steps of 12, held at the lower limit; the host then lays out again for the new height.
        config.set_input_height(
            std::max(char_setting_limits::input_height.low, config.get_input_height() - 12));
        host_->input_height_changed();
        return;
    case kind::input_taller:
        config.set_input_height(config.get_input_height() + 12);
        host_->input_height_changed();
        return;
    case kind::abort_line:
        clear_line();
        host_->send_line("\x1A");
        host_->unlock_main_display();
        return;
    case kind::submit:
        submit_line();
        return;
    case kind::escape:
        // Each press frees one thing, in order: the main display, the channel display, then the
        // line and both selections are cleared.
        if (!host_->main_display_is_live()) {
            if (!host_->close_find(false)) host_->unlock_main_display();
        } else if (!host_->channel_display_is_live()) {
            if (!host_->close_find(true)) host_->unlock_channel_display();
        } else {
            clear_line();
            host_->clear_main_selection();
            host_->clear_channel_selection();
        }
        return;
    case kind::history_up:
        history_up();
        return;
    case kind::history_down:
        history_down();
        return;
    case kind::page_up:
        host_->lock_main_display();
        host_->main_page_up();
        return;
    case kind::page_down_lock:
        host_->lock_main_display();
        host_->main_page_down();
        return;
    case kind::page_down:
        // Plain Page Down scrolls without locking, unlike Control+Down.
        host_->main_page_down();
        return;
    case kind::function_key:
        host_->send_command(action.text.c_str(), 0);
        host_->unlock_main_display();
        return;
    case kind::stop_speech:
        host_->stop_speech();
        return;
    case kind::speak_panel:
        host_->speak_panel(char(action.number));
        return;
    case kind::review:
        host_->review(review_move(action.number));
        return;
    case kind::find_main:
        host_->open_find(false);
        return;
    case kind::find_channel:
        host_->open_find(true);
        return;
    case kind::other_key:
        // Unless locking scrollback is on, typing returns the main display to live. Skip then lets
        // the key reach the text.
        if (!host_->main_display_is_live() && !config.get_locking_scrollback_enable())
            host_->unlock_main_display();
        event.Skip();
        return;
    }
}
