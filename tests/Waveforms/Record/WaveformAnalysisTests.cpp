/*
 * Checks how a Waveform reads ranges of samples, estimates baseline and noise, and computes and
 * reads back a derivative. The helper raw() gives a record one start time of 0 and one interval,
 * so with the default interval of 1 a time equals a sample index. Unusable input is answered in
 * three ways: range reads return nothing, the baseline estimate throws a DataProcessingError, and
 * differentiate() logs an error and clears its result. The derivative has its own values, start
 * and interval, which DerivativeReadOut fills directly to test the read-out alone.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "LogCapture.hpp"
#include "Waveforms/ProcessingErrorOf.hpp"
#include "Platform/Units/Unit.hpp"
#include "Waveforms/DataProcessingError.hpp"
#include "Waveforms/Record/Waveform.hpp"

using namespace waveforms;
using waveformtests::processingErrorOf;

namespace {
std::shared_ptr<Waveform> raw(std::vector<float> values, double dt = 1) {
    auto w = std::make_shared<Waveform>();
    w->setRawAmplitudesUnsafe(std::move(values));
    w->setT0({0});
    w->setDt({dt});
    return w;
}


// The second bound is tagged milliseconds on purpose. If the unit were applied, seconds(1, 2)
// would run from 1 down to 0.002 and be refused as a decreasing pair.
Waveform::Durations seconds(double a, double b) {
    return {platform::Measurement<platform::UnitDuration>(a, platform::UnitDuration::seconds()),
            platform::Measurement<platform::UnitDuration>(b, platform::UnitDuration::milliseconds())};
}
} // namespace

TEST(WaveformAnalysis, RangeAccessorsNeedAnIncreasingPair) {
    auto w = raw({0, 1, 2, 3, 4});
    w->setRawDataConversionMethod(RawDataConversionMethod::factor);
    w->setConversionFactor(2);
    EXPECT_EQ(w->timesInRange(std::vector<double>{1, 3}), (std::vector<double>{1, 2, 3}));
    // No range, a decreasing pair, three values and two equal values are all refused with an empty
    // optional, not an exception.
    for (const auto& bad : std::vector<std::optional<std::vector<double>>>{
             std::nullopt, std::vector<double>{3, 1}, std::vector<double>{1, 2, 3}, std::vector<double>{2, 2}}) {
        EXPECT_FALSE(w->timesInRange(bad));
        EXPECT_FALSE(w->physicalAmplitudesInRange(bad));
    }
    EXPECT_EQ(w->physicalAmplitudesInRange(std::vector<double>{1, 2}), (std::vector<float>{2, 4}));
    // Measurements give their values as seconds, whatever their unit.
    EXPECT_EQ(w->times(seconds(1, 2)), (std::vector<double>{1, 2}));
    // Raw amplitudes ignore the conversion factor; the physical ones below are doubled, so samples
    // 3 and 4 read as 6 and 8.
    EXPECT_EQ(w->rawAmplitudes(seconds(1, 2)), (std::vector<float>{1, 2}));
    EXPECT_EQ(w->physicalAmplitudes(seconds(3, 4)), (std::vector<float>{6, 8}));

    const auto both = w->timesAndPhysicalAmplitudes(std::optional<std::vector<double>>(std::vector<double>{0, 1}));
    EXPECT_EQ(both.first, (std::vector<double>{0, 1}));
    EXPECT_EQ(both.second, (std::vector<float>{0, 2}));
    EXPECT_EQ(w->timesAndRawAmplitudes(std::optional<Waveform::Durations>(seconds(0, 1))).second,
              (std::vector<float>{0, 1}));
    // With an unusable range both halves of the pair are empty, so a caller has to test them
    // before use.
    const auto none = w->timesAndRawAmplitudes(std::optional<std::vector<double>>(std::vector<double>{0}));
    EXPECT_FALSE(none.first || none.second);

    // There is no trend until a model and its parameters are set. The linear model with {1, 2}
    // gives 1 + 2t, hence 1, 3 and 5 at the times 0, 1 and 2.
    EXPECT_FALSE(w->trendInRange({0, 4}));
    w->setTrendingModel(TrendingModel::linear);
    w->setTrendingModelParameters(std::vector<float>{1, 2});
    EXPECT_EQ(w->trendInRange({0, 2}), (std::vector<float>{1, 3, 5}));
    EXPECT_FALSE(w->trendInRange({0}));
}

TEST(WaveformAnalysis, BaselineAndNoiseFromRawSamples) {
    auto flat = raw({5, 5, 5, 5, 9});
    // Both ends of the range are included, so samples 0 to 3 count and the 9 stays out. Their
    // spread is zero, yet the noise reads back as a tiny positive number.
    flat->estimateBaselineAndNoise({0, 3});
    EXPECT_EQ(flat->baseLine(), 5);
    EXPECT_EQ(flat->rmsNoise(), 2.220446049250313e-16);

    auto w = raw({1, 2, 3, 4, 100});
    w->estimateBaselineAndNoise(0, 3);
    EXPECT_DOUBLE_EQ(w->baseLine(), 2.5);
    // The variance divides by n - 1: the squared deviations of 1, 2, 3, 4 from 2.5 add up to 5,
    // and 5 / 3 is the value under the root.
    EXPECT_NEAR(w->rmsNoise(), std::sqrt(5.0 / 3.0), 1e-6);

    const auto empty = processingErrorOf([&] { w->estimateBaselineAndNoise(std::vector<double>{}); });
    EXPECT_EQ(empty, DataProcessingError::invalidIntervalBoundaries("[]"));
    EXPECT_EQ(std::string(empty.what()), "Interval boundaries ([]) are invalid");
    auto fine = raw(std::vector<float>(10, 0), 1e-6);
    // The range is only a fifth of the 1e-6 sampling interval wide and is rejected as a bad
    // interval, with its bounds quoted in the error.
    EXPECT_EQ(processingErrorOf([&] { fine->estimateBaselineAndNoise({1e-6, 1.2e-6}); }),
              DataProcessingError::invalidIntervalBoundaries("1e-06, 1.2e-06"));
    // Equal bounds select a single sample, which has no n - 1 variance, so the error comes from
    // the moment calculation and not from the boundary check.
    EXPECT_EQ(processingErrorOf([&] { w->estimateBaselineAndNoise(2, 2); }),
              DataProcessingError::failedAlgorithm("Numerics.moment(_:)"));
    EXPECT_DOUBLE_EQ(w->baseLine(), 2.5); // unchanged by the failures
}

TEST(WaveformAnalysis, BaselineAndNoiseOfTableRecords) {
    auto w = std::make_shared<Waveform>(platform::UUID::random(), RawDataSource::dnSignal,
                                        RawDataConversionMethod::table, "", 1.0f);
    w->setAmplitudeDN(std::vector<std::uint16_t>{1, 1, 1, 1});
    w->setT0({0});
    w->setDt({1});
    // A table record cannot derive physical values from its counts alone. Until setAmplitudes()
    // has stored converted ones, the estimate throws.
    EXPECT_EQ(processingErrorOf([&] { w->estimateBaselineAndNoise(0, 3); }), DataProcessingError::unconvertedDnAmplitudes());
    w->setAmplitudes({2e-15f, 2e-15f, 2e-15f, 1});
    w->estimateBaselineAndNoise({0, 2});
    EXPECT_EQ(w->physicalBaseLine(), 2e-15f);
    // Three equal samples again give a small positive noise instead of zero, here much larger than
    // the 2e-15 signal itself.
    EXPECT_EQ(w->physicalRmsNoise(), 1.1920929e-07f);
    EXPECT_EQ(w->baseLine(), 0); // the raw fields are not touched
}

TEST(WaveformAnalysis, DerivativeOfALinearSignal) {
    // Physical amplitudes 3t sampled at 0.01 s: the derivative is 3 everywhere.
    std::vector<float> values;
    for (int i = 0; i < 100; ++i) values.push_back(3.0f * 0.01f * static_cast<float>(i));
    auto w = raw(values, 0.01);
    // The last sample lies at 99 × 0.01 = 0.99, so the range spans the whole record.
    w->differentiate({0, 0.99}, numericalmethods::TvRegDiff::Scale::small, 1e-4, 20);
    EXPECT_EQ(w->alpha(), 1e-4);
    EXPECT_EQ(w->diffT0(), 0);
    EXPECT_DOUBLE_EQ(w->diffDt(), 0.01);
    // The result has one value more than the 100 input samples. The assertion stops the test
    // before the loop could index a shorter list, and the loop leaves out both ends of the result.
    ASSERT_EQ(w->diffAmplitude().size(), 101u);
    // The differentiator steps by 1 / number of values, so the scale is 3 × 0.01 × 100 = 3.
    for (std::size_t i = 10; i < 90; ++i) EXPECT_NEAR(w->diffAmplitude()[i], 3.0f, 0.05f) << i;
}

TEST(WaveformAnalysis, DifferentiationWithUnusableRanges) {
    testsupport::LogCapture log("com.Tolvo.WaveformInfo", "Waveform");
    auto w = raw({0, 1, 2, 3});
    // A leftover result is planted first, so that the checks below can show it being cleared.
    w->setDiffAmplitude({1, 2});
    w->setDiffDt(1);
    // Three bounds are refused: values, start and interval are reset, but the new alpha is still
    // stored.
    w->differentiate({0, 1, 2}, numericalmethods::TvRegDiff::Scale::small, 0.5, 10);
    EXPECT_TRUE(w->diffAmplitude().empty());
    EXPECT_EQ(w->diffT0(), 0);
    EXPECT_EQ(w->diffDt(), 0);
    EXPECT_EQ(w->alpha(), 0.5);
    // The samples lie at 0, 1, 2 and 3 s, so none falls between 10 and 20 µs. The message prints
    // the bounds in µs.
    w->differentiate({10e-6, 20e-6}, numericalmethods::TvRegDiff::Scale::small, std::nullopt, 10);
    EXPECT_EQ(log.entries(), (std::vector<std::string>{"error|between must have 2 elements!",
                                                       "error|No waveform data between 10.000000 and 20.000000µs!"}));
    // Here the range is accepted and the interval is set to 1, although the large scale leaves no
    // values. A nonzero interval therefore does not prove that a derivative exists.
    w->differentiate({0, 3}, numericalmethods::TvRegDiff::Scale::large, std::nullopt, 10);
    EXPECT_TRUE(w->diffAmplitude().empty());
    EXPECT_EQ(w->diffDt(), 1);
}

TEST(WaveformAnalysis, DerivativeReadOut) {
    auto w = raw({0});
    std::vector<float> values;
    for (int i = 0; i < 100; ++i) values.push_back(static_cast<float>(i));
    w->setDiffAmplitude(values);
    w->setDiffT0(0);
    w->setDiffDt(1);
    const auto expected = std::pair{std::vector<double>{2, 3, 4}, std::vector<float>{2, 3, 4}};
    // Both bounds are rounded down to an index: 2.7 becomes 2 and 4.2 becomes 4.
    EXPECT_EQ(w->derivative({2.7, 4.2}), expected);
    // Growing the index ramp must not change what a later read returns.
    growIndexRamp(10000);
    EXPECT_EQ(w->derivative({2.7, 4.2}), expected);
    // The end is limited to the last index, 99.
    EXPECT_EQ(w->derivative({98.5, 500})->first, (std::vector<double>{98, 99}));
    w->setDiffT0(5);
    // The whole range lies before the start at 5, so both bounds are limited to index 0, whose
    // time is 5.
    EXPECT_EQ(w->derivative({1, 2}), (std::pair{std::vector<double>{5}, std::vector<float>{0}}));
    EXPECT_EQ(w->derivativeSample(3), (std::pair<std::int64_t, double>{0, 5}));
    EXPECT_FALSE(w->derivative({1}));
    w->setDiffAmplitude({});
    EXPECT_FALSE(w->derivative({5, 6}));
}
