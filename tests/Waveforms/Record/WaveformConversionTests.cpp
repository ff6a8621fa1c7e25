/*
 * Checks how a Waveform turns stored samples into physical amplitudes and back. The data source
 * decides whether samples are counts or floats, and the conversion method decides whether physical
 * values equal the raw ones, are scaled by a factor or are read from a separately stored list.
 * That list is filled by setAmplitudes() and serves table records only. Baseline and noise follow
 * the same split between scaled and separately stored values.
 */
#include <gtest/gtest.h>

#include "Waveforms/Record/Waveform.hpp"

using namespace waveforms;

namespace {
std::shared_ptr<Waveform> record(RawDataSource source, RawDataConversionMethod method) {
    auto w = std::make_shared<Waveform>(platform::UUID::random(), source, method, "", 1.0f);
    w->setT0({0});
    w->setDt({1});
    return w;
}
} // namespace

TEST(WaveformConversion, PhysicalAmplitudesByEveryMethod) {
    auto counts = record(RawDataSource::dnSignal, RawDataConversionMethod::none);
    counts->setAmplitudeDN(std::vector<std::uint16_t>{1, 2, 3, 4});
    EXPECT_EQ(counts->rawAmplitudes(), (std::vector<float>{1, 2, 3, 4}));
    EXPECT_EQ(counts->amplitudes(), (std::vector<float>{1, 2, 3, 4}));
    // With start 0 and interval 1 the times 1 and 2 select samples 1 and 2, whose counts are 2 and
    // 3.
    EXPECT_EQ(counts->physicalAmplitudes(std::vector<double>{1, 2}), (std::vector<float>{2, 3}));

    counts->setRawDataConversionMethod(RawDataConversionMethod::factor);
    counts->setConversionFactor(2);
    EXPECT_EQ(counts->amplitudes(), (std::vector<float>{2, 4, 6, 8}));
    // A factor passed in the call replaces the stored 2 for that call.
    EXPECT_EQ(counts->physicalAmplitudes(std::nullopt, 1.0f), (std::vector<float>{1, 2, 3, 4}));
    EXPECT_EQ(counts->physicalAmplitudes(std::vector<double>{2, 3}, 0.5f), (std::vector<float>{1.5, 2}));
    EXPECT_EQ(counts->maximumPhysicalAmplitude(), 8);
    counts->setConversionFactor(-1);
    EXPECT_EQ(counts->maximumPhysicalAmplitude(), -4); // the largest raw value, scaled

    counts->setRawDataConversionMethod(RawDataConversionMethod::table);
    // Counts alone are not enough for a table record: the optional is empty and amplitudes() gives
    // an empty list, while the sample count still comes from the four counts.
    EXPECT_FALSE(counts->physicalAmplitudes(std::nullopt));
    EXPECT_TRUE(counts->amplitudes().empty());
    EXPECT_EQ(counts->samplingPoints(), 4);
    counts->setAmplitudes({5, 6, 7, 8});
    EXPECT_EQ(counts->physicalAmplitudes(std::vector<double>{0, 1}), (std::vector<float>{5, 6}));
    EXPECT_EQ(counts->amplitudeRange(), (std::array<float, 2>{5, 8}));
    // Storing an empty list counts as having no converted data, even though the counts are still
    // there.
    counts->setAmplitudes({});
    EXPECT_TRUE(counts->isAmplitudeDataEmpty());
    EXPECT_FALSE(counts->physicalAmplitudes(std::nullopt));
    // the stored physical amplitudes set the sample count: a later range snaps to the last one
    counts->setAmplitudes({5, 6});
    EXPECT_EQ(counts->physicalAmplitudes(std::vector<double>{2, 3}), (std::vector<float>{6}));

    auto raw = record(RawDataSource::waveform, RawDataConversionMethod::table);
    raw->setPhysicalAmplitudesUnsafe(std::vector<float>{1, 2});
    // Physical values set directly are not used when the source is a waveform and the method a
    // table.
    EXPECT_FALSE(raw->physicalAmplitudes(std::nullopt));
}

TEST(WaveformConversion, WritingRawAmplitudesAsCounts) {
    auto w = record(RawDataSource::dnSignal, RawDataConversionMethod::none);
    // Halves round away from zero (2.5 gives 3), values outside 0 to 65535 are limited to the
    // nearer end and NaN becomes 0. The limiting has to come before the conversion, because
    // casting an out-of-range float to an integer is undefined in C++.
    w->setRawAmplitudes({2.5f, -0.4f, 65535.4f, -7.0f, 70000.0f, NAN, INFINITY, -INFINITY});
    EXPECT_EQ(w->amplitudeDN(), (std::vector<std::uint16_t>{3, 0, 65535, 0, 65535, 0, 65535, 0}));
    w->setRawAmplitudes({});
    // The empty list is stored as such and does not turn into an absent one.
    EXPECT_EQ(w->amplitudeDN(), std::vector<std::uint16_t>{});
    auto raw = record(RawDataSource::waveform, RawDataConversionMethod::none);
    raw->setRawAmplitudes({-1.5f});
    EXPECT_EQ(raw->rawAmplitudesUnsafe(), (std::vector<float>{-1.5f}));
}

TEST(WaveformConversion, BaselineAndNoiseInPhysicalUnits) {
    auto table = record(RawDataSource::dnSignal, RawDataConversionMethod::table);
    table->setBaseLine(7);
    // For a table record the raw and physical baselines are independent: neither setter affects
    // the other value.
    EXPECT_EQ(table->physicalBaseLine(), 0);
    table->setPhysicalBaseLine(1.5f);
    table->setPhysicalRmsNoise(0.5f);
    EXPECT_EQ(table->physicalBaseLine(), 1.5f);
    EXPECT_EQ(table->physicalRmsNoise(), 0.5f);
    EXPECT_EQ(table->baseLine(), 7);

    auto factor = record(RawDataSource::dnSignal, RawDataConversionMethod::factor);
    factor->setConversionFactor(2);
    // With a factor the physical baseline is stored in raw units, 3 / 2 = 1.5, and scaled again on
    // reading.
    factor->setPhysicalBaseLine(3);
    EXPECT_EQ(factor->baseLine(), 1.5);
    EXPECT_EQ(factor->physicalBaseLine(), 3);
    // The baseline here is the raw one, and the maximum is 0 because the record has no samples.
    EXPECT_EQ(factor->baselineAndMaximum(), (std::pair<float, float>{1.5f, 0.0f}));

    for (const auto method :
         {RawDataConversionMethod::none, RawDataConversionMethod::factor, RawDataConversionMethod::table})
        EXPECT_EQ(record(RawDataSource::dnSignal, method)->maximumPhysicalAmplitude(), 0);
}

TEST(WaveformConversionDeathTest, WritingAmplitudesWithoutATableStops) {
    // The threadsafe style runs the test binary again for the child process instead of continuing
    // from a plain fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto w = record(RawDataSource::waveform, RawDataConversionMethod::factor);
    // Only table records accept physical amplitudes. The pattern is matched against the error
    // output, so changing the message, including its number, means changing this text too.
    EXPECT_DEATH(w->setAmplitudes({1}),
                 "Waveform.amplitudes:188 amplitudes property must not be set when rawDataConversionMethod = Factor");
}
