#include "display/ansi_interpreter.h"

#include "foundation/byte_scan.h"

namespace {

constexpr unsigned char escape_byte = 27;
constexpr unsigned char line_feed = 10;
constexpr unsigned char tab = 9;

// What a byte does in the text state. Printable bytes 28..126 and TAB pass as
// they are; bytes with the high bit set are shown as '.'; every other control
// byte (CR among them) is dropped. Bit values, so that a scan can collect
// what it saw.
enum byte_class : unsigned char {
    plain = 1,
    tab_byte = 2,
    high = 4,
    escape = 8,
    newline = 16,
    dropped = 32
};

struct text_bytes {
    byte_class what[256] = {};
    constexpr text_bytes() {
        for (int b = 0; b < 128; ++b)
            what[b] = b >= 28 && b <= 126 ? plain : dropped;
        for (int b = 128; b <= 255; ++b)
            what[b] = high;
        what[tab] = tab_byte;
        what[escape_byte] = escape;
        what[line_feed] = newline;
    }
};
constexpr text_bytes classes;

// What a stretch of high bytes is shown as, handed on in slices of this.
constexpr char dots[] = "................................................................";
constexpr int dots_length = int(sizeof dots) - 1;

} // namespace

namespace {
// Eight bytes between space and '~': plain, and no TAB among them.
bool printable_word(uint64_t v) {
    return !byte_scan::any_below(v, ' ') && !byte_scan::any_above(v, '~');
}
} // namespace

void xirr_ansi_interpreter::process(const char* bytes, int length, xirr_ansi_sink& sink) {
    const unsigned char* in = reinterpret_cast<const unsigned char*>(bytes);
    for (int i = 0; i < length; ++i) {
        const unsigned char b = in[i];
        switch (state_) {
        case state::text:
            switch (classes.what[b]) {
            case plain:
            case tab_byte: {
                // The whole stretch that needs no rewriting goes on as a slice
                // of the input, with the line feed that ends it.
                const int start = i;
                unsigned seen = 0;
                unsigned what;
                for (;;) {
                    i = byte_scan::skip_words(in, i, length, printable_word);
                    if (i >= length || !((what = classes.what[in[i]]) & (plain | tab_byte))) break;
                    seen |= what;
                    ++i;
                }
                const bool line_ends = i < length && in[i] == line_feed;
                sink.ansi_text(bytes + start, i - start + int(line_ends), (seen & tab_byte) != 0);
                if (line_ends)
                    sink.ansi_line_end();
                else
                    --i;
                break;
            }
            case high: {
                int n = 0;
                while (i < length && classes.what[in[i]] == high) {
                    ++n;
                    ++i;
                }
                --i;
                for (; n > 0; n -= dots_length)
                    sink.ansi_text(dots, n < dots_length ? n : dots_length, false);
                break;
            }
            case newline:
                sink.ansi_text(bytes + i, 1, false);
                sink.ansi_line_end();
                break;
            case escape:
                value_ = 0;
                state_ = state::escape;
                break;
            default:
                break;
            }
            break;
        case state::escape:
            if (b == '[') {
                state_ = state::parameter;
            } else {
                state_ = state::text;
                sink.ansi_escape(b);
            }
            break;
        case state::parameter:
            if (b >= '0' && b <= '9') {
                // Digits are collected as hex nibbles: the server sends one
                // parameter per sequence, so "31" arrives as 0x31.
                value_ = (value_ << 4) + uint32_t(b - '0');
            } else {
                state_ = state::text;
                sink.ansi_sequence(value_, b);
            }
            break;
        }
    }
}
