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

#include <unistd.h>

#include <cstdlib>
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

struct display_sink : xirr_stream_sink {
    xirr_ansi_display_core* display = nullptr;
    void server_text(const char* text, int length) override {
        display->display_socket_data(text, length);
    }
    void tagged_data(const char*, const char*, int) override {}
    bool warnings_wanted() const override { return false; }
};

struct replay_sink : journal_player_sink {
    xirr_stream_decoder decoder;
    display_sink display;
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
std::string record_transcript(const std::string& folder, journal_recorder& recorder) {
    const std::string& t = big_transcript();
    recorder.connection_started("localhost:3102");
    const std::string path = recorder.current_path();
    for (size_t at = 0; at < t.size(); at += piece_size) {
        const size_t n = std::min(piece_size, t.size() - at);
        recorder.server_piece(t.data() + at, int(n));
        recorder.server_piece_done();
        recorder.tick();
    }
    recorder.connection_ended("Connection closed by server.");
    return path;
}

} // namespace

void journal_write_20mb(benchmark::State& state) {
    const std::string& t = big_transcript();
    for (auto _ : state) {
        state.PauseTiming();
        const std::string folder = bench_folder();
        journal_settings settings;
        settings.root = folder + "/journal";
        journal_recorder recorder;
        recorder.configure(settings);
        state.ResumeTiming();
        record_transcript(folder, recorder);
        state.PauseTiming();
        remove_tree(folder);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(t.size()));
}
BENCHMARK(journal_write_20mb)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void journal_replay_instant_20mb(benchmark::State& state) {
    const std::string folder = bench_folder();
    std::string bytes;
    {
        journal_settings settings;
        settings.root = folder + "/journal";
        journal_recorder recorder;
        recorder.configure(settings);
        journal_read_file(record_transcript(folder, recorder), bytes);
    }
    remove_tree(folder);
    for (auto _ : state) {
        auto model = std::make_unique<xirr_textctrl_model>();
        int widths[256] = {0};
        for (int c = 32; c <= 126; ++c)
            widths[c] = 7;
        model->set_metrics(widths, 15);
        model->set_client_size(1000, 1000);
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
