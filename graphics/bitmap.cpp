/*
 * Drawing on an xirr_bitmap works by taking a scoped xirr_pixel_lock, checking ok(), and passing
 * the lock's pixel_view to the raster primitives; the view is usable only while the lock lives.
 * The constructors always produce a 32-bit bitmap with an alpha channel, or leave it invalid, so
 * every lock sees the pixel layout the primitives expect. Most calls that cannot lock write a
 * level-2 log line through the two helpers below; the line, pixel and blit-free paths return
 * quietly instead. For blits and glyphs the destination is locked and checked before the source.
 */
#include "graphics/bitmap.h"

#include "foundation/log.h"
#include "graphics/font.h"

#include <wx/image.h>

#include <cstring>

xirr_pixel_lock::xirr_pixel_lock(const wxBitmap& bitmap) {
    // The toolkit asserts on raw access to an invalid bitmap.
    if (!bitmap.IsOk()) return;
    // Reading a const source also needs the toolkit's lock, which takes a
    // non-const handle; nothing is written through it.
    data_.emplace(const_cast<wxBitmap&>(bitmap));
    // The raw-access object tests false when the toolkit cannot give pixel access; view_ then
    // keeps its default fields, and ok() reports that through valid().
    if (!*data_) return;
    view_.data = reinterpret_cast<uint8_t*>(&data_->GetPixels().Data());
    view_.width = data_->GetWidth();
    view_.height = data_->GetHeight();
    // The row stride comes from the toolkit, so rows may be padded and callers must step with
    // row() or stride, never width times pixel size.
    view_.stride = data_->GetRowStride();
    // The channel offsets are taken from the toolkit's alpha format, so primitives index
    // p[view.red] and so on without knowing the platform's byte order.
    view_.pixel_size = wxAlphaPixelFormat::SizePixel;
    view_.red = wxAlphaPixelFormat::RED;
    view_.green = wxAlphaPixelFormat::GREEN;
    view_.blue = wxAlphaPixelFormat::BLUE;
    view_.alpha = wxAlphaPixelFormat::ALPHA;
}

namespace {

void log_failed(const char* operation) {
    XIRR_LOG(2, "Error in xirr_bitmap::%s(), pixel data failed?\n", operation);
}

void log_blit_failed(const char* operation, const char* which) {
    XIRR_LOG(2, "Error in xirr_bitmap::%s(), pixel data %s failed?\n", operation, which);
}

} // namespace

xirr_bitmap::xirr_bitmap() : wxBitmap(16, 16, 32) {
    ClearAlpha();
}

// A size below 1 x 1 leaves an invalid bitmap (every drawing call then logs):
// the toolkit would stop on an assertion instead.
xirr_bitmap::xirr_bitmap(int width, int height) {
    if (width < 1 || height < 1) return;
    // A default-built wxBitmap is invalid; only this assignment gives the object pixels, so an
    // early return above leaves it invalid.
    wxBitmap::operator=(wxBitmap(width, height, 32));
    ClearAlpha();
}

namespace {
// Pictures without an alpha channel still become 32-bit rasters, so the raw
// access always finds the format the primitives expect.
wxImage with_alpha(const wxImage& image) {
    if (!image.IsOk() || image.HasAlpha()) return image;
    // The copy keeps the caller's image unchanged; InitAlpha gives it the alpha channel the 32-bit
    // conversion needs.
    wxImage copy = image.Copy();
    copy.InitAlpha();
    return copy;
}
} // namespace

// An image that failed to load leaves an invalid bitmap (every drawing call
// then logs), rather than tripping the toolkit's assertion.
xirr_bitmap::xirr_bitmap(const wxImage& image) {
    if (image.IsOk()) wxBitmap::operator=(wxBitmap(with_alpha(image), 32));
}

void xirr_bitmap::CopyFrom(const xirr_bitmap& other) {
    if (!other.IsOk()) return;
    // The bitmap is rebuilt only when size or depth differs; for example, copying a 10 x 4 source
    // into an 8 x 4 bitmap rebuilds it as 10 x 4 before the rows are copied.
    if (!IsOk() || GetWidth() != other.GetWidth() || GetHeight() != other.GetHeight() ||
        GetDepth() != 32)
        wxBitmap::operator=(wxBitmap(other.GetWidth(), other.GetHeight(), 32));
    xirr_pixel_lock dest(*this);
    xirr_pixel_lock src(other);
    if (!dest.ok() || !src.ok()) return;
    const pixel_view& d = dest.view();
    const pixel_view& s = src.view();
    // Only the pixel bytes of each row are copied (10 pixels x 4 bytes = 40), not the stride,
    // because the two bitmaps' row padding may differ; the loop also stops at the shorter height.
    size_t bytes = static_cast<size_t>(s.width) * s.pixel_size;
    for (int y = 0; y < s.height && y < d.height; ++y)
        std::memcpy(d.row(y), s.row(y), bytes);
}

