// The toolkit side of the software bitmap and the glyph font: the raw view
// reaches the channels the toolkit shows, stays in step with screen blits, and
// the font's glyphs follow its point size.
#include "graphics/bitmap.h"
#include "graphics/font.h"
#include "tests/support/bitmap_pixels.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <algorithm>
#include <functional>
#include <string>

// The default constructor gives 16 by 16. A sized raster is 32 bits deep, with alpha 255 at every
// pixel; channels passed as nullptr to GetPixel are not read.
TEST(Bitmap, ConstructionGivesOpaque32BitRasters) {
    xirr_bitmap plain;
    EXPECT_EQ(plain.GetWidth(), 16);
    EXPECT_EQ(plain.GetHeight(), 16);
    xirr_bitmap sized(37, 5);
    EXPECT_EQ(sized.GetDepth(), 32);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 37; ++x) {
            int a = -1;
            ASSERT_TRUE(sized.GetPixel(x, y, nullptr, nullptr, nullptr, &a));
            EXPECT_EQ(a, 255);
        }
}

// Both SetPixel overloads are checked against the wxImage the toolkit builds.
TEST(Bitmap, ChannelsLandWhereTheToolkitReadsThem) {
    xirr_bitmap b(4, 3);
    b.Clear(xirr_color(1, 2, 3));
    b.SetPixel(2, 1, xirr_color(10, 20, 30));
    b.SetPixel(3, 2, 200, 100, 50);
    // x = 4 is one past the last column of this 4-wide raster.
    b.SetPixel(4, 0, xirr_color(255, 255, 255)); // off the raster: ignored
    wxImage image = b.ConvertToImage();
    ASSERT_TRUE(image.IsOk());
    EXPECT_EQ((rgb{image.GetRed(2, 1), image.GetGreen(2, 1), image.GetBlue(2, 1)}),
              (rgb{10, 20, 30}));
    EXPECT_EQ((rgb{image.GetRed(3, 2), image.GetGreen(3, 2), image.GetBlue(3, 2)}),
              (rgb{200, 100, 50}));
    // (3,0), the last in-range pixel of row 0, keeps the Clear colour after the write at x = 4.
    EXPECT_EQ((rgb{image.GetRed(3, 0), image.GetGreen(3, 0), image.GetBlue(3, 0)}), (rgb{1, 2, 3}));
    ASSERT_TRUE(image.HasAlpha());
    EXPECT_EQ(image.GetAlpha(0, 0), 255);
}

// Each round clears to a new primary colour and puts a channel-rotated square inside it. For red
// (255,0,0) the square is (0,255,0). A blit showing a cached surface would show the previous
// round's colours at (0,0) and (2,3).
TEST(Bitmap, DrawingAfterAScreenBlitIsWhatTheNextBlitShows) {
    // The toolkit caches a screen surface of a blitted bitmap; drawing
    // afterwards must not leave that cache stale.
    xirr_bitmap panel(6, 6);
    wxBitmap target(6, 6, 24);
    const xirr_color colours[] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    for (const xirr_color& c : colours) {
        panel.Clear(c);
        panel.DrawFilledRectangle(2, 2, 3, 3, xirr_color(c.b, c.r, c.g));
        {
            // The scoped DC is destroyed before ConvertToImage, so the bitmap is no longer
            // selected into a DC when it is read.
            wxMemoryDC dc(target);
            dc.DrawBitmap(panel, 0, 0, false);
        }
        wxImage shown = target.ConvertToImage();
        EXPECT_EQ((rgb{shown.GetRed(0, 0), shown.GetGreen(0, 0), shown.GetBlue(0, 0)}),
                  (rgb{c.r, c.g, c.b}));
        EXPECT_EQ((rgb{shown.GetRed(2, 3), shown.GetGreen(2, 3), shown.GetBlue(2, 3)}),
                  (rgb{c.b, c.r, c.g}));
    }
}

