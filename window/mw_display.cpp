// The main display of xirr_mw: created on first use, fed by the stream decoder
// and by the client's own messages, and scrolled through the frame's wrappers.
#include "config/shared_fonts.h"
#include "config/vx_config.h"
#include "display/color_schemes.h"
#include "input/input_window.h"
#include "panels/channel_window.h"
#include "window/main_display.h"
#include "window/mw.h"

#include <cstdio>

namespace {

// The newest server text, kept for the connection tests.

void open_url_from_link(const char* url, void* data) {
    static_cast<xirr_mw*>(data)->open_url(url);
}

bool focus_to_command_input(wxWindow* from, void* data) {
    return static_cast<xirr_mw*>(data)->transfer_focus_main(from);
}

} // namespace

xirr_main_window* xirr_mw::main_display() {
    if (!main_display_) {
        // All displays (main, channels, popups) keep their scrollback within this together.
        xirr_ansi_display_core::set_scrollback_budget(
            size_t(VxConfig::instance().get_scrollback_budget_mb()) << 20);
        main_display_ = new xirr_main_window(this);
        main_display_->set_font(xirr_font(xirr_shared_fonts::instance().text_font()));
        xirr_textctrl::set_url_opener(open_url_from_link, this);
        xirr_textctrl::set_focus_handler(focus_to_command_input, this);
        main_display_->set_split_share_listener(
            [](int per_mille, void*) { VxConfig::instance().set_split_share(per_mille); }, nullptr);
    }
    return main_display_;
}

// ---- text in ----

void xirr_mw::main_display_socket_data(const char* bytes, int length) {
    if (length <= 0) return;
    main_display()->display_socket_data(bytes, length);
}

void xirr_mw::main_display_ansi_code(int value, int final_char) {
    char escape[16];
    std::snprintf(escape, sizeof escape, "\x1b[%x%c", value, final_char);
    main_display()->process_ansi_code(uint32_t(value), final_char);
}

void xirr_mw::begin_server_batch() {
    // While the link is serviced, one batch spans every piece it reads: a last
    // piece without text must not forget the text of the ones before it.
    if (batches_deferred_ && batch_refresh_pending_) return;
    main_display()->clear_has_new_text();
    if (channel_window_) channel_window_->begin_batch();
}

void xirr_mw::end_server_batch() {
    if (batches_deferred_) {
        batch_refresh_pending_ = true;
        return;
    }
    if (main_display()->has_new_text()) refresh_main_text();
    if (channel_window_) channel_window_->end_batch();
}

// Each refresh repaints the whole display: a flood would repaint it at the
// toolkit's frame rate, for text nobody can read that fast.
void xirr_mw::refresh_main_text() {
    const auto now = std::chrono::steady_clock::now();
    if (now - last_text_refresh_ < std::chrono::milliseconds(text_refresh_ms)) {
        text_refresh_due_ = true;
        return;
    }
    last_text_refresh_ = now;
    text_refresh_due_ = false;
    refresh_main_display();
}

void xirr_mw::display_main_text(const char* text) {
    main_display()->display_text(text);
    if (speech_) speech_->client_text(text);
}

void xirr_mw::refresh_main_display() {
    main_display()->Refresh(false);
}

bool xirr_mw::main_display_has_partial_line() {
    return main_display()->has_partial_line();
}

void xirr_mw::render_main_partial_line() {
    main_display()->partial_line_shown();
    refresh_main_display();
}

// ---- colours and content ----

void xirr_mw::main_display_reset_colors() {
    main_display()->reset_colors();
}

void xirr_mw::clear_main_display() {
    main_display()->clear_display();
    if (review_cursor_) review_cursor_->reset();
    refresh_main_display();
}

void xirr_mw::main_display_debug_fill() {
    xirr_main_window* d = main_display();
    d->text_control()->debug_fill(int(d->render_list().size()));
    refresh_main_display();
}

void xirr_mw::select_colour_scheme(int font_colors_setting) {
    xirr_select_color_scheme(font_colors_setting);
}

void xirr_mw::colour_scheme_chosen(int font_colors_setting) {
    xirr_select_color_scheme(font_colors_setting);
    int index = font_colors_setting >= 0 && font_colors_setting < xirr_scheme_count
                    ? font_colors_setting
                    : 0;
    begin_client_message();
    display_main_text("\n");
    display_main_text("Future text will now use ");
    display_main_text(xirr_color_scheme_names[index]);
    display_main_text(" ansi colors.\n");
    display_main_text("\n");
    refresh_main_display();
}

void xirr_mw::flash_main_display() {
    main_display()->flash_border();
}

void xirr_mw::hand_text_font(const wxFont& font) {
    main_display()->set_font(xirr_font(font));
    if (channel_window_) channel_window_->set_text_font(xirr_font(font));
    if (input_window_) input_window_->set_font(font);
    if (popup_manager_) popup_manager_->change_font(font);
}

void xirr_mw::place_main_display(int x, int y, int width, int height) {
    main_display()->set_size_and_position(x, y, width, height);
    main_display()->unlock_scrolling();
}

// ---- scrolling and selection ----

void xirr_mw::unlock_main_display() {
    main_display()->unlock_scrolling();
}

void xirr_mw::save_main_logfile() {
    save_logfile(this, main_display());
}
