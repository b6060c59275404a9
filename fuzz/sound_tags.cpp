// The sound pack's outside input: "sound" tag payloads from the server and the
// bytes of the pack's files. The first byte picks the road: even, the rest is
// an Ogg file written into the pack and played by a tag; odd, the rest is a
// tag payload played against a pack that holds that file. Nothing may crash,
// a decode stays within its limit, and no name outside the pack is ever used.
#include "foundation/log.h"
#include "sound/audio_output.h"
#include "sound/ogg_decode.h"
#include "sound/soundpack.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace {
std::string root;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    xirr_debug_level = 0;
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vexor-sound-fuzz-XXXXXX";
    if (!mkdtemp(&pattern[0])) std::abort();
    root = pattern;
    mkdir((root + "/soundpack").c_str(), 0700);
    mkdir((root + "/soundpack/custom").c_str(), 0700);
    std::atexit([] { std::filesystem::remove_all(root); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    // The output stays off: every playout is built, registered and discarded.
    if ((data[0] & 1) == 0) {
        const std::string path = root + "/soundpack/f.ogg";
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f) std::abort();
        std::fwrite(rest.data(), 1, rest.size(), f);
        std::fclose(f);

        xirr_ogg_decoded decoded;
        const int code = xirr_ogg_decode_from_file_to_memory(
            path.c_str(), xirr_soundpack::max_decoded_bytes, &decoded);
        if (code < 0 || code > 3) std::abort();
        if (code == 0 && (decoded.size > xirr_soundpack::max_decoded_bytes ||
                          long(decoded.data.size()) != decoded.size))
            std::abort();

        xirr_soundpack pack(root);
        pack.parse_audio_tag(data[0] & 2 ? "f extra" : "f");
        xirr_soundpack_entry* entry = pack.get_sound_data("f");
        if (entry && ((entry->channels != 1 && entry->channels != 2) ||
                      entry->size > xirr_soundpack::max_decoded_bytes))
            std::abort();
    } else {
        xirr_soundpack pack(root);
        pack.parse_audio_tag(rest.c_str());
        std::string name = rest.substr(0, rest.find_first_of(" \t\n"));
        name = name.substr(0, name.find('\0'));
        if (pack.get_sound_data(name.c_str()) && !xirr_sound_name_is_safe(name)) std::abort();
    }
    reap_sources();
    return 0;
}