void xirr_bitmap::ClearAlpha() {
    xirr_pixel_lock lock(*this);
    // log_failed returns void, so the log call and the return fit in one statement.
    if (!lock.ok()) return log_failed("ClearAlpha");
    raster_clear_alpha(lock.view());
}

void xirr_bitmap::Clear(const xirr_color& c) {
    xirr_pixel_lock lock(*this);
    if (!lock.ok()) return log_failed("Clear");
    raster_clear(lock.view(), c);
}

void xirr_bitmap::SetPixel(int x, int y, const xirr_color& c) {
    SetPixel(x, y, c.r, c.g, c.b);
}

void xirr_bitmap::SetPixel(int x, int y, int r, int g, int b) {
    // Off-raster coordinates return before any lock is taken, so a stray pixel costs nothing and
    // logs nothing.
    if (x < 0 || y < 0 || x >= GetWidth() || y >= GetHeight()) return;
    xirr_pixel_lock lock(*this);
    if (lock.ok()) raster_set_pixel(lock.view(), x, y, r, g, b);
}

void xirr_bitmap::DrawLine(int x1, int y1, int x2, int y2, const xirr_color& c) {
    xirr_pixel_lock lock(*this);
    // Unlike the fills below, the two line calls skip drawing without a log line when the lock
    // fails.
    if (lock.ok()) raster_draw_line(lock.view(), x1, y1, x2, y2, c);
}

void xirr_bitmap::DrawGradientLine(int x1, int y1, int x2, int y2, const xirr_color& c1,
                                   const xirr_color& c2) {
    xirr_pixel_lock lock(*this);
    if (lock.ok()) raster_draw_gradient_line(lock.view(), x1, y1, x2, y2, c1, c2);
}

void xirr_bitmap::DrawFilledRectangle(int x1, int y1, int x2, int y2, const xirr_color& c) {
    xirr_pixel_lock lock(*this);
    if (!lock.ok()) return log_failed("DrawFilledRectangle");
    raster_fill_rectangle(lock.view(), x1, y1, x2, y2, c);
}

void xirr_bitmap::DrawXGradientRectangle(int x1, int y1, int x2, int y2, const xirr_color& c1,
                                         const xirr_color& c2) {
    xirr_pixel_lock lock(*this);
    if (!lock.ok()) return log_failed("DrawXGradientRectangle");
    raster_x_gradient_rectangle(lock.view(), x1, y1, x2, y2, c1, c2);
}

void xirr_bitmap::DrawYGradientRectangle(int x1, int y1, int x2, int y2, const xirr_color& c1,
                                         const xirr_color& c2) {
    xirr_pixel_lock lock(*this);
    if (!lock.ok()) return log_failed("DrawYGradientRectangle");
    raster_y_gradient_rectangle(lock.view(), x1, y1, x2, y2, c1, c2);
}

void xirr_bitmap::DrawFilledCircle(int cx, int cy, int radius, const xirr_color& c) {
    xirr_pixel_lock lock(*this);
    if (!lock.ok()) return log_failed("DrawFilledCircle");
    raster_fill_circle(lock.view(), cx, cy, radius, c);
}

void xirr_bitmap::DrawPolygon(int count, const xirr_point* points, int offset_x, int offset_y,
                              const xirr_color& outline, const xirr_color& fill) {
    // Only a null points array with a count in the drawable range stops here, silently; other
    // counts still reach raster_draw_polygon so its own count checks run.
    if (count >= 3 && count < polygon_max_points && !points) return;
    xirr_pixel_lock lock(*this);
    // The count checks (and their messages) come before any drawing.
    pixel_view none;
    // With a failed lock an empty view is passed, so the count checks still happen even though
    // nothing can be drawn.
    raster_draw_polygon(lock.ok() ? lock.view() : none, count, points, offset_x, offset_y, outline,
                        fill);
}

