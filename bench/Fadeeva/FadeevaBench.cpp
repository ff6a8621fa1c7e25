/*
 * Times two real-valued Faddeeva functions over fixed argument ranges. Each iteration evaluates
 * the same 1024 evenly spaced values, prepared before timing, and the item count turns the result
 * into evaluations per second.
 */
#include <vector>

#include <benchmark/benchmark.h>

#include "Fadeeva/Fadeeva.hpp"

namespace {
std::vector<double> arguments(double from, double to) {
    std::vector<double> x(1024);
    // Dividing by 1023 includes both ends: from 0 to 50, x[0] is 0 and x[1023] is 50.
    for (std::size_t i = 0; i < x.size(); ++i) x[i] = from + (to - from) * static_cast<double>(i) / 1023.0;
    return x;
}

void erfcxOver(benchmark::State& state, double from, double to) {
    const auto x = arguments(from, to);
    for (auto _ : state) {
        // DoNotOptimize keeps the compiler from dropping calls whose results go unused.
        for (double v : x) benchmark::DoNotOptimize(fadeeva::Faddeeva_erfcx_re(v));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(x.size()));
}
} // namespace

static void BM_ErfcxTable(benchmark::State& state) { erfcxOver(state, 0, 50); }
static void BM_ErfcxNegative(benchmark::State& state) { erfcxOver(state, -6, 0); }
static void BM_ErfcxContinuedFraction(benchmark::State& state) { erfcxOver(state, 51, 1e4); }

static void BM_WIm(benchmark::State& state) {
    const auto x = arguments(-40, 40);
    for (auto _ : state) {
        for (double v : x) benchmark::DoNotOptimize(fadeeva::Faddeeva_w_im(v));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(x.size()));
}

BENCHMARK(BM_ErfcxTable);
BENCHMARK(BM_ErfcxNegative);
BENCHMARK(BM_ErfcxContinuedFraction);
BENCHMARK(BM_WIm);
