/*
 * Holds the three fonts in one function-local instance and converts them to and from native
 * description strings for configuration. Until create() runs the fonts are invalid, so
 * descriptions come back empty and sizes fall back to 9 and 6. The apply methods swap in a parsed
 * font and then resize whatever font is held. set_text_font_from and set_button_font_from go the
 * other way, passing a font's description and size to the VxConfig singleton.
 */
#include "config/shared_fonts.h"

#include "config/vx_config.h"

namespace {

std::string describe(const wxFont& font) {
    return font.IsOk() ? std::string(font.GetNativeFontInfoDesc().utf8_str()) : std::string();
}

// A font from a native description, or an invalid font when it does not parse.
wxFont parse_font(const char* description) {
    // A null or empty description yields an invalid font without asking the toolkit to parse
    // anything.
    if (!description || !*description) return wxFont();
    wxFont font;
    if (!font.SetNativeFontInfo(wxString::FromUTF8(description))) return wxFont();
    return font;
}

} // namespace

xirr_shared_fonts& xirr_shared_fonts::instance() {
    static xirr_shared_fonts fonts;
    return fonts;
}

void xirr_shared_fonts::create() {
    text_font_ = wxFont(wxFontInfo(9).Family(wxFONTFAMILY_MODERN));
    button_font_ = wxFont(wxFontInfo(6).Family(wxFONTFAMILY_TELETYPE));
    large_button_font_ = wxFont(wxFontInfo(9).Family(wxFONTFAMILY_TELETYPE));
}

std::string xirr_shared_fonts::text_font_description() const {
    return describe(text_font_);
}
int xirr_shared_fonts::text_font_size() const {
    return text_font_.IsOk() ? text_font_.GetPointSize() : 9;
}
std::string xirr_shared_fonts::button_font_description() const {
    return describe(button_font_);
}
int xirr_shared_fonts::button_font_size() const {
    return button_font_.IsOk() ? button_font_.GetPointSize() : 6;
}

bool xirr_shared_fonts::apply_text_font(const char* description, int size) {
    wxFont font = parse_font(description);
    bool parsed = font.IsOk();
    if (parsed) text_font_ = font;
    // The font is resized even when parsing failed. For example, a bad description with size 12
    // keeps the old face at 12 pt and returns false.
    if (text_font_.IsOk()) text_font_.SetPointSize(size);
    return parsed;
}

bool xirr_shared_fonts::apply_button_fonts(const char* description, int size) {
    wxFont font = parse_font(description);
    bool parsed = font.IsOk();
    if (parsed) {
        button_font_ = font;
        large_button_font_ = font;
    }
    if (button_font_.IsOk()) button_font_.SetPointSize(size);
    // The large button font stays two points above the button font: size 6 gives 8.
    if (large_button_font_.IsOk()) large_button_font_.SetPointSize(size + 2);
    return parsed;
}

void set_text_font_from(const wxFont& font) {
    // An invalid font passes an empty description and size 0.
    VxConfig::instance().set_text_font_from(describe(font).c_str(),
                                            font.IsOk() ? font.GetPointSize() : 0);
}

void set_button_font_from(const wxFont& font) {
    VxConfig::instance().set_button_font_from(describe(font).c_str(),
                                              font.IsOk() ? font.GetPointSize() : 0);
}
