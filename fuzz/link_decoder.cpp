// Fuzz target for the server stream decoder. Input: one byte k, then k bytes
// that place the read boundaries, then the stream. The stream is decoded whole
// and again in pieces; both must give the same tags, text, echo switches and
// warnings (text chunks and the bell move with the boundaries, nothing else).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "link/stream_decoder.h"

namespace {

struct recording_sink : xirr_stream_sink {
    std::vector<std::string> events;
    std::string text;
    size_t bells = 0;

    void flush_text() {
        if (!text.empty()) events.push_back("T" + text);
        text.clear();
    }
    void server_text(const char* t, int length) override {
        if (length <= 0 || length > xirr_stream_decoder::text_chunk_size) __builtin_trap();
        text.append(t, length);
    }
    void tagged_data(const char* name, const char* data, int length) override {
        size_t name_length = strlen(name);
        if (name_length > 63 || length < 0 || length >= xirr_stream_decoder::data_size)
            __builtin_trap();
        if (data[length] != 0) __builtin_trap();
        flush_text();
        events.push_back("G" + std::string(name) + "\x01" + std::string(data, length));
    }
    void echo_off() override {
        flush_text();
        events.push_back("OFF");
    }
    void echo_on() override {
        flush_text();
        events.push_back("ON");
    }
    void bell() override { ++bells; }
    bool warnings_wanted() const override { return true; }
    void warning(const char* line) override {
        if (strncmp(line, "Current string data ->", 22) == 0) return; // depends on the piece
        flush_text();
        events.push_back(std::string("W") + line);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    size_t k = data[0] % 8;
    if (size < 1 + k) return 0;
    const char* stream = (const char*)data + 1 + k;
    size_t length = size - 1 - k;
    std::vector<size_t> cuts;
    for (size_t i = 0; i < k; ++i)
        cuts.push_back(data[1 + i] * (length + 1) / 256);
    cuts.push_back(length);
    std::sort(cuts.begin(), cuts.end());

    xirr_stream_decoder whole_decoder;
    recording_sink whole;
    whole_decoder.process(stream, (int)length, whole);
    whole.flush_text();

    xirr_stream_decoder piece_decoder;
    recording_sink pieces;
    size_t at = 0;
    for (size_t cut : cuts) {
        piece_decoder.process(stream + at, (int)(cut - at), pieces);
        at = cut;
    }
    pieces.flush_text();

    if (whole.events != pieces.events || whole.bells != pieces.bells) __builtin_trap();
    if (whole_decoder.current_state() != piece_decoder.current_state()) __builtin_trap();
    return 0;
}
