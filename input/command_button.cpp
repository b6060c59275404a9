/*
 * Handles clicks and drawing for two button kinds. A command button sends its stored server
 * command when clicked, but only while enabled. A numbered function-key button draws its own
 * images from a record, a short caption and a label split into two lines. Both fall back to
 * no_input_host() when given no host, and both return focus to the main window and unlock its
 * display after every click.
 */
#include "input/command_button.h"

#include "graphics/bitmap.h"
#include "graphics/font.h"
#include "panels/button.h"
#include "panels/themes.h"

#include <algorithm>

#include <cstdio>

xirr_command_button::xirr_command_button(wxWindow* parent, input_host* host)
    : xirr_button(parent, wxID_ANY), host_(host ? host : &no_input_host()) {
    // The state is reset here, so a new button is disabled with an empty caption and command.
    set_command_button(nullptr, nullptr, false);
    Bind(wxEVT_BUTTON, &xirr_command_button::OnClick, this, GetId());
}

void xirr_command_button::set_command_button(const char* caption, const char* command,
                                             bool enabled) {
    set_caption(caption);
    command_.assign(command ? command : "");
    if (command_.size() > button_text_limit) command_.resize(button_text_limit);
    set_state(enabled ? state_up : state_disabled);
}

void xirr_command_button::OnClick(wxCommandEvent&) {
    // A disabled button sends nothing, but focus still moves and the display is still unlocked.
    if (!is_disabled()) host_->send_server_defined_command(command_.c_str(), 1);
    host_->transfer_focus_main(this);
    host_->unlock_main_display();
}

xirr_fkey_button::xirr_fkey_button(wxWindow* parent, int number, input_host* host)
    : xirr_image_button(parent, wxID_ANY), host_(host ? host : &no_input_host()), number_(number),
      command_(fkey_button_command(number)) {
    char caption[16];
    std::snprintf(caption, sizeof caption, "F%d", number);
    caption_ = caption;
    Bind(wxEVT_BUTTON, &xirr_fkey_button::OnClick, this, GetId());
}

void xirr_fkey_button::set_fonts(const xirr_font* button_font, const xirr_font* large_font) {
    button_font_ = button_font;
    large_font_ = large_font;
    split_label();
    rebuild_images();
}

void xirr_fkey_button::apply(const fkey_button_record& record) {
    record_ = record;
    split_label();
    rebuild_images();
    Refresh(false);
}

void xirr_fkey_button::split_label() {
    lines_ = fkey_label_lines();
    // Without the large font there is no measure, so both label lines stay empty.
    if (!large_font_) return;
    const xirr_font* font = large_font_;
    text_measure measure = [font](const char* text, int count) {
        int w = 0, h = 0;
        glyph_text_extent(font->glyphs(), text, count, &w, &h);
        return w;
    };
    // The split uses the button's current client width, which is why update_layout splits again
    // after a resize.
    lines_ = split_fkey_label(record_.label, GetClientSize().GetWidth(), measure);
}

void xirr_fkey_button::update_layout(bool recreated) {
    split_label();
    rebuild_images();
}

void xirr_fkey_button::rebuild_images() {
    wxSize size = GetClientSize();
    int w = std::max(1, size.GetWidth());
    int h = std::max(1, size.GetHeight());
    const xirr_color white(255, 255, 255);
    for (int slot = 0; slot < image_slot_count; ++slot) {
        xirr_image_colors c = fkey_image_colors(slot, record_.active != 0);
        xirr_bitmap image(w, h);
        draw_button_face(image, theme_color(c.face), c.bevel);
        // A negative color index in the slot's colors means that part is not drawn: the frame
        // here, and the label lines below.
        if (c.frame >= 0) draw_frame_rect(image, theme_color(c.frame), w, h);
        int caption_h = 0;
        if (button_font_) {
            int caption_w = 0;
            xirr_bitmap::GetTextExtent(button_font_, caption_.c_str(), &caption_w, &caption_h);
            image.DrawTextTransparent(button_font_, caption_.c_str(), 2, 2, white);
        }
        if (c.caption >= 0 && large_font_) {
            // The second line sits two pixels closer than a full line height.
            int line_w = 0, line_h = 0;
            xirr_bitmap::GetTextExtent(large_font_, "X", &line_w, &line_h);
            // Label lines start just below the caption's height, which stays 0 when there is no
            // button font.
            image.DrawTextTransparent(large_font_, lines_.first.c_str(), 2, caption_h,
                                      theme_color(c.caption));
            image.DrawTextTransparent(large_font_, lines_.second.c_str(), 2, caption_h + line_h - 2,
                                      theme_color(c.caption));
        }
        set_image(slot, &image);
    }
    Refresh(false);
}

void xirr_fkey_button::OnClick(wxCommandEvent&) {
    // The command is sent only while logged in; the record's active flag is not checked here.
    if (host_->is_logged_in()) host_->send_command(command_.c_str(), 0);
    host_->transfer_focus_main(this);
    host_->unlock_main_display();
}
