// Drawing speed of the software bitmap: a full screen of text, and the mixed
// small primitives the automap draws.
#include "bench/bench.h"
#include "graphics/bitmap.h"
#include "graphics/font.h"

#include <string>

void graphics_full_screen_text(benchmark::State& state) {
    if (!bench_needs_display(state)) return;
    xirr_bitmap screen(1920, 1080);
    xirr_font font(9, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
    std::string lines[60];
    for (int i = 0; i < 60; ++i) {
        std::string& s = lines[i];
        for (int c = 0; c < 200; ++c)
            s += static_cast<char>(33 + (i * 7 + c * 13) % 94);
    }
    int line_height = 0;
    xirr_bitmap::GetTextExtent(&font, "f", nullptr, &line_height);
    for (auto _ : state) {
        screen.Clear(xirr_color(0, 0, 32));
        for (int i = 0; i < 60; ++i)
            screen.DrawTextTransparent(&font, lines[i].c_str(), 0, i * line_height,
                                       xirr_color(192, 192, 192));
    }
}
BENCHMARK(graphics_full_screen_text)->Unit(benchmark::kMillisecond);

// The automap's mix: short lines, gradient lines and small rectangles on a
// bitmap of automap size, each call taking its own pixel access.
void graphics_10000_mixed_primitives(benchmark::State& state) {
    if (!bench_needs_display(state)) return;
    const int w = 400, h = 300;
    xirr_bitmap map(w, h);
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) {
            int x = (i * 37) % w, y = (i * 53) % h;
            switch (i % 3) {
            case 0:
                map.DrawLine(x, y, x + 12, y + 7, xirr_color(255, 255, 0));
                break;
            case 1:
                map.DrawGradientLine(x, y, x - 9, y + 14, xirr_color(0, 0, 255),
                                     xirr_color(255, 0, 0));
                break;
            default:
                map.DrawFilledRectangle(x, y, x + 8, y + 8, xirr_color(64, 128, 64));
                break;
            }
        }
    }
}
BENCHMARK(graphics_10000_mixed_primitives)->Unit(benchmark::kMillisecond);
