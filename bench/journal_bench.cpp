// The session journal against the ingest it must not slow: recording the
// 20 MB transcript as the link reads it (target: at most 5 % of
// display_ingest_20mb), and replaying that journal at instant speed through
// the decoder into a display (target: at most twice display_ingest_20mb).
#include "bench/bench.h"
#include "display/ansi_display_core.h"
#include "display/textctrl_model.h"
#include "journal/journal_player.h"
#include "journal/journal_reader.h"
#include "journal/journal_recorder.h"
#include "link/stream_decoder.h"
#include "tests/support/display_text_sink.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr size_t piece_size = 10000; // one read of the link

std::string bench_folder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vexor-journal-bench-XXXXXX";
    return mkdtemp(&pattern[0]) ? pattern : std::string();
}

void remove_tree(const std::string& path) {
    if (!path.empty()) std::system(("rm -rf '" + path + "'").c_str());
}

struct replay_sink : journal_player_sink {
    xirr_stream_decoder decoder;
    display_text_sink display;
    void connection_start(const std::string&) override { decoder.reset(); }
    void continued(const std::string&) override { decoder.reset(); }
    void character(const std::string&) override {}
    void server_bytes(const char* bytes, int length) override {
        decoder.process(bytes, length, display);
    }
    void player_line(const std::string&, bool) override {}
    void connection_end(const std::string&, const std::string&) override {}
};

// The transcript recorded as the live session records it: one record per read.
std::string record_transcript(journal_recorder& recorder) {
    const std::string& t = big_transcript();
    recorder.connection_started("localhost:3102");
    const std::string path = recorder.current_path();
    for (size_t at = 0; at < t.size(); at += piece_size) {
        const size_t n = std::min(piece_size, t.size() - at);
        recorder.server_piece(t.data() + at, int(n));
        recorder.server_piece_done();
        recorder.tick();
    }
    return path;
}

} // namespace

// The cost of recording on the ingesting (GUI) thread while it ingests: the
// transcript goes through the decoder into a display as in display_ingest_20mb,
// each piece read into the journal's memory and recorded, as the link does.
// The time reported is the time spent in the recorder's calls (the record's
// head, handing 128 KB at a time to the writer thread); ingest_ms is the
// whole ingest with them. The file is
// closed untimed: writer_wait_ms is how long that waited for the writer thread.
void journal_write_20mb(benchmark::State& state) {
    const std::string& t = big_transcript();
    double wait_ms = 0, ingest_ms = 0;
    using clock = std::chrono::steady_clock;
    auto ms_between = [](clock::time_point a, clock::time_point b) {
        return std::chrono::duration<double, std::milli>(b - a).count();
    };
    for (auto _ : state) {
        const std::string folder = bench_folder();
        journal_settings settings;
        settings.root = folder + "/journal";
        journal_recorder recorder;
        recorder.configure(settings);
        recorder.connection_started("localhost:3102");
        auto model = std::make_unique<xirr_textctrl_model>();
        bench_fixed_metrics(*model, 1000, 1000);
        auto display = std::make_unique<xirr_ansi_display_core>(*model);
        display_text_sink sink;
        sink.display = display.get();
        xirr_stream_decoder decoder;

        double recording = 0;
        const auto started = clock::now();
        for (size_t at = 0; at < t.size(); at += piece_size) {
            const int n = int(std::min(piece_size, t.size() - at));
            auto a = clock::now();
            char* room = recorder.server_piece_room(int(piece_size));
            recording += ms_between(a, clock::now());
            // The read the link makes anyway, into the journal's memory.
            std::memcpy(room, t.data() + at, size_t(n));
            a = clock::now();
            recorder.server_piece(room, n);
            recorder.tick();
            recording += ms_between(a, clock::now());
            decoder.process(room, n, sink);
            a = clock::now();
            recorder.server_piece_done();
            recording += ms_between(a, clock::now());
        }
        ingest_ms += ms_between(started, clock::now());
        state.SetIterationTime(recording / 1000.0);
        const auto closing = clock::now();
        recorder.connection_ended("Connection closed by server.");
        wait_ms += ms_between(closing, clock::now());
        display.reset();
        model.reset();
        remove_tree(folder);
    }
    const double n = double(state.iterations());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(t.size()));
    state.counters["ingest_ms"] = ingest_ms / n;
    state.counters["writer_wait_ms"] = wait_ms / n;
}
BENCHMARK(journal_write_20mb)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();

void journal_replay_instant_20mb(benchmark::State& state) {
    const std::string folder = bench_folder();
    std::string bytes;
    {
        journal_settings settings;
        settings.root = folder + "/journal";
        journal_recorder recorder;
        recorder.configure(settings);
        const std::string path = record_transcript(recorder);
        recorder.connection_ended("Connection closed by server.");
        journal_read_file(path, bytes);
    }
    remove_tree(folder);
    for (auto _ : state) {
        auto model = std::make_unique<xirr_textctrl_model>();
        bench_fixed_metrics(*model, 1000, 1000);
        auto display = std::make_unique<xirr_ansi_display_core>(*model);
        replay_sink sink;
        sink.display.display = display.get();
        journal_player player(bytes);
        player.set_speed(journal_player::instant);
        while (player.play(0, sink)) {
        }
        state.PauseTiming();
        display.reset();
        model.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(journal_replay_instant_20mb)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
