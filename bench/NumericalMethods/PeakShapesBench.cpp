/*
 * Times peak shape functions on one common axis, plus a single half-maximum width calculation. The
 * profile benchmarks wrap their function and its fixed parameters in a lambda and hand it to a
 * shared runner, which builds the axis before the timed loop and calls the lambda on the whole
 * array, so the rates are points per second.
 */
#include <vector>

#include <benchmark/benchmark.h>

#include "NumericalMethods/PeakShapes/FraserSuzuki.hpp"
#include "NumericalMethods/PeakShapes/Gaussian.hpp"
#include "NumericalMethods/PeakShapes/HyperModifiedGaussians.hpp"
#include "NumericalMethods/PeakShapes/LocalThermalEquilibrium.hpp"
#include "NumericalMethods/PeakShapes/ModifiedGaussian.hpp"
#include "NumericalMethods/PeakShapes/Poisson.hpp"

// Profiles over a spectrum-sized array of times of flight.
namespace {
std::vector<double> timesOfFlight(benchmark::State& state) {
    std::vector<double> x(static_cast<std::size_t>(state.range(0)));
    // The end point is left out: 10000 points go from 1.0 to 19.9981 in steps of 0.0019, with the
    // peak position 10 used below well inside.
    for (std::size_t i = 0; i < x.size(); ++i) x[i] = 1.0 + 19.0 * static_cast<double>(i) / static_cast<double>(x.size());
    return x;
}

// `profile` must accept the whole vector and return its result by value or reference; the length
// comes from the benchmark's first argument, so a registration without Arg cannot use this.
template <typename Profile>
void run(benchmark::State& state, Profile profile) {
    const auto x = timesOfFlight(state);
    for (auto _ : state) benchmark::DoNotOptimize(profile(x));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
} // namespace

static void BM_GaussianProfile(benchmark::State& state) {
    run(state, [](const auto& x) { return numericalmethods::Gaussian::amplitude(x, 10.0, 0.3); });
}
static void BM_FraserSuzukiProfile(benchmark::State& state) {
    run(state, [](const auto& x) { return numericalmethods::FraserSuzuki::amplitude(x, 10.0, 0.5, 0.2, 2.0); });
}
static void BM_PoissonProfile(benchmark::State& state) {
    run(state, [](const auto& x) { return numericalmethods::Poisson::amplitude(x, 10.0, 30.0, 2.0); });
}
static void BM_LteProfile(benchmark::State& state) {
    run(state, [](const auto& x) { return numericalmethods::lte(x, 10.0, 5.0, 2.0); });
}
static void BM_EmgProfile(benchmark::State& state) {
    run(state, [](const auto& x) { return numericalmethods::ModifiedGaussian::emg(x, 10.0, 0.2, 0.5, 2.0); });
}
static void BM_HyperEmgProfile(benchmark::State& state) {
    // One eta per tau, and the etas of a side add up to 1 (0.6 + 0.4, and 1.0). The lists are
    // built once, outside the timing.
    const std::vector<double> tauPlus{0.3, 1.0}, etaPlus{0.6, 0.4}, tauMinus{0.2}, etaMinus{1.0};
    run(state, [&](const auto& x) {
        return numericalmethods::HyperModifiedGaussians::hemg(x, 10.0, 0.2, tauPlus, etaPlus, tauMinus, etaMinus,
                                                              0.2, 2.0);
    });
}
// Needs no axis, hence no Arg and no item count.
static void BM_EmgHalfMaximum(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(numericalmethods::ModifiedGaussian::FWHM(std::nullopt, 10.0, 0.2, 0.5, 1e-10));
}

BENCHMARK(BM_GaussianProfile)->Arg(10000);
BENCHMARK(BM_FraserSuzukiProfile)->Arg(10000);
BENCHMARK(BM_PoissonProfile)->Arg(10000);
BENCHMARK(BM_LteProfile)->Arg(10000);
BENCHMARK(BM_EmgProfile)->Arg(10000);
BENCHMARK(BM_HyperEmgProfile)->Arg(10000);
BENCHMARK(BM_EmgHalfMaximum);