void xirr_bitmap::DrawBitmap(const xirr_bitmap* source, int x, int y) {
    xirr_pixel_lock dest(*this);
    if (!dest.ok()) return log_blit_failed("DrawBitmap", "dest");
    // A null source is reported as a source failure, but only after the destination has been found
    // usable.
    if (!source) return log_blit_failed("DrawBitmap", "src");
    xirr_pixel_lock src(*source);
    if (!src.ok()) return log_blit_failed("DrawBitmap", "src");
    raster_blit(dest.view(), src.view(), x, y);
}

void xirr_bitmap::DrawBitmapNukeAlpha(const xirr_bitmap* source, int x, int y) {
    xirr_pixel_lock dest(*this);
    if (!dest.ok()) return log_blit_failed("DrawBitmapNukeAlpha", "dest");
    if (!source) return log_blit_failed("DrawBitmapNukeAlpha", "src");
    xirr_pixel_lock src(*source);
    if (!src.ok()) return log_blit_failed("DrawBitmapNukeAlpha", "src");
    raster_blit_nuke_alpha(dest.view(), src.view(), x, y);
}

void xirr_bitmap::DrawTextGlyph(const xirr_bitmap* glyph, int x, int y, const xirr_color& fg,
                                const xirr_color& bg) {
    xirr_pixel_lock dest(*this);
    if (!dest.ok()) return log_blit_failed("DrawTextGlyph", "dest");
    if (!glyph) return log_blit_failed("DrawTextGlyph", "src");
    xirr_pixel_lock src(*glyph);
    if (!src.ok()) return log_blit_failed("DrawTextGlyph", "src");
    raster_draw_glyph(dest.view(), src.view(), x, y, fg, bg);
}

void xirr_bitmap::DrawTextGlyphTransparent(const xirr_bitmap* glyph, int x, int y,
                                           const xirr_color& fg) {
    xirr_pixel_lock dest(*this);
    if (!dest.ok()) return log_blit_failed("DrawTextGlyphTransparent", "dest");
    if (!glyph) return log_blit_failed("DrawTextGlyphTransparent", "src");
    xirr_pixel_lock src(*glyph);
    if (!src.ok()) return log_blit_failed("DrawTextGlyphTransparent", "src");
    raster_draw_glyph_transparent(dest.view(), src.view(), x, y, fg);
}

void xirr_bitmap::GetTextExtent(const xirr_font* font, const char* text, int* width, int* height) {
    // A null font measures as 0 x 0; each output pointer may be null and is then left alone.
    if (!font) {
        if (width) *width = 0;
        if (height) *height = 0;
        return;
    }
    glyph_text_extent(font->glyphs(), text, -1, width, height);
}

void xirr_bitmap::DrawText(const xirr_font* font, const char* text, int x, int y,
                           const xirr_color& fg, const xirr_color& bg) {
    // A null font or text returns before any lock, so it writes no log line.
    if (!font || !text) return;
    xirr_pixel_lock dest(*this);
    if (!dest.ok()) return log_blit_failed("DrawTextGlyph", "dest");
    raster_draw_text(dest.view(), font->glyphs(), text, x, y, fg, bg);
}

void xirr_bitmap::DrawTextTransparent(const xirr_font* font, const char* text, int x, int y,
                                      const xirr_color& fg) {
    if (!font || !text) return;
    xirr_pixel_lock dest(*this);
    if (!dest.ok()) return log_blit_failed("DrawTextGlyphTransparent", "dest");
    raster_draw_text_transparent(dest.view(), font->glyphs(), text, x, y, fg);
}

// The lock works on a const bitmap because the lock's constructor casts away const only to read.
bool xirr_bitmap::GetPixel(int x, int y, int* r, int* g, int* b, int* a) const {
    xirr_pixel_lock lock(*this);
    // The bounds come from the locked view rather than GetWidth(), so an invalid bitmap and any
    // off-raster point both give false.
    if (!lock.ok() || x < 0 || y < 0 || x >= lock.view().width || y >= lock.view().height)
        return false;
    const pixel_view& v = lock.view();
    const uint8_t* p = v.at(x, y);
    // The stored channel bytes are returned as they are; any null output pointer is skipped, so a
    // caller wanting only alpha passes nulls for the rest.
    if (r) *r = p[v.red];
    if (g) *g = p[v.green];
    if (b) *b = p[v.blue];
    if (a) *a = p[v.alpha];
    return true;
}
