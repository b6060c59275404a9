// The status bar's and group display's tag payloads ("skystate", "icons",
// "group"), as the server may send them: each input is a run of records (one
// selector byte, then the payload up to the next 0xFF) applied in order; after
// each one the status bar, the sky and the group display are laid out and
// drawn into rasters with guard pixels. Nothing may crash or draw outside a
// raster, and the values keep their bounds.
#include "fuzz/fuzz_support.h"
#include "panels/group_drawing.h"
#include "panels/group_geometry.h"
#include "panels/group_values.h"
#include "panels/sky_drawing.h"
#include "panels/sky_geometry.h"
#include "panels/status_bar_values.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A raster with one guard pixel before and after each row.
struct guarded_raster {
    std::vector<uint8_t> raster;
    pixel_view view;
    guarded_raster(int width, int height) : raster(size_t(width + 2) * height * 4, 0) {
        view.data = raster.data() + 4;
        view.width = width;
        view.height = height;
        view.stride = (width + 2) * 4;
    }
    void check() const {
        for (int y = 0; y < view.height; ++y) {
            const uint8_t* row = raster.data() + size_t(y) * view.stride;
            for (int b = 0; b < 4; ++b)
                if (row[b] != 0 || row[view.stride - 4 + b] != 0) std::abort();
        }
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz_glyphs glyphs;
    static const std::vector<sky_star> stars = [] {
        xirr_random generator;
        return make_sky_stars(generator);
    }();
    xirr_status_bar_values values;
    sky_state sky;
    std::vector<xirr_group_member> members;
    fuzz_pieces pieces{data, size};
    uint8_t selector = 0;
    std::string payload;
    while (pieces.next(&selector, &payload)) {

        switch (selector % 4) {
        case 0:
            values.apply_skystate(payload.c_str(), &sky);
            break;
        case 1:
            values.set_icons(payload.c_str());
            break;
        case 2:
            members = parse_group_payload(payload.data(), int(payload.size()));
            break;
        default:
            values.add_ping_time(int32_t(payload.size() * 997));
            break;
        }
        if (values.time_text.size() > size_t(xirr_status_bar_values::max_time_text)) std::abort();
        if (members.size() > size_t(group_max_members)) std::abort();
        for (const xirr_group_member& m : members)
            if (m.name.size() > size_t(group_max_name) || m.kind < 0 || m.kind > 2) std::abort();

        // Sizes from the selector and the values, so odd sizes get drawn too.
        const int bar_width = 1 + int((selector * 7u + uint32_t(sky.terrain)) % 500);
        const int bar_height = 1 + selector % 30;
        guarded_raster bar(bar_width, bar_height);
        const status_bar_layout layout = status_bar_layout_for(bar_width, bar_height, &glyphs.set);
        draw_status_bar(bar.view, &glyphs.set, values, layout, (selector & 16) != 0, {});
        bar.check();

        const int sky_width = 1 + int(uint32_t(sky.current_minute) % 400);
        guarded_raster sky_raster(sky_width, 1 + selector % 40);
        draw_sky(sky_raster.view, sky, stars);
        sky_raster.check();

        group_metrics metrics = measure_group_metrics((selector & 32) ? &glyphs.set : nullptr);
        const int group_height = group_needed_height(members, metrics);
        if (group_height < 1 || group_height > 64 * 1024) std::abort();
        guarded_raster group(1 + selector % 200, group_height);
        group_draw_settings settings;
        settings.row_mode = 1 + (selector >> 7);
        settings.setting = (selector >> 5) & 3;
        settings.inverted = (selector & 8) != 0;
        settings.line_colour = xirr_color(48, 48, 192);
        draw_group_display(group.view, &glyphs.set, members, metrics, settings);
        group.check();
    }
    return 0;
}
