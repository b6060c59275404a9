// The status display's tag payloads, as the server may send them: each input is
// a run of records (one selector byte, then the payload up to the next 0xFF)
// applied in order; after each one the panel is laid out and drawn into a
// raster with synthetic glyphs. Nothing may crash or draw outside the raster,
// and the stored values keep their invariants.
#include "fuzz/fuzz_support.h"
#include "panels/status_drawing.h"
#include "panels/status_geometry.h"
#include "panels/status_values.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz_glyphs glyphs;
    xirr_status_values values;
    status_layout layout;
    fuzz_pieces pieces{data, size};
    uint8_t selector = 0;
    std::string payload;
    while (pieces.next(&selector, &payload)) {

        status_settings settings{(selector & 8) != 0, (selector & 16) != 0, (selector & 32) != 0};
        switch (selector % 3) {
        case 0:
            values.apply_hp(payload.c_str());
            break;
        case 1:
            values.apply_xpp(payload.c_str(), settings.exp_display);
            break;
        default:
            values.apply_enemyhp(payload.c_str(), settings);
            break;
        }
        for (int k = 0; k + 1 < xirr_status_values::experience_parts; ++k)
            if (values.experience[k] < values.experience[k + 1]) std::abort();
        if (values.enemy_name.size() > size_t(xirr_status_values::max_enemy_name)) std::abort();

        // The picture: a size taken from the values, so odd sizes get drawn too.
        const int width = 1 + int(uint32_t(values.hp) % 700);
        const int height = 1 + int(uint32_t(values.max_hp) % 60);
        std::vector<uint8_t> raster(size_t(width + 2) * height * 4, 0);
        pixel_view view;
        view.data = raster.data() + 4; // a guard pixel before and after each row
        view.width = width;
        view.height = height;
        view.stride = (width + 2) * 4;
        const status_show_flags flags{settings.hpbar_enable, settings.exp_display,
                                      settings.enemy_hpbar_enable};
        update_status_layout(layout, width, height, flags, &glyphs.set);
        draw_panel_edges(view, selector & 15, (selector & 64) != 0, selector >> 4);
        draw_status_contents(view, &glyphs.set, values, flags, layout);
        for (int y = 0; y < height; ++y) {
            const uint8_t* row = raster.data() + size_t(y) * view.stride;
            for (int b = 0; b < 4; ++b)
                if (row[b] != 0 || row[view.stride - 4 + b] != 0) std::abort();
        }
    }
    return 0;
}
