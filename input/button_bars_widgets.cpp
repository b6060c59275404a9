/*
 * Window-level side of the three button bars, each creating its buttons in its own parent and
 * placing them from its own x and y. The hint and function-key bars keep a model and copy its
 * records into the widgets after each change. The direction bar takes captions, commands and
 * layout from the fixed tables in button_logic. Hosts are forwarded to every button.
 */
#include "input/button_bars_widgets.h"

#include "graphics/font.h"

// ---- direction buttons

xirr_direction_buttons::xirr_direction_buttons(wxWindow* parent, input_host* host)
    : xirr_transparent_window(parent) {
    for (auto& b : buttons_)
        b = new xirr_command_button(parent, host);
    set_labels();
}

void xirr_direction_buttons::set_host(input_host* host) {
    for (auto* b : buttons_)
        b->set_host(host);
}

void xirr_direction_buttons::set_labels() {
    for (int i = 0; i < direction_button_count; ++i) {
        const direction_button_entry& entry = direction_button(i);
        buttons_[i]->set_command_button(entry.caption, entry.command, true);
        // Only Out, whose exit_bit is negative, is lit here, and set_exits never changes it
        // afterwards.
        if (entry.exit_bit < 0) buttons_[i]->set_lit(1);
    }
    // The bar ends up disabled after relabelling, so its buttons send nothing until enable_all is
    // called.
    disable_all();
}

void xirr_direction_buttons::enable_all() {
    for (auto* b : buttons_)
        b->set_state(xirr_image_button::state_up);
}

void xirr_direction_buttons::disable_all() {
    for (auto* b : buttons_)
        b->set_state(xirr_image_button::state_disabled);
}

void xirr_direction_buttons::set_exits(int mask) {
    for (int i = 0; i < direction_button_count; ++i) {
        if (direction_button(i).exit_bit < 0) continue;
        // Example: N has exit bit 0, so a mask of 1 lights N and leaves every other exit button
        // unlit.
        buttons_[i]->set_lit(direction_lit(i, mask) ? 1 : 0);
    }
}

void xirr_direction_buttons::relayout() {
    for (int i = 0; i < direction_button_count; ++i) {
        button_rect r = direction_button_rect(i, x(), y());
        buttons_[i]->set_size_and_position(r.x, r.y, r.width, r.height);
    }
}

void xirr_direction_buttons::apply_visibility(bool shown) {
    // Positions are recomputed before showing, so the buttons appear at the container's current x
    // and y.
    if (shown) relayout();
    for (auto* b : buttons_)
        b->Show(shown);
}

void xirr_direction_buttons::restyle() {
    for (auto* b : buttons_)
        b->rebuild_images();
}

// ---- hint buttons

xirr_hint_buttons::xirr_hint_buttons(wxWindow* parent, input_host* host)
    : xirr_transparent_window(parent) {
    // Hint buttons start hidden and only appear once relayout finds them enabled and the container
    // shown.
    for (auto& b : buttons_) {
        b = new xirr_command_button(parent, host);
        b->Hide();
    }
}

void xirr_hint_buttons::set_host(input_host* host) {
    for (auto* b : buttons_)
        b->set_host(host);
}

void xirr_hint_buttons::apply_model() {
    for (int i = 0; i < hint_button_count; ++i) {
        const command_button_record& r = model_.button(i);
        // Every button is copied from the model, enabled state included, and relayout then decides
        // which ones are visible.
        buttons_[i]->set_command_button(r.caption.c_str(), r.command.c_str(), !r.disabled());
        buttons_[i]->set_lit(r.lit ? 1 : 0);
    }
    relayout();
}

void xirr_hint_buttons::setup_button(const char* tag, const char* data) {
    // The widgets are updated only when the model reports a change, so ignored and bogus tags
    // cause no redraw.
    if (model_.setup_button(tag, data)) apply_model();
}

void xirr_hint_buttons::clear_all() {
    model_.clear_all();
    apply_model();
}

void xirr_hint_buttons::set_defaults() {
    model_.set_defaults();
    apply_model();
}

void xirr_hint_buttons::flash_all() {
    for (auto* b : buttons_)
        b->start_flash();
}

void xirr_hint_buttons::relayout() {
    int top[hint_button_count];
    model_.positions(y(), top);
    for (int i = 0; i < hint_button_count; ++i) {
        bool visible = top[i] >= 0;
        if (visible) {
            // The width of 97 matches preferred_width, and each button is 26 high inside the
            // 33-pixel step that hint_button_positions uses.
            buttons_[i]->set_size_and_position(x(), top[i], 97, 26);
            buttons_[i]->Refresh(false);
        }
        // Disabled buttons stay hidden, and enabled ones also stay hidden while the container
        // itself is not shown.
        buttons_[i]->Show(visible && shown());
    }
}

void xirr_hint_buttons::apply_visibility(bool shown) {
    for (int i = 0; i < hint_button_count; ++i)
        buttons_[i]->Show(shown && !buttons_[i]->is_disabled());
}

void xirr_hint_buttons::restyle() {
    for (auto* b : buttons_)
        b->rebuild_images();
}

// ---- function-key buttons

xirr_fkey_manager::xirr_fkey_manager(wxWindow* parent, input_host* host)
    : xirr_transparent_window(parent) {
    for (int i = 0; i < fkey_button_count; ++i)
        buttons_[i] = new xirr_fkey_button(parent, i + 1, host);
}

void xirr_fkey_manager::set_host(input_host* host) {
    for (auto* b : buttons_)
        b->set_host(host);
}

void xirr_fkey_manager::set_fonts(const wxFont& button_font, const wxFont& large_font) {
    // The manager owns both fonts and the buttons receive non-owning pointers, so these objects
    // must outlive every draw that uses them.
    button_font_ = std::make_unique<xirr_font>(button_font);
    large_font_ = std::make_unique<xirr_font>(large_font);
    for (auto* b : buttons_)
        b->set_fonts(button_font_.get(), large_font_.get());
}

void xirr_fkey_manager::apply_all() {
    for (int i = 0; i < fkey_button_count; ++i)
        buttons_[i]->apply(model_.button(i));
}

void xirr_fkey_manager::setup_button(const char* tag, const char* data) {
    int number = model_.setup_button(tag, data);
    if (number > 0) buttons_[number - 1]->apply(model_.button(number - 1));
}

void xirr_fkey_manager::set_active_all(int flag) {
    model_.set_active_all(flag);
    apply_all();
}

void xirr_fkey_manager::reset_all() {
    model_.reset_all();
    apply_all();
}

void xirr_fkey_manager::relayout() {
    for (int i = 0; i < fkey_button_count; ++i) {
        button_rect r = fkey_button_rect(i, x(), y(), height());
        buttons_[i]->set_size_and_position(r.x, r.y, r.width, r.height);
    }
}

void xirr_fkey_manager::apply_visibility(bool shown) {
    for (auto* b : buttons_)
        b->Show(shown);
}

void xirr_fkey_manager::restyle() {
    for (auto* b : buttons_)
        b->rebuild_images();
}
