// The tag road as the server drives it: arbitrary bytes through the stream
// decoder, every complete tag classified as the dispatcher does and its
// payload handed to the parser its handler uses (dirs, events, display
// commands, button definitions, gauges). Nothing may crash, and a tag name
// always classifies the same way.
#include "input/button_logic.h"
#include "link/stream_decoder.h"
#include "link/tag_table.h"
#include "panels/status_values.h"
#include "window/config_commands.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

struct dispatching_sink : xirr_stream_sink {
    xirr_status_values values;

    bool warnings_wanted() const override { return false; }
    void server_text(const char*, int) override {}
    void tagged_data(const char* name, const char* data, int length) override {
        server_tag tag = classify_tag(name);
        if (classify_tag(name) != tag) std::abort();
        switch (tag) {
        case server_tag::dirs: {
            dirs_payload dirs = parse_dirs(data);
            if (!dirs.has_mask && dirs.mask != 0) std::abort();
            break;
        }
        case server_tag::event: {
            const char* arguments = nullptr;
            if (classify_event(data, &arguments) != server_event::colorflash && arguments)
                std::abort();
            break;
        }
        case server_tag::config:
            parse_config_command(data);
            break;
        case server_tag::hint_button:
            parse_hint_button(name, data);
            break;
        case server_tag::fkey_button:
            parse_fkey_button(name, data);
            break;
        case server_tag::hp:
            values.apply_hp(data);
            break;
        case server_tag::xpp:
            values.apply_xpp(data, true);
            break;
        case server_tag::enemyhp:
            values.apply_enemyhp(data, status_settings{true, true, true});
            break;
        default:
            break;
        }
        (void)length;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    xirr_stream_decoder decoder;
    dispatching_sink sink;
    // The first byte chooses where the input is cut, as reads would cut it.
    size_t step = size ? 1 + data[0] % 64 : 1;
    for (size_t at = 0; at < size; at += step) {
        size_t n = size - at < step ? size - at : step;
        decoder.process(reinterpret_cast<const char*>(data + at), static_cast<int>(n), sink);
    }
    return 0;
}
