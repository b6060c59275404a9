// The text display at scrollback sizes a long evening produces: ingest
// throughput and memory per byte of a 20 MB transcript, a full repaint with a
// million lines against a hundred, and rewrapping a million lines.
#include "bench/bench.h"
#include "display/ansi_display_core.h"
#include "display/text_find.h"
#include "display/textctrl_model.h"
#include "display/textctrl_painting.h"
#include "graphics/bitmap.h"
#include "graphics/font.h"
#include "link/stream_decoder.h"
#include "tests/support/display_text_sink.h"

#include <malloc.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

namespace {

// Metrics of the default text font (Monospace 9 with DejaVu: 7 x 15).
constexpr int char_width = 7;
constexpr int line_height = 15;

// Fixed-seed generator: every lcg starts from the same state, so transcript and fill_lines draw
// the same sequence on every run, and two fill_lines calls add identical lines.
struct lcg {
    uint64_t state = 0x9E3779B97F4A7C15ull;
    uint32_t next() {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // Returns the top 31 bits; in a generator with a power-of-two modulus the low bits repeat
        // in short cycles.
        return uint32_t(state >> 33);
    }
    // Remainder into 0..n-1; n must be positive.
    int below(int n) { return int(next() % uint32_t(n)); }
};

// 21 words; the combat case draws from this list with a literal below(21), which must follow its
// length.
const char* const words[] = {"the",      "goblin", "sword", "ancient",    "market", "shadow",
                             "you",      "north",  "a",     "glimmering", "torch",  "stone",
                             "whispers", "of",     "guard", "tavern",     "and",    "flees",
                             "strikes",  "mighty", "cold"};
const char* const names[] = {"Aldric", "Brenna", "Corvin", "Dahlia", "Eamon"};

// Appends count words and then ". ": count 3 might give "goblin the torch. ", and count 0 gives
// only ". ".
void sentence(std::string& out, lcg& r, int count) {
    for (int i = 0; i < count; ++i) {
        if (i) out += ' ';
        out += words[r.below(int(sizeof words / sizeof *words))];
    }
    out += ". ";
}

// Room text, combat spam, chat, prompts, colour, tags and 2,000-character paragraphs.
std::string transcript(size_t size) {
    // Chunks are appended whole, so the result reaches at least size bytes and may pass it by one
    // chunk, at most a paragraph of a little over 2,000 characters.
    std::string t;
    t.reserve(size + 4096);
    lcg r;
    while (t.size() < size) {
        // Ten equal outcomes weight the kinds: room text 2 in 10, combat 3, chat 2, and prompt,
        // paragraph and weather 1 each.
        switch (r.below(10)) {
        case 0:
        case 1: {
            t += "\x1b[1m\x1b[36mThe Market Square\x1b[0m\n";
            for (int line = 0; line < 5; ++line) {
                std::string l;
                while (l.size() < 70)
                    sentence(l, r, 3 + r.below(6));
                t += l + "\n";
            }
            t += "\x1b[32m[Exits: north east south west]\x1b[0m\n";
            break;
        }
        case 2:
        case 3:
        case 4:
            for (int i = 0; i < 6; ++i) {
                t += "\x1b[31mThe goblin hits you";
                t += i % 2 ? " very hard.\x1b[0m\n" : ".\x1b[0m\n";
                t += "You \x1b[1m\x1b[33mslash\x1b[0m the goblin. It ";
                t += words[r.below(21)];
                t += ".\n";
            }
            break;
        case 5:
        case 6: {
            t += "\x1b[35m[gossip] ";
            t += names[r.below(5)];
            t += ": \x1b[0m";
            sentence(t, r, 4 + r.below(12));
            t += "\n";
            break;
        }
        case 7:
            // No newline follows the prompt, so the next chunk continues on its line.
            t += ";shp;120 130 80 90 60 70;ehp;";
            t += "\x1b[37m<120hp 80m 90mv> \x1b[0m";
            break;
        case 8: {
            std::string p;
            while (p.size() < 2000)
                sentence(p, r, 5 + r.below(10));
            t += p + "\n";
            break;
        }
        default:
            t += "\x1b[2m\x1b[34mA cold wind blows.\x1b[0m\n\n";
            break;
        }
    }
    return t;
}

// Resident memory: what the text really holds, however it was allocated.
long long resident_bytes() {
    long long pages = 0, resident = 0;
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (f) {
        if (std::fscanf(f, "%lld %lld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * 4096;
}

// glibc figures: bytes in allocated ordinary chunks plus bytes in blocks mapped separately with
// mmap.
long long heap_in_use() {
    struct mallinfo2 mi = mallinfo2();
    return static_cast<long long>(mi.uordblks + mi.hblkhd);
}

// Processor time of this process: on a shared machine wall time also counts
// the time other processes held the cores.
double cpu_seconds() {
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Appends count newline-ended lines of 4 to 13 words, each set to its own foreground with a red
// channel drawn from 0..255.
void fill_lines(xirr_textctrl_model& m, int count) {
    lcg r;
    std::string line;
    for (int i = 0; i < count; ++i) {
        line.clear();
        sentence(line, r, 4 + r.below(10));
        line += '\n';
        m.set_colors(xirr_color(r.below(256), 160, 160), xirr_color(0, 0, 0));
        m.append_text(line.c_str(), int(line.size()));
    }
}

} // namespace

// 20 MiB (20,971,520 bytes), built on the first call only; every caller shares the one static
// string.
const std::string& big_transcript() {
    static const std::string t = transcript(20u << 20);
    return t;
}

// One ingest per run: the resident growth is only meaningful while the
// process has not freed and reused memory yet, so it is run once by default.
void display_ingest_20mb(benchmark::State& state) {
    const std::string& t = big_transcript();
    double resident_per_byte = 0, heap_per_byte = 0, cpu = 0, lines = 0;
    for (auto _ : state) {
        // Baselines are taken after the transcript was built and before the model exists, so the
        // difference counts the model, display, decoder and sink.
        long long before = heap_in_use();
        long long resident_before = resident_bytes();
        auto model = std::make_unique<xirr_textctrl_model>();
        bench_fixed_metrics(*model, 1000, 1000);
        auto display = std::make_unique<xirr_ansi_display_core>(*model);
        display_text_sink sink;
        sink.display = display.get();
        xirr_stream_decoder decoder;
        double cpu_start = cpu_seconds();
        // Fixed 10,000-byte slices, the last one holding the remainder; their edges may split a
        // line or an escape sequence.
        for (size_t at = 0; at < t.size(); at += 10000) {
            size_t n = std::min<size_t>(10000, t.size() - at);
            decoder.process(t.data() + at, int(n), sink);
        }
        cpu += cpu_seconds() - cpu_start;
        // Measurement and teardown run with the timer paused, and the display is destroyed before
        // the model it was built on.
        state.PauseTiming();
        // Both per-byte figures divide by sink.text_bytes, not by the transcript's size.
        resident_per_byte = double(resident_bytes() - resident_before) / double(sink.text_bytes);
        heap_per_byte = double(heap_in_use() - before) / double(sink.text_bytes);
        lines = model->get_line_count();
        display.reset();
        model.reset();
        state.ResumeTiming();
    }
    // Sizes are in MiB; "MB" is a rate, which the library divides by the run's time into MiB per
    // second, while MB/cpu_s uses only the decode's processor time.
    const double mb = double(t.size()) / (1 << 20);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(t.size()));
    state.counters["MB"] =
        benchmark::Counter(mb * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["MB/cpu_s"] = mb * double(state.iterations()) / cpu;
    state.counters["resident_B/B"] = resident_per_byte;
    state.counters["heap_B/B"] = heap_per_byte;
    state.counters["lines"] = lines;
}
BENCHMARK(display_ingest_20mb)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void display_rewrap_1m_lines(benchmark::State& state) {
    xirr_textctrl_model m;
    bench_fixed_metrics(m, 1000, 1000);
    fill_lines(m, 1000000);
    // The first iteration sets 900 (flip 0), then 1000, 900 and so on, so every call changes the
    // width and rewraps all lines.
    int flip = 0;
    for (auto _ : state)
        m.set_client_size((flip++ % 2) ? 1000 : 900, 1000);
}
BENCHMARK(display_rewrap_1m_lines)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// Argument: lines held by the model.
void display_full_repaint_1920x1080(benchmark::State& state) {
    if (!bench_needs_display(state)) return;
    xirr_font font(9, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
    // Only printable ASCII 32..126 is measured; every other byte keeps width 0, and the line
    // height is that of 'f'.
    int widths[256] = {0};
    for (int c = 32; c <= 126; ++c)
        font.glyph_size(c, &widths[c], nullptr);
    int h = 0;
    font.glyph_size('f', nullptr, &h);
    xirr_bitmap bitmap(1920, 1080);
    xirr_textctrl_model m;
    m.set_metrics(widths, h);
    m.set_client_size(1920, 1080);
    fill_lines(m, int(state.range(0)));
    for (auto _ : state) {
        // Locked inside the loop, so taking pixel access is part of every timed repaint.
        xirr_pixel_lock lock(bitmap);
        repaint_internal(m, lock.view(), font.glyphs());
    }
}
BENCHMARK(display_full_repaint_1920x1080)
    ->Arg(100)
    ->Arg(1000000)
    ->Iterations(21)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

namespace {

// The repaint's million lines, with one line that names a password 10,000
// lines above the newest.
xirr_textctrl_model& find_content() {
    // Built on first use and never freed. The 9,999 lines after the planted one repeat the first
    // 9,999, as fill_lines restarts its generator; the fill words include "sword" but never
    // "swordfish", so the planted line is the only match.
    static xirr_textctrl_model* m = [] {
        auto* model = new xirr_textctrl_model;
        bench_fixed_metrics(*model, 1000, 1000);
        fill_lines(*model, 990000);
        model->append_text("Brenna whispers: the password is swordfish.\n");
        fill_lines(*model, 9999);
        return model;
    }();
    return *m;
}

} // namespace

// From the newest line to the nearest match, 10,000 lines up.
void display_find_next_1m_lines(benchmark::State& state) {
    xirr_textctrl_model& m = find_content();
    xirr_text_find find(m);
    find.set_pattern(xirr_text_pattern("swordfish", false, false));
    for (auto _ : state) {
        find.reset();
        find.start(xirr_text_find::older, false);
        // Called with a budget of 2^30 until run returns true.
        while (!find.run(1 << 30)) {
        }
    }
    xirr_text_find::match at;
    // Checked once, after timing: 990,000 fill lines come before the planted one, which is
    // expected 10,000 rows below the line count.
    if (!find.current(&at) || m.get_line_count() - at.row != 10000)
        state.SkipWithError("the match was not where it was put");
}
BENCHMARK(display_find_next_1m_lines)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every match of a common word in the whole store, as the bar counts them.
void display_find_count_1m_lines(benchmark::State& state) {
    xirr_textctrl_model& m = find_content();
    xirr_text_find find(m);
    long long total = 0;
    for (auto _ : state) {
        // "goblin" is one of the fill words, so it matches throughout the store.
        find.set_pattern(xirr_text_pattern("goblin", false, false));
        while (!find.count(1 << 30)) {
        }
        total = find.total();
    }
    state.counters["matches"] = double(total);
}
BENCHMARK(display_find_count_1m_lines)->Unit(benchmark::kMillisecond)->UseRealTime();

// Printable ASCII 32..126 gets width 7 and every other byte 0; a client 1000 pixels wide then
// holds 142 whole columns.
void bench_fixed_metrics(xirr_textctrl_model& m, int width, int height) {
    int widths[256] = {0};
    for (int c = 32; c <= 126; ++c)
        widths[c] = char_width;
    m.set_metrics(widths, line_height);
    m.set_client_size(width, height);
}
