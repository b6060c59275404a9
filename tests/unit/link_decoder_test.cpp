// The server stream decoder: a table of (bytes in -> events out), each case fed
// whole, split once at every byte offset, and byte by byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "link/stream_decoder.h"
#include "tests/support/split_feeding.h"

namespace {

// Turns each decoder callback into a short string (text as T:, tagged data as G:name|data|length,
// echo and bell as words, warnings as W:), so a whole run compares as one vector.
struct recording_sink : xirr_stream_sink {
    std::vector<std::string> events;
    int batches_open = 0;

    void begin_batch() override { ++batches_open; }
    void end_batch() override { --batches_open; }
    void server_text(const char* text, int length) override {
        events.push_back("T:" + std::string(text, length));
    }
    // The data is copied by length rather than up to a terminator, and the length is appended
    // again, so tag() can build the same string from just a name and data.
    void tagged_data(const char* name, const char* data, int length) override {
        events.push_back("G:" + std::string(name) + "|" + std::string(data, length) + "|" +
                         std::to_string(length));
    }
    void echo_off() override { events.push_back("OFF"); }
    void echo_on() override { events.push_back("ON"); }
    void bell() override { events.push_back("BELL"); }
    // Returning true lets warnings reach warning(), which the table's W: rows expect.
    bool warnings_wanted() const override { return true; }
    void warning(const char* line) override {
        // rfind from position 0 tests only for the prefix, so any dump, whatever its length,
        // becomes the same event.
        std::string w(line);
        // The piece dump depends on where the stream was split.
        if (w.rfind("Current string data ->", 0) == 0) w = "Current string data";
        events.push_back("W:" + w);
    }
};

// The bell is sounded at once while text waits for its flush, so where a read
// ends moves the bell among the text; splits are compared without it.
std::vector<std::string> without_bells(const std::vector<std::string>& events) {
    std::vector<std::string> out;
    for (const std::string& e : events)
        if (e != "BELL") out.push_back(e);
    // The bells are dropped before merged_text runs, so text that a bell would otherwise separate
    // can be merged into one event.
    return merged_text(out);
}

// Counts only events equal to the whole string BELL; a byte 7 inside tagged data, as in the bell
// in data row, is not counted.
size_t bells(const std::vector<std::string>& events) {
    return std::count(events.begin(), events.end(), std::string("BELL"));
}

// Every piece goes through one decoder and one sink in order, as separate reads of one stream
// would arrive. The split feeds therefore check that partial tags and telnet sequences carry over
// between calls.
std::vector<std::string> feed(const std::vector<std::string>& pieces) {
    xirr_stream_decoder decoder;
    recording_sink sink;
    for (const std::string& p : pieces) {
        decoder.process(p.data(), (int)p.size(), sink);
        // Checked after every call, so each batch the decoder opens is also closed within that
        // same call.
        EXPECT_EQ(sink.batches_open, 0);
    }
    return sink.events;
}

// Builds the G: string recording_sink writes for a tag; for example, tag("hp", "") gives G:hp||0.
std::string tag(const std::string& name, const std::string& data) {
    return "G:" + name + "|" + data + "|" + std::to_string(data.size());
}

// This is the prefix of most warnings. The end name mismatch and end without start rows spell
// their second warning out in full, because that warning reads "Warning xirr_mw" without "in".
const std::string W = "W:Warning in xirr_mw::process_socket_data(), ";

struct decoder_case {
    const char* name;
    std::string input;
    std::vector<std::string> expected; // with adjacent text merged
};

std::vector<decoder_case> cases() {
    // Each pair sits on either side of a decoder limit. A 63-character name is accepted and a
    // 64-character one warns. 14999 data bytes are delivered, while 15000 are discarded and only
    // the text after them, tail, survives.
    const std::string name63(63, 'n');
    const std::string name64(64, 'n');
    const std::string data14999(14999, 'd');
    const std::string data15000(15000, 'd');
    return {
        {"literal semicolon", "a;;b", {"T:a;b"}},
        {"unknown semicolon", ";x", {W + "semicolon found?\n", "W:Current string data", "T:;x"}},
        {"single tag", ";thp;", {"G:hp||0"}},
        {"empty data tag", ";shp;;ehp;", {"G:hp||0"}},
        {"data tag",
         "x;shp;120 130 80 90 60 70;ehp;y",
         {"T:x", tag("hp", "120 130 80 90 60 70"), "T:y"}},
        {"single tag clear", ";tbclear;", {"G:bclear||0"}},
        {"do echo",
         "a\xff\xfd\x01"
         "b",
         {"T:a", "ON", "T:b"}},
        {"dont echo",
         "a\xff\xfe\x01"
         "b",
         {"T:a\n", "OFF", "T:b"}},
        {"will and wont echo",
         "a\xff\xfb\x01\xff\xfc\x01"
         "b",
         {"T:ab"}},
        {"other option",
         "\xff\xfe\x02"
         "b",
         {"T:b"}},
        {"other command",
         "\xff\xf1"
         "b",
         {"T:b"}},
        {"iac iac",
         "\xff\xff"
         "A",
         {"T:A"}},
        {"63 character name", ";t" + name63 + ";", {"G:" + name63 + "||0"}},
        {"64 character single name",
         ";t" + name64 + "rest",
         {W + "vxt tag '" + name64 + "' too long?\n", "T:rest"}},
        {"64 character start name",
         ";s" + name64 + "rest",
         {W + "vxs tag '" + name64 + "' too long?\n", "T:rest"}},
        {"64 character end name",
         ";sa;;e" + name64 + "rest",
         {"G:a||0", W + "vxe tag '" + name64 + "' too long?\n", "T:rest"}},
        {"14999 data bytes", ";sbig;" + data14999 + ";ebig;", {tag("big", data14999)}},
        {"15000 data bytes",
         ";sbig;" + data15000 + "tail;ebig;",
         {W + "tagged data was too long, discarding.\n", "T:tail"}},
        {"carriage return in data", ";sx;a\rb\r;ex;", {tag("x", "ab")}},
        {"carriage return in text", "a\rb", {"T:a\rb"}},
        {"bell in data",
         ";sx;a\x07"
         "b;ex;",
         {tag("x", "a\x07"
                   "b")}},
        {"bell in text",
         "a\x07"
         "b",
         {"BELL", "T:ab"}},
        {"end name mismatch",
         ";sa;d;eb;",
         {"G:a|d|1",
          "W:Warning xirr_mw::process_socket_data(), vxe tag 'b' does not match vxs tag 'a'.\n"}},
        {"double start",
         ";sa;d;sb;e;eb;",
         {"G:a|d|1", W + "double start tags?  Previous was 'a'.\n", "G:b|e|1"}},
        {"end without start",
         ";ex;",
         {W + "end tag '' without start tag.\n",
          "W:Warning xirr_mw::process_socket_data(), vxe tag 'x' does not match vxs tag ''.\n"}},
        {"text right after data",
         ";sa;d;x",
         {"G:a|d|1", W + "semicolon found?\n", "W:Current string data", "T:;x"}},
        {"closes mid tag", "abc;sa;partial", {"T:abc"}},
        {"lone 255 at end", "abc\xff", {"T:abc"}},
    };
}

// Each row is checked three ways. The whole input is compared with bells in place. Every single
// split is compared without bells but with the same bell count. Byte-by-byte feeding is checked
// the same way, but only for inputs under 1000 bytes, so the 14999- and 15000-byte rows skip it.
TEST(LinkDecoder, TableWholeSplitAndBytewise) {
    for (const decoder_case& c : cases()) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> expected = without_bells(c.expected);
        bool split_failed = false;
        for_each_split(c.input, [&](const fed_pieces& f) {
            if (f.split == feed_split::whole) {
                EXPECT_EQ(merged_text(feed(f.pieces)), c.expected);
            } else if (f.split == feed_split::split_once) {
                if (split_failed) return; // one report per case is enough
                std::vector<std::string> got = feed(f.pieces);
                // A split fails when either the text and tag events or the number of bells differ;
                // f.how goes into the failure message.
                if (without_bells(got) != expected || bells(got) != bells(c.expected)) {
                    ADD_FAILURE() << f.how;
                    split_failed = true;
                }
            } else if (c.input.size() < 1000) {
                std::vector<std::string> got = feed(f.pieces);
                EXPECT_EQ(without_bells(got), expected) << f.how;
                EXPECT_EQ(bells(got), bells(c.expected)) << f.how;
            }
        });
    }
}

