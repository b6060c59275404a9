#pragma once
// Shared by the micro-benchmarks: vexor-bench is a Google Benchmark program
// that starts the toolkit first, so cases that draw with fonts can run when a
// display is there and are skipped with a message when it is not.
#include <benchmark/benchmark.h>

#include <string>

// True when the toolkit started on a display (fonts and bitmaps work).
bool bench_has_display();

// Skips the case when there is no display; returns whether it may run.
inline bool bench_needs_display(benchmark::State& state) {
    if (bench_has_display()) return true;
    state.SkipWithError("no display");
    return false;
}

class xirr_textctrl_model;

// Gives a model the default text font's metrics (Monospace 9 with DejaVu:
// 7 x 15) without a font, and a client area of width x height pixels.
void bench_fixed_metrics(xirr_textctrl_model& m, int width, int height);

// The 20 MB transcript of display_ingest_20mb (room text, combat, chat,
// prompts, colour, tags, long paragraphs), made once.
const std::string& big_transcript();
