/*
 * Checks how a waveform turns its sample count and time base into sample times, a time range and
 * index lookups. A time base is either segments, each with a start in t0 and an interval in dt, or
 * an explicit list of sample times. Two builders create the records, and the tests then query
 * them, partly from tables of cases and partly after changing the time base through setters. Two
 * tests call the free functions behind this directly: the splitting of times into segments and the
 * index ramp.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "Waveforms/Record/Waveform.hpp"

using namespace waveforms;

namespace {
// The amplitudes are just 0, 1, 2 and so on, because these tests depend on how many samples there
// are and not on their values. t0 and dt are handed over unchecked, so a test can also build a
// time base that does not fit the samples.
std::shared_ptr<Waveform> equidistant(std::size_t samples, std::vector<double> t0, std::vector<double> dt) {
    auto w = std::make_shared<Waveform>();
    std::vector<float> values(samples);
    std::iota(values.begin(), values.end(), 0.0f);
    w->setRawAmplitudesUnsafe(values);
    w->setT0(std::move(t0));
    w->setDt(std::move(dt));
    return w;
}

// Gives the record as many samples as there are times, or three when the list is absent. The
// segment {0}, {1} stays set beside the explicit times, so a test that needs a record without
// segments has to clear t0 itself.
std::shared_ptr<Waveform> explicitTimes(std::optional<std::vector<double>> times) {
    auto w = equidistant(times ? times->size() : 3, {0}, {1});
    w->setIsEquidistant(false);
    w->setSampleTimes(std::move(times));
    return w;
}

// Includes the end: range(10, 18, 2) gives 10, 12, 14, 16, 18. The slack of 1e-12 keeps the last
// value when repeated addition lands slightly above it. The step must be positive, or the loop
// does not end.
std::vector<double> range(double from, double to, double step) {
    std::vector<double> result;
    for (double t = from; t <= to + 1e-12; t += step) result.push_back(t);
    return result;
}

std::vector<double> concat(std::vector<double> a, const std::vector<double>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
} // namespace

TEST(WaveformTimeBase, TimesAndSpansOfEquidistantSegments) {
    struct Case {
        std::size_t samples;
        std::vector<double> t0, dt, times;
    };
    // Each segment runs up to the next start and the last one takes the samples left over. With 15
    // samples, starts 0 and 10 and intervals 1 and 2, the first holds (10 - 0) / 1 = 10 samples
    // and the second the other 5, at 10 to 18. In the third case 2.5 intervals fit before the next
    // start, which gives three samples: 0, 1, 2.
    const std::vector<Case> cases{
        {15, {0, 10}, {1, 2}, concat(range(0, 9, 1), range(10, 18, 2))},
        {20, {0, 10, 20}, {1, 2, 1}, concat(concat(range(0, 9, 1), range(10, 18, 2)), range(20, 24, 1))},
        {6, {0, 2.5}, {1, 1}, {0, 1, 2, 2.5, 3.5, 4.5}},
        {4, {5}, {0.5}, {5, 5.5, 6, 6.5}},
    };
    for (const auto& c : cases) {
        const auto w = equidistant(c.samples, c.t0, c.dt);
        EXPECT_EQ(w->times(), c.times);
        // The range ends at the time of the last sample, not one interval after it.
        EXPECT_EQ(w->timeRange(), (std::array<double, 2>{c.times.front(), c.times.back()}));
        EXPECT_EQ(w->hasSeveralSegments(), c.t0.size() > 1);
    }
}

TEST(WaveformTimeBase, ExplicitSampleTimes) {
    const auto w = explicitTimes(std::vector<double>{3, 5, 9});
    EXPECT_EQ(w->times(), (std::vector<double>{3, 5, 9}));
    EXPECT_EQ(w->timeRange(), (std::array<double, 2>{3, 9}));
    EXPECT_FALSE(w->hasSeveralSegments());
    // A second start does not make segments count while the explicit times are in force.
    w->setT0({0, 1});
    EXPECT_FALSE(w->hasSeveralSegments());
    // setTimes derives new segments but leaves the explicit list alone, so t0 changes to {0, 3}
    // while times() still answers 3, 5, 9.
    w->setTimes({0, 1, 2, 3, 5, 7, 9});
    EXPECT_EQ(w->t0(), (std::vector<double>{0, 3}));
    EXPECT_EQ(w->sampleTimes(), (std::vector<double>{3, 5, 9}));
    EXPECT_EQ(w->times(), (std::vector<double>{3, 5, 9}));
    // Without a list the record has no times at all; it does not fall back to the segment that is
    // still set.
    const auto absent = explicitTimes(std::nullopt);
    EXPECT_TRUE(absent->times().empty());
    EXPECT_FALSE(absent->timeRange());
}

TEST(WaveformTimeBase, Segmentation) {
    // The intervals are 1, 1, 1, 2, 2, 2. The sample at 3 ends the first run and is also where the
    // new interval begins, so it becomes the second start.
    EXPECT_EQ(segments({0, 1, 2, 3, 5, 7, 9}), (std::pair<std::vector<double>, std::vector<double>>{{0, 3}, {1, 2}}));
    // A change of interval from 1 to 1.4 is too small to open a second segment.
    EXPECT_EQ(segments({0, 1, 2.4, 3.8}), (std::pair<std::vector<double>, std::vector<double>>{{0}, {1}}));
    // One time has no interval, so no segment results, and setTimes with a single time keeps the
    // earlier t0.
    EXPECT_EQ(segments({1}).first.size(), 0u);
    auto w = equidistant(3, {0}, {1});
    w->setTimes({4});
    EXPECT_EQ(w->t0(), (std::vector<double>{0}));
}

TEST(WaveformTimeBase, NearestSampleIndexAndInterval) {
    // A lookup holds the sample index, the segment index and the time of that sample. A time
    // halfway between two samples goes to the later one, and times outside the record go to the
    // first or last sample.
    const auto times = explicitTimes(std::vector<double>{0, 1, 2, 3});
    EXPECT_EQ(times->nearestSample(1.5), (SampleLookup{2, 0, 2}));
    EXPECT_EQ(times->nearestSample(1.4), (SampleLookup{1, 0, 1}));
    EXPECT_EQ(times->nearestSample(-5), (SampleLookup{0, 0, 0}));
    EXPECT_EQ(times->nearestSample(7), (SampleLookup{3, 0, 3}));

    const auto one = equidistant(10, {0}, {1});
    EXPECT_EQ(one->nearestSample(2.5), (SampleLookup{3, 0, 3}));
    EXPECT_EQ(one->nearestSample(42), (SampleLookup{9, 0, 9}));
    EXPECT_EQ(one->nearestSample(-1), (SampleLookup{0, 0, 0}));
    EXPECT_EQ(one->sampleIndex(-3), 0);
    EXPECT_EQ(one->sampleIndex(30), 9);
    EXPECT_EQ(one->sampleIndex(4.4), 4);

    const auto two = equidistant(15, {0, 10}, {1, 2});
    // The second segment starts at sample 10, and (11.2 - 10) / 2 = 0.6 rounds to 1, so the result
    // is sample 11 at time 12.
    EXPECT_EQ(two->nearestSample(11.2), (SampleLookup{11, 1, 12}));
    // 9.96 lies before the second start, yet its nearest sample is the first of the second
    // segment, so the segment index has to move on as well.
    EXPECT_EQ(two->nearestSample(9.96), (SampleLookup{10, 1, 10}));
    EXPECT_EQ(two->sampleIndex(14.1), 12);
    EXPECT_EQ(two->samplingInterval(14), 2);

    const auto sparse = explicitTimes(std::vector<double>{0, 1, 3});
    EXPECT_EQ(sparse->samplingInterval(0), 1);
    // With explicit times the interval is the gap around the given time: 2.9 lies between 1 and 3.
    EXPECT_EQ(sparse->samplingInterval(2.9), 2);
}

TEST(WaveformTimeBase, SelectionOfATimeRange) {
    struct Case {
        std::shared_ptr<Waveform> w;
        std::vector<double> range;
        std::optional<IndexRange> indices;
        std::optional<std::vector<double>> times;
    };
    const auto explicitWithSegments = explicitTimes(std::vector<double>{0, 1, 2, 3});
    const auto explicitWithoutSegments = explicitTimes(std::vector<double>{0, 1, 2, 3});
    explicitWithoutSegments->setT0({});
    // Both indices are inclusive. Segments take the sample nearest to each bound, so 2.4 to 5.6
    // gives 2 to 6, while explicit times take only samples inside the range, so 1.2 to 1.8 finds
    // none. A range needs exactly two finite bounds. The two queries can differ: {3, 3} has an
    // index range but no times, and explicit times without segments behave the same way.
    const std::vector<Case> cases{
        {equidistant(100, {0}, {1}), {2.4, 5.6}, IndexRange{2, 6}, std::vector<double>{2, 3, 4, 5, 6}},
        {equidistant(100, {0}, {1}), {0.3, 0.4}, IndexRange{0, 0}, std::vector<double>{0}},
        {equidistant(100, {0}, {1}), {3, 3}, IndexRange{3, 3}, std::nullopt},
        {equidistant(100, {0}, {1}), {1}, std::nullopt, std::nullopt},
        {equidistant(100, {0}, {1}), {1, 2, 3}, std::nullopt, std::nullopt},
        {equidistant(100, {0}, {1}), {1, NAN}, std::nullopt, std::nullopt},
        {explicitWithSegments, {1.2, 1.8}, std::nullopt, std::vector<double>{}},
        {explicitWithSegments, {0.5, 2}, IndexRange{1, 2}, std::vector<double>{1, 2}},
        {explicitWithoutSegments, {0.5, 2}, IndexRange{1, 2}, std::nullopt},
        {equidistant(15, {0, 10}, {1, 2}), {8, 14}, IndexRange{8, 12}, std::vector<double>{8, 9, 10, 12, 14}},
        {equidistant(20, {0, 10, 20}, {1, 2, 5}), {8, 14}, IndexRange{8, 12}, std::vector<double>{8, 9, 10, 12, 14}},
        // a time base longer than the samples: the end index lies past the last sample
        {equidistant(5, {0, 10}, {1, 2}), {2, 12}, std::nullopt, std::nullopt},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& c = cases[i];
        EXPECT_EQ(c.w->sampleIndexRange(c.range), c.indices) << "case " << i;
        EXPECT_EQ(c.w->times(c.range), c.times) << "case " << i;
    }
}

TEST(WaveformTimeBase, TimeBasesOutsideTheLimitsGiveNoResult) {
    struct Case {
        std::vector<double> t0, dt;
    };
    const std::vector<Case> broken{
        {{0, 10}, {0, 1}},          // zero interval
        {{0, 10}, {INFINITY, 1}},   // interval not finite
        {{0, 10, 20}, {1, 1}},      // fewer intervals than starts
        {{0, 100}, {1, 1}},         // a segment count above the sample count
        {{10, 0}, {1, 1}},          // a negative segment count
        {{}, {}},                   // samples without a segment
    };
    // Index lookups answer 0 for a broken time base, which looks the same as a hit on the first
    // sample. Only the range queries and the empty times tell the two apart.
    for (std::size_t i = 0; i < broken.size(); ++i) {
        const auto w = equidistant(20, broken[i].t0, broken[i].dt);
        EXPECT_TRUE(w->times().empty()) << i;
        EXPECT_FALSE(w->timeRange()) << i;
        EXPECT_EQ(w->nearestSample(5).index, 0) << i;
        EXPECT_EQ(w->sampleIndex(5), 0) << i;
        EXPECT_FALSE(w->sampleIndexRange({1, 5})) << i;
        EXPECT_FALSE(w->times({1, 5})) << i;
        EXPECT_FALSE(w->rawAmplitudes(std::vector<double>{1, 5})) << i;
    }
    // A single segment has no next start from which to count samples, so its zero interval is
    // checked apart from the table.
    const auto zero = equidistant(20, {0}, {0});
    EXPECT_EQ(zero->nearestSample(5).index, 0);
    EXPECT_FALSE(zero->sampleIndexRange({1, 5}));
    EXPECT_FALSE(zero->times({1, 5}));
}

TEST(WaveformTimeBase, IndexRampOnlyGrows) {
    growIndexRamp(5);
    EXPECT_EQ(indexRamp(), (std::vector<double>{0, 1, 2, 3, 4}));
    // Each time is start + index * interval: 1, 1 + 0.5, 1 + 2 * 0.5.
    EXPECT_EQ(rampTimes(3, 1, 0.5), (std::vector<double>{1, 1.5, 2}));
    // Eight times need more than the five entries requested so far, so this call has to extend the
    // ramp itself. The ramp may grow further than needed, hence the comparison with at least 8.
    EXPECT_EQ(rampTimes(8, 0, 1).size(), 8u);
    EXPECT_GE(indexRamp().size(), 8u);
}
