// Game bytes turned into the toolkit's text: the result is valid UTF-8 with no
// control character, never empty for a non-empty input, a label never empty,
// and text that is valid UTF-8 without controls passes unchanged.
#include "foundation/game_text.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

bool has_control(const std::string& utf8) {
    for (size_t i = 0; i < utf8.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x20 || c == 0x7F) return true;
        // C1 controls are U+0080..U+009F: 0xC2 followed by 0x80..0x9F.
        if (c == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) < 0xA0)
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string in(reinterpret_cast<const char*>(data), size);
    const std::string text = game_text_utf8(in);
    if (!is_valid_utf8(text) || has_control(text)) std::abort();
    if (size && text.empty()) std::abort();
    if (is_valid_utf8(in) && !has_control(in) && text != in) std::abort();
    const std::string label = game_label_utf8(in);
    if (label.empty() || !is_valid_utf8(label) || has_control(label)) std::abort();
    return 0;
}
