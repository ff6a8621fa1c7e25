/*
 * Follows the parameter descriptions of a waveform model from their defaults, through adaptation
 * to data or to an earlier fit, to amplitude scaling, and then checks the times and levels read
 * from a finished parameter list. Descriptions are held by shared pointer and changed in place, so
 * each step sees what the one before left behind. The leading positions mean the same in the
 * signal models: 0 is the amplitude, 1 and 2 the rise and decay times, 3 the baseline. Maxima are
 * checked against closed formulas or a dense scan, and rise points by putting them back into the
 * model curve. Several tests also pin the log text, which a LogCapture must be in place to collect
 * before the model is called.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "LogCapture.hpp"
#include "NumericalMethods/Fitting/ParameterInfo.hpp"
#include "Waveforms/Models/WaveformModel.hpp"

using namespace waveforms;
using Kind = WaveformModel::Kind;
using numericalmethods::ParameterInfo;

namespace {
std::shared_ptr<ParameterInfo> info(double value, std::array<bool, 2> limited, std::array<double, 2> limits) {
    return std::make_shared<ParameterInfo>(value, false, limited, limits, nullptr, 1.0, std::nullopt, std::nullopt,
                                           std::nullopt, ParameterInfo::Side::oneSidedAutomatic, std::nullopt, nullptr);
}

// The kinds that have a full set of default descriptions. The none, user and grid kinds are left
// out because their default list is empty, and indexing it would read past the end.
const std::vector<Kind> signalModels{Kind::noShielding,
                                     Kind::noShieldingImageCharge,
                                     Kind::shielding,
                                     Kind::shieldingImageCharge,
                                     Kind::noShieldingImageChargeFlatTarget,
                                     Kind::diffuse,
                                     Kind::onePulseDiffuse,
                                     Kind::twoPulsesDiffuse,
                                     Kind::threePulsesDiffuse};
} // namespace

TEST(WaveformModelParameters, DefaultDescriptions) {
    for (const auto kind : {Kind::none, Kind::userModel, Kind::triangularGridFeature}) {
        const WaveformModel model(kind);
        EXPECT_TRUE(model.defaultParameterInfo(false).empty());
        EXPECT_TRUE(model.amplitudeParameterPositions().empty());
    }
    for (const auto kind : signalModels) {
        const WaveformModel model(kind);
        const auto infos = model.defaultParameterInfo(true);
        ASSERT_EQ(static_cast<std::int64_t>(infos.size()), model.numberOfParameters()) << model.description();
        // The flag passed to defaultParameterInfo decides whether the baseline at position 3 is
        // held fixed; the call with false at the end of this loop leaves it free.
        EXPECT_TRUE(infos[3]->fixed());
        EXPECT_EQ(infos[2]->value(), 6e-5);
        // Enabled limits of (0, 0) are a placeholder, not a real range. They leave no room for an
        // amplitude until adaptParameterInfo replaces them.
        EXPECT_EQ(infos[0]->limits(), (std::array<double, 2>{0, 0}));
        EXPECT_EQ(infos[0]->limited(), (std::array<bool, 2>{true, true}));
        EXPECT_FALSE(model.defaultParameterInfo(false)[3]->fixed());
    }
    const auto onePulse = WaveformModel(Kind::onePulseDiffuse).defaultParameterInfo(false);
    EXPECT_EQ(onePulse[1]->limits(), (std::array<double, 2>{1e-7, 1e-5}));
    EXPECT_TRUE(onePulse[4]->fixed());
    EXPECT_EQ(onePulse[4]->limited(), (std::array<bool, 2>{false, false}));
    EXPECT_EQ(onePulse[7]->limits(), (std::array<double, 2>{-2e-5, 2e-5}));
    const auto image = WaveformModel(Kind::shieldingImageCharge).defaultParameterInfo(false);
    EXPECT_EQ(image[5]->limits(), (std::array<double, 2>{-0.1, 10000}));
    EXPECT_EQ(image[6]->value(), 1.5e-5);
    EXPECT_EQ(image[6]->limits(), (std::array<double, 2>{0, 1e-5}));
    const auto three = WaveformModel(Kind::threePulsesDiffuse).defaultParameterInfo(false);
    EXPECT_EQ(three[9]->limits(), (std::array<double, 2>{1e-7, 5e-5}));
    // Beyond position 4 this model continues in pairs: 9 is a positive duration, while 10 is a
    // time that may lie on either side of zero, hence the symmetric limits.
    EXPECT_EQ(three[10]->limits(), (std::array<double, 2>{-2e-5, 2e-5}));
}

// An enabled limit gives way when the new value lies beyond it: a lower one moves to half the
// value, an upper one to twice the value. So 2e-6 pulls a lower limit of 1e-5 down to 1e-6, and
// 3e-4 lifts an upper limit of 1e-4 to 6e-4. For the reversed pair (5, 1) the value 2 is beyond
// both, which gives (1, 4). Disabled limits stay as they are even if the value is outside them.
TEST(WaveformModelParameters, LimitsWidenToTakeAValue) {
    struct Case {
        double v;
        std::array<bool, 2> limited;
        std::array<double, 2> limits, expected;
    };
    for (const auto& c : std::vector<Case>{{2e-6, {true, true}, {1e-5, 1e-4}, {1e-6, 1e-4}},
                                           {3e-4, {true, true}, {1e-5, 1e-4}, {1e-5, 6e-4}},
                                           {-1, {true, false}, {0, 0}, {-0.5, 0}},
                                           {2, {true, true}, {5, 1}, {1, 4}},
                                           {7, {false, false}, {5, 1}, {5, 1}}}) {
        auto p = info(0, c.limited, c.limits);
        setValueAdjustingLimits(*p, c.v);
        EXPECT_EQ(p->value(), c.v);
        // Halving and doubling change only the binary exponent, so the limits can be compared
        // exactly without a tolerance.
        EXPECT_EQ(p->limits(), c.expected) << c.v;
    }
    // An equal pair is inconsistent only if both sides are enabled, because a single active limit
    // still leaves room to move.
    EXPECT_FALSE(hasConsistentLimits(*info(0, {true, true}, {1, 1})));
    EXPECT_TRUE(hasConsistentLimits(*info(0, {true, false}, {1, 1})));
}

TEST(WaveformModelParameters, AdaptationFromTheDataAndFromAFit) {
    const WaveformModel plasma(Kind::noShielding);
    auto infos = plasma.defaultParameterInfo(true);
    infos[3]->setValue(9);
    // Without fitted values the amplitude comes from the last two arguments: 3 - 1 = 2, with an
    // upper limit of five times that, 10. The times get fixed start values.
    plasma.adaptParameterInfo(infos, std::nullopt, 3.0f, 1.0);
    EXPECT_EQ(infos[0]->value(), 2);
    EXPECT_EQ(infos[0]->limits(), (std::array<double, 2>{0, 10}));
    EXPECT_EQ(infos[1]->value(), 1e-6);
    EXPECT_EQ(infos[2]->value(), 5e-5);
    EXPECT_EQ(infos[3]->value(), 0); // fixed or not, the data path sets it

    // From a previous fit: fixed descriptions keep their value; surplus values are ignored.
    auto fitted = plasma.defaultParameterInfo(true);
    fitted[3]->setValue(4);
    // The fit offers 7 for the baseline, but the description is fixed and keeps 4. The sixth
    // value, 99, has no description to go to.
    plasma.adaptParameterInfo(fitted, std::vector<double>{2, 2e-6, 3e-4, 7, 1e-6, 99}, 0, 0);
    // (0, 0) is no consistent pair: the value's own limits replace it before the amplitude rule.
    EXPECT_EQ(fitted[0]->limits(), (std::array<double, 2>{1, 4}));
    EXPECT_EQ(fitted[1]->limits(), (std::array<double, 2>{1e-7, 5e-5}));
    // 3e-4 lies above the default upper limit, which therefore becomes 6e-4, while the lower one
    // already admits the value and stays.
    EXPECT_EQ(fitted[2]->limits(), (std::array<double, 2>{1e-5, 6e-4}));
    EXPECT_EQ(fitted[3]->value(), 4);
    EXPECT_EQ(fitted[4]->value(), 1e-6);

    const WaveformModel image(Kind::shieldingImageCharge);
    auto imageInfos = image.defaultParameterInfo(false);
    image.adaptParameterInfo(imageInfos, std::nullopt, 1.0f, 0.0);
    EXPECT_EQ(imageInfos[6]->value(), 1e-6);
    // Clearing the limits forces the image charge rule to build new ones. For the fitted value -2
    // the range becomes (3 * -2, 0), so a negative charge keeps its sign during the next fit.
    imageInfos[5]->setLimits({0, 0});
    image.adaptParameterInfo(imageInfos, std::vector<double>{1, 2e-6, 3e-5, 0, 1e-6, -2, 4e-6}, 1.0f, 0.0);
    EXPECT_EQ(imageInfos[5]->limits(), (std::array<double, 2>{-6, 0}));
    EXPECT_EQ(imageInfos[6]->value(), 4e-6); // stored plainly, limits untouched
    EXPECT_EQ(imageInfos[6]->limits(), (std::array<double, 2>{0, 1e-5}));

    const WaveformModel two(Kind::twoPulsesDiffuse);
    auto twoInfos = two.defaultParameterInfo(false);
    // Models with several pulses start from half the signal height: (5 - 1) / 2 = 2. The limits
    // are then 0.1 and 5 times that value, 0.2 and 10.
    two.adaptParameterInfo(twoInfos, std::nullopt, 5.0f, 1.0);
    EXPECT_EQ(twoInfos[0]->value(), 2);
    EXPECT_DOUBLE_EQ(twoInfos[0]->limits()[0], 0.2);
    EXPECT_DOUBLE_EQ(twoInfos[0]->limits()[1], 10);
    EXPECT_EQ(twoInfos[5]->value(), 1e-6);
    EXPECT_EQ(twoInfos[7]->value(), 1e-6);
    // The extra pulses alternate duration and time, so 5 and 7 start at 1e-6 while 6 and 8 start
    // at 0.
    EXPECT_EQ(twoInfos[6]->value(), 0);
    EXPECT_EQ(twoInfos[8]->value(), 0);

    const WaveformModel onePulse(Kind::onePulseDiffuse);
    auto pulseInfos = onePulse.defaultParameterInfo(false);
    onePulse.adaptParameterInfo(pulseInfos, std::vector<double>{2, 1e-6, 3e-5, 0, 0, 2, 1e-6, 0}, 0, 0);
    // The diffuse amplitude at position 5 is widened like the first one: 2 gives (2 / 2, 2 * 2).
    EXPECT_EQ(pulseInfos[5]->limits(), (std::array<double, 2>{1, 4}));
    // Limits left at (0, 0), with the value fixed, come from the amplitudes of the fit.
    auto fixedPulse = onePulse.defaultParameterInfo(false);
    fixedPulse[0]->setFixed(true);
    fixedPulse[0]->setValue(2);
    fixedPulse[5]->setFixed(true);
    fixedPulse[5]->setValue(2);
    // The fixed amplitudes stay at 2 although the fit says 9, and the new limits follow the kept
    // value: 0.1 * 2 = 0.2 and 5 * 2 = 10.
    onePulse.adaptParameterInfo(fixedPulse, std::vector<double>{9, 1e-6, 3e-5, 0, 0, 9, 1e-6, 0}, 0, 0);
    EXPECT_DOUBLE_EQ(fixedPulse[5]->limits()[0], 0.2);
    EXPECT_DOUBLE_EQ(fixedPulse[5]->limits()[1], 10);
    EXPECT_DOUBLE_EQ(fixedPulse[0]->limits()[1], 10);

    // Short lists are not read beyond their end.
    WaveformModel::ParameterInfos shortList{info(0, {true, true}, {0, 0})};
    // The model has eleven parameters but the list holds one, which still gets its start value (2
    // - 0) / 2 = 1.
    WaveformModel(Kind::threePulsesDiffuse).adaptParameterInfo(shortList, std::nullopt, 2, 0);
    EXPECT_EQ(shortList[0]->value(), 1);
}

TEST(WaveformModelParameters, AmplitudeScaling) {
    for (const auto kind : {Kind::noShielding, Kind::onePulseDiffuse}) {
        const WaveformModel model(kind);
        auto infos = model.defaultParameterInfo(false);
        model.adaptParameterInfo(infos, std::nullopt, 3e-15f, 1e-15);
        std::vector<double> before;
        // Three numbers are stored for each description, so description i has its value at 3 * i
        // and its lower limit at 3 * i + 1.
        for (const auto& p : infos) before.insert(before.end(), {p->value(), p->limits0(), p->limits1()});
        model.scaleAmplitudeParameterInfos(infos, 1e15);
        EXPECT_NEAR(infos[0]->value(), before[0] * 1e15, 1e-6);
        EXPECT_NEAR(infos[3]->limits1(), 0, 1e-12); // disabled limits are scaled as well
        model.scaleAmplitudeParameterInfos(infos, 1e-15);
        for (std::size_t i = 0; i < infos.size(); ++i) {
            // The tolerance suits an amplitude near 2e-15. For a time such as 5e-5 it is far below
            // the rounding step of a double, so this also shows that times are not multiplied
            // there and back.
            EXPECT_NEAR(infos[i]->value(), before[3 * i], 1e-28);
            EXPECT_NEAR(infos[i]->limits0(), before[3 * i + 1], 1e-28);
        }
    }
    std::vector<double> values{1, 2, 3, 4, 5, 6, 7}, errors(7, 1);
    // Only the positions measured in signal units are scaled: amplitude 0, baseline 3 and image
    // charge 5. The errors follow the same positions, and times keep their value.
    WaveformModel(Kind::noShieldingImageCharge).scaleAmplitudeParameters(values, errors, 10);
    EXPECT_EQ(values, (std::vector<double>{10, 2, 3, 40, 5, 60, 7}));
    EXPECT_EQ(errors, (std::vector<double>{10, 1, 1, 10, 1, 10, 1}));
}

// Setting the derivative of each pulse to zero gives its peak time. For the unshielded pulse that
// is r * ln(1 + d / r), for the shielded one r * ln(d / r - 1), so d / r = 10 yields ln 11 and ln
// 9 microseconds. The baseline of 0.5 is not part of the reported maximum: the shielded peak is
// 0.9 * 9^-0.1, about 0.7225.
TEST(WaveformModelTimes, ClosedFormMaxima) {
    testsupport::LogCapture log("Waveform", "WaveformModel", spdlog::level::debug);
    const std::vector<double> p{1, 1e-6, 1e-5, 0.5, 0};
    const auto plasma = WaveformModel(Kind::noShielding).signalMaximum(p);
    ASSERT_TRUE(plasma);
    EXPECT_NEAR(plasma->first, 1e-6 * std::log(11.0), 1e-15);
    EXPECT_NEAR(plasma->second, (10.0 / 11.0) * std::pow(11.0, -0.1), 1e-12);
    const auto shielded = WaveformModel(Kind::shielding).signalMaximum(p);
    EXPECT_NEAR(shielded->first, 1e-6 * std::log(9.0), 1e-15);
    EXPECT_NEAR(shielded->second, 0.7225, 1e-4);
    EXPECT_EQ(log.entries().back(), "info|Shielded Impact Plasma tmax: 2.197225µs ymax: 722.467406mV");

    // d <= r: the logarithm of a non-positive number; logged, then nothing.
    const std::vector<double> bad{1, 1e-5, 1e-6, 0, 0};
    EXPECT_FALSE(WaveformModel(Kind::shielding).signalMaximum(bad));
    EXPECT_FALSE(WaveformModel(Kind::shielding).risePoints(bad));

    // The image-charge models add p5 to the maximum; six entries give no rise points.
    const std::vector<double> six{1, 1e-6, 1e-5, 0, 0, 0.25};
    const auto image = WaveformModel(Kind::noShieldingImageCharge).signalMaximum(six);
    EXPECT_NEAR(image->second, plasma->second + 0.25, 1e-12);
    EXPECT_EQ(WaveformModel(Kind::noShieldingImageChargeFlatTarget).signalMaximum(six), image);
    EXPECT_FALSE(WaveformModel(Kind::noShieldingImageCharge).risePoints(six));

    // diffuse: the shielded maximum less the shielded signal at the start time p5.
    const std::vector<double> diffuse{1, 1e-6, 1e-5, 0.5, 0, -1e-6};
    const auto reduced = WaveformModel(Kind::diffuse).signalMaximum(diffuse);
    EXPECT_NEAR(reduced->second, shielded->second - shieldedImpactPlasma(-1e-6, diffuse.data()), 1e-12);

    // Eleven entries are enough for any of these kinds, so the empty result comes from the kind
    // and not from the length of the list.
    for (const auto kind : {Kind::none, Kind::userModel, Kind::triangularGridFeature, Kind::shieldingImageCharge})
        EXPECT_FALSE(WaveformModel(kind).signalMaximum(std::vector<double>(11, 1)));
    EXPECT_FALSE(WaveformModel(Kind::noShielding).signalMaximum(std::nullopt));
    // This model needs eleven entries; with ten there is no maximum.
    EXPECT_FALSE(WaveformModel(Kind::threePulsesDiffuse).signalMaximum(std::vector<double>(10, 1)));
}

TEST(WaveformModelTimes, PulseAndDiffuseMaximum) {
    testsupport::LogCapture log("Waveform", "WaveformModel", spdlog::level::debug);
    const WaveformModel model(Kind::onePulseDiffuse);
    const std::vector<double> p{1, 1e-6, 2e-5, 0, 0, 0.5, 3e-6, 1e-6};
    const auto found = model.signalMaximum(p);
    ASSERT_TRUE(found);
    // Unlike the closed forms, a successful search leaves nothing in the log, even at debug level.
    EXPECT_TRUE(log.entries().empty());
    // The search agrees with a dense scan of the model curve.
    double best = -1, bestTime = 0;
    // The scan covers 0 to 20 µs in steps of 0.1 ns.
    for (int i = 0; i <= 200000; ++i) {
        const double t = i * 1e-10;
        if (const double y = model.value(t, p); y > best) best = y, bestTime = t;
    }
    // The peak is flat, so a small error in time hardly changes the height. That is why the height
    // can be held to 1e-9 while the time is allowed 2e-9 s.
    EXPECT_NEAR(found->first, bestTime, 2e-9);
    EXPECT_NEAR(found->second, best, 1e-9);

    // Without a diffuse amplitude the unshielded pulse gives the maximum.
    auto noDiffuse = p;
    noDiffuse[5] = 0;
    // With no diffuse amplitude the last two entries are not needed for the maximum, so six
    // suffice. The comparison below passes all eight to the five-parameter model, which ignores
    // the surplus.
    const auto pulse = model.signalMaximum(std::vector<double>(noDiffuse.begin(), noDiffuse.begin() + 6));
    ASSERT_TRUE(pulse);
    EXPECT_EQ(pulse, WaveformModel(Kind::noShielding).signalMaximum(noDiffuse));
    const auto rise = model.risePoints(noDiffuse);
    ASSERT_TRUE(rise);
    // The root finder's tolerance is 1e-9 s: on a slope of about 1e6 per second that is 1e-3.
    EXPECT_NEAR(model.value(rise->first, noDiffuse), 0.1 * pulse->second, 2e-3);
}

TEST(WaveformModelTimes, RisePointsCrossTheLevels) {
    struct Case {
        Kind kind;
        std::vector<double> p;
    };
    // Each case has a baseline of 0, so curve values compare directly with fractions of the
    // maximum. The diffuse case starts at -3e-5, where the shielded curve is practically zero,
    // which leaves the 10 % level a crossing to find.
    const std::vector<Case> cases{
        {Kind::noShielding, {1, 1e-6, 1e-5, 0, 2e-6}},
        {Kind::noShieldingImageCharge, {1, 1e-6, 1e-5, 0, 2e-6, 0, 1e-6}},
        {Kind::noShieldingImageChargeFlatTarget, {1, 1e-6, 1e-5, 0, 2e-6, 0, 1e-6}},
        {Kind::diffuse, {1, 1e-6, 1e-5, 0, 5e-6, -3e-5}},
        {Kind::onePulseDiffuse, {1, 1e-6, 2e-5, 0, 0, 0.5, 3e-6, 1e-6}},
    };
    for (const auto& c : cases) {
        const WaveformModel model(c.kind);
        const auto maximum = model.signalMaximum(c.p);
        const auto rise = model.risePoints(c.p);
        ASSERT_TRUE(maximum && rise) << model.description();
        EXPECT_LT(rise->first, rise->second);
        EXPECT_LT(rise->second, maximum->first);
        EXPECT_NEAR(model.value(rise->first, c.p), 0.1 * maximum->second, 2e-3) << model.description();
        EXPECT_NEAR(model.value(rise->second, c.p), 0.9 * maximum->second, 2e-3) << model.description();
    }
}

TEST(WaveformModelTimes, UnbracketedLevelIsLogged) {
    testsupport::LogCapture log("Waveform", "WaveformModel", spdlog::level::debug);
    // The shielded curve is already above 10 % at -tmax: no bracket.
    const std::vector<double> p{1, 1e-6, 1e-5, 0, 0};
    // The root finder prints its message to standard output, so the capture has to start before
    // the call and be read straight after it.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(WaveformModel(Kind::shielding).risePoints(p));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Root must be bracketed in zbrent\n");
    const auto entries = log.entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[1], "error|Shielded Impact Plasma failed to identify t(10%)");
    // Searching backwards from position 0 makes this a test of the beginning only, which leaves
    // the digits of the y value open.
    EXPECT_EQ(entries[2].rfind("error|Shielded Impact Plasma y(x1 = -2.197225µs) = ", 0), 0u);
}

TEST(WaveformModelTimes, DirectReads) {
    testsupport::LogCapture log("Waveform", "WaveformModel", spdlog::level::debug);
    const std::vector<double> p{1, 2, 3, 0.004, 5e-6, 6, 7};
    EXPECT_EQ(WaveformModel(Kind::noShielding).timeOfImpact(p), 5e-6);
    EXPECT_EQ(log.entries().back(), "info|Impact Plasma time of impact: 5.000000µV");
    for (const auto kind : {Kind::shielding, Kind::shieldingImageCharge, Kind::userModel, Kind::none,
                            Kind::triangularGridFeature})
        EXPECT_FALSE(WaveformModel(kind).timeOfImpact(p));
    EXPECT_EQ(WaveformModel(Kind::shielding).baseline(p), 0.004);
    EXPECT_EQ(log.entries().back(), "info|Shielded Impact Plasma baseline: 4.000000mV");
    EXPECT_FALSE(WaveformModel(Kind::shieldingImageCharge).baseline(p));
    // The pair holds the time from position 4 and the charge from position 5.
    EXPECT_EQ(WaveformModel(Kind::shieldingImageCharge).imageCharge(p), (std::pair{5e-6, 6.0}));
    EXPECT_FALSE(WaveformModel(Kind::noShielding).imageCharge(p));

    std::optional<std::vector<double>> list = p;
    // This kind reports no baseline, so clearing leaves the list alone, while the diffuse kind
    // sets position 3 to zero.
    WaveformModel(Kind::shieldingImageCharge).clearBaseline(list);
    EXPECT_EQ(list, p);
    WaveformModel(Kind::diffuse).clearBaseline(list);
    EXPECT_EQ((*list)[3], 0);
    std::optional<std::vector<double>> shortList = std::vector<double>{1, 2, 3};
    // Position 3 does not exist in a list of three; the list is neither written past its end nor
    // extended.
    WaveformModel(Kind::diffuse).clearBaseline(shortList);
    EXPECT_EQ(shortList, (std::vector<double>{1, 2, 3}));
}
