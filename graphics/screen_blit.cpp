#include "graphics/screen_blit.h"

#include "graphics/bitmap.h"

#include <cairo.h>
#include <wx/dc.h>
#include <wx/graphics.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// Rows converted and handed on at a time: the painter's upload buffer then
// stays small however large the panel.
constexpr int strip_rows = 128;

// One strip of the raster as native 32-bit 0x00RRGGBB words: red and blue
// change places and alpha goes. Four pixels a step where the processor has
// the vector registers for it (every paint of every panel passes here).
void convert_strip(const pixel_view& v, int x, int y, int width, int height, unsigned char* out,
                   int out_stride) {
    static_assert(wxAlphaPixelFormat::SizePixel == 4, "four bytes a pixel");
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "byte k of a word is bits 8k");
    constexpr int red = 8 * wxAlphaPixelFormat::RED, green = 8 * wxAlphaPixelFormat::GREEN,
                  blue = 8 * wxAlphaPixelFormat::BLUE;
    for (int row = 0; row < height; ++row) {
        const uint8_t* in = v.data + size_t(y + row) * v.stride + size_t(x) * 4;
        uint32_t* line = reinterpret_cast<uint32_t*>(out + size_t(row) * size_t(out_stride));
        int i = 0;
#ifdef __SSE2__
        if constexpr (red == 0 && green == 8 && blue == 16) {
            const __m128i low = _mm_set1_epi32(0xFF), middle = _mm_set1_epi32(0xFF00);
            for (; i + 4 <= width; i += 4) {
                __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + size_t(i) * 4));
                __m128i r = _mm_slli_epi32(_mm_and_si128(p, low), 16);
                __m128i g = _mm_and_si128(p, middle);
                __m128i b = _mm_and_si128(_mm_srli_epi32(p, 16), low);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(line + i),
                                 _mm_or_si128(_mm_or_si128(r, g), b));
            }
        }
#endif
        for (; i < width; ++i) {
            uint32_t p;
            std::memcpy(&p, in + size_t(i) * 4, 4);
            line[i] =
                ((p >> red) & 0xFFu) << 16 | ((p >> green) & 0xFFu) << 8 | ((p >> blue) & 0xFFu);
        }
    }
}

// The strip the painter reads from, made like the screen's own images (on X11
// shared with the server, so handing it over copies nothing more). Kept for
// every paint and remade only when a wider one is needed.
class paint_strip {
  public:
    ~paint_strip() { release(); }

    cairo_surface_t* get(cairo_surface_t* target, int width) {
        if (surface_ && width <= width_ && cairo_surface_get_device(target) == device_) {
            // The server may still be reading the last strip.
            cairo_surface_flush(surface_);
            return surface_;
        }
        release();
        surface_ =
            cairo_surface_create_similar_image(target, CAIRO_FORMAT_RGB24, width, strip_rows);
        if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
            release();
            return nullptr;
        }
        width_ = width;
        device_ = cairo_surface_get_device(target);
        return surface_;
    }

  private:
    void release() {
        if (surface_) cairo_surface_destroy(surface_);
        surface_ = nullptr;
        width_ = 0;
        device_ = nullptr;
    }

    cairo_surface_t* surface_ = nullptr;
    int width_ = 0;
    cairo_device_t* device_ = nullptr;
};

// The painter's native context, or none (a context without cairo).
cairo_t* native_context(wxDC& dc) {
    wxGraphicsContext* gc = dc.GetGraphicsContext();
    return gc ? static_cast<cairo_t*>(gc->GetNativeContext()) : nullptr;
}

// Hands the raster's pixels from (x, y) on to the painter, into the window's
// rectangle r.
void paint_rows(cairo_t* cr, const pixel_view& v, int x, int y, const wxRect& r) {
    // Paints come one at a time on the toolkit's thread.
    static paint_strip strip;
    for (int done = 0; done < r.height; done += strip_rows) {
        cairo_surface_t* surface = strip.get(cairo_get_target(cr), r.width);
        if (!surface) return;
        const int n = std::min(strip_rows, r.height - done);
        convert_strip(v, x, y + done, r.width, n, cairo_image_surface_get_data(surface),
                      cairo_image_surface_get_stride(surface));
        cairo_surface_mark_dirty(surface);
        cairo_save(cr);
        cairo_set_source_surface(cr, surface, r.x, r.y + done);
        cairo_rectangle(cr, r.x, r.y + done, r.width, n);
        cairo_fill(cr);
        cairo_restore(cr);
    }
}

} // namespace

void xirr_paint_bitmap(wxDC& dc, const xirr_bitmap& bitmap, const wxRect& area) {
    cairo_t* cr = native_context(dc);
    if (!cr) {
        dc.DrawBitmap(bitmap, 0, 0, false);
        return;
    }
    xirr_pixel_lock lock(bitmap);
    if (!lock.ok() || lock.view().pixel_size != 4) return;
    const pixel_view& v = lock.view();
    const wxRect r = area.Intersect(wxRect(0, 0, v.width, v.height));
    if (r.IsEmpty()) return;
    paint_rows(cr, v, r.x, r.y, r);
}

void xirr_paint_drawn(wxDC& dc, const wxRect& area,
                      const std::function<void(const pixel_view& view, int x, int y)>& draw) {
    if (area.IsEmpty()) return;
    cairo_t* cr = native_context(dc);
    const int rows = std::min(area.height, strip_rows);
    std::vector<uint8_t> pixels(size_t(area.width) * size_t(rows) * 4);
    pixel_view v;
    v.data = pixels.data();
    v.width = area.width;
    v.stride = area.width * 4;
    v.pixel_size = wxAlphaPixelFormat::SizePixel;
    v.red = wxAlphaPixelFormat::RED;
    v.green = wxAlphaPixelFormat::GREEN;
    v.blue = wxAlphaPixelFormat::BLUE;
    v.alpha = wxAlphaPixelFormat::ALPHA;
    for (int y = area.y; y < area.GetBottom() + 1; y += rows) {
        v.height = std::min(rows, area.GetBottom() + 1 - y);
        draw(v, area.x, y);
        const wxRect r(area.x, y, area.width, v.height);
        if (cr) {
            paint_rows(cr, v, 0, 0, r);
            continue;
        }
        // Without the painter's context: through a toolkit bitmap of the strip.
        xirr_bitmap strip(r.width, r.height);
        xirr_pixel_lock lock(strip);
        if (!lock.ok()) return;
        for (int row = 0; row < r.height; ++row)
            std::memcpy(lock.view().row(row), v.row(row), size_t(r.width) * 4);
        dc.DrawBitmap(strip, r.x, r.y, false);
    }
}
