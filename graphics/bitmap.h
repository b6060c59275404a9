#pragma once
// The software bitmap every panel paints into: a 32-bit toolkit bitmap whose
// pixels the primitives of graphics/raster.h reach through wxAlphaPixelData.
#include "graphics/color.h"
#include "graphics/raster.h"

#include <wx/bitmap.h>
#include <wx/rawbmp.h>

#include <optional>

class wxImage;
class xirr_font;

class xirr_bitmap : public wxBitmap {
  public:
    xirr_bitmap(); // 16 x 16
    xirr_bitmap(int width, int height);
    explicit xirr_bitmap(const wxImage& image);

    // Becomes a copy (size and all four channels) of the other bitmap.
    void CopyFrom(const xirr_bitmap& other);

    void ClearAlpha();
    void Clear(const xirr_color& c);

    void SetPixel(int x, int y, const xirr_color& c);
    void SetPixel(int x, int y, int r, int g, int b);
    void DrawLine(int x1, int y1, int x2, int y2, const xirr_color& c);
    void DrawGradientLine(int x1, int y1, int x2, int y2, const xirr_color& c1,
                          const xirr_color& c2);
    void DrawFilledRectangle(int x1, int y1, int x2, int y2, const xirr_color& c);
    void DrawXGradientRectangle(int x1, int y1, int x2, int y2, const xirr_color& c1,
                                const xirr_color& c2);
    void DrawYGradientRectangle(int x1, int y1, int x2, int y2, const xirr_color& c1,
                                const xirr_color& c2);
    void DrawFilledCircle(int cx, int cy, int radius, const xirr_color& c);
    void DrawPolygon(int count, const xirr_point* points, int offset_x, int offset_y,
                     const xirr_color& outline, const xirr_color& fill);

    void DrawBitmap(const xirr_bitmap* source, int x, int y);
    void DrawBitmapNukeAlpha(const xirr_bitmap* source, int x, int y);
    void DrawTextGlyph(const xirr_bitmap* glyph, int x, int y, const xirr_color& fg,
                       const xirr_color& bg);
    void DrawTextGlyphTransparent(const xirr_bitmap* glyph, int x, int y, const xirr_color& fg);

    static void GetTextExtent(const xirr_font* font, const char* text, int* width, int* height);
    void DrawText(const xirr_font* font, const char* text, int x, int y, const xirr_color& fg,
                  const xirr_color& bg);
    void DrawTextTransparent(const xirr_font* font, const char* text, int x, int y,
                             const xirr_color& fg);

    // Reads one pixel's channels (tests, the occasional picker); false when off the raster.
    bool GetPixel(int x, int y, int* r, int* g, int* b, int* a = nullptr) const;
};

// Scoped raw access: `view` is valid while the object lives. On GTK the
// toolkit keeps its cached screen surface in step only through this lock, so
// every drawing call takes one and keeps no pointer beyond it.
class xirr_pixel_lock {
  public:
    explicit xirr_pixel_lock(const wxBitmap& bitmap);
    xirr_pixel_lock(const xirr_pixel_lock&) = delete;
    xirr_pixel_lock& operator=(const xirr_pixel_lock&) = delete;

    bool ok() const { return view_.valid(); }
    const pixel_view& view() const { return view_; }

  private:
    std::optional<wxAlphaPixelData> data_; // engaged only for a valid bitmap
    pixel_view view_;
};
