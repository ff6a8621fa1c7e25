/*
 * Checks the operations that change a record in place: shifting, cutting, resampling, inverting
 * and applying a gain. Each has to keep the parallel sample lists, the time base and derived
 * values consistent with one another. The time base is either a list of start times with their
 * intervals or an explicit time for each sample, and the tests cover both forms. ramp() makes each
 * value equal to its index, so the remaining values show directly which samples were kept.
 */
#include <gtest/gtest.h>

#include "Waveforms/Record/Waveform.hpp"

using namespace waveforms;

namespace {
// Each t0 entry starts a segment, and the dt entry at the same position is its interval.
std::shared_ptr<Waveform> raw(std::vector<float> values, std::vector<double> t0, std::vector<double> dt) {
    auto w = std::make_shared<Waveform>();
    w->setRawAmplitudesUnsafe(std::move(values));
    w->setT0(std::move(t0));
    w->setDt(std::move(dt));
    return w;
}

std::shared_ptr<Waveform> counts(std::vector<std::uint16_t> values) {
    auto w = std::make_shared<Waveform>(std::vector<float>{}, std::move(values), std::vector<double>{0},
                                        std::vector<double>{1}, platform::UUID::random(), 0, "",
                                        RawDataSource::dnSignal, RawDataConversionMethod::none, "", 1.0f);
    return w;
}

std::vector<float> ramp(int n) {
    std::vector<float> v;
    for (int i = 0; i < n; ++i) v.push_back(static_cast<float>(i));
    return v;
}
} // namespace

TEST(WaveformEditing, SampleTimesAndTimeShifts) {
    auto w = raw(ramp(3), {5}, {1});
    // Even an absent list switches the record to explicit times and resets start and interval to
    // 0.
    w->setSampleTimes(std::nullopt);
    EXPECT_FALSE(w->isEquidistant());
    EXPECT_EQ(w->t0(), (std::vector<double>{0}));
    EXPECT_EQ(w->dt(), (std::vector<double>{0}));
    w->setSampleTimes(std::vector<double>{2, 3, 5});
    EXPECT_EQ(w->t0(), (std::vector<double>{2}));
    w->shiftTime(1);
    EXPECT_EQ(w->sampleTimes(), (std::vector<double>{3, 4, 6}));
    // Shifting moves the explicit times only; the start keeps the 2 it got from the first of them.
    EXPECT_EQ(w->t0(), (std::vector<double>{2}));

    auto e = raw(ramp(3), {1, 5}, {1, 1});
    int announced = 0;
    auto subscription = e->t0Publisher().sink([&](const std::vector<double>&) { ++announced; });
    // Reset after subscribing, so a value delivered on subscription is not counted.
    announced = 0;
    e->shiftTime(0);
    EXPECT_EQ(announced, 0);
    // Both segment starts move, but subscribers hear of it once. The zero shift above is not
    // announced at all.
    e->shiftTime(2);
    EXPECT_EQ(e->t0(), (std::vector<double>{3, 7}));
    EXPECT_EQ(announced, 1);
}

TEST(WaveformEditing, TrendFollowsTimeShift) {
    auto w = raw(ramp(3), {0}, {1});
    w->setTrendingModel(TrendingModel::sineLinear);
    w->setTrendingModelParameters(std::vector<float>{0, 1, 2, 3, 4, 5});
    w->shiftTrend(1e-6);
    // This is a copy, so it can still serve as the earlier state after the next shift.
    const auto p = *w->trendingModelParameters();
    // Entry 3 falls by entry 2 times the shift, and entry 5 grows by the shift itself. The
    // expected values are computed in float because the comparison is exact.
    EXPECT_EQ(p[3], 3.0f - 2.0f * 1e-6f);
    EXPECT_EQ(p[5], 5.0f + 1e-6f);
    w->setTrendingModel(TrendingModel::linear);
    // The parameters of a linear trend are not adjusted by a shift.
    w->shiftTrend(1);
    EXPECT_EQ(w->trendingModelParameters(), p);
    // A list too short for the formula is left alone.
    w->setTrendingModel(TrendingModel::sine);
    w->setTrendingModelParameters(std::vector<float>{1, 2});
    w->shiftTrend(1);
    EXPECT_EQ(w->trendingModelParameters(), (std::vector<float>{1, 2}));
}

