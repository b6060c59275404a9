// The automap's costs: decoding a dense payload and redrawing the whole map
// (every room known, roads, diagonals, doors), and one animation tick (the
// blit of the map with the marker and the ten arrows).
#include "automap/map_view.h"
#include "bench/bench.h"

#include <string>
#include <vector>

namespace {

// A payload with every room known, mixed terrain, paved roads and trails,
// markers, walls, doors and diagonal passages.
std::string dense_payload() {
    auto ch = [](int v) { return static_cast<char>(v + 64); };
    std::string p = "A";
    for (int y = 0; y <= 22; y += 2) {
        for (int x = 1; x <= 21; x += 2)
            p += ch((x * 3 + y) % 5);
        p += '\n';
    }
    for (int y = 1; y <= 21; y += 2) {
        for (int x = 0; x <= 22; x += 2)
            p += ch((x + y * 7) % 5);
        p += '\n';
    }
    for (int pass = 0; pass < 2; ++pass)
        for (int y = 0; y <= 22; y += 2) {
            for (int x = 0; x <= 22; x += 2)
                p += ch((x + y + pass) % 5);
            p += '\n';
        }
    for (int y = 1; y <= 21; y += 2) {
        for (int x = 1; x <= 21; x += 2) {
            int flags = (x + y) % 4 == 0 ? 2 : 4;
            if (x == 5) flags |= 1;
            if (y == 7) flags |= 8;
            p += ch((x * 7 + y * 3) % 35);
            p += ch(flags);
            p += ch((x * 5 + y) % 60 + 1);
            p += ch(0);
        }
        p += '\n';
    }
    return p;
}

struct raster_buffer {
    raster_buffer(int w, int h) : bytes(static_cast<size_t>(w) * h * 4) {
        view.data = bytes.data();
        view.width = w;
        view.height = h;
        view.stride = w * 4;
    }
    std::vector<uint8_t> bytes;
    pixel_view view;
};

} // namespace

// Argument: the cell size.
void automap_decode_and_redraw_dense(benchmark::State& state) {
    const std::string payload = dense_payload();
    automap_view view;
    view.set_cell_size(int(state.range(0)));
    for (auto _ : state)
        view.decode(payload.data(), static_cast<int>(payload.size()));
}
BENCHMARK(automap_decode_and_redraw_dense)->Arg(11)->Arg(15)->Unit(benchmark::kMicrosecond);

// At cell size 11: one animation step and the composition with the arrows.
void automap_animation_tick(benchmark::State& state) {
    const std::string payload = dense_payload();
    automap_view view;
    view.decode(payload.data(), static_cast<int>(payload.size()));
    view.pointer_entered();
    view.set_exits(0x155);
    raster_buffer window(view.view_size(), view.view_size());
    // The map itself is drawn once; a tick only moves and composes the view.
    while (view.animating())
        view.animation_step();
    for (auto _ : state) {
        view.animation_step();
        view.compose(window.view, nullptr);
    }
}
BENCHMARK(automap_animation_tick)->Unit(benchmark::kMicrosecond);
