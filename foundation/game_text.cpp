/*
 * Validates UTF-8 strictly and turns game bytes into displayable UTF-8. Valid input keeps its
 * sequences; anything else is read byte by byte as Latin-1 and re-encoded. Both paths share
 * decode_strict and is_control, so control characters become blanks either way.
 */
#include "foundation/game_text.h"

namespace {

bool is_control(unsigned int code) {
    // These are the C0, DEL and C1 codes; under the Latin-1 reading, bytes 0x80..0x9F fall here
    // too.
    return code < 0x20 || (code >= 0x7F && code <= 0x9F);
}

// Encodes a code point as 1 to 4 bytes; for example, 0xE9 becomes C3 A9.
void append_utf8(std::string& out, unsigned int code) {
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

// One sequence at i: its code point and length, or length 0 when malformed.
int decode_strict(std::string_view s, size_t i, unsigned int* code) {
    const unsigned char lead = static_cast<unsigned char>(s[i]);
    int length;
    unsigned int value, minimum;
    if (lead < 0x80) {
        *code = lead;
        return 1;
    } else if (lead >= 0xC2 && lead < 0xE0) {
        length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead < 0xF0) {
        length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead < 0xF5) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the input is malformed.
    if (s.size() - i < size_t(length)) return 0;
    for (int k = 1; k < length; ++k) {
        const unsigned char c = static_cast<unsigned char>(s[i + size_t(k)]);
        if ((c & 0xC0) != 0x80) return 0;
        value = (value << 6) | (c & 0x3F);
    }
    // The minimum rejects overlong forms; for example, E0 80 80 decodes to 0, which is below
    // 0x800.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    *code = value;
    return length;
}

} // namespace

bool is_valid_utf8(std::string_view bytes) {
    unsigned int code;
    for (size_t i = 0; i < bytes.size();) {
        const int n = decode_strict(bytes, i, &code);
        if (!n) return false;
        i += size_t(n);
    }
    return true;
}

std::string game_text_utf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    // Validating the whole input first means one bad byte switches the entire string to Latin-1,
    // never a mix of the two.
    const bool utf8 = is_valid_utf8(bytes);
    unsigned int code;
    for (size_t i = 0; i < bytes.size();) {
        if (utf8) {
            const int n = decode_strict(bytes, i, &code);
            if (is_control(code))
                out += ' ';
            else
                out.append(bytes.substr(i, size_t(n)));
            i += size_t(n);
        } else {
            code = static_cast<unsigned char>(bytes[i++]);
            append_utf8(out, is_control(code) ? ' ' : code);
        }
    }
    return out;
}

std::string game_label_utf8(std::string_view bytes) {
    std::string text = game_text_utf8(bytes);
    if (text.find_first_not_of(' ') == std::string::npos) return "(unnamed)";
    return text;
}