// With exactly two events expected, this holds only if text_chunk_size lies between 1500 and 2999.
// A chunk of 1499 would give three events (1499, 1499, 2), and 3000 would give a single event.
TEST(LinkDecoder, TextChunksAtBufferSize) {
    std::string text(3000, 'a');
    std::vector<std::string> got = feed({text});
    const int first = xirr_stream_decoder::text_chunk_size;
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], "T:" + std::string(first, 'a'));
    EXPECT_EQ(got[1], "T:" + std::string(3000 - first, 'a'));
}

// The telnet command also ends a chunk, so cd and ef come out as separate events.
TEST(LinkDecoder, ChunksEndAtSemicolonAndTelnet) {
    // ";;" ends the chunk before it, and the ";" goes into the next one.
    EXPECT_EQ(feed({"ab;;cd\xff\xf1"
                    "ef"}),
              (std::vector<std::string>{"T:ab", "T:;cd", "T:ef"}));
}

// Reset drops an open start tag along with its partial data: the state returns to text and the
// start name empties, so the remaining bytes arrive as plain text. The trailing semicolon produces
// no event by the end of the call.
TEST(LinkDecoder, ResetDropsOpenTag) {
    xirr_stream_decoder decoder;
    recording_sink sink;
    std::string first = ";shp;12";
    decoder.process(first.data(), (int)first.size(), sink);
    decoder.reset();
    EXPECT_EQ(decoder.current_state(), xirr_stream_decoder::state::text);
    EXPECT_STREQ(decoder.start_name(), "");
    std::string rest = "3 4;";
    decoder.process(rest.data(), (int)rest.size(), sink);
    EXPECT_EQ(sink.events, (std::vector<std::string>{"T:3 4"}));
}

