/*
 * Splits a byte stream from the server into plain text, bell and telnet echo events, and tagged
 * data fields, and reports each to an xirr_stream_sink. process runs a byte-level state machine
 * whose state, tag names and partial tag data persist in the decoder between calls, so a tag or
 * telnet sequence may be split across reads. Text is collected in a per-call buffer and flushed
 * before process returns. The tag grammar the code accepts is ';;' for a literal semicolon,
 * ';t<name>;' for a bare tag and ';s<name>;<data>;e<name>;' for a data field; reset returns to
 * plain text.
 */
#include "link/stream_decoder.h"

#include "foundation/byte_scan.h"

#include <cstdio>
#include <cstring>

#include "foundation/log.h"

namespace {

constexpr unsigned char telnet_iac = 255;
constexpr unsigned char telnet_will = 251;
constexpr unsigned char telnet_dont = 254;
constexpr unsigned char telnet_do = 253;
constexpr unsigned char telnet_option_echo = 1;
constexpr unsigned char bell_byte = 7;
constexpr unsigned char carriage_return = 13;
constexpr int name_limit = xirr_stream_decoder::name_size - 1; // the 64th character overflows
constexpr int piece_log_limit = 5999;

// Bytes that end a plain text run: the telnet escape, the bell and the semicolon.
struct run_breaks {
    bool stop[256] = {};
    constexpr run_breaks() {
        stop[telnet_iac] = true;
        stop[bell_byte] = true;
        stop[(unsigned char)';'] = true;
    }
};
constexpr run_breaks breaks;

// A word with no byte that could end a run (the telnet escape is the only
// one above 127, so high bytes are left to the byte test).
bool plain_word(uint64_t v) {
    return !byte_scan::any_above(v, 127) && !byte_scan::any_equal(v, ';') &&
           !byte_scan::any_equal(v, bell_byte);
}

// The per-call text buffer: flushed as one chunk, never per byte.
struct text_run {
    char bytes[xirr_stream_decoder::text_chunk_size];
    int fill = 0;

    void flush(xirr_stream_sink& sink) {
        if (fill == 0) return;
        sink.server_text(bytes, fill);
        fill = 0;
    }
    void append(unsigned char b, xirr_stream_sink& sink) {
        bytes[fill++] = (char)b;
        if (fill == xirr_stream_decoder::text_chunk_size) flush(sink);
    }
};

} // namespace

bool xirr_stream_sink::warnings_wanted() const {
    return xirr_debug_level >= 2;
}

void xirr_stream_sink::warning(const char* line) {
    XIRR_LOG(2, "%s", line);
}

xirr_stream_decoder::xirr_stream_decoder() {
    start_name_[0] = 0;
    end_name_[0] = 0;
    tag_data_[0] = 0;
}

void xirr_stream_decoder::reset() {
    state_ = state::text;
    start_name_[0] = 0;
    end_name_[0] = 0;
    tag_counter_ = 0;
}

// The line is built only when the sink wants warnings; its 6200 bytes leave room for a 5999-byte
// piece plus the format text.
void xirr_stream_decoder::warn(xirr_stream_sink& sink, const char* format, const char* a,
                               const char* b) {
    if (!sink.warnings_wanted()) return;
    char line[6200];
    snprintf(line, sizeof line, format, a, b);
    sink.warning(line);
}

// room is what the name may still take, so a name split across calls keeps adding at tag_counter_.
// The returned index lets the caller's ++i land on the ';' or on the next call's bytes. A name
// that reaches name_limit characters is dropped, so accepted names are at most name_limit-1 long.
int xirr_stream_decoder::take_name(const unsigned char* in, int i, int length, char* name) {
    // Up to ";" or the overflowing character, whichever comes first; returns
    // the index of the last byte taken.
    int room = name_limit - tag_counter_;
    int limit = length - i < room ? length : i + room;
    int end = i + 1;
    while (end < limit && in[end] != ';')
        ++end;
    std::memcpy(name + tag_counter_, in + i, end - i);
    tag_counter_ += end - i;
    return end - 1;
}

// The rest of the over-long name and its closing ';' are then decoded as text.
void xirr_stream_decoder::drop_long_name(xirr_stream_sink& sink, char* name, const char* kind) {
    name[tag_counter_] = 0;
    warn(sink, "Warning in xirr_mw::process_socket_data(), %s tag '%s' too long?\n", kind, name);
    tag_counter_ = 0;
    name[0] = 0;
    state_ = state::text;
}

