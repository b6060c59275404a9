// Stream decoder throughput: a deterministic transcript of game text with
// colour escapes, tags and the odd telnet command, fed in 10000-byte reads
// (the socket service's size) into counting sinks.
#include <cstdint>
#include <string>

#include "bench/bench.h"
#include "link/stream_decoder.h"

namespace {

// Counts instead of keeping data, so the time measured is the decoder's own; the counts add up
// across all iterations, since this sink outlives each decoder.
struct counting_sink : xirr_stream_sink {
    uint64_t text_bytes = 0, chunks = 0, tags = 0, tag_bytes = 0, echoes = 0, bells = 0;
    void server_text(const char*, int length) override {
        text_bytes += length;
        ++chunks;
    }
    void tagged_data(const char*, const char*, int length) override {
        ++tags;
        tag_bytes += length;
    }
    void echo_off() override { ++echoes; }
    void echo_on() override { ++echoes; }
    void bell() override { ++bells; }
    bool warnings_wanted() const override { return false; }
};

// Builds at least size bytes; the last item may run past size, which the 4096 bytes of reserve
// slack absorb, and the fixed seed gives the same transcript on every run.
std::string make_transcript(size_t size) {
    static const char* const words[] = {"the",       "river",    "murmurs", "over",   "smooth",
                                        "stones",    "a",        "raven",   "croaks", "from",
                                        "signpost",  "merchant", "calls",   "bread",  "warm",
                                        "Mirethorn", "walls",    "rise",    "grey",   "hills"};
    static const char* const colours[] = {"\x1b[0m", "\x1b[1m\x1b[33m", "\x1b[32m", "\x1b[36m",
                                          "\x1b[35m"};
    uint32_t seed = 20261216;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        // Dropping the low eight bits, which repeat quickly in a power-of-two linear congruential
        // generator, leaves 24-bit values.
        return seed >> 8;
    };
    std::string out;
    out.reserve(size + 4096);
    while (out.size() < size) {
        // One of 20 choices: 0 to 13 give a text line, 14 to 16 the status tags, 17 and 18 the
        // fixed tag string, and 19 the prompt.
        uint32_t kind = next() % 20;
        if (kind < 14) { // a line of game text
            out += colours[next() % 5];
            // Between 6 and 19 words a line.
            int n = 6 + next() % 14;
            for (int i = 0; i < n; ++i) {
                out += words[next() % 20];
                // About one word in twelve is followed by ";; " instead of a plain space.
                out += (next() % 12 == 0) ? ";; " : " ";
            }
            out += "\x1b[0m\r\n";
        } else if (kind < 17) { // status tags
            out += ";shp;" + std::to_string(next() % 200) + " 200 " + std::to_string(next() % 150) +
                   " 150 80 100;ehp;";
        } else if (kind < 19) {
            out += ";tbclear;;sb1;North;go north;eb1;";
        } else { // a password prompt round
            out += "Password: \xff\xfe\x01\xff\xfd\x01\x07";
        }
    }
    return out;
}

} // namespace

void link_decoder_8mb(benchmark::State& state) {
    static const std::string transcript = make_transcript(8 * 1024 * 1024);
    counting_sink sink;
    for (auto _ : state) {
        // A fresh decoder each pass, so no partial state from the previous pass carries over.
        xirr_stream_decoder decoder;
        for (size_t at = 0; at < transcript.size(); at += 10000) {
            // The last read takes the remainder: a transcript of exactly 8388608 bytes gives 838
            // full reads and one of 8608.
            size_t n = transcript.size() - at < 10000 ? transcript.size() - at : 10000;
            decoder.process(transcript.data() + at, (int)n, sink);
        }
    }
    // A decoder that swallowed input without producing text or tags would otherwise report a fast
    // time.
    if (sink.tags == 0 || sink.text_bytes == 0) state.SkipWithError("nothing decoded");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(transcript.size()));
    // kIsRate divides by elapsed time, giving megabytes per second.
    state.counters["MB"] =
        benchmark::Counter(double(transcript.size()) / (1 << 20) * double(state.iterations()),
                           benchmark::Counter::kIsRate);
}
BENCHMARK(link_decoder_8mb)->Unit(benchmark::kMillisecond)->UseRealTime();