// The sink resets the decoder from inside tagged_data, and the bytes after the tag still come out
// as text, so the decoder must not put its tag state back once the callback returns.
TEST(LinkDecoder, HandlerResetIsNotOverridden) {
    struct resetting_sink : recording_sink {
        xirr_stream_decoder* decoder = nullptr;
        void tagged_data(const char* name, const char* data, int length) override {
            recording_sink::tagged_data(name, data, length);
            decoder->reset();
        }
    };
    xirr_stream_decoder decoder;
    resetting_sink sink;
    sink.decoder = &decoder;
    std::string in = ";sa;d;after";
    decoder.process(in.data(), (int)in.size(), sink);
    EXPECT_EQ(sink.events, (std::vector<std::string>{"G:a|d|1", "T:after"}));
}

TEST(LinkDecoder, FloodOfMegabytesStaysBounded) {
    // Mixed garbage with every special byte: no crash, and every text chunk
    // stays within the buffer.
    std::string flood;
    // A linear congruential generator with a fixed seed produces the same 3 MiB every run; each
    // byte is taken from bits 24 to 31, the highest bits of the state.
    unsigned state = 12345;
    for (int i = 0; i < 3 * 1024 * 1024; ++i) {
        state = state * 1103515245u + 12345u;
        flood.push_back((char)(state >> 24));
    }
    struct bound_sink : xirr_stream_sink {
        size_t longest = 0;
        void server_text(const char*, int length) override {
            if ((size_t)length > longest) longest = length;
        }
        void tagged_data(const char*, const char* data, int length) override {
            // Tagged data must stay below data_size and be followed by a NUL byte at data[length].
            EXPECT_LT(length, xirr_stream_decoder::data_size);
            EXPECT_EQ(data[length], 0);
        }
        bool warnings_wanted() const override { return false; }
    } sink;
    xirr_stream_decoder decoder;
    // The flood is fed in 10000-byte slices: 3145728 bytes make 314 full slices and a last one of
    // 5728.
    for (size_t at = 0; at < flood.size(); at += 10000)
        decoder.process(flood.data() + at, (int)std::min<size_t>(10000, flood.size() - at), sink);
    EXPECT_LE(sink.longest, (size_t)xirr_stream_decoder::text_chunk_size);
}

} // namespace

namespace {

// The piece is 7002 bytes long. The second warning shows its first 5999 between -> and <-, and
// server_text is left empty because only the warnings are checked.
TEST(LinkDecoder, SemicolonWarningShowsThePieceUpTo5999Characters) {
    struct raw_sink : xirr_stream_sink {
        std::vector<std::string> warnings;
        void server_text(const char*, int) override {}
        void tagged_data(const char*, const char*, int) override {}
        bool warnings_wanted() const override { return true; }
        void warning(const char* line) override { warnings.push_back(line); }
    } sink;
    std::string piece = ";x" + std::string(7000, 'p');
    xirr_stream_decoder decoder;
    decoder.process(piece.data(), (int)piece.size(), sink);
    ASSERT_EQ(sink.warnings.size(), 2u);
    EXPECT_EQ(sink.warnings[0], "Warning in xirr_mw::process_socket_data(), semicolon found?\n");
    EXPECT_EQ(sink.warnings[1], "Current string data ->" + piece.substr(0, 5999) + "<-\n");
}

} // namespace
