// Loading colour tables and colouring values: what a colour-coded plot does on every redraw.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "DataPlot/ColorTables/PlotColorTable.hpp"
#include "DataPlot/TimeAxis.hpp"

namespace {

using namespace dataplot;

// Times five separate pieces of plot work: building a colour table, colouring values on a linear
// and on a logarithmic scale, making the bar image and making time axis labels. The colouring
// benchmarks share one deterministic value generator, and they build table and input before their
// loops, so only the mapping is timed. Results go through DoNotOptimize so that the compiler
// cannot drop the calls.
void BM_LoadTable(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(PlotColorTable(PlotCT::brewer30));
}
BENCHMARK(BM_LoadTable);

// Keeps the fractional part of multiples of 0.618034 and scales it to between 0 and 1000. Indices
// 0, 1 and 2 give 0, 618.034 and 236.068, so neighbouring values jump about and the input is the
// same on each run.
std::vector<double> sampleValues(std::size_t n) {
    std::vector<double> values(n);
    for (std::size_t i = 0; i < n; ++i) values[i] = std::fmod(static_cast<double>(i) * 0.618034, 1.0) * 1000;
    return values;
}

void BM_LinearColours(benchmark::State& state) {
    const PlotColorTable table(PlotCT::gmt21);
    const auto values = sampleValues(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(table.getGraphColorsForLinearyScaledValues(values, {0.0, 1000.0}));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LinearColours)->Arg(1000)->Arg(100000);

void BM_LogColours(benchmark::State& state) {
    const PlotColorTable table(PlotCT::gmt21);
    const auto values = sampleValues(static_cast<std::size_t>(state.range(0)));
    // The first sample is 0, which has no finite logarithm, so this input includes that edge case.
    for (auto _ : state) benchmark::DoNotOptimize(table.getGraphColorsForLogScaledValues(values, {-1.0, 3.0}));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LogColours)->Arg(1000)->Arg(100000);

void BM_BarImage(benchmark::State& state) {
    const PlotColorTable table(PlotCT::idl13);
    for (auto _ : state) benchmark::DoNotOptimize(table.getBarCGImage(false));
}
BENCHMARK(BM_BarImage);

void BM_TimeAxisLabels(benchmark::State& state) {
    const double start = 2458544.5; // 2019-03-10
    for (auto _ : state) benchmark::DoNotOptimize(timeAxisLabels(PlotTheme::black, start, start + 60));
}
BENCHMARK(BM_TimeAxisLabels);

} // namespace
