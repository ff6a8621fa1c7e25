#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>

#include "NumericalMethods/PeakFinding/LocalMaximaPeaksFinder.hpp"
#include "NumericalMethods/PeakFinding/WaveletPeaksFinder.hpp"

namespace {

using numericalmethods::LocalMaximaPeaksFinder;
using numericalmethods::WaveletPeaksFinder;

constexpr double dt = 1e-8; // 10 ns samples, x in seconds

struct Pulse {
    double position; // sample
    double amplitude;
    double sigma; // samples
};

/// A spectrum of Gaussian pulses on white noise of the given standard deviation.
std::pair<std::vector<double>, std::vector<float>> spectrum(std::size_t n, const std::vector<Pulse>& pulses,
                                                             double noise, unsigned seed = 3) {
    std::mt19937 generator(seed);
    std::normal_distribution<double> normal(0, noise);
    std::vector<double> x(n);
    std::vector<float> y(n);
    for (std::size_t i = 0; i < n; ++i) {
        x[i] = static_cast<double>(i) * dt;
        double value = noise > 0 ? normal(generator) : 0.0;
        for (const auto& p : pulses) {
            const double d = (static_cast<double>(i) - p.position) / p.sigma;
            value += p.amplitude * std::exp(-0.5 * d * d);
        }
        y[i] = static_cast<float>(value);
    }
    return {x, y};
}

LocalMaximaPeaksFinder localFinder() {
    // Pulses of σ = 6 samples: FWHM 14.1 samples; the estimated width is about 1.7 σ.
    return LocalMaximaPeaksFinder{5.0, {5 * dt, 20 * dt}, 14.13 * dt};
}

TEST(LocalMaximaPeaksFinder, FindsPulsesInNoise) {
    const std::vector<Pulse> pulses{{400, 10, 6}, {900, 6, 6}, {1500, 8, 6}};
    const auto [x, y] = spectrum(2000, pulses, 0.3);
    const auto peaks = localFinder().findPeaks(x, y, 0.3f, dt);
    ASSERT_TRUE(peaks.has_value());
    ASSERT_EQ(peaks->size(), pulses.size());
    for (std::size_t i = 0; i < pulses.size(); ++i) {
        EXPECT_NEAR((*peaks)[i] / dt, pulses[i].position, 1.5) << i;
    }
}

TEST(LocalMaximaPeaksFinder, NoiselessPulseGivesItsHighestSample) {
    // The above-threshold stretch of one pulse (13 values) is narrower than the
    // window (14), which runs over the compacted stretches and reaches 7 values
    // back but only 6 ahead: the first pulse lacks neighbours on its left and
    // is not reported; the others are, each at its highest sample.
    const auto [x, y] = spectrum(600, {{100, 3, 6}, {300, 5, 6}, {500, 3, 6}}, 0);
    const auto peaks = localFinder().findPeaks(x, y, 0.01f, dt);
    ASSERT_TRUE(peaks.has_value());
    EXPECT_EQ(*peaks, (std::vector<double>{300 * dt, 500 * dt}));

    // A range that excludes the estimated width (about 1.7 σ) removes it.
    auto narrow = localFinder();
    narrow.peakWidthRange = {12 * dt, 20 * dt};
    EXPECT_FALSE(narrow.findPeaks(x, y, 0.01f, dt).has_value());
}

TEST(LocalMaximaPeaksFinder, AbsentResults) {
    // Below the threshold everywhere: absent, not empty.
    const auto [x, y] = spectrum(600, {{300, 1, 6}}, 0.1);
    EXPECT_FALSE(localFinder().findPeaks(x, y, 1.0f, dt).has_value());
    // The strongest pulse closer to the end than the half-width is skipped.
    const auto [xe, ye] = spectrum(600, {{596, 10, 6}}, 0);
    EXPECT_FALSE(localFinder().findPeaks(xe, ye, 0.01f, dt).has_value());
}

TEST(WaveletPeaksFinder, Percentile95ClampsItsIndex) {
    std::vector<double> twenty;
    for (int i = 20; i >= 1; --i) twenty.push_back(i);
    EXPECT_EQ(WaveletPeaksFinder::percentile95(twenty), 20.0); // index round(19) = 19
    EXPECT_EQ(WaveletPeaksFinder::percentile95({3, 1, 2, 5, 4, 9, 8, 7, 6, 10}), 10.0); // index 10 clamped to 9
    EXPECT_EQ(WaveletPeaksFinder::percentile95({4}), 4.0);
    EXPECT_FALSE(WaveletPeaksFinder::percentile95({}).has_value());
}

/// A hand-made transform of 3 scales over 40 samples: bumps of given centres
/// per scale (largest scale last) on a gentle slope, so that no flat stretch
/// counts as a maximum; with `noise` the smallest-scale row alternates ±noise
/// instead of sloping.
struct Transform {
    std::vector<double> x;
    std::vector<std::vector<double>> c;
    std::vector<double> scales;
    std::vector<double> periods;
};

Transform transform(const std::vector<std::vector<std::pair<double, double>>>& bumps, double noise) {
    Transform t;
    const std::size_t n = 40;
    for (std::size_t i = 0; i < n; ++i) t.x.push_back(static_cast<double>(i) * dt);
    for (std::size_t j = 0; j < bumps.size(); ++j) {
        std::vector<double> row(n, 0.0);
        for (std::size_t i = 0; i < n; ++i) {
            row[i] = (j == 0 && noise > 0) ? noise * ((i % 2 == 0) ? 1 : -1) : -0.001 * static_cast<double>(i);
            for (const auto& [centre, height] : bumps[j]) {
                const double d = static_cast<double>(i) - centre;
                row[i] += height * std::exp(-0.5 * d * d);
            }
        }
        t.c.push_back(row);
        t.scales.push_back(2.0 * dt * static_cast<double>(j + 1)); // reach 2, 4, 6 samples
        t.periods.push_back(3.0 * dt);                               // window of 3 samples
    }
    return t;
}

WaveletPeaksFinder ridgeFinder() {
    WaveletPeaksFinder finder;
    finder.peakWidthRange = {0, 1};
    finder.numberOfScales = 3;
    finder.maxNumberOfGaps = 0;
    finder.minRidgeLength = 1;
    finder.noiseWindow = 5 * dt;
    finder.minS2N = 0;
    return finder;
}

TEST(WaveletPeaksFinder, RidgesFollowNearestMaximaDownTheScales) {
    // One ridge drifting from 20 (largest scale) to 22; a maximum 10 samples
    // away at the smallest scale starts a ridge of its own.
    const auto t = transform({{{22, 5}, {5, 2}}, {{21, 6}}, {{20, 4}}}, 0.0);
    const auto centres = ridgeFinder().findPeaksInTransform(t.x, t.c, t.scales, t.periods, dt);
    ASSERT_TRUE(centres.has_value());
    EXPECT_EQ(*centres, (std::vector<double>{20 * dt, 5 * dt}));

    auto longer = ridgeFinder();
    longer.minRidgeLength = 2;
    EXPECT_EQ(*longer.findPeaksInTransform(t.x, t.c, t.scales, t.periods, dt), std::vector<double>{20 * dt});
}

TEST(WaveletPeaksFinder, CompetingRidgesAndGaps) {
    // Two ridges seeded at 16 and 24 compete for the single maximum at 20:
    // the earlier ridge takes it, the other counts a gap.
    const auto t = transform({{{20, 5}}, {{20, 5}}, {{16, 3}, {24, 3}}}, 0.0);
    EXPECT_EQ(*ridgeFinder().findPeaksInTransform(t.x, t.c, t.scales, t.periods, dt), std::vector<double>{16 * dt});
    auto tolerant = ridgeFinder();
    tolerant.maxNumberOfGaps = 2;
    EXPECT_EQ(*tolerant.findPeaksInTransform(t.x, t.c, t.scales, t.periods, dt),
              (std::vector<double>{16 * dt, 24 * dt}));
}

TEST(WaveletPeaksFinder, SignalToNoiseAndWidthTests) {
    // Smallest scale: ±0.5 alternating plus a bump of 0.2 at sample 20. Its
    // 95 % value within ±5 samples of the ridge is 0.7, so s2n = 6 / 0.7 = 8.57;
    // width[1] is the scale of the largest amplitude, the middle one (4 samples).
    const auto t = transform({{{20, 0.2}}, {{20, 6}}, {{20, 4}}}, 0.5);
    auto finder = ridgeFinder();
    finder.minRidgeLength = 3;
    finder.minS2N = 8.5;
    EXPECT_EQ(*finder.findPeaksInTransform(t.x, t.c, t.scales, t.periods, dt), std::vector<double>{20 * dt});
    finder.minS2N = 8.6;
    EXPECT_FALSE(finder.findPeaksInTransform(t.x, t.c, t.scales, t.periods, dt).has_value());
    finder.minS2N = 0;
    finder.peakWidthRange = {4.5 * dt, 1};
    EXPECT_FALSE(finder.findPeaksInTransform(t.x, t.c, t.scales, t.periods, dt).has_value());
    finder.peakWidthRange = {3.5 * dt, 4.5 * dt};
    EXPECT_TRUE(finder.findPeaksInTransform(t.x, t.c, t.scales, t.periods, dt).has_value());

    // No noise window: no local estimate, so the global one (the 95 % value of
    // the whole smallest scale, 0.5 + 0.2·e^(−2)) decides: s2n = 11.38.
    finder.peakWidthRange = {0, 1};
    finder.noiseWindow = 0;
    finder.minS2N = 11.3;
    EXPECT_TRUE(finder.findPeaksInTransform(t.x, t.c, t.scales, t.periods, dt).has_value());
    finder.minS2N = 11.4;
    EXPECT_FALSE(finder.findPeaksInTransform(t.x, t.c, t.scales, t.periods, dt).has_value());
}

} // namespace

