/*
 * Times line shape models in two ways: evaluating a profile over a long time axis, and fitting
 * three overlapping lines to noisy synthetic data. Both take their parameters from one table of
 * typical values and their samples from an evenly spaced axis. The fit first computes a noise-free
 * curve from known parameters, adds noise once, and then starts every iteration from the same
 * displaced guesses.
 */
#include <benchmark/benchmark.h>

#include <random>

#include "Chemistry/LineShapes/LineShapeModel.hpp"

using namespace chemistry;

namespace {

// A typical line of each built-in model at 1 µs (arg: position in builtinModels, none skipped).
std::vector<double> typicalParameters(const LineShapeModel& model) {
    // The order of the values is that of the model's own parameters. The fit benchmark relies on
    // the position coming first and finds the amplitude through amplitudeIndex().
    switch (model.kind()) {
    case LineShapeModel::Kind::gs: return {1e-6, 5e-9, 0.1};
    case LineShapeModel::Kind::gsRinging: return {1e-6, 5e-9, 0.1, 1.5625e7, 5e-8};
    case LineShapeModel::Kind::fs: return {1e-6, 1e-8, 0.3, 0.1};
    case LineShapeModel::Kind::poisson: return {1e-6, 2e-8, 3, 0.1};
    case LineShapeModel::Kind::lte: return {1e-6, 150, 0.1};
    case LineShapeModel::Kind::emg:
    case LineShapeModel::Kind::nsemg: return {1e-6, 5e-9, 8e-9, 0.1};
    case LineShapeModel::Kind::emg2: return {1e-6, 5e-9, 3e-9, 2e-8, 0.7, 0.1};
    case LineShapeModel::Kind::emg3: return {1e-6, 5e-9, 2e-9, 1e-8, 2e-8, 0.4, 0.3, 0.3, 0.1};
    case LineShapeModel::Kind::hemg11: return {1e-6, 5e-9, 1e-8, 5e-9, 0.3, 0.1};
    case LineShapeModel::Kind::hemg22: return {1e-6, 5e-9, 1e-8, 5e-8, 0.7, 1e-8, 3e-8, 0.6, 0.3, 0.1};
    case LineShapeModel::Kind::hemg33:
        return {1e-6, 5e-9, 1e-8, 2e-8, 5e-8, 0.4, 0.3, 0.3, 1e-8, 2e-8, 5e-8, 0.5, 0.3, 0.2, 0.3, 0.1};
    // A kind without an entry gets an empty list, which the fit benchmark could not index; it uses
    // only gs and emg.
    default: return {};
    }
}

std::vector<double> timeAxis(std::size_t count, double start, double step) {
    std::vector<double> x(count);
    // Multiplying the index by the step avoids the rounding error that repeated addition would
    // build up over a million samples.
    for (std::size_t i = 0; i < count; ++i) x[i] = start + static_cast<double>(i) * step;
    return x;
}

// 10⁶ samples of 1 ps around the line.
void profileOfAMillionPoints(benchmark::State& state) {
    const auto model = LineShapeModel::builtinModels()[static_cast<std::size_t>(state.range(0))];
    const auto p = typicalParameters(model);
    // The axis runs from 0.5 µs to just under 1.5 µs, which puts the line at 1 µs in the middle.
    const auto x = timeAxis(1'000'000, 0.5e-6, 1e-12);
    state.SetLabel(model.shortName());
    benchmark::DoNotOptimize(model.profile(x, p)); // the transform plans its length once, untimed
    for (auto _ : state) benchmark::DoNotOptimize(model.profile(x, p));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(x.size()));
}
// DenseRange includes both ends, giving 12 runs at positions 1 to 12; position 0 is not measured.
// A change to the built-in list needs a matching change here.
BENCHMARK(profileOfAMillionPoints)->DenseRange(1, 12)->Unit(benchmark::kMillisecond);

// Three overlapping lines in a window of 2,000 samples; arg 0: model (0 gs, 1 emg), arg 1:
// noise model (0 Gaussian, 1 Poisson with four reweighting passes).
void fitThreeOverlappingLines(benchmark::State& state) {
    const auto model = state.range(0) == 0 ? LineShapeModel::gs : LineShapeModel::emg;
    const auto noise = state.range(1) == 0 ? LineShapeNoiseModel::gaussian : LineShapeNoiseModel::poisson;
    const double scale = 1000;
    std::vector<double> truth;
    const std::array<double, 3> positions{1.0e-6, 1.012e-6, 1.02e-6};
    const std::array<double, 3> amplitudes{0.15, 0.08, 0.05};
    for (std::size_t i = 0; i < 3; ++i) {
        auto p = typicalParameters(model);
        p[0] = positions[i];
        p[static_cast<std::size_t>(model.amplitudeIndex())] = amplitudes[i];
        truth.insert(truth.end(), p.begin(), p.end());
    }
    const std::vector<double> components{3};
    const auto x = timeAxis(2000, 0.96e-6, 5e-11);
    auto y = model.profile(x, truth, components);
    // A fixed seed keeps the data the same from run to run with the same standard library.
    std::mt19937_64 random(3);
    for (double& v : y) {
        // Poisson noise is drawn in counts and scaled back: a value of 0.15 becomes a mean of 150
        // counts, and a draw of 162 is stored as 0.162.
        if (noise == LineShapeNoiseModel::poisson) v = std::poisson_distribution<int>(v * scale)(random) / scale;
        else v += std::normal_distribution<double>(0, 0.002)(random);
    }
    for (auto _ : state) {
        state.PauseTiming();
        // The fit receives shared pointers, so new objects in each pass keep one fit from
        // influencing the start of the next.
        std::vector<std::shared_ptr<numericalmethods::ParameterInfo>> infos;
        for (std::size_t i = 0; i < 3; ++i) {
            // Each guess starts 1 ns late and at 80 % of the amplitude, within 5 ns either side of
            // the true position. For the line at 1.012 µs that is a start at 1.013 µs between
            // 1.007 and 1.017 µs.
            const auto line = *model.getParameterInfoForInternalModels(
                positions[i] + 1e-9, std::array{positions[i] - 5e-9, positions[i] + 5e-9}, amplitudes[i] * 0.8);
            infos.insert(infos.end(), line.begin(), line.end());
        }
        state.ResumeTiming();
        benchmark::DoNotOptimize(model.fit(x, y, noise, infos, components, false, platform::Progress::make(100),
                                           noise == LineShapeNoiseModel::poisson ? 1 / scale : 0.002, scale));
    }
}
BENCHMARK(fitThreeOverlappingLines)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);

} // namespace
