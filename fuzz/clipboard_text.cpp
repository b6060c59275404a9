// Clipboard text from other programs through the printable-text filter: the
// result never holds a NUL or a control code other than tab, line feed and
// carriage return, and is never longer than two bytes per input byte.
#include "foundation/clipboard.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string in(reinterpret_cast<const char*>(data), size);
    std::string out = printable_text(in);
    if (out.size() > 2 * size) std::abort();
    for (unsigned char c : out)
        if ((c < 32 && c != '\t' && c != '\n' && c != '\r') || c == 127) std::abort();
    return 0;
}