void xirr_stream_decoder::process(const char* bytes, int length, xirr_stream_sink& sink) {
    sink.begin_batch();
    text_run run;
    const unsigned char* in = (const unsigned char*)bytes;
    for (int i = 0; i < length; ++i) {
        unsigned char b = in[i];
        switch (state_) {
        case state::text: {
            // The run is taken starting here, so the for loop's ++i does not skip a byte.
            // skip_words passes over whole words accepted by plain_word, and each byte where it
            // stops is tested on its own against the break table.
            if (!breaks.stop[b]) {
                // Take the whole plain run at once; it is still split into
                // chunks at the buffer's size.
                int end = i + 1;
                while (end < length) {
                    end = byte_scan::skip_words(in, end, length, plain_word);
                    if (end >= length || breaks.stop[in[end]]) break;
                    ++end;
                }
                while (i < end) {
                    int n = end - i;
                    int space = text_chunk_size - run.fill;
                    if (n > space) n = space;
                    std::memcpy(run.bytes + run.fill, in + i, n);
                    run.fill += n;
                    i += n;
                    if (run.fill == text_chunk_size) run.flush(sink);
                }
                // Undoes the loop's increment, so the break byte at end is handled in the next
                // iteration.
                --i;
            } else if (b == telnet_iac) {
                run.flush(sink);
                state_ = state::after_iac;
            } else if (b == bell_byte) {
                sink.bell();
            } else {
                run.flush(sink);
                state_ = state::after_semicolon;
            }
            break;
        }
        // Only command bytes 251 to 254 take an option byte; any other command byte after the
        // escape is dropped.
        case state::after_iac:
            telnet_command_ = b;
            state_ = (b >= telnet_will && b <= telnet_dont) ? state::telnet_option : state::text;
            break;
        // Only the echo option has an effect: DONT reports a newline and echo_off, DO reports
        // echo_on. Other options are consumed silently.
        case state::telnet_option:
            if (b == telnet_option_echo) {
                run.flush(sink);
                if (telnet_command_ == telnet_dont) {
                    sink.server_text("\n", 1);
                    sink.echo_off();
                } else if (telnet_command_ == telnet_do) {
                    sink.echo_on();
                }
            }
            state_ = state::text;
            break;
        case state::after_semicolon:
            if (b == ';') {
                run.append(';', sink);
                state_ = state::text;
            } else if (b == 't' || b == 's') {
                if (start_name_[0])
                    warn(sink,
                         "Warning in xirr_mw::process_socket_data(), double start tags?  Previous "
                         "was '%s'.\n",
                         start_name_);
                tag_counter_ = 0;
                start_name_[0] = 0;
                end_name_[0] = 0;
                state_ = b == 't' ? state::single_name : state::start_name;
            } else if (b == 'e') {
                if (end_name_[0])
                    warn(sink,
                         "Warning in xirr_mw::process_socket_data(), double end tags?  Previous "
                         "was '%s'.\n",
                         end_name_);
                if (!start_name_[0])
                    warn(sink,
                         "Warning in xirr_mw::process_socket_data(), end tag '%s' without start "
                         "tag.\n",
                         end_name_);
                tag_counter_ = 0;
                end_name_[0] = 0;
                state_ = state::end_name;
            } else {
                if (sink.warnings_wanted()) {
                    warn(sink, "Warning in xirr_mw::process_socket_data(), semicolon found?\n");
                    char piece[piece_log_limit + 1];
                    int n = length < piece_log_limit ? length : piece_log_limit;
                    std::memcpy(piece, bytes, n);
                    piece[n] = 0;
                    warn(sink, "Current string data ->%s<-\n", piece);
                }
                run.append(';', sink);
                run.append(b, sink);
                state_ = state::text;
            }
            break;
        // For ";sfoo;bar;efoo;", the name "foo" is taken here, "bar" goes to tagged_data at its
        // ';', the state returns to after_semicolon, and the end tag "foo" then matches and clears
        // both names.
        case state::start_name:
            if (b == ';') {
                start_name_[tag_counter_] = 0;
                tag_counter_ = 0;
                state_ = state::tag_data;
            } else {
                i = take_name(in, i, length, start_name_);
                if (tag_counter_ == name_limit) drop_long_name(sink, start_name_, "vxs");
            }
            break;
        case state::end_name:
            if (b == ';') {
                end_name_[tag_counter_] = 0;
                if (std::strcmp(end_name_, start_name_) != 0)
                    warn(sink,
                         "Warning xirr_mw::process_socket_data(), vxe tag '%s' does not match vxs "
                         "tag '%s'.\n",
                         end_name_, start_name_);
                tag_counter_ = 0;
                start_name_[0] = 0;
                end_name_[0] = 0;
                state_ = state::text;
            } else {
                i = take_name(in, i, length, end_name_);
                if (tag_counter_ == name_limit) drop_long_name(sink, end_name_, "vxe");
            }
            break;
        case state::tag_data:
            if (b == ';') {
                tag_data_[tag_counter_] = 0;
                int data_length = tag_counter_;
                // The next state is set first, so a handler that resets the
                // decoder (a client message) is not overridden afterwards; the
                // name goes out as a copy for the same reason.
                state_ = state::after_semicolon;
                char name[name_size];
                std::memcpy(name, start_name_, sizeof name);
                sink.tagged_data(name, tag_data_, data_length);
            } else if (b == carriage_return) {
            } else if (tag_counter_ >= data_size - 1) {
                warn(sink, "Warning in xirr_mw::process_socket_data(), tagged data was too long, "
                           "discarding.\n");
                tag_data_[0] = 0;
                tag_counter_ = 0;
                end_name_[0] = 0;
                state_ = state::text;
            } else {
                // The rest of the field up to ";", a carriage return or the
                // limit, in one copy.
                int room = data_size - 1 - tag_counter_;
                int limit = length - i < room ? length : i + room;
                int end = i + 1;
                while (end < limit && in[end] != ';' && in[end] != carriage_return)
                    ++end;
                std::memcpy(tag_data_ + tag_counter_, in + i, end - i);
                tag_counter_ += end - i;
                i = end - 1;
            }
            break;
        // A bare tag has no end tag, so its name is cleared here and reported with empty data.
        case state::single_name:
            if (b == ';') {
                start_name_[tag_counter_] = 0;
                tag_counter_ = 0;
                state_ = state::text;
                char name[name_size];
                std::memcpy(name, start_name_, sizeof name);
                start_name_[0] = 0;
                sink.tagged_data(name, "", 0);
            } else {
                i = take_name(in, i, length, start_name_);
                if (tag_counter_ == name_limit) drop_long_name(sink, start_name_, "vxt");
            }
            break;
        }
    }
    // Flushes text left at the end of input, so all text of the call reaches the sink before
    // end_batch.
    run.flush(sink);
    sink.end_batch();
}
