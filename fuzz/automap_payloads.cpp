// The automap's tag payloads, as the server may send them: each input is a
// run of records (one selector byte, then the payload up to the next 0xFF)
// applied in order to one view: "map" payloads (decoded or queued), "walkfail"
// payloads, animation ticks and cell-size changes. After each record the
// window is composed into a raster with guard bytes. Nothing may crash, read
// or write outside the grid and the rasters, and the queue stays bounded.
#include "automap/map_view.h"
#include "foundation/random.h"
#include "fuzz/fuzz_support.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static xirr_random random;
    automap_view view;
    view.set_random(&random);
    view.set_cell_size(5);
    fuzz_pieces pieces{data, size};
    uint8_t selector = 0;
    std::string payload;
    while (pieces.next(&selector, &payload)) {

        switch (selector & 3) {
        case 0:
            view.receive_map(payload.data(), static_cast<int>(payload.size()));
            break;
        case 1:
            view.bump(payload.c_str());
            break;
        case 2:
            for (int k = 0; k < (selector >> 2); ++k)
                view.animation_step();
            break;
        default: {
            // Small sizes keep the runs fast; the odd rule and the floor still apply.
            static const int sizes[] = {5, 6, 7, 11, 15, 1, -3, 9};
            view.set_cell_size(sizes[(selector >> 2) & 7]);
            break;
        }
        }
        if (view.queued() > automap_view::queue_nodes_max) std::abort();
        for (size_t q = 0; q < view.queued(); ++q)
            if (view.queued_at(q).size() > size_t(automap_view::queue_payload_max)) std::abort();
        if (view.hovered() < 0 || view.hovered() > 10) std::abort();
        view.set_exits(selector);
        if (selector & 0x80) view.pointer_entered();
        view.pointer_moved(int(selector) - 20, int(payload.size() % 300) - 20);

        const int v = view.view_size();
        std::vector<uint8_t> raster(size_t(v + 2) * v * 4, 0);
        pixel_view window;
        window.data = raster.data() + 4; // a guard pixel before and after each row
        window.width = v;
        window.height = v;
        window.stride = (v + 2) * 4;
        view.compose(window, nullptr);
        for (int y = 0; y < v; ++y) {
            const uint8_t* row = raster.data() + size_t(y) * window.stride;
            for (int b = 0; b < 4; ++b)
                if (row[b] != 0 || row[window.stride - 4 + b] != 0) std::abort();
        }
    }
    return 0;
}
