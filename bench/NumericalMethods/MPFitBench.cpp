#include <cmath>
#include <vector>

#include <benchmark/benchmark.h>

#include "NumericalMethods/Fitting/GaussFit.hpp"

using namespace numericalmethods;

namespace {

// A Gaussian peak on a sloped background, 10⁴ samples with a deterministic pseudo-noise.
struct PeakData {
    std::vector<double> x, y, dy;
    explicit PeakData(std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            const double t = 20.0 * static_cast<double>(i) / static_cast<double>(n);
            x.push_back(t);
            y.push_back(0.4 + 0.02 * t + 6.0 * std::exp(-0.5 * std::pow((t - 9.3) / 0.7, 2)) +
                        0.05 * std::sin(7.3 * static_cast<double>(i) + 1.1));
            dy.push_back(0.05);
        }
    }
};

void BM_GaussFit(benchmark::State& state) {
    const PeakData data(static_cast<std::size_t>(state.range(0)));
    const std::vector<double> start{5.0, 9.0, 1.0, 0.3, 0.0};
    for (auto _ : state) {
        auto result = gaussFit(data.x, data.y, data.dy, start, false);
        benchmark::DoNotOptimize(result.p.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_GaussFit)->Arg(10000)->Unit(benchmark::kMillisecond);
