/*
 * Declares the three button-bar containers, each derived from xirr_transparent_window and
 * overriding its visibility, layout and restyle hooks. The hint and function-key bars own a model
 * and expose it read-only, and the function-key bar also owns the fonts its buttons draw with.
 */
#pragma once
// The three button bars: direction buttons, hint buttons and function-key buttons.
// Each is a window-less container that places its buttons in the parent.
#include "input/button_bars.h"
#include "input/command_button.h"
#include "input/input_host.h"
#include "panels/transparent_window.h"

#include <memory>
#include <wx/font.h>

class xirr_font;

class xirr_direction_buttons : public xirr_transparent_window {
  public:
    xirr_direction_buttons(wxWindow* parent, input_host* host);

    // Matches direction_button_rect: three 31-pixel columns 33 apart end at 2*33+31 = 97, and the
    // last grid row starts at 33 + 2*33 = 99 and ends at 130.
    static wxSize preferred_size() { return wxSize(97, 130); }
    void set_host(input_host* host);
    // Captions and commands from the table, Out lit, then all disabled.
    void set_labels();
    void enable_all();
    void disable_all();
    // Bits of mask follow each entry's exit_bit in the direction table and are read only for the
    // ten buttons other than Out.
    void set_exits(int mask);
    xirr_command_button* button(int index) const { return buttons_[index]; }

    void apply_visibility(bool shown) override;
    void relayout() override;
    void restyle() override;

  private:
    xirr_command_button* buttons_[direction_button_count];
};

class xirr_hint_buttons : public xirr_transparent_window {
  public:
    xirr_hint_buttons(wxWindow* parent, input_host* host);

    static int preferred_width() { return 97; }
    void set_host(input_host* host);
    void setup_button(const char* tag, const char* data);
    void clear_all();
    void set_defaults();
    void flash_all();
    xirr_command_button* button(int index) const { return buttons_[index]; }
    const xirr_hint_bar_model& model() const { return model_; }

    void apply_visibility(bool shown) override;
    void relayout() override;
    void restyle() override;

  private:
    // Pushes every model record into its widget and lays the bar out again; it is called after
    // each change to model_.
    void apply_model();

    xirr_hint_bar_model model_;
    xirr_command_button* buttons_[hint_button_count];
};

class xirr_fkey_manager : public xirr_transparent_window {
  public:
    xirr_fkey_manager(wxWindow* parent, input_host* host);

    static int preferred_width(int height) { return fkey_bar_preferred_width(height); }
    void set_host(input_host* host);
    // The button font and the large button font (two points larger).
    void set_fonts(const wxFont& button_font, const wxFont& large_font);
    void setup_button(const char* tag, const char* data);
    void set_active_all(int flag);
    void reset_all();
    xirr_fkey_button* button(int index) const { return buttons_[index]; }
    const xirr_fkey_bar_model& model() const { return model_; }

    void apply_visibility(bool shown) override;
    void relayout() override;
    void restyle() override;

  private:
    // Redraws all eight buttons from the model after changes that touch every record.
    void apply_all();

    xirr_fkey_bar_model model_;
    xirr_fkey_button* buttons_[fkey_button_count];
    std::unique_ptr<xirr_font> button_font_;
    std::unique_ptr<xirr_font> large_font_;
};
