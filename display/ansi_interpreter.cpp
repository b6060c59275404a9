#include "display/ansi_interpreter.h"

namespace {

constexpr unsigned char escape_byte = 27;
constexpr unsigned char line_feed = 10;
constexpr unsigned char tab = 9;

// What a byte does in the text state. Printable bytes 28..126 and TAB are
// kept; bytes with the high bit set are kept as '.'; every other control byte
// (CR among them) is dropped.
enum byte_class : unsigned char { dropped, kept, escape, newline };

struct text_bytes {
    byte_class what[256] = {};
    char shown[256] = {};
    constexpr text_bytes() {
        for (int b = 28; b <= 126; ++b) {
            what[b] = kept;
            shown[b] = char(b);
        }
        for (int b = 128; b <= 255; ++b) {
            what[b] = kept;
            shown[b] = '.';
        }
        what[tab] = kept;
        shown[tab] = char(tab);
        what[escape_byte] = escape;
        what[line_feed] = newline;
    }
};
constexpr text_bytes classes;

// The per-call run buffer: handed on whole, never per byte.
struct text_run {
    char bytes[xirr_ansi_interpreter::run_size];
    int fill = 0;

    void flush(xirr_ansi_sink& sink) {
        if (fill == 0) return;
        sink.ansi_text(bytes, fill);
        fill = 0;
    }
};

} // namespace

void xirr_ansi_interpreter::process(const char* bytes, int length, xirr_ansi_sink& sink) {
    text_run run;
    const unsigned char* in = reinterpret_cast<const unsigned char*>(bytes);
    for (int i = 0; i < length; ++i) {
        const unsigned char b = in[i];
        switch (state_) {
        case state::text:
            switch (classes.what[b]) {
            case kept:
                // The whole printable stretch at once, flushed at the run size.
                do {
                    run.bytes[run.fill++] = classes.shown[in[i]];
                    if (run.fill == run_size) run.flush(sink);
                } while (++i < length && classes.what[in[i]] == kept);
                --i;
                break;
            case newline:
                run.bytes[run.fill++] = '\n';
                run.flush(sink);
                sink.ansi_line_end();
                break;
            case escape:
                run.flush(sink);
                value_ = 0;
                state_ = state::escape;
                break;
            case dropped:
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
    run.flush(sink);
}
