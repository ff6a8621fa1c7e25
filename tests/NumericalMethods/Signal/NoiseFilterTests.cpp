/*
 * Checks the noise filters both as free functions and through the NoiseFilter enumeration, which
 * passes one common argument list to whichever filter is chosen. Small arrays with hand-computed
 * results fix the window and edge rules, while seeded noise is compared with statistics or with a
 * slow reference written out in the test. Filters change their array in place, so the tests copy
 * the input first and compare afterwards. The remaining tests cover cancellation, the logged
 * fallback width, the executor used for long signals and the stored form of the enumeration.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "NumericalMethods/CapturedLog.hpp"
#include "NumericalMethods/Signal/DenoisingFilter.hpp"
#include "NumericalMethods/Signal/NoiseFilter.hpp"
#include "NumericalMethods/Wavelets/WaveLab.hpp"
#include "Platform/Concurrency/Executor.hpp"
#include "Primitives/Executors/PoolExecutor.hpp"

using namespace numericalmethods;

// The wavelet settings, unused by the other filters.
#define kWavelet 1.0f, 2, WlWaveletType::symlet, 8, WlThresholding::visu

namespace {

// A fixed seed makes runs repeatable with one standard library. The sequence of
// std::normal_distribution is left to the implementation, so tests should compare with computed
// references or tolerances, not with literal samples.
std::vector<float> whiteNoise(std::size_t n, float sigma, unsigned seed) {
    std::mt19937 gen(seed);
    std::normal_distribution<float> dist(0.0f, sigma);
    std::vector<float> x(n);
    for (auto& v : x)
        v = dist(gen);
    return x;
}

// Sample variance over the half-open range [from, to), summed in double. It divides by the count
// minus one, so the range needs at least two elements.
double variance(const std::vector<float>& x, std::size_t from, std::size_t to) {
    double m = 0;
    for (std::size_t i = from; i < to; ++i)
        m += x[i];
    m /= double(to - from);
    double v = 0;
    for (std::size_t i = from; i < to; ++i)
        v += (x[i] - m) * (x[i] - m);
    return v / double(to - from - 1);
}

} // namespace

TEST(NoiseFilterTests, CircularShift) {
    const std::vector<float> x{1, 2, 3, 4};
    // A positive shift moves values towards higher indices and wraps the end round to the front; a
    // negative one undoes it.
    EXPECT_EQ(circularShift(x, 1), (std::vector<float>{4, 1, 2, 3}));
    EXPECT_EQ(circularShift(x, -1), (std::vector<float>{2, 3, 4, 1}));
    EXPECT_EQ(circularShift(x, 4), x);
    // A shift longer than the array is not reduced modulo its length: 5 on four values returns the
    // input, where a wrapped shift would act like 1.
    EXPECT_EQ(circularShift(x, 5), x);
    EXPECT_EQ(circularShift(x, -5), x);
    EXPECT_TRUE(circularShift({}, 3).empty());
}

TEST(NoiseFilterTests, SmoothWindowsAndEdges) {
    std::vector<float> x{0, 0, 3, 0, 0};
    std::vector<float> y = x;
    smooth(y, 3, true);
    // The averages come from the original samples. If already smoothed values were reused, the
    // middle one would be (1 + 3 + 0) / 3 instead of 1.
    EXPECT_EQ(y, (std::vector<float>{0, 1, 1, 1, 0}));

    std::vector<float> ramp{5, 1, 2, 3, 4, 5, 6, 9};
    std::vector<float> keep = ramp;
    smooth(keep, 5, false);
    // Without edge truncation the two samples at each end, half of width 5, have no full window
    // and stay as they are.
    EXPECT_EQ(keep[0], 5.0f);
    EXPECT_EQ(keep[1], 1.0f);
    EXPECT_EQ(keep[6], 6.0f);
    EXPECT_EQ(keep[7], 9.0f);
    EXPECT_FLOAT_EQ(keep[2], 3.0f);
    // The window covers indices 3 to 7: (3 + 4 + 5 + 6 + 9) / 5 = 5.4.
    EXPECT_FLOAT_EQ(keep[5], 5.4f);
    std::vector<float> four = ramp;
    smooth(four, 4, false);
    EXPECT_EQ(four, keep); // widths 4 and 5 both average five samples

    // Widths below 2 leave nothing to average, and a window wider than the array, as in the case
    // after this loop, also returns the input.
    for (std::int64_t width : {0, 1}) {
        std::vector<float> same = ramp;
        smooth(same, width, true);
        EXPECT_EQ(same, ramp);
    }
    std::vector<float> tooShort{1, 2};
    smooth(tooShort, 5, true);
    EXPECT_EQ(tooShort, (std::vector<float>{1, 2}));
}

TEST(NoiseFilterTests, SmoothReducesWhiteNoiseVariance) {
    auto x = whiteNoise(200000, 2.0f, 11);
    smooth(x, 5, true);
    // The mean of five independent samples has a fifth of their variance: 2² / 5 = 0.8. Ten
    // samples are dropped at each end to keep the edge treatment out of the estimate.
    EXPECT_NEAR(variance(x, 10, x.size() - 10), 4.0 / 5.0, 0.02);
}

TEST(NoiseFilterTests, FilterThroughTheEnumeration) {
    const std::vector<float> constant(16, 7.25f);
    for (bool truncate : {true, false}) {
        std::vector<float> c = constant;
        NoiseFilter(NoiseFilter::smooth).filter(c, 5, std::nullopt, truncate, kWavelet);
        EXPECT_EQ(c, constant);
    }
    // With no offset the minimum is subtracted first, so the Lee filter sees sixteen zeros. A zero
    // local variance must not turn into a NaN, which would fail this comparison.
    std::vector<float> c = constant;
    NoiseFilter(NoiseFilter::lee).filter(c, 2, std::nullopt, false, kWavelet);
    EXPECT_EQ(c, constant);

    const auto noisy = whiteNoise(64, 1.0f, 3);
    // Every filter must accept an empty array and leave three samples alone. For the median this
    // is a rule of its own: a half-width of 1 would otherwise change 1, 9, 2 to 1, 2, 2.
    for (NoiseFilter::Value f : platform::allCases<NoiseFilter::Value>()) {
        std::vector<float> empty;
        NoiseFilter(f).filter(empty, 3, std::nullopt, true, kWavelet);
        EXPECT_TRUE(empty.empty());
        const std::vector<float> three{1, 9, 2};
        EXPECT_EQ(NoiseFilter(f).filtered(three, 1, std::nullopt, true, kWavelet), three);
    }
    EXPECT_EQ(NoiseFilter(NoiseFilter::none).filtered(noisy, 3, std::nullopt, true, kWavelet), noisy);

    EXPECT_EQ(NoiseFilter(NoiseFilter::median).description(), "Median Filter");
    // Raw values are a stored format: 4 must stay the wavelet filter, and numbers outside the
    // range give no value.
    EXPECT_EQ(platform::enumFromRawValue<NoiseFilter::Value>(4), NoiseFilter::wavelet);
    EXPECT_FALSE(platform::enumFromRawValue<NoiseFilter::Value>(5).has_value());
    EXPECT_FALSE(platform::enumFromRawValue<NoiseFilter::Value>(-1).has_value());
}

TEST(NoiseFilterTests, LeeFilterOffsetAndFallbackWidth) {
    auto base = whiteNoise(64, 1.0f, 5);
    for (auto& v : base)
        v += 10.0f;
    // A zero offset filters the raw values; no offset filters the values minus their minimum.
    auto raw = base;
    // An offset of 0 is not the same as no offset: the first is used as given, the second is
    // replaced by the minimum of the data.
    NoiseFilter(NoiseFilter::lee).filter(raw, 2, 0.0f, false, kWavelet);
    auto direct = base;
    leeFilter(direct, 2);
    EXPECT_EQ(raw, direct);

    auto shifted = base;
    NoiseFilter(NoiseFilter::lee).filter(shifted, 2, std::nullopt, false, kWavelet);
    const float m = *std::min_element(base.begin(), base.end());
    auto manual = base;
    for (auto& v : manual)
        v -= m;
    leeFilter(manual, 2);
    // A tolerance is needed because subtracting the minimum and adding it back rounds in float.
    for (std::size_t i = 0; i < manual.size(); ++i)
        EXPECT_NEAR(shifted[i], manual[i] + m, 1e-5);

    // Invalid half-widths fall back to 2.
    for (std::int64_t n : {0, 32, 100}) {
        auto fallback = base;
        leeFilter(fallback, n);
        EXPECT_EQ(fallback, direct) << n;
    }
}

// Both captures must exist before the filters run. Each entry point reports under its own
// category, and the direct call with the valid width 2 adds no message to either.
TEST(NoiseFilterTests, LeeFallbackIsLoggedOnceUnderEachCategory) {
    CapturedLog noiseLog("NumericalMethods", "NoiseFilter");
    CapturedLog denoisingLog("NumericalMethods", "DenoisingFilter");
    std::vector<float> x(20, 1.0f);
    x[7] = 3.0f;
    auto a = x;
    NoiseFilter(NoiseFilter::lee).filter(a, 0, 0.0f, false, kWavelet);
    auto b = x;
    DenoisingFilter::lee(10).filter(b, 0.0f, false, 1.0f, 2, WlThresholding::visu); // 10 >= 20 / 2
    auto c = x;
    leeFilter(c, 2);
    EXPECT_EQ(a, c);
    EXPECT_EQ(b, c);
    const std::vector<std::string> once{
        "Filter width 2n+1 must be > 2 and smaller than array dimensions. Will use n = 2"};
    EXPECT_EQ(noiseLog.messages(), once);
    EXPECT_EQ(denoisingLog.messages(), once);
}

TEST(NoiseFilterTests, MedianRemovesSpikesAndKeepsSteps) {
    std::vector<float> step{0, 0, 0, 0, 5, 5, 5, 5};
    auto s = step;
    NoiseFilter(NoiseFilter::median).filter(s, 2, std::nullopt, false, kWavelet);
    // At index 3 the window 0, 0, 0, 5, 5 has the median 0, and at index 4 the window 0, 0, 5, 5,
    // 5 has 5, so the edge does not move.
    EXPECT_EQ(s, step);

    std::vector<float> spike{1, 1, 1, 50, 1, 1, 1, 1};
    NoiseFilter(NoiseFilter::median).filter(spike, 1, std::nullopt, false, kWavelet);
    EXPECT_EQ(spike, std::vector<float>(8, 1.0f));

    std::vector<float> pair{3, 1, 4, 1, 5, 9, 2, 6};
    medianFilter(pair, 1);
    // The end samples are repeated to fill the window: index 0 sees 3, 3, 1 and gives 3, index 7
    // sees 2, 6, 6 and gives 6.
    EXPECT_EQ(pair, (std::vector<float>{3, 3, 1, 4, 5, 5, 6, 6}));

    auto unchanged = step;
    medianFilter(unchanged, 0);
    EXPECT_EQ(unchanged, step);
}

// The callback asks to stop at once. These two filters then leave the array exactly as it was,
// with no partly filtered values.
TEST(NoiseFilterTests, CancellationStopsTheWork) {
    const std::vector<float> x{1, 5, 2, 8, 3, 9, 4, 7};
    auto y = x;
    smooth(y, 3, true, [] { return true; });
    EXPECT_EQ(y, x);
    y = x;
    leeFilter(y, 2, [] { return true; });
    EXPECT_EQ(y, x);
}

TEST(NoiseFilterTests, MedianMatchesASortedWindowOnNoise) {
    const auto x = whiteNoise(500, 1.0f, 9);
    auto y = x;
    medianFilter(y, 3);
    for (std::size_t i = 0; i < x.size(); ++i) {
        std::vector<float> w;
        // The index is clamped as a signed number, because i - 3 would wrap round in an unsigned
        // type near the start. The seven sorted values have their median at w[3].
        for (int j = -3; j <= 3; ++j)
            w.push_back(x[std::size_t(std::clamp<long>(long(i) + j, 0, long(x.size()) - 1))]);
        std::sort(w.begin(), w.end());
        ASSERT_EQ(y[i], w[3]) << i;
    }
}

TEST(NoiseFilterTests, WaveletShrinkageDenoisesAndKeepsTheLength) {
    const std::size_t n = 1000;
    auto noise = whiteNoise(n, 0.2f, 21);
    std::vector<float> clean(n), noisy(n);
    for (std::size_t i = 0; i < n; ++i) {
        clean[i] = i < 500 ? 0.0f : 3.0f;
        noisy[i] = clean[i] + noise[i];
    }
    auto mse = [&](const std::vector<float>& y) {
        double s = 0;
        // The signal ends at 3 and the padding is 0, which makes an artificial step there.
        for (std::size_t i = 0; i < 950; ++i) // the zero padding beyond the end disturbs the last samples
            s += (y[i] - clean[i]) * (y[i] - clean[i]);
        return s / 950.0;
    };
    const NoiseFilter wavelet(NoiseFilter::wavelet);
    auto y = noisy;
    wavelet.filter(y, 0, std::nullopt, false, 0.2f, 2, WlWaveletType::symlet, 8, WlThresholding::visu);
    ASSERT_EQ(y.size(), n);
    EXPECT_LT(mse(y), 0.4 * mse(noisy)) << mse(y) << " " << mse(noisy);

    // The scale only normalises: scaling the data and sigma together scales the result.
    auto scaled = noisy;
    // Sigma grows from 0.2 to 0.8 along with the data, so data divided by sigma is unchanged and
    // the thresholds keep the same coefficients.
    for (auto& v : scaled)
        v *= 4.0f;
    wavelet.filter(scaled, 0, std::nullopt, false, 0.8f, 2, WlWaveletType::symlet, 8, WlThresholding::visu);
    for (std::size_t i = 0; i < n; i += 37)
        EXPECT_NEAR(scaled[i], 4.0f * y[i], 1e-3) << i;

    // An out-of-range level is clamped rather than failing.
    auto clamped = noisy;
    wavelet.filter(clamped, 0, std::nullopt, false, 1.0f, 99, WlWaveletType::haar, 0, WlThresholding::visu);
    EXPECT_EQ(clamped.size(), n);

    auto cancelled = noisy;
    wavelet.filter(cancelled, 0, std::nullopt, false, 1.0f, 2, WlWaveletType::haar, 0, WlThresholding::visu,
                   [] { return true; });
    // A cancelled wavelet filter empties the array, unlike smooth and leeFilter, which keep the
    // input. Callers must check the size before using the result.
    EXPECT_TRUE(cancelled.empty());
}

// Long signals spread the 16 passes over the worker executor's tasks (on the calling thread without
// one): either way the result must be the plain average of the passes, added in shift order, bit
// for bit.
TEST(NoiseFilterTests, LongWaveletShrinkageIsTheOrderedMeanOfTheShiftedPasses) {
    for (const bool onWorkers : {false, true}) {
        SCOPED_TRACE(onWorkers ? "on the worker pool" : "on the calling thread");
        // The destructor puts the previous executors back at the end of each round, also when a
        // fatal assertion returns early from the test.
        struct Installed {
            platform::Executors previous;
            ~Installed() { platform::installExecutors(previous); }
        } installed{platform::installExecutors(
            {nullptr, onWorkers ? std::shared_ptr<platform::Executor>(primitives::PoolExecutor::shared()) : nullptr})};
        const std::size_t n = 40000; // padded to 65536
        auto x = whiteNoise(n, 1.0f, 5);
        for (std::size_t i = 0; i < n; ++i)
            x[i] += i % 5000 < 2500 ? 2.0f : -1.0f;
        const float sigma = 0.5f;
        const auto h = makeOrthonormalWaveletFilter(WlWaveletType::daubechies, 6);
        for (auto rule : {WlThresholding::visu, WlThresholding::sure}) {
            // The reference repeats the filter's preparation: zero padding to a power of two and
            // division by sigma, which brings the noise to unit scale for the threshold.
            std::vector<float> y(65536, 0.0f);
            for (std::size_t i = 0; i < n; ++i)
                y[i] = x[i] / sigma;
            std::vector<float> sum(y.size(), 0.0f);
            // Float addition depends on order, so the passes are summed here from shift 0 to 15.
            // Summing them as tasks happen to finish could change the last bits.
            for (std::int64_t k = 0; k < 16; ++k) {
                auto w = thresholdWavelet(forwardWaveletTransform(circularShift(y, k), h, 3), 3, rule);
                // The opposite shift realigns a pass with the signal before it is added.
                const auto back = circularShift(inverseWaveletTransform(w, h, 3), -k);
                for (std::size_t i = 0; i < sum.size(); ++i)
                    sum[i] += back[i];
            }
            auto filtered = x;
            NoiseFilter(NoiseFilter::wavelet).filter(filtered, 0, std::nullopt, false, sigma, 3, WlWaveletType::daubechies, 6, rule);
            ASSERT_EQ(filtered.size(), n);
            // The order of operations matters too: divide by 16 first, then multiply by sigma, as
            // exact equality is required.
            for (std::size_t i = 0; i < n; ++i)
                ASSERT_EQ(filtered[i], sum[i] / 16.0f * sigma) << i;
        }
    }
}

#include "Platform/Coding/Coding.hpp"
#include "Platform/Coding/JSONCoding.hpp"

TEST(NoiseFilterTests, StoredAsRawInteger) {
    platform::JSONEncoder encoder;
    platform::JSONDecoder decoder;
    for (auto value : platform::allCases<NoiseFilter::Value>()) {
        const auto json = encoder.encodeToJSON(NoiseFilter(value));
        // The enumeration is encoded as a bare integer, not as an object or a name.
        EXPECT_EQ(json, nlohmann::json(static_cast<std::int64_t>(value)));
        EXPECT_EQ(decoder.decode<NoiseFilter>(json), value);
    }
    // An unknown raw value has to raise a decoding error and must not become some default filter.
    try {
        decoder.decode<NoiseFilter>(nlohmann::json(5));
        ADD_FAILURE() << "5 accepted";
    } catch (const platform::DecodingError& e) {
        EXPECT_EQ(e.kind(), platform::DecodingError::Kind::dataCorrupted);
    }
}
