#pragma once
// The three program-wide fonts as toolkit objects: the text font, the button font and
// the large button font (two points larger). Needs a display; the headless code sees
// them only through config_font_host.
#include "config/font_host.h"

#include <wx/font.h>

class xirr_shared_fonts : public config_font_host {
  public:
    static xirr_shared_fonts& instance();

    // The start-up fonts: text 9 pt fixed pitch (modern family), button 6 pt teletype,
    // large button 9 pt teletype.
    void create();

    wxFont& text_font() { return text_font_; }
    wxFont& button_font() { return button_font_; }
    wxFont& large_button_font() { return large_button_font_; }

    std::string text_font_description() const override;
    int text_font_size() const override;
    std::string button_font_description() const override;
    int button_font_size() const override;
    bool apply_text_font(const char* description, int size) override;
    bool apply_button_fonts(const char* description, int size) override;

  private:
    wxFont text_font_;
    wxFont button_font_;
    wxFont large_button_font_;
};

// set_fonts_from in its two forms: the current record follows the font in use.
void set_text_font_from(const wxFont& font);
void set_button_font_from(const wxFont& font);
