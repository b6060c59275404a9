#pragma once
// The three program-wide fonts (text, button, large button) seen from configuration:
// their native descriptions and sizes, and the rebuild that apply_font asks for.
// Kept behind an interface so configuration stays headless; the toolkit version is
// config/shared_fonts.h, and without one installed a plain in-memory version serves.
#include <string>

class config_font_host {
  public:
    virtual ~config_font_host() = default;

    virtual std::string text_font_description() const = 0;
    virtual int text_font_size() const = 0;
    virtual std::string button_font_description() const = 0;
    virtual int button_font_size() const = 0;

    // The text font becomes the described font at size; a description that does not
    // parse only resizes the font in use. True when it parsed.
    virtual bool apply_text_font(const char* description, int size) = 0;
    // The same for the button font at size and the large button font at size + 2.
    virtual bool apply_button_fonts(const char* description, int size) = 0;
};

// Descriptions as text only: a non-empty description "parses". Start-up values match
// the toolkit's fonts of the same role (9 pt and 6 pt fixed pitch).
class config_plain_font_host : public config_font_host {
  public:
    std::string text_font_description() const override { return text_description_; }
    int text_font_size() const override { return text_size_; }
    std::string button_font_description() const override { return button_description_; }
    int button_font_size() const override { return button_size_; }

    bool apply_text_font(const char* description, int size) override {
        text_size_ = size;
        if (!description || !*description) return false;
        text_description_ = description;
        return true;
    }
    bool apply_button_fonts(const char* description, int size) override {
        button_size_ = size;
        if (!description || !*description) return false;
        button_description_ = description;
        return true;
    }

  private:
    std::string text_description_ = "Monospace 9";
    int text_size_ = 9;
    std::string button_description_ = "Monospace 6";
    int button_size_ = 6;
};
