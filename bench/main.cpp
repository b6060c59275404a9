// vexor-bench: the micro-benchmarks. Google Benchmark brings filters,
// repetitions with medians and JSON output, e.g.
//   vexor-bench --benchmark_filter=display --benchmark_repetitions=5
//   vexor-bench --benchmark_format=json
#include "bench/bench.h"

#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

namespace {
bool display_started = false;
}

bool bench_has_display() {
    return display_started;
}

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    wxApp::SetInstance(new wxApp);
    display_started = wxEntryStart(argc, argv);
    if (display_started) wxLog::SetActiveTarget(new wxLogStderr);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (display_started) wxEntryCleanup();
    return 0;
}
