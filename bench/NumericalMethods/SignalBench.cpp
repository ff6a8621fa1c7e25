/*
 * Times the Fourier transforms, convolutions, recursive filter and noise filters on reproducible
 * random signals. The signals are generated before the timed loops. Where a function works on its
 * argument in place, the loop first makes a fresh copy, so the iterations get the same input and
 * the copying is part of the measured time.
 */
#include <benchmark/benchmark.h>

#include <random>

#include "NumericalMethods/Signal/FFT.hpp"
#include "NumericalMethods/Signal/IRFilter.hpp"
#include "NumericalMethods/Signal/NoiseFilter.hpp"

using namespace numericalmethods;

// The wavelet settings, unused by the other filters.
#define kWavelet 1.0f, 2, WlWaveletType::symlet, 8, WlThresholding::visu

namespace {

constexpr std::size_t kSamples = 1'000'000;

template <typename T>
std::vector<T> noise(std::size_t n) {
    // The fixed seed repeats the same samples from run to run, so timings of data-dependent
    // filters stay comparable.
    std::mt19937 gen(42);
    std::normal_distribution<T> dist(T(10), T(1));
    std::vector<T> x(n);
    for (auto& v : x)
        v = dist(gen);
    return x;
}

void BM_RealFFT(benchmark::State& state) {
    // 1u << 20 is 1,048,576 samples, a power of two, unlike kSamples.
    const auto x = noise<double>(1u << 20);
    for (auto _ : state) {
        numericalmethods::SignalVector<double> d(x.begin(), x.end());
        FFT::realft(d, true);
        benchmark::DoNotOptimize(d.data());
    }
}
BENCHMARK(BM_RealFFT)->Unit(benchmark::kMillisecond);

void BM_ComplexFFTFloat(benchmark::State& state) {
    // 2u << 20 is 2,097,152 floats, twice the array length of BM_RealFFT.
    const auto x = noise<float>(2u << 20);
    for (auto _ : state) {
        numericalmethods::SignalVector<float> d(x.begin(), x.end());
        FFT::complexFFT(d, true);
        benchmark::DoNotOptimize(d.data());
    }
}
BENCHMARK(BM_ComplexFFTFloat)->Unit(benchmark::kMillisecond);

void BM_Convol(benchmark::State& state) {
    const auto x = noise<double>(1u << 20);
    const std::vector<double> response{0.4, 0.2, 0.1, 0.1, 0.2};
    for (auto _ : state)
        benchmark::DoNotOptimize(FFT::convol(x, response, true));
}
BENCHMARK(BM_Convol)->Unit(benchmark::kMillisecond);

void BM_ConvolDSP(benchmark::State& state) {
    const auto x = noise<float>(kSamples);
    // A kernel of ones, not scaled by its length; the lengths 5 and 51 show how the cost grows
    // with the kernel.
    const std::vector<float> kernel(static_cast<std::size_t>(state.range(0)), 1.0f);
    for (auto _ : state)
        benchmark::DoNotOptimize(FFT::convolDSP(x, kernel));
}
BENCHMARK(BM_ConvolDSP)->Arg(5)->Arg(51)->Unit(benchmark::kMillisecond);

void BM_IRFilter(benchmark::State& state) {
    const auto x = noise<float>(kSamples);
    // The second entry of the last list, -0.5, brings in feedback from earlier output, which
    // BM_IRFilterFeedForward does without.
    for (auto _ : state)
        benchmark::DoNotOptimize(IRFilter(x, {0.25f, 0.5f, 0.25f}, {1.0f, -0.5f}));
}
BENCHMARK(BM_IRFilter)->Unit(benchmark::kMillisecond);

// The feed-forward case, d = [1], as the callers use it.
void BM_IRFilterFeedForward(benchmark::State& state) {
    const auto x = noise<float>(kSamples);
    for (auto _ : state)
        benchmark::DoNotOptimize(IRFilter(x, {0.25f, 0.5f, 0.25f}, {1.0f}));
}
BENCHMARK(BM_IRFilterFeedForward)->Unit(benchmark::kMillisecond);

void BM_NoiseFilter(benchmark::State& state) {
    const auto x = noise<float>(kSamples);
    // The benchmark argument is the enum value itself, so one function serves the four registered
    // filters.
    const auto which = static_cast<NoiseFilter::Value>(state.range(0));
    for (auto _ : state) {
        auto y = x;
        // kWavelet expands to the last five arguments, which lets the same call fit the wavelet
        // filter and the others.
        NoiseFilter(which).filter(y, 5, std::nullopt, true, kWavelet);
        benchmark::DoNotOptimize(y.data());
    }
    state.SetLabel(NoiseFilter(which).description());
}
BENCHMARK(BM_NoiseFilter)
    ->Arg(NoiseFilter::smooth)
    ->Arg(NoiseFilter::lee)
    ->Arg(NoiseFilter::median)
    ->Arg(NoiseFilter::wavelet)
    ->Unit(benchmark::kMillisecond);

} // namespace
