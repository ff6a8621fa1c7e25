/*
 * Checks the named features of a Waveform, such as maxima, percentage points and gain switch data,
 * and the text that describes a record. All features share one map from string keys to Feature
 * values, and the typed setters and getters are views of that map. A feature holds either a single
 * point, a list of points, a pair of indices or a flag, encoded in the same time and amplitude
 * fields. The description is compared character by character, so its number formats, its order and
 * its nil entries are fixed here.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Waveforms/Record/Waveform.hpp"

using namespace waveforms;
using F = WaveformFeature;

namespace {
std::shared_ptr<Waveform> record() {
    auto w = std::make_shared<Waveform>();
    w->setName("HG TOF");
    w->setRawAmplitudesUnsafe({0, 0, 0});
    w->setT0({0.0});
    w->setDt({1e-8});
    return w;
}
} // namespace

TEST(WaveformFeatures, RawValuesMatchExactly) {
    // An assertion, because the loop below indexes the feature list by the position of each
    // expected name.
    ASSERT_EQ(allWaveformFeatures().size(), 21u);
    const std::vector<std::string> expected{
        "Q",  "Qt10", "Qt50", "Qt90", "Qi", "Qg", "Qgs", "Qd",    "V",  "Vt10", "Vt50",
        "Vt90", "Vi", "Vd",   "Vg",   "Vgs", "Vb", "trise", "yktGainSwitchTimes", "yktGainSwitchIndices",
        "yktStagnatedSwitch"};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // These strings are the keys under which features are stored, so renaming one would hide
        // stored values. The order is fixed as well, since names and values are compared by
        // position.
        EXPECT_EQ(rawValue(allWaveformFeatures()[i]), expected[i]);
        EXPECT_EQ(waveformFeature(expected[i]), allWaveformFeatures()[i]);
    }
    EXPECT_EQ(waveformFeature("Vgs"), F::rawGridsValue);
    // The lookup is exact: neither a different case nor a trailing space is forgiven.
    EXPECT_FALSE(waveformFeature("vgs"));
    EXPECT_FALSE(waveformFeature("Q "));
}

TEST(WaveformFeatures, PointsAreStoredUnderTheirKeyAndReplaceSymbolAndLists) {
    auto w = record();
    // Only the first two elements, time and amplitude, are used; the 99 is dropped.
    w->setPhysicalMaximumAmplitude(std::vector<double>{1e-6, 2.5, 99});
    const auto stored = w->featureForKey("Q");
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, Feature(1e-6, 2.5, {}, {}, "Q", ""));
    EXPECT_EQ(w->physicalMaximumAmplitude(), (std::vector<double>{1e-6, 2.5}));

    w->setFeature(F::rawBulgeValue, 1, 2, "sym");
    w->modifyFeature(F::rawBulgeValue, [](Feature& f) { f.times = {1, 2}; });
    // A point setter replaces the whole feature, so the symbol and the time list set just before
    // are gone.
    w->setRawBulgeValue(std::vector<double>{3, 4});
    EXPECT_EQ(*w->feature(F::rawBulgeValue), Feature(3, 4, {}, {}, "Vb", ""));
    // Setting no value removes the entry from the map.
    w->setRawBulgeValue(std::nullopt);
    EXPECT_FALSE(w->featureForKey("Vb"));
    EXPECT_FALSE(w->rawBulgeValue());
    // Too short a point is not stored (and does not crash).
    w->setRawDustValue(std::vector<double>{1});
    EXPECT_FALSE(w->rawDustValue());
}

TEST(WaveformFeatures, PointListsIndexPairsAndFlags) {
    auto w = record();
    w->setPhysicalGridsValue(std::vector<std::vector<double>>{{1, 10}, {2, 20}});
    const auto stored = *w->feature(F::physicalGridsValue);
    // A list feature marks its single point as NaN. NaN never equals itself, so the parts are
    // checked one by one instead of comparing whole features.
    EXPECT_TRUE(std::isnan(stored.time) && std::isnan(stored.amplitude));
    EXPECT_EQ(stored.times, (std::vector<double>{1, 2}));
    w->modifyFeature(F::physicalGridsValue, [](Feature& f) { f.times.push_back(3); });
    // The third time has no amplitude, so pairing stops at the shorter list.
    EXPECT_EQ(w->physicalGridsValue(), (std::vector<std::vector<double>>{{1, 10}, {2, 20}}));

    // The two indices are kept as time and amplitude. Reading them rounds halves away from zero,
    // giving 3 and -3.
    w->setFeature(F::yktGainSwitchIndices, 2.5, -2.5, "");
    EXPECT_EQ(w->yktGainSwitchIndices(), (std::vector<std::int64_t>{3, -3}));
    w->setFeature(F::yktGainSwitchIndices, std::nan(""), 1, "");
    EXPECT_FALSE(w->yktGainSwitchIndices());
    // 1e30 does not fit a 64-bit integer. As with NaN, one unusable number makes the whole pair
    // unavailable.
    w->setFeature(F::yktGainSwitchIndices, 1e30, 1, "");
    EXPECT_FALSE(w->yktGainSwitchIndices());
    w->setYktGainSwitchIndices(std::vector<std::int64_t>{7, 9});
    EXPECT_EQ(*w->feature(F::yktGainSwitchIndices), Feature(7, 9, {}, {}, "yktGainSwitchIndices", ""));

    EXPECT_FALSE(w->yktStagnatedSwitch());
    EXPECT_FALSE(w->featureFlag(F::yktStagnatedSwitch));
    // The flag is kept in the time field and is true when that rounds to 1: 0.6 does, while 1.5
    // rounds to 2 and 0.4 to 0.
    for (const auto& [time, expected] : std::vector<std::pair<double, bool>>{{0.6, true}, {1.5, false}, {0.4, false}}) {
        w->setFeature(F::yktStagnatedSwitch, time, 0, "");
        EXPECT_EQ(w->yktStagnatedSwitch(), expected) << time;
    }
    w->setYktStagnatedSwitch(true);
    EXPECT_EQ(*w->feature(F::yktStagnatedSwitch), Feature(1, 0, {}, {}, "yktStagnatedSwitch", ""));
}

TEST(WaveformFeatures, GenericOperations) {
    auto w = record();
    // This variant leaves a missing feature missing, whereas modifyFeature() below starts from a
    // zero feature and stores the result.
    w->modifyExistingFeature(F::rawImpactValue, [](Feature& f) { f.time = 5; });
    EXPECT_FALSE(w->feature(F::rawImpactValue));
    w->modifyFeature(F::rawImpactValue, [](Feature& f) { f.time = 5; });
    EXPECT_EQ(*w->feature(F::rawImpactValue), Feature(5, 0, {}, {}, "Vi", ""));
    // The change reaches the map only if the callback returns. After the throw the time is still
    // 5, not 8.
    EXPECT_THROW(w->modifyFeature(F::rawImpactValue,
                                  [](Feature& f) {
                                      f.time = 8;
                                      throw std::runtime_error("no");
                                  }),
                 std::runtime_error);
    EXPECT_EQ(w->feature(F::rawImpactValue)->time, 5);

    w->setFeature(F::rawGridValue, 1, 2, "g");
    w->modifyFeature(F::rawGridValue, [](Feature& f) { f.amplitudes = {1}; });
    // An argument without a value keeps what is stored, here the time 1 and the symbol "g". The
    // amplitude list does not survive the update.
    const auto updated = w->updateFeature(F::rawGridValue, std::nullopt, 7, std::nullopt);
    EXPECT_EQ(updated, Feature(1, 7, {}, {}, "Vg", "g"));
    EXPECT_EQ(*w->feature(F::rawGridValue), updated);
    // For a missing feature, the parts not given start at zero.
    EXPECT_EQ(w->updateFeature(F::rawDustValue, 3, std::nullopt, "d"), Feature(3, 0, {}, {}, "Vd", "d"));

    EXPECT_EQ(w->featureCreatingIfNeeded(F::rawGridValue), updated);
    // A reset discards the symbol too; only the name, which is the key, remains.
    EXPECT_EQ(w->resetFeature(F::rawGridValue), Feature(0, 0, {}, {}, "Vg", ""));
    EXPECT_EQ(w->featureCreatingIfNeeded(F::raw50PercentAmplitude), Feature(0, 0, {}, {}, "Vt50", ""));

    // Keys outside the enumeration are reachable by key only.
    w->modifyFeatures([](Features& all) { all["tmax"] = Feature(1, 1, {}, {}, "tmax", ""); });
    EXPECT_EQ(w->featureForKey("tmax")->name, "tmax");
}

TEST(WaveformFeatures, RiseTimeAndScaling) {
    auto w = record();
    EXPECT_EQ(w->riseTime(), 0);
    w->setPhysical10PercentAmplitude(std::vector<double>{2e-6, 1});
    // The rise time needs both the 10 and the 90 percent point; with one of them missing it is 0,
    // not an error.
    EXPECT_EQ(w->riseTime(), 0);
    w->setPhysical90PercentAmplitude(std::vector<double>{5e-6, 9});
    // Derived as 5e-6 - 2e-6. Nothing is written back, so storedRiseTime() stays empty.
    EXPECT_DOUBLE_EQ(w->riseTime(), 3e-6);
    EXPECT_FALSE(w->storedRiseTime());
    w->setFeature(F::riseTime, 1e-6, 0, "");
    // A stored rise time takes precedence over the 3e-6 derived from the two points.
    EXPECT_EQ(w->riseTime(), 1e-6);
    EXPECT_EQ(w->storedRiseTime(), 1e-6);

    w->setPhysicalMaximumAmplitude(std::vector<double>{1e-6, 3});
    w->setPhysicalGridsValue(std::vector<std::vector<double>>{{1, 10}});
    w->setRawMaximumAmplitude(std::vector<double>{1e-6, 3});
    // Only the amplitudes of physical point features are scaled, 3 to 6 and 9 to 18. Times, raw
    // features and the grid point list keep their values.
    w->scalePhysicalFeatureAmplitudes(2);
    EXPECT_EQ(w->physicalMaximumAmplitude(), (std::vector<double>{1e-6, 6}));
    EXPECT_EQ(w->physical90PercentAmplitude(), (std::vector<double>{5e-6, 18}));
    EXPECT_EQ(w->physicalGridsValue(), (std::vector<std::vector<double>>{{1, 10}}));
    EXPECT_EQ(w->rawMaximumAmplitude(), (std::vector<double>{1e-6, 3}));
}

TEST(WaveformDescription, EmptyRecordGivesTheThreeLines) {
    // Missing features are printed as nil and not left out, and there is no line break after the
    // third line.
    EXPECT_EQ(record()->description(),
              "Waveform (HG TOF) amplitude: [3] dt: [[1e-08]] t0: [[0.0]]\n"
              " raw: max: nil 10%: nil 50%: nil 90%: nil imp: nil dust: nil grid: nil bulge: nil\n"
              " phys: max: nil 10%: nil 50%: nil 90%: nil imp: nil dust: nil grid: nil tRise: nil");
}

TEST(WaveformDescription, FeaturesCountsAndExplicitTimes) {
    auto w = record();
    w->setAmplitudeDN(std::vector<std::uint16_t>(1000, 0));
    w->setRawMaximumAmplitude(std::vector<double>{1.5e-06, 0.25});
    w->setPhysicalMaximumAmplitude(std::vector<double>{1.5e-06, 2.5e-14});
    w->setRawGridValue(std::vector<double>{2e-6, -1});
    w->setPhysicalDustValue(std::vector<double>{3e-6, 1e-15});
    w->setFeature(F::riseTime, 1.2e-08, 0, "");
    // Raw amplitudes are printed with six decimals and physical ones in fC, so 2.5e-14 appears as
    // 25.0fC. Times are given in µs with three decimals, which turns 1.2e-08 into 0.012µs.
    EXPECT_EQ(w->description(),
              "Waveform (HG TOF) amplitudeDN: [1000] amplitude: [3] dt: [[1e-08]] t0: [[0.0]]\n"
              " raw: max: 0.250000 @ 1.500µs 10%: nil 50%: nil 90%: nil imp: nil dust: nil"
              " grid: -1.000000 @ 2.000µs bulge: nil\n"
              " phys: max: 25.0fC @ 1.500µs 10%: nil 50%: nil 90%: nil imp: nil dust: 1.0fC @ 3.000µs"
              " grid: nil tRise: 0.012µs");

    // With explicit times, a note that the record is not equidistant takes the place of interval
    // and start.
    w->setSampleTimes(std::vector<double>{0, 1, 3});
    const auto text = w->description();
    EXPECT_NE(text.find(" amplitude: [3] not equidistant\n"), std::string::npos);
    EXPECT_EQ(text.find("dt:"), std::string::npos);
}