TEST(WaveformEditing, RemovingSamplesKeepsEveryListAndTheTimeBase) {
    auto w = raw(ramp(10), {0}, {1});
    w->setAmplitudeDN(std::vector<std::uint16_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    w->setPhysicalAmplitudesUnsafe(ramp(10));
    w->removeSamplesBefore(0);
    EXPECT_EQ(w->samplingPoints(), 10);
    // The cut goes to the nearest sample: 2.6 selects 3 as the first one kept, and 6.4 below
    // selects 6 as the last. The three sample lists are cut alike, and the start moves to the new
    // first sample.
    w->removeSamplesBefore(2.6);
    EXPECT_EQ(w->rawAmplitudesUnsafe(), (std::vector<float>{3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(w->amplitudeDN()->front(), 3);
    EXPECT_EQ(w->physicalAmplitudesUnsafe()->size(), 7u);
    EXPECT_EQ(w->t0(), (std::vector<double>{3}));
    w->removeSamplesAfter(6.4);
    EXPECT_EQ(w->rawAmplitudesUnsafe(), (std::vector<float>{3, 4, 5, 6}));
    EXPECT_EQ(w->amplitudeDN(), (std::vector<std::uint16_t>{3, 4, 5, 6}));
    EXPECT_EQ(w->physicalAmplitudesUnsafe(), (std::vector<float>{3, 4, 5, 6}));
    w->removeSamplesAfter(100);
    EXPECT_EQ(w->samplingPoints(), 4);

    // Two segments: the start moves into the second, whose interval is kept.
    auto s = raw(ramp(15), {0, 10}, {1, 2});
    // Samples 0 to 9 fill the first segment, sample 10 lies at time 10 and sample 11 at 12. The
    // nearest to 12.2 is therefore sample 11.
    s->removeSamplesBefore(12.2);
    EXPECT_EQ(s->t0(), (std::vector<double>{12}));
    EXPECT_EQ(s->dt(), (std::vector<double>{2}));
    EXPECT_EQ(s->rawAmplitudesUnsafe().front(), 11);

    auto x = raw(ramp(5), {0}, {0});
    x->setSampleTimes(std::vector<double>{0, 1, 2, 4, 8});
    // Explicit times are cut together with the samples, again at the nearest entries. The
    // one-element range further down is ignored.
    x->crop(std::vector<double>{0.9, 4.2});
    EXPECT_EQ(x->rawAmplitudesUnsafe(), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(x->sampleTimes(), (std::vector<double>{1, 2, 4}));
    x->crop(std::vector<double>{2});
    EXPECT_EQ(x->samplingPoints(), 3);
}

TEST(WaveformEditing, ResampleByBlockMeans) {
    auto w = raw({1, 2, 3, 4, 5}, {0}, {1});
    // The new interval is less than twice the old one, so there is no block of two samples to
    // average.
    w->resample(1.9);
    EXPECT_EQ(w->samplingPoints(), 5);
    // The blocks (1, 2) and (3, 4) give 1.5 and 3.5; the final 5 does not fill a block and is
    // dropped.
    w->resample(2);
    EXPECT_EQ(w->rawAmplitudesUnsafe(), (std::vector<float>{1.5f, 3.5f}));
    EXPECT_EQ(w->t0(), (std::vector<double>{1}));
    EXPECT_EQ(w->dt(), (std::vector<double>{2}));

    auto c = counts({1, 2, 2, 9});
    // Means of counts are rounded, not truncated: 5 / 3 becomes 2. The 9 is left over and dropped.
    c->resample(3);
    EXPECT_EQ(c->amplitudeDN(), (std::vector<std::uint16_t>{2}));

    // No usable first interval: nothing changes, not even the time base.
    for (const double first : {0.0, -1.0, 1e-320}) {
        auto z = raw({1, 2, 3, 4}, {0}, {first});
        // 1e300 / 1e-320 exceeds the range of double, so the block length would be infinite.
        z->resample(first == 1e-320 ? 1e300 : 2);
        EXPECT_EQ(z->rawAmplitudesUnsafe(), (std::vector<float>{1, 2, 3, 4})) << first;
        EXPECT_EQ(z->dt(), (std::vector<double>{first}));
    }
    auto explicitTimes = raw({1, 2}, {0}, {1});
    explicitTimes->setSampleTimes(std::vector<double>{0, 1});
    // Records with explicit times are not resampled.
    explicitTimes->resample(2);
    EXPECT_EQ(explicitTimes->samplingPoints(), 2);
}

TEST(WaveformEditing, InvertAndGain) {
    auto c = counts({0, 100, 5000});
    c->setMaximumDNvalue(4095);
    c->setPhysicalAmplitudesUnsafe(std::vector<float>{1, 2, 3});
    // Each count becomes the maximum minus the count, so 100 gives 3995. The stored physical
    // amplitudes no longer fit the new counts and are discarded.
    c->invert();
    // A count above the maximum becomes 0 rather than wrapping around to 64631.
    EXPECT_EQ(c->amplitudeDN(), (std::vector<std::uint16_t>{4095, 3995, 0}));
    EXPECT_FALSE(c->physicalAmplitudesUnsafe());
    EXPECT_TRUE(c->isInverted());
    c->invert();
    // A second inversion does not restore a count that was limited: 5000 became 0 and now returns
    // as 4095.
    EXPECT_EQ(c->amplitudeDN(), (std::vector<std::uint16_t>{0, 100, 4095}));
    EXPECT_FALSE(c->isInverted());

    auto r = raw({1, -2}, {0}, {1});
    // Float samples have no maximum to subtract from and change sign instead.
    r->invert();
    EXPECT_EQ(r->rawAmplitudesUnsafe(), (std::vector<float>{-1, 2}));

    r->setConversionFactor(0.5f);
    r->setPhysicalMaximumAmplitude(std::vector<double>{1, 8});
    double seen = 0;
    // Gain 4 means a factor of 1 / 4, and the ratio passed on is new over old, 0.25 / 0.5 = 0.5.
    // The callback runs while the old factor is still in place; afterwards the physical maximum is
    // scaled from 8 to 4.
    r->applyGain(4, [&](Waveform& record, double ratio) {
        seen = ratio;
        EXPECT_EQ(record.conversionFactor(), 0.5f);
    });
    EXPECT_EQ(seen, 0.5);
    EXPECT_EQ(r->physicalMaximumAmplitude(), (std::vector<double>{1, 4}));
    EXPECT_EQ(r->conversionFactor(), 0.25f);
}
