// The benchmark's shared helpers and its table of further measurements: each area of the
// program adds its figures in a file bench/bench_<area>.cpp of its own with KORVANT_BENCH.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

namespace bench {

using clk = std::chrono::steady_clock;

inline double ms_since(clk::time_point t0) {
    return std::chrono::duration<double, std::milli>(clk::now() - t0).count();
}

// The best of n runs of f, in milliseconds.
template <typename F>
double best_of(int n, F f) {
    double best = 1e9;
    for (int i = 0; i < n; ++i) {
        const auto t0 = clk::now();
        f();
        best = std::min(best, ms_since(t0));
    }
    return best;
}

inline void report(const char* what, double ms, double target) {
    std::printf("%-58s %9.3f ms  (target < %g ms) %s\n", what, ms, target, ms < target ? "ok" : "SLOW");
}

// A measurement of one area; folder is the benchmark's working folder (drive C:), with the
// program started once on the headless backend.
using Fn = void (*)(const std::string& folder);
int add(const char* name, Fn fn);
void run_all(const std::string& folder);

}  // namespace bench

#define KORVANT_BENCH(fn)                                  \
    static void fn(const std::string& folder);             \
    [[maybe_unused]] static const int fn##_entry = bench::add(#fn, fn); \
    static void fn(const std::string& folder)