// copy starts at the default 16 by 16 and must take the source's 5 by 4.
TEST(Bitmap, CopyFromTakesSizeAndPixels) {
    xirr_bitmap source(5, 4);
    source.DrawXGradientRectangle(0, 0, 4, 3, xirr_color(0, 0, 0), xirr_color(255, 128, 64));
    xirr_bitmap copy;
    copy.CopyFrom(source);
    ASSERT_EQ(copy.GetWidth(), 5);
    ASSERT_EQ(copy.GetHeight(), 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(pixel(copy, x, y), pixel(source, x, y));
    // The copy is independent of its source.
    source.Clear(xirr_color(9, 9, 9));
    // Clearing the source to (9,9,9) must not show through in the copy.
    EXPECT_NE(pixel(copy, 4, 0), pixel(source, 4, 0));
}

// A wxImage made this way has no alpha channel. The bitmap built from it must still read and draw
// like any 32-bit raster.
TEST(Bitmap, PicturesWithoutAlphaBecome32BitRasters) {
    wxImage image(3, 2);
    image.SetRGB(1, 1, 40, 50, 60);
    xirr_bitmap b(image);
    EXPECT_EQ(pixel(b, 1, 1), (rgb{40, 50, 60}));
    // A call with all four coordinates zero still paints pixel (0,0).
    b.DrawFilledRectangle(0, 0, 0, 0, xirr_color(7, 8, 9));
    EXPECT_EQ(pixel(b, 0, 0), (rgb{7, 8, 9}));
}

// broken comes from an invalid wxImage and empty has zero width. Any call whose pixel data fails
// logs one line naming the method and, for two-bitmap calls, whether dest or src failed.
TEST(Bitmap, FailedPixelAccessLogsAndDrawsNothing) {
    log_capture log;
    xirr_bitmap broken{wxImage()};
    xirr_bitmap empty(0, 4);
    EXPECT_FALSE(empty.IsOk());
    empty.Clear(xirr_color(1, 1, 1));
    EXPECT_EQ(without_open_line(log.take()), "Error in xirr_bitmap::Clear(), pixel data failed?\n");
    struct failure_case {
        std::function<void()> call;
        const char* message;
    };
    xirr_bitmap good(4, 4);
    const failure_case cases[] = {
        {[&] { broken.Clear(xirr_color(1, 1, 1)); },
         "Error in xirr_bitmap::Clear(), pixel data failed?\n"},
        {[&] { broken.ClearAlpha(); }, "Error in xirr_bitmap::ClearAlpha(), pixel data failed?\n"},
        {[&] { broken.DrawFilledCircle(1, 1, 1, xirr_color(1, 1, 1)); },
         "Error in xirr_bitmap::DrawFilledCircle(), pixel data failed?\n"},
        {[&] { broken.DrawFilledRectangle(0, 0, 1, 1, xirr_color(1, 1, 1)); },
         "Error in xirr_bitmap::DrawFilledRectangle(), pixel data failed?\n"},
        {[&] { broken.DrawXGradientRectangle(0, 0, 1, 1, xirr_color(), xirr_color()); },
         "Error in xirr_bitmap::DrawXGradientRectangle(), pixel data failed?\n"},
        {[&] { broken.DrawYGradientRectangle(0, 0, 1, 1, xirr_color(), xirr_color()); },
         "Error in xirr_bitmap::DrawYGradientRectangle(), pixel data failed?\n"},
        {[&] { broken.DrawBitmap(&good, 0, 0); },
         "Error in xirr_bitmap::DrawBitmap(), pixel data dest failed?\n"},
        {[&] { good.DrawBitmap(&broken, 0, 0); },
         "Error in xirr_bitmap::DrawBitmap(), pixel data src failed?\n"},
        {[&] { good.DrawBitmapNukeAlpha(&broken, 0, 0); },
         "Error in xirr_bitmap::DrawBitmapNukeAlpha(), pixel data src failed?\n"},
        {[&] { broken.DrawTextGlyph(&good, 0, 0, xirr_color(), xirr_color()); },
         "Error in xirr_bitmap::DrawTextGlyph(), pixel data dest failed?\n"},
        {[&] { good.DrawTextGlyphTransparent(&broken, 0, 0, xirr_color()); },
         "Error in xirr_bitmap::DrawTextGlyphTransparent(), pixel data src failed?\n"},
    };
    // good is reset before each case and checked afterwards, so a failed call must leave it
    // untouched. log.take() is compared per case, so each call has to log exactly its own message.
    for (const failure_case& c : cases) {
        good.Clear(xirr_color(3, 3, 3));
        c.call();
        EXPECT_EQ(without_open_line(log.take()), c.message);
        EXPECT_EQ(pixel(good, 1, 1), (rgb{3, 3, 3}));
    }
}

// A fully white glyph with white ink over black gives 254 per channel, not 255. (0,0), outside the
// glyph, keeps its initial black.
TEST(Bitmap, GlyphAtFullCoverageGives254) {
    xirr_bitmap glyph(3, 3);
    glyph.Clear(xirr_color(255, 255, 255));
    xirr_bitmap b(5, 5);
    b.DrawTextGlyph(&glyph, 1, 1, xirr_color(255, 255, 255), xirr_color(0, 0, 0));
    EXPECT_EQ(pixel(b, 2, 2), (rgb{254, 254, 254}));
    EXPECT_EQ(pixel(b, 0, 0), (rgb{0, 0, 0}));
}

// Codes 0–31 and 127–255 have no glyph and report a 0 by 0 size. Each printable code has exactly
// the size GetTextExtent gives for it with the same font.
TEST(Font, GlyphsCoverThePrintableCodesOnly) {
    xirr_font font(9, wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
    wxBitmap probe(1, 1, 32);
    wxMemoryDC dc(probe);
    dc.SetFont(font);
    for (int code = 0; code < 256; ++code) {
        int w = -1, h = -1;
        font.glyph_size(code, &w, &h);
        if (code < 32 || code > 126) {
            EXPECT_EQ(font.glyph(code), nullptr) << code;
            EXPECT_EQ(w, 0);
            EXPECT_EQ(h, 0);
            continue;
        }
        wxCoord tw = 0, th = 0;
        dc.GetTextExtent(wxString(static_cast<wxUniChar>(code)), &tw, &th);
        ASSERT_NE(font.glyph(code), nullptr) << code;
        EXPECT_EQ(w, tw) << code;
        EXPECT_EQ(h, th) << code;
    }
    // A glyph is white on black: 'M' has both full background and ink.
    const xirr_bitmap* m = font.glyph('M');
    int lowest = 255, highest = 0;
    for (int y = 0; y < m->GetHeight(); ++y)
        for (int x = 0; x < m->GetWidth(); ++x) {
            int g = 0;
            m->GetPixel(x, y, nullptr, &g, nullptr);
            lowest = std::min(lowest, g);
            highest = std::max(highest, g);
        }
    EXPECT_EQ(lowest, 0);
    EXPECT_GT(highest, 128);
}

// Glyphs are exactly what the toolkit draws: each character in turn, white
// on a solid black background, a pixel apart in one strip (a slanted glyph's
// overhang into its neighbour's cell is cleared or kept just as there).
TEST(Font, GlyphsAreWhatTheToolkitDraws) {
    // Every glyph pixel is compared with a strip the toolkit draws itself, for four faces at two
    // point sizes.
    struct face {
        wxFontFamily family;
        wxFontStyle style;
        wxFontWeight weight;
        bool underlined;
    };
    const face faces[] = {
        {wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false},
        {wxFONTFAMILY_TELETYPE, wxFONTSTYLE_ITALIC, wxFONTWEIGHT_BOLD, false},
        {wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD, true},
        {wxFONTFAMILY_ROMAN, wxFONTSTYLE_ITALIC, wxFONTWEIGHT_NORMAL, false},
    };
    for (const face& f : faces)
        for (int size : {7, 13}) {
            xirr_font font(size, f.family, f.style, f.weight, f.underlined);
            // The arrays are indexed by character code. x holds each character's left edge in the
            // strip, which advances by the text width plus one pixel.
            int x[128] = {}, w[128] = {}, h[128] = {}, width = 0, height = 0;
            {
                wxBitmap probe(1, 1, 32);
                wxMemoryDC dc(probe);
                dc.SetFont(font);
                for (int code = 32; code <= 126; ++code) {
                    wxCoord tw = 0, th = 0;
                    dc.GetTextExtent(wxString(static_cast<wxUniChar>(code)), &tw, &th);
                    x[code] = width;
                    w[code] = tw;
                    h[code] = th;
                    width += tw + 1;
                    height = std::max(height, int(th));
                }
            }
            xirr_bitmap strip(width, height);
            strip.Clear(xirr_color(0, 0, 0));
            {
                wxMemoryDC dc(strip);
                dc.SetFont(font);
                dc.SetTextForeground(*wxWHITE);
                dc.SetTextBackground(*wxBLACK);
                // Solid background mode makes DrawText paint the black cell behind each character.
                // This decides what happens where a slanted glyph overhangs its neighbour.
                dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
                for (int code = 32; code <= 126; ++code)
                    dc.DrawText(wxString(static_cast<wxUniChar>(code)), x[code], 0);
            }
            // Mismatches are counted rather than asserted one by one, so a failure is reported
            // once with its face and size.
            int wrong = 0;
            for (int code = 32; code <= 126; ++code) {
                const xirr_bitmap* glyph = font.glyph(code);
                ASSERT_NE(glyph, nullptr) << code;
                ASSERT_EQ(glyph->GetWidth(), w[code]) << code;
                ASSERT_EQ(glyph->GetHeight(), h[code]) << code;
                for (int py = 0; py < h[code]; ++py)
                    for (int px = 0; px < w[code]; ++px) {
                        int r1, g1, b1, r2, g2, b2;
                        glyph->GetPixel(px, py, &r1, &g1, &b1);
                        strip.GetPixel(x[code] + px, py, &r2, &g2, &b2);
                        wrong += r1 != r2 || g1 != g2 || b1 != b2;
                    }
            }
            EXPECT_EQ(wrong, 0) << "family " << int(f.family) << ", style " << int(f.style)
                                << ", size " << size;
        }
}

// After SetPointSize the glyphs are rendered again at the new size, so 'W' must grow taller.
TEST(Font, PointSizeChangeRendersTheGlyphsAgain) {
    xirr_font font(6, wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
    int w6 = 0, h6 = 0;
    font.glyph_size('W', &w6, &h6);
    font.SetPointSize(14);
    int w14 = 0, h14 = 0;
    font.glyph_size('W', &w14, &h14);
    EXPECT_GT(h14, h6);
    int tw = 0, th = 0;
    xirr_bitmap::GetTextExtent(&font, "WW", &tw, &th);
    // "WW" is exactly twice one glyph's width, so text adds no spacing between glyphs.
    EXPECT_EQ(tw, 2 * w14);
    EXPECT_EQ(th, h14);
}

TEST(Font, TextUsesTheGlyphsAndHighCodesFoldDown) {
    xirr_font font(9, wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
    const xirr_color fg(250, 200, 10), bg(0, 0, 90);
    xirr_bitmap text(40, 30), glyphs(40, 30);
    text.Clear(xirr_color(5, 5, 5));
    glyphs.Clear(xirr_color(5, 5, 5));
    // 233 & 0x7F = 105 ('i'); 0x01 has no glyph.
    text.DrawText(&font,
                  "A\xE9\x01"
                  "B",
                  2, 3, fg, bg);
    // The reference draws each glyph in turn, advancing by its width. 0x01 therefore must neither
    // draw nor advance, or 'B' would land elsewhere.
    int x = 2;
    for (int code : {'A', 'i', 'B'}) {
        glyphs.DrawTextGlyph(font.glyph(code), x, 3, fg, bg);
        x += font.glyph(code)->GetWidth();
    }
    for (int yy = 0; yy < 30; ++yy)
        for (int xx = 0; xx < 40; ++xx)
            ASSERT_EQ(pixel(text, xx, yy), pixel(glyphs, xx, yy)) << xx << "," << yy;

    text.Clear(xirr_color(5, 5, 5));
    glyphs.Clear(xirr_color(5, 5, 5));
    // The transparent variant leaves the background untouched, so it must match the single
    // transparent glyph draw of 'i' pixel for pixel.
    text.DrawTextTransparent(&font, "\xE9", 1, 1, fg);
    glyphs.DrawTextGlyphTransparent(font.glyph('i'), 1, 1, fg);
    for (int yy = 0; yy < 30; ++yy)
        for (int xx = 0; xx < 40; ++xx)
            ASSERT_EQ(pixel(text, xx, yy), pixel(glyphs, xx, yy)) << xx << "," << yy;
}
