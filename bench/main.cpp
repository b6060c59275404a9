#include "bench/bench.h"

#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

std::vector<bench_case>& bench_registry() {
    static std::vector<bench_case> cases;
    return cases;
}

double bench_median_ms(int repeats, const std::function<void()>& fn) {
    std::vector<double> times;
    for (int i = 0; i < repeats; ++i) {
        auto start = std::chrono::steady_clock::now();
        fn();
        auto end = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void bench_report(const std::string& name, double value, const std::string& unit,
                  const std::string& target) {
    std::printf("%-60s %12.3f %s%s%s\n", name.c_str(), value, unit.c_str(),
                target.empty() ? "" : "   (target ", target.empty() ? "" : (target + ")").c_str());
    std::fflush(stdout);
}

// vexor-bench [filter]: runs every case whose name contains the filter.
int main(int argc, char** argv) {
    wxApp::SetInstance(new wxApp);
    bool display = wxEntryStart(argc, argv);
    if (display) wxLog::SetActiveTarget(new wxLogStderr);
    const char* filter = argc > 1 ? argv[1] : "";
    for (const bench_case& c : bench_registry()) {
        if (!std::strstr(c.name.c_str(), filter)) continue;
        if (c.needs_display && !display) {
            std::printf("%-60s skipped (no display)\n", c.name.c_str());
            continue;
        }
        c.run();
    }
    if (display) wxEntryCleanup();
    return 0;
}
