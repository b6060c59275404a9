#include "graphics/font.h"

#include <wx/dcmemory.h>

#include <algorithm>
#include <string>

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

xirr_font::xirr_font(const xirr_font& other) : wxFont(other), rendered_(other.rendered_) {}

xirr_font& xirr_font::operator=(const xirr_font& other) {
    if (this != &other) {
        wxFont::operator=(other);
        rendered_ = other.rendered_;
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
    if (code < 32 || code > 126 || !rendered_) return nullptr;
    return rendered_->glyph[code].get();
}

const glyph_set& xirr_font::glyphs() const {
    static const glyph_set none;
    return rendered_ ? rendered_->views : none;
}

void xirr_font::glyph_size(int code, int* width, int* height) const {
    const xirr_bitmap* g = glyph(code);
    if (width) *width = g ? g->GetWidth() : 0;
    if (height) *height = g ? g->GetHeight() : 0;
}

namespace {

std::shared_ptr<xirr_font::rendered_glyphs> render(const wxFont& font) {
    auto r = std::make_shared<xirr_font::rendered_glyphs>();
    wxBitmap probe(1, 1, 32);
    wxMemoryDC measure(probe);
    measure.SetFont(font);
    for (int code = 32; code <= 126; ++code) {
        wxString text(static_cast<wxUniChar>(code));
        wxCoord w = 0, h = 0;
        measure.GetTextExtent(text, &w, &h);
        if (w <= 0 || h <= 0) continue;
        auto bitmap = std::make_unique<xirr_bitmap>(w, h);
        bitmap->Clear(xirr_color(0, 0, 0));
        {
            wxMemoryDC dc(*bitmap);
            dc.SetFont(font);
            dc.SetTextForeground(*wxWHITE);
            dc.SetTextBackground(*wxBLACK);
            dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
            dc.DrawText(text, 0, 0);
            dc.SelectObject(wxNullBitmap);
        }
        xirr_pixel_lock lock(*bitmap);
        if (lock.ok()) {
            const pixel_view& v = lock.view();
            std::vector<uint8_t>& cov = r->coverage[code];
            cov.resize(static_cast<size_t>(v.width) * v.height);
            for (int y = 0; y < v.height; ++y) {
                const uint8_t* p = v.row(y) + v.green;
                for (int x = 0; x < v.width; ++x, p += v.pixel_size)
                    cov[y * v.width + x] = *p;
            }
            pixel_view& g = r->views.glyph[code];
            g.data = cov.data();
            g.width = v.width;
            g.height = v.height;
            g.stride = v.width;
            g.pixel_size = 1;
            g.red = g.green = g.blue = g.alpha = 0;
        }
        r->glyph[code] = std::move(bitmap);
    }
    return r;
}

// The native description names family, style, weight and size; the line
// styles are drawn into the glyphs too.
std::string font_key(const wxFont& font) {
    std::string key(font.GetNativeFontInfoDesc().utf8_str());
    key += font.GetUnderlined() ? "|u" : "|-";
    key += font.GetStrikethrough() ? "|s" : "|-";
    return key;
}

} // namespace

// Fonts are made and drawn on the GUI thread only. A player uses a handful of
// fonts; the cache keeps the most recent few so changing back and forth is free.
void xirr_font::render_glyphs() {
    rendered_.reset();
    if (!IsOk()) return;
    struct entry {
        std::string key;
        std::shared_ptr<const rendered_glyphs> glyphs;
    };
    // Never destroyed: bitmaps must not outlive the toolkit at exit.
    static std::vector<entry>& cache = *new std::vector<entry>;
    constexpr size_t cache_size = 16;
    const std::string key = font_key(*this);
    for (size_t i = 0; i < cache.size(); ++i) {
        if (cache[i].key != key) continue;
        rendered_ = cache[i].glyphs;
        std::rotate(cache.begin(), cache.begin() + long(i), cache.begin() + long(i) + 1);
        return;
    }
    rendered_ = render(*this);
    cache.insert(cache.begin(), {key, rendered_});
    if (cache.size() > cache_size) cache.pop_back();
}
