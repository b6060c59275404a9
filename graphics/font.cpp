#include "graphics/font.h"

#include <wx/dcmemory.h>

#include <algorithm>
#include <cstring>
#include <string>

xirr_font::xirr_font(int point_size, wxFontFamily family, wxFontStyle style, wxFontWeight weight,
                     bool underline, const wxString& face_name)
    : wxFont(point_size, family, style, weight, underline, face_name) {}

xirr_font::xirr_font(const wxFont& font) : wxFont(font) {}

xirr_font::xirr_font(const wxString& native_description) : wxFont(native_description) {}

xirr_font::xirr_font(const xirr_font& other)
    : wxFont(other), rendered_(other.rendered_), resolved_(other.resolved_) {}

xirr_font& xirr_font::operator=(const xirr_font& other) {
    if (this != &other) {
        wxFont::operator=(other);
        rendered_ = other.rendered_;
        resolved_ = other.resolved_;
    }
    return *this;
}

xirr_font::~xirr_font() = default;

void xirr_font::SetPointSize(int point_size) {
    // The base setter may end in SetFractionalPointSize; forget once per change.
    setting_size_ = true;
    wxFont::SetPointSize(point_size);
    setting_size_ = false;
    render_glyphs();
}

void xirr_font::SetFractionalPointSize(double point_size) {
    wxFont::SetFractionalPointSize(point_size);
    if (!setting_size_) render_glyphs();
}

namespace {

// Where each glyph sits in the strip all of them are drawn into.
struct strip_places {
    int x[128] = {}, width[128] = {}, height[128] = {};
};

// Every glyph is drawn into one strip through one drawing context (a context
// per glyph cost most of start-up), a pixel apart, to be cut out afterwards.
// An invalid strip when no glyph has a size.
xirr_bitmap draw_strip(const wxFont& font, strip_places& at) {
    constexpr int gap = 1;
    int strip_width = 0, strip_height = 0;
    {
        wxBitmap probe(1, 1, 32);
        wxMemoryDC measure(probe);
        measure.SetFont(font);
        for (int code = 32; code <= 126; ++code) {
            wxCoord w = 0, h = 0;
            measure.GetTextExtent(wxString(static_cast<wxUniChar>(code)), &w, &h);
            if (w <= 0 || h <= 0) continue;
            at.x[code] = strip_width;
            at.width[code] = w;
            at.height[code] = h;
            strip_width += w + gap;
            strip_height = std::max(strip_height, int(h));
        }
    }
    if (strip_width == 0) return xirr_bitmap(0, 0);
    xirr_bitmap strip(strip_width, strip_height);
    strip.Clear(xirr_color(0, 0, 0));
    wxMemoryDC dc(strip);
    dc.SetFont(font);
    dc.SetTextForeground(*wxWHITE);
    dc.SetTextBackground(*wxBLACK);
    dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
    for (int code = 32; code <= 126; ++code)
        if (at.width[code] > 0) dc.DrawText(wxString(static_cast<wxUniChar>(code)), at.x[code], 0);
    dc.SelectObject(wxNullBitmap);
    return strip;
}

std::shared_ptr<xirr_font::rendered_glyphs> render(const wxFont& font) {
    auto r = std::make_shared<xirr_font::rendered_glyphs>();
    strip_places at;
    xirr_bitmap strip = draw_strip(font, at);
    xirr_pixel_lock from(strip);
    if (!from.ok()) return r;
    const pixel_view& v = from.view();
    for (int code = 32; code <= 126; ++code) {
        const int w = at.width[code], h = at.height[code];
        if (w <= 0) continue;
        std::vector<uint8_t>& cov = r->coverage[code];
        cov.resize(static_cast<size_t>(w) * h);
        for (int y = 0; y < h; ++y) {
            const uint8_t* p = v.at(at.x[code], y) + v.green;
            for (int x = 0; x < w; ++x, p += v.pixel_size)
                cov[y * w + x] = *p;
        }
        pixel_view& g = r->views.glyph[code];
        g.data = cov.data();
        g.width = w;
        g.height = h;
        g.stride = w;
        g.pixel_size = 1;
        g.red = g.green = g.blue = g.alpha = 0;
    }
    return r;
}

// The glyphs as bitmaps of all four channels, cut from a strip drawn again.
void make_bitmaps(const wxFont& font, const xirr_font::rendered_glyphs& r) {
    r.bitmaps_made = true;
    strip_places at;
    xirr_bitmap strip = draw_strip(font, at);
    xirr_pixel_lock from(strip);
    if (!from.ok()) return;
    const pixel_view& v = from.view();
    for (int code = 32; code <= 126; ++code) {
        const int w = at.width[code], h = at.height[code];
        if (w <= 0) continue;
        auto bitmap = std::make_unique<xirr_bitmap>(w, h);
        {
            xirr_pixel_lock to(*bitmap);
            if (!to.ok()) continue;
            const pixel_view& d = to.view();
            for (int y = 0; y < h; ++y)
                std::memcpy(d.row(y), v.at(at.x[code], y), size_t(w) * size_t(v.pixel_size));
        }
        r.glyph[code] = std::move(bitmap);
    }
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
    resolved_ = false;
}

const xirr_font::rendered_glyphs* xirr_font::rendered() const {
    if (resolved_) return rendered_.get();
    resolved_ = true;
    if (!IsOk()) return nullptr;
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
        return rendered_.get();
    }
    rendered_ = render(*this);
    cache.insert(cache.begin(), {key, rendered_});
    if (cache.size() > cache_size) cache.pop_back();
    return rendered_.get();
}

const xirr_bitmap* xirr_font::glyph(int code) const {
    const rendered_glyphs* r = rendered();
    if (code < 32 || code > 126 || !r) return nullptr;
    if (!r->bitmaps_made) make_bitmaps(*this, *r);
    return r->glyph[code].get();
}

const glyph_set& xirr_font::glyphs() const {
    static const glyph_set none;
    const rendered_glyphs* r = rendered();
    return r ? r->views : none;
}

void xirr_font::glyph_size(int code, int* width, int* height) const {
    const rendered_glyphs* r = rendered();
    const bool known = r && code >= 32 && code <= 126;
    if (width) *width = known ? r->views.glyph[code].width : 0;
    if (height) *height = known ? r->views.glyph[code].height : 0;
}
