// Tag dispatch end to end without a window: server bytes through the real stream
// decoder into xirr_session, with a view that records every call. The first
// byte sets the view's and the settings' switches (channel window and
// duplication among them), the next two pick where the
// rest is cut in two. Fed whole or in the two pieces, the session makes the
// same view calls in the same order (the bell aside, which sounds at once and
// is only counted) and ends in the same login state: how the network happens
// to cut the stream must never change what the player sees.
#include "config/vx_config.h"
#include "foundation/log.h"
#include "link/session.h"
#include "link/stream_decoder.h"
#include "tests/support/recording_session_view.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The bell sounds at once while text waits for the end of its read, so where
// a read ends moves it among the text: bells are counted, not placed.
struct recording_view : recording_session_view {
    int bells = 0;
    void bell() override { ++bells; }
};

struct outcome {
    std::vector<std::string> calls;
    int bells;
    xirr_session::login_state state;
};

// Each run starts from the same settings, since a login selects a character
// record and the gates (colour flashes, sound) read the current one.
outcome run(uint8_t switches, const char* bytes, size_t size, size_t cut) {
    VxConfig& config = VxConfig::instance();
    config.reset_for_tests();
    config.select_character_config("Tester");
    config.set_colorflash_enable(switches & 1);
    config.SetSystemAudio((switches & 2) != 0);
    config.set_local_echo(0);
    // Where diverted channel text goes.
    config.set_channel_window_enable((switches & 16) != 0);
    config.set_channel_window_dupe((switches & 32) != 0);

    recording_view view;
    view.link_open = (switches & 4) != 0;
    view.password = (switches & 8) != 0;
    xirr_session session(view, config);
    xirr_stream_decoder decoder;
    decoder.process(bytes, int(cut), session);
    decoder.process(bytes + cut, int(size - cut), session);
    if (view.bad_lengths) std::abort();
    return {std::move(view.calls), view.bells, session.state()};
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // No configuration folder: a login's character record stays in memory, so
    // every run sees the same settings and nothing is written to disk.
    xirr_debug_level = 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const uint8_t switches = data[0];
    const size_t offset = size_t(data[1]) << 8 | data[2];
    const char* bytes = reinterpret_cast<const char*>(data + 3);
    size -= 3;
    const size_t cut = size ? offset % (size + 1) : 0;

    const outcome whole = run(switches, bytes, size, size);
    const outcome split = run(switches, bytes, size, cut);
    if (whole.state != split.state) std::abort();
    if (whole.calls != split.calls || whole.bells != split.bells) std::abort();
    return 0;
}
