#pragma once
// A toolkit font with pre-rendered glyphs for the codes 32..126, the only way
// panels draw text. The glyphs are rendered when first asked for (many fonts
// are made and never drawn, or replaced before they are) and again after the
// point size changes. Fonts that look the same share one rendered set:
// start-up and every font change make many copies of a few fonts, and
// rendering is the costly part.
#include "graphics/bitmap.h"
#include "graphics/raster.h"

#include <wx/font.h>

#include <memory>
#include <string>
#include <vector>

class xirr_font : public wxFont {
  public:
    xirr_font(int point_size, wxFontFamily family, wxFontStyle style, wxFontWeight weight,
              bool underline = false, const wxString& face_name = wxEmptyString);
    explicit xirr_font(const wxFont& font);
    explicit xirr_font(const wxString& native_description);
    xirr_font(const xirr_font& other);
    xirr_font& operator=(const xirr_font& other);
    ~xirr_font() override;

    void SetPointSize(int point_size) override;
    void SetFractionalPointSize(double point_size) override;

    // The glyph of a code 32..126, or none.
    const xirr_bitmap* glyph(int code) const;
    // Width and height of the glyph of a code 32..126; 0 and 0 otherwise.
    void glyph_size(int code, int* width, int* height) const;

    // Coverage views (green channel) of the glyphs, for the text primitives.
    const glyph_set& glyphs() const;

    struct rendered_glyphs {
        // One byte of coverage per pixel, copied out once, so drawing text does
        // not take the toolkit's pixel lock once per character.
        std::vector<uint8_t> coverage[128];
        glyph_set views;
        // The glyphs as toolkit bitmaps, made on the first glyph() call: text
        // is drawn from the coverage, so only a few callers ever need them.
        mutable bool bitmaps_made = false;
        mutable std::unique_ptr<xirr_bitmap> glyph[128];
    };

  private:
    // Forgets the rendered set; the next use renders (or finds) it anew.
    void render_glyphs();
    const rendered_glyphs* rendered() const;

    mutable std::shared_ptr<const rendered_glyphs> rendered_;
    mutable bool resolved_ = false;
    bool setting_size_ = false;
};
