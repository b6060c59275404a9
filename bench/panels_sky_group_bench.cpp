// Drawing speed of the sky bar (every star, a glow, sun and moon), the status
// bar under it and a group display with the most rows the "group" tag keeps.
#include "bench/bench.h"
#include "panels/group_drawing.h"
#include "panels/sky_drawing.h"

#include <string>
#include <vector>

// Each pixel takes 4 bytes and rows are packed back to back (stride 1800 * 4), so 1800 × 19 needs
// 136,800 bytes. The star list is built once outside the loop, so each iteration times draw_sky
// alone.
void panels_sky_dawn_1800x19(benchmark::State& state) {
    std::vector<uint8_t> pixels(size_t(1800) * 19 * 4);
    pixel_view sky_view{pixels.data(), 1800, 19, 1800 * 4};
    xirr_random generator;
    const std::vector<sky_star> stars = make_sky_stars(generator);
    const sky_state dawn{1, 1, 0, 0, 400};
    for (auto _ : state)
        draw_sky(sky_view, dawn, stars);
}
BENCHMARK(panels_sky_dawn_1800x19)->Unit(benchmark::kMicrosecond);

void panels_status_bar_1920x21(benchmark::State& state) {
    std::vector<uint8_t> bar_pixels(size_t(1920) * 21 * 4);
    pixel_view bar_view{bar_pixels.data(), 1920, 21, 1920 * 4};
    xirr_status_bar_values values;
    sky_state sky;
    // The bar values and the layout are set up once before the loop, so each iteration times only
    // draw_status_bar.
    values.apply_skystate("110 3 720 12:00 pm", &sky);
    values.add_ping_time(120);
    values.set_icons("11111");
    const status_bar_layout layout = compute_status_bar_layout(1920, 21, 60, 13, 60);
    for (auto _ : state)
        draw_status_bar(bar_view, nullptr, values, layout, false, {});
}
BENCHMARK(panels_status_bar_1920x21)->Unit(benchmark::kMicrosecond);

void panels_group_128_rows(benchmark::State& state) {
    std::string payload;
    // There is one row for each member group_max_members allows. Row i ends in "Member" when i % 3
    // == 0 and in "-Pet" otherwise, so rows 0, 3 and 6 are "Member" and rows 1, 2 and 4 are
    // "-Pet".
    for (int i = 0; i < group_max_members; ++i)
        payload += std::to_string(i) + " 200 50 100 70 90 " + (i % 3 ? "-Pet" : "Member") + "\n";
    const std::vector<xirr_group_member> members =
        parse_group_payload(payload.c_str(), int(payload.size()));
    group_metrics metrics;
    // The buffer's height comes from group_needed_height for these parsed rows and metrics. The
    // view's width is fixed at 160 pixels.
    const int height = group_needed_height(members, metrics);
    std::vector<uint8_t> group_pixels(size_t(160) * height * 4);
    pixel_view group_view{group_pixels.data(), 160, height, 160 * 4};
    group_draw_settings settings{1, 2, true, xirr_color(48, 48, 192)};
    for (auto _ : state)
        draw_group_display(group_view, nullptr, members, metrics, settings);
}
BENCHMARK(panels_group_128_rows)->Unit(benchmark::kMicrosecond);
