// Drawing speed of the main status display: a full-width panel with every
// gauge, once with ordinary values and once with the largest maxima a server
// can send (the hundred marks then fill every column of each gauge).
#include "bench/bench.h"
#include "graphics/bitmap.h"
#include "graphics/font.h"
#include "panels/status_drawing.h"

// Argument 0: ordinary values; 1: the largest maxima a server can send.
void panels_status_display_1920x42(benchmark::State& state) {
    if (!bench_needs_display(state)) return;
    xirr_bitmap bitmap(1920, 42);
    xirr_font font(9, wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
    const status_show_flags flags{true, true, true};
    status_layout layout;
    update_status_layout(layout, 1920, 42, flags, &font.glyphs());
    const char* const hp[] = {"432 1250 88 300 150 150",
                              "1500000000 2147483647 1 2147483647 2147483646 2147483647"};
    xirr_status_values values;
    values.apply_hp(hp[state.range(0)]);
    values.apply_xpp("900 700 500 300 100", true);
    values.apply_enemyhp("45 a very angry troll", {true, true, true});
    for (auto _ : state) {
        bitmap.Clear(xirr_color(0, 0, 0));
        xirr_pixel_lock lock(bitmap);
        draw_panel_edges(lock.view(), 15, false, 0);
        draw_status_contents(lock.view(), &font.glyphs(), values, flags, layout);
    }
}
BENCHMARK(panels_status_display_1920x42)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
