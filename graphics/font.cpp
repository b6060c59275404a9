#include "graphics/font.h"

#include <cairo.h>
#include <pango/pangocairo.h>
#include <wx/fontutil.h>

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

// The glyphs drawn as the toolkit draws text into a bitmap: a character at a
// time, its cell cleared to the background first, white on black; but all
// through one text layout (one per character, as the toolkit makes them, cost
// most of start-up), a pixel apart, to be cut out afterwards.
class glyph_strip {
  public:
    explicit glyph_strip(const wxFont& font);
    ~glyph_strip() {
        if (surface_) cairo_surface_destroy(surface_);
    }
    glyph_strip(const glyph_strip&) = delete;
    glyph_strip& operator=(const glyph_strip&) = delete;

    // Null when no glyph has a size. Four bytes a pixel, blue first.
    const uint8_t* pixel(int x, int y) const { return data_ + size_t(y) * stride_ + size_t(x) * 4; }
    bool ok() const { return data_ != nullptr; }
    strip_places at;

  private:
    cairo_surface_t* surface_ = nullptr;
    const uint8_t* data_ = nullptr;
    int stride_ = 0;
};

glyph_strip::glyph_strip(const wxFont& font) {
    constexpr int gap = 1;
    const PangoFontDescription* description = font.GetNativeFontInfo()->description;
    int strip_width = 0, strip_height = 0;
    {
        cairo_surface_t* probe = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
        cairo_t* cr = cairo_create(probe);
        PangoLayout* layout = pango_cairo_create_layout(cr);
        pango_layout_set_font_description(layout, description);
        for (int code = 32; code <= 126; ++code) {
            const char c = char(code);
            int w = 0, h = 0;
            pango_layout_set_text(layout, &c, 1);
            pango_layout_get_pixel_size(layout, &w, &h);
            if (w <= 0 || h <= 0) continue;
            at.x[code] = strip_width;
            at.width[code] = w;
            at.height[code] = h;
            strip_width += w + gap;
            strip_height = std::max(strip_height, h);
        }
        g_object_unref(layout);
        cairo_destroy(cr);
        cairo_surface_destroy(probe);
    }
    if (strip_width == 0) return;
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, strip_width, strip_height);
    cairo_t* cr = cairo_create(surface_);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    PangoLayout* layout = pango_cairo_create_layout(cr);
    pango_layout_set_font_description(layout, description);
    for (int code = 32; code <= 126; ++code) {
        if (at.width[code] <= 0) continue;
        const char c = char(code);
        pango_layout_set_text(layout, &c, 1);
        font.GTKSetPangoAttrs(layout); // underline and strike-through
        // A slanted neighbour's overhang is cleared, as a solid text background would.
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_rectangle(cr, at.x[code], 0, at.width[code], at.height[code]);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_move_to(cr, at.x[code], 0);
        pango_cairo_show_layout(cr, layout);
    }
    g_object_unref(layout);
    cairo_destroy(cr);
    cairo_surface_flush(surface_);
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) return;
    data_ = cairo_image_surface_get_data(surface_);
    stride_ = cairo_image_surface_get_stride(surface_);
}

std::shared_ptr<xirr_font::rendered_glyphs> render(const wxFont& font) {
    auto r = std::make_shared<xirr_font::rendered_glyphs>();
    glyph_strip strip(font);
    if (!strip.ok()) return r;
    for (int code = 32; code <= 126; ++code) {
        const int w = strip.at.width[code], h = strip.at.height[code];
        if (w <= 0) continue;
        std::vector<uint8_t>& cov = r->coverage[code];
        cov.resize(static_cast<size_t>(w) * h);
        for (int y = 0; y < h; ++y) {
            const uint8_t* p = strip.pixel(strip.at.x[code], y) + 1; // green
            for (int x = 0; x < w; ++x, p += 4)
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
    glyph_strip strip(font);
    if (!strip.ok()) return;
    for (int code = 32; code <= 126; ++code) {
        const int w = strip.at.width[code], h = strip.at.height[code];
        if (w <= 0) continue;
        auto bitmap = std::make_unique<xirr_bitmap>(w, h);
        {
            xirr_pixel_lock to(*bitmap);
            if (!to.ok()) continue;
            const pixel_view& d = to.view();
            for (int y = 0; y < h; ++y) {
                const uint8_t* p = strip.pixel(strip.at.x[code], y);
                uint8_t* q = d.row(y);
                for (int x = 0; x < w; ++x, p += 4, q += d.pixel_size) {
                    q[d.red] = p[2];
                    q[d.green] = p[1];
                    q[d.blue] = p[0];
                    q[d.alpha] = p[3];
                }
            }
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
