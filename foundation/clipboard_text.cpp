#include "foundation/clipboard.h"

#include "foundation/text.h"

std::string printable_text(const std::string& utf8) {
    std::string out;
    out.reserve(utf8.size());
    unsigned int code = 0;
    for (const char* p = decode_utf8_sequence(utf8.c_str(), &code); p;
         p = decode_utf8_sequence(p, &code)) {
        if (code > 126) {
            out += '.';
            // A low byte that is a control code would put a NUL (cutting the text)
            // or a line break into text that had none, so the dot stands alone.
            unsigned char low = code & 0xFF;
            if (low >= 32 && low != 127) out += static_cast<char>(low);
        } else if (code >= 32 || code == '\t' || code == '\n' || code == '\r') {
            out += static_cast<char>(code);
        } else {
            out += '.';
        }
    }
    return out;
}