#include "NumericalMethods/PeakFinding/PeaksFinder.hpp"
#include "Platform/Coding/JSONCoding.hpp"

namespace {

using numericalmethods::PeaksFinder;

PeaksFinder peaksFinder() {
    return PeaksFinder(14.13 * dt, {5 * dt, 20 * dt}, 24, 2, 8, 50 * dt, 3.0);
}

TEST(WaveletPeaksFinder, FindsPulsesInNoise) {
    const std::vector<Pulse> pulses{{400, 10, 6}, {900, 6, 6}, {1500, 8, 6}};
    const auto [x, y] = spectrum(2048, pulses, 0.3);
    const auto finder = peaksFinder();
    const auto peaks = finder.findPeaks(PeaksFinder::Method::wavelet, x, y, 0.3f, dt);
    ASSERT_TRUE(peaks.has_value());
    ASSERT_EQ(peaks->size(), pulses.size());
    auto sorted = *peaks;
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t i = 0; i < pulses.size(); ++i) EXPECT_NEAR(sorted[i] / dt, pulses[i].position, 3) << i;
    // The wavelet method does not use the noise argument.
    EXPECT_EQ(finder.findPeaks(PeaksFinder::Method::wavelet, x, y, 100.0f, dt), peaks);
    // A signal-to-noise ratio above every ridge's removes them all.
    auto strict = finder;
    strict.setMinS2N(1000);
    EXPECT_FALSE(strict.findPeaks(PeaksFinder::Method::wavelet, x, y, 0.3f, dt).has_value());
}

