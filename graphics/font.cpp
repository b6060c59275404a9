#include "graphics/font.h"

#include <wx/dcmemory.h>

xirr_font::xirr_font(int point_size, wxFontFamily family, wxFontStyle style, wxFontWeight weight,
                     bool underline, const wxString& face_name)
    : wxFont(point_size, family, style, weight, underline, face_name) {
    render_glyphs();
}

xirr_font::xirr_font(const wxFont& font) : wxFont(font) {
    render_glyphs();
}

xirr_font::xirr_font(const wxString& native_description) : wxFont(native_description) {
    render_glyphs();
}

xirr_font::xirr_font(const xirr_font& other) : wxFont(other) {
    render_glyphs();
}

xirr_font& xirr_font::operator=(const xirr_font& other) {
    if (this != &other) {
        wxFont::operator=(other);
        render_glyphs();
    }
    return *this;
}

xirr_font::~xirr_font() = default;

void xirr_font::SetPointSize(int point_size) {
    // The base setter may end in SetFractionalPointSize; render once per change.
    setting_size_ = true;
    wxFont::SetPointSize(point_size);
    setting_size_ = false;
    render_glyphs();
}

void xirr_font::SetFractionalPointSize(double point_size) {
    wxFont::SetFractionalPointSize(point_size);
    if (!setting_size_) render_glyphs();
}

const xirr_bitmap* xirr_font::glyph(int code) const {
    if (code < 32 || code > 126) return nullptr;
    return glyph_[code].get();
}

void xirr_font::glyph_size(int code, int* width, int* height) const {
    const xirr_bitmap* g = glyph(code);
    if (width) *width = g ? g->GetWidth() : 0;
    if (height) *height = g ? g->GetHeight() : 0;
}

void xirr_font::render_glyphs() {
    glyph_views_ = glyph_set();
    if (!IsOk()) return;
    wxBitmap probe(1, 1, 32);
    wxMemoryDC measure(probe);
    measure.SetFont(*this);
    for (int code = 32; code <= 126; ++code) {
        glyph_[code].reset();
        coverage_[code].clear();
        wxString text(static_cast<wxUniChar>(code));
        wxCoord w = 0, h = 0;
        measure.GetTextExtent(text, &w, &h);
        if (w <= 0 || h <= 0) continue;
        auto bitmap = std::make_unique<xirr_bitmap>(w, h);
        bitmap->Clear(xirr_color(0, 0, 0));
        {
            wxMemoryDC dc(*bitmap);
            dc.SetFont(*this);
            dc.SetTextForeground(*wxWHITE);
            dc.SetTextBackground(*wxBLACK);
            dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
            dc.DrawText(text, 0, 0);
            dc.SelectObject(wxNullBitmap);
        }
        xirr_pixel_lock lock(*bitmap);
        if (lock.ok()) {
            const pixel_view& v = lock.view();
            std::vector<uint8_t>& cov = coverage_[code];
            cov.resize(static_cast<size_t>(v.width) * v.height);
            for (int y = 0; y < v.height; ++y) {
                const uint8_t* p = v.row(y) + v.green;
                for (int x = 0; x < v.width; ++x, p += v.pixel_size)
                    cov[y * v.width + x] = *p;
            }
            pixel_view& g = glyph_views_.glyph[code];
            g.data = cov.data();
            g.width = v.width;
            g.height = v.height;
            g.stride = v.width;
            g.pixel_size = 1;
            g.red = g.green = g.blue = g.alpha = 0;
        }
        glyph_[code] = std::move(bitmap);
    }
}
