#pragma once
// A small benchmark registry: each bench/*.cpp registers cases with
// VEXOR_BENCHMARK; vexor-bench runs them and prints one figure per line.
#include <functional>
#include <string>
#include <vector>

struct bench_case {
    std::string name;
    bool needs_display;
    std::function<void()> run; // prints its own figures through bench_report
};

std::vector<bench_case>& bench_registry();

struct bench_registrar {
    bench_registrar(const char* name, bool needs_display, std::function<void()> run) {
        bench_registry().push_back({name, needs_display, std::move(run)});
    }
};

#define VEXOR_BENCH_CONCAT2(a, b) a##b
#define VEXOR_BENCH_CONCAT(a, b) VEXOR_BENCH_CONCAT2(a, b)
// VEXOR_BENCHMARK("name", needs_display) { body }
#define VEXOR_BENCHMARK(name, needs_display)                                                       \
    static void VEXOR_BENCH_CONCAT(bench_fn_, __LINE__)();                                         \
    static bench_registrar VEXOR_BENCH_CONCAT(bench_reg_, __LINE__)(                               \
        name, needs_display, VEXOR_BENCH_CONCAT(bench_fn_, __LINE__));                             \
    static void VEXOR_BENCH_CONCAT(bench_fn_, __LINE__)()

// Runs fn `repeats` times and returns the median wall time in milliseconds.
double bench_median_ms(int repeats, const std::function<void()>& fn);

// Prints "name: value unit" (and the target, when one is given) in one line.
void bench_report(const std::string& name, double value, const std::string& unit,
                  const std::string& target = "");