TEST(PeaksFinder, DispatchesAndKeepsTheFindersInStep) {
    const auto [x, y] = spectrum(2000, {{400, 10, 6}, {900, 6, 6}, {1500, 8, 6}}, 0.3);
    auto finder = peaksFinder();
    EXPECT_EQ(finder.findPeaks(PeaksFinder::Method::localMaxima, x, y, 0.3f, dt),
              localFinder().findPeaks(x, y, 0.3f, dt));

    finder.setPeakWidthRange({1 * dt, 2 * dt});
    EXPECT_EQ(finder.waveletPeaksFinder.peakWidthRange, (std::array<double, 2>{1 * dt, 2 * dt}));
    EXPECT_EQ(finder.localMaximaPeaksFinder.peakWidthRange, (std::array<double, 2>{1 * dt, 2 * dt}));
    finder.setPeakWidth(3 * dt);
    EXPECT_EQ(finder.localMaximaPeaksFinder.peakWidth, 3 * dt);
    finder.setMinS2N(7);
    EXPECT_EQ(finder.waveletPeaksFinder.minS2N, 7);
    EXPECT_EQ(finder.localMaximaPeaksFinder.minS2N, 7);
    finder.setNumberOfScales(10);
    finder.setMaxNumberOfGaps(4);
    finder.setMinRidgeLength(3);
    finder.setNoiseWindow(9 * dt);
    EXPECT_EQ(finder.waveletPeaksFinder.numberOfScales, 10);
    EXPECT_EQ(finder.waveletPeaksFinder.maxNumberOfGaps, 4);
    EXPECT_EQ(finder.waveletPeaksFinder.minRidgeLength, 3);
    EXPECT_EQ(finder.waveletPeaksFinder.noiseWindow, 9 * dt);
    // The sub-finders' own fields do not change the settings.
    finder.localMaximaPeaksFinder.peakWidth = 99;
    EXPECT_EQ(finder.peakWidth(), 3 * dt);
}

TEST(PeaksFinder, MethodCases) {
    EXPECT_EQ(platform::enumFromRawValue<PeaksFinder::Method>(0), PeaksFinder::Method::localMaxima);
    EXPECT_EQ(platform::enumFromRawValue<PeaksFinder::Method>(1), PeaksFinder::Method::wavelet);
    EXPECT_FALSE(platform::enumFromRawValue<PeaksFinder::Method>(2).has_value());
    EXPECT_EQ(PeaksFinder::name(PeaksFinder::Method::localMaxima), "Local Maxima");
    EXPECT_EQ(PeaksFinder::name(PeaksFinder::Method::wavelet), "Wavelet");

    // Stored as the raw integer; any other integer is corrupted data.
    const platform::JSONEncoder encoder;
    const platform::JSONDecoder decoder;
    EXPECT_EQ(encoder.encode(std::vector<PeaksFinder::Method>{PeaksFinder::Method::wavelet}), "[1]");
    EXPECT_EQ(decoder.decode<std::vector<PeaksFinder::Method>>("[0, 1]"),
              (std::vector<PeaksFinder::Method>{PeaksFinder::Method::localMaxima, PeaksFinder::Method::wavelet}));
    EXPECT_THROW(decoder.decode<std::vector<PeaksFinder::Method>>("[2]"), platform::DecodingError);
}

} // namespace
