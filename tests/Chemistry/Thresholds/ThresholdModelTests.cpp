/*
 * Checks how a threshold model turns a control parameter value into a detection probability, how
 * thresholds are labelled and stored, and how they are fitted to measured data. The Fermi model is
 * described by the values at 10% and 90% probability, while the fit works with a steepness and a
 * centre in ln v; the fit tests convert between the two. Synthetic curves with known parameters
 * allow the fitted results to be compared with exact values.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "../../LogCapture.hpp"
#include "../RecordFixtures.hpp"
#include "Chemistry/Targets/TargetType.hpp"
#include "Chemistry/Thresholds/ControlParameter.hpp"
#include "Chemistry/Thresholds/ThresholdModel.hpp"
#include "NumericalMethods/Fitting/MPFit.hpp"

using namespace chemistry;
namespace ct = chemistry::testing;

namespace {

const double notANumber = std::numeric_limits<double>::quiet_NaN();

// One row of the probability table; expected is empty where the model defines no probability.
struct Step {
    ThresholdModel model;
    std::vector<double> thresholds;
    double value;
    std::optional<double> expected;
};

} // namespace

TEST(ThresholdModel, ProbabilityOfEachModel) {
    const Step steps[]{
        {ThresholdModel::lowerThreshold, {5.0}, 5.0, 1.0},
        {ThresholdModel::lowerThreshold, {5.0}, 4.99, 0.0},
        {ThresholdModel::lowerThreshold, {5.0}, notANumber, 0.0},
        {ThresholdModel::upperThreshold, {5.0}, 5.0, 1.0},
        {ThresholdModel::upperThreshold, {5.0}, 5.01, 0.0},
        {ThresholdModel::upperThreshold, {notANumber}, 1.0, 0.0},
        {ThresholdModel::fermi, {2.0, 8.0}, 2.0, 0.1},
        {ThresholdModel::fermi, {2.0, 8.0}, 4.0, 0.5},
        {ThresholdModel::fermi, {2.0, 8.0}, 8.0, 0.9},
        {ThresholdModel::fermi, {2.0, 8.0, 100.0}, 8.0, 0.9},
        {ThresholdModel::fermi, {8.0, 2.0}, 8.0, 0.1}, // falls with x when T90 < T10
        {ThresholdModel::undefined, {1.0, 2.0}, 1.5, std::nullopt},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(::testing::Message() << platform::description(step.model) << " at " << step.value);
        const auto p = probability(step.model, step.thresholds, step.value);
        // Must stop on a mismatch, since expected is dereferenced below whenever p holds a value.
        ASSERT_EQ(p.has_value(), step.expected.has_value());
        if (p) {
            EXPECT_NEAR(*p, *step.expected, 1e-12);
        }
    }
}

TEST(ThresholdModel, MissingThresholdsAreLoggedAndGiveNothing) {
    testsupport::LogCapture log("Chemistry", "ThresholdModel");
    EXPECT_FALSE(probability(ThresholdModel::lowerThreshold, {}, 1.0));
    EXPECT_FALSE(probability(ThresholdModel::upperThreshold, {}, 1.0));
    EXPECT_FALSE(probability(ThresholdModel::fermi, {2.0}, 1.0));
    // The undefined model needs no thresholds, so it gives nothing without logging; the four
    // messages below come from the other calls.
    EXPECT_FALSE(probability(ThresholdModel::undefined, {}, 1.0));
    // Called directly, the Fermi function reports the shortage in its own words. Through
    // probability() the check comes earlier, so a single message appears there.
    EXPECT_FALSE(fermiProbability({2.0}, 1.0));
    EXPECT_EQ(log.take(), (std::vector<std::string>{"error|Need lower threshold for control parameter",
                                                     "error|Need upper threshold for control parameter",
                                                     "error|Need 10% and 90% thresholds for control parameter",
                                                     "error|model needs to have 2 elements, but it has just 1"}));
}

TEST(ThresholdModel, TextsCountsAndCaseOrder) {
    // The order of the cases is fixed here, so inserting or moving one shows up as a failure.
    EXPECT_EQ(platform::allCases<ThresholdModel>(),
              (std::vector{ThresholdModel::lowerThreshold, ThresholdModel::upperThreshold, ThresholdModel::fermi,
                           ThresholdModel::undefined}));
    EXPECT_EQ(platform::description(ThresholdModel::fermi), "Fermi Model");
    EXPECT_EQ(numberOfThresholds(ThresholdModel::fermi), 2);
    EXPECT_EQ(numberOfThresholds(ThresholdModel::undefined), 0);
    EXPECT_EQ(allControlParameterDescriptions(),
              (std::vector<std::string_view>{"Fixed", "Speed", "Energy", "Energy Density"}));
    EXPECT_EQ(symbol(ControlParameter::energyDensity), "\u03C1");
    EXPECT_EQ(unit(ControlParameter::speed), "km/s");
    EXPECT_EQ(unit(ControlParameter::energyDensity), "");
    EXPECT_EQ(platform::description(TargetType::ice), "Ice");
    EXPECT_EQ(debugDescription(TargetType::metal), "Type: Metal");
}

TEST(ThresholdModel, CodedFormsAreStrictAndColumnsLenient) {
    EXPECT_EQ(ct::jsonRoundTrip(ThresholdModel::upperThreshold), ThresholdModel::upperThreshold);
    EXPECT_EQ(platform::JSONEncoder().encode(ControlParameter::energyDensity), "3");
    // Raw values start at 1 for the threshold model, so 0 is refused when decoding.
    EXPECT_THROW(platform::JSONDecoder().decode<ThresholdModel>("0"), platform::DecodingError);
    EXPECT_THROW(platform::JSONDecoder().decode<ControlParameter>("4"), platform::DecodingError);
    EXPECT_THROW(platform::JSONDecoder().decode<TargetType>("2"), platform::DecodingError);
    EXPECT_FALSE(platform::enumFromRawValue<ThresholdModel>(0));

    EXPECT_EQ(ThresholdModelColumn::declaredType, "INTEGER");
    // Database columns replace an unknown number with a default where the decoder throws:
    // lowerThreshold, metal or none, depending on the type.
    EXPECT_EQ(ThresholdModelColumn::read(0), ThresholdModel::lowerThreshold);
    EXPECT_EQ(ThresholdModelColumn::read(5), ThresholdModel::lowerThreshold);
    EXPECT_EQ(ThresholdModelColumn::read(3), ThresholdModel::fermi);
    EXPECT_EQ(TargetTypeColumn::read(7), TargetType::metal);
    EXPECT_EQ(TargetTypeColumn::read(1), TargetType::ice);
    EXPECT_EQ(ControlParameterColumn::read(-1), ControlParameter::none);
    EXPECT_EQ(ControlParameterColumn::read(2), ControlParameter::energy);
    EXPECT_EQ(ControlParameterColumn::value(ControlParameter::energyDensity), 3);
}

TEST(ThresholdModel, LabelsOfTheThresholdFields) {
    const auto fermiNone = firstThresholdLabel(ThresholdModel::fermi, ControlParameter::none);
    ASSERT_TRUE(fermiNone);
    // Without a control parameter there is no symbol, so the percentage is the only run, set at
    // half the label size.
    ASSERT_EQ(fermiNone->runs().size(), 1u);
    EXPECT_EQ(fermiNone->runs()[0].text, "10%");
    EXPECT_EQ(fermiNone->runs()[0].fontSize, thresholdLabelFontSize / 2);

    const auto lowerNone = firstThresholdLabel(ThresholdModel::lowerThreshold, ControlParameter::none);
    ASSERT_TRUE(lowerNone);
    // A label that is present but empty differs from no label at all: the model has a threshold,
    // but there is nothing to write beside it.
    EXPECT_TRUE(lowerNone->empty());

    const auto second = secondThresholdLabel(ThresholdModel::fermi, ControlParameter::speed);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->string(), "v90%");
    // The symbol v comes first at full size, ahead of the percentage.
    EXPECT_EQ(second->runs()[0].fontSize, thresholdLabelFontSize);
    EXPECT_FALSE(firstThresholdLabel(ThresholdModel::undefined, ControlParameter::speed));
    // The upper threshold model has a single threshold, so there is no second label.
    EXPECT_FALSE(secondThresholdLabel(ThresholdModel::upperThreshold, ControlParameter::speed));
}

namespace {

// Detection probabilities on the Fermi curve with steepness p0 and centre p1 (in ln v), at
// speeds 1...60 km/s; the first speeds give probabilities that round to nothing.
struct FermiData {
    std::vector<double> values, probabilities, errors;
    FermiData(double p0, double p1, double error) {
        for (double v = 1.0; v <= 60.0; v += 1.0) {
            values.push_back(v);
            // With p0 = 4 and p1 = ln 10, v = 10 gives exp(0) = 1 and so 0.5, while v = 1 gives 1
            // / (10000 + 1), about 0.0001.
            probabilities.push_back(1.0 / (std::exp(p0 * (p1 - std::log(v))) + 1.0));
            errors.push_back(error);
        }
    }
};

} // namespace

TEST(ThresholdModel, FermiFitRecoversKnownParametersAndThresholds) {
    const FermiData data(4.0, std::log(10.0), 0.02);
    const auto fit = fitFermi(data.values, data.probabilities, data.errors, false);
    ASSERT_TRUE(fit);
    // The parameters come back in the order steepness, centre.
    EXPECT_NEAR(fit->first[0], 4.0, 1e-6);
    EXPECT_NEAR(fit->first[1], std::log(10.0), 1e-6);

    const auto thresholds = fitThresholds(ThresholdModel::fermi, data.values, data.probabilities, data.errors);
    ASSERT_TRUE(thresholds);
    // At 10% the exponential must equal 9, so ln T = p1 - ln 9 / p0. With p0 = 4 and p1 = ln 10
    // that gives about 5.77, and 17.32 for 90%.
    EXPECT_NEAR(thresholds->first[0], 10.0 * std::pow(9.0, -0.25), 1e-5);
    EXPECT_NEAR(thresholds->first[1], 10.0 * std::pow(9.0, 0.25), 1e-5);
    // The thresholds reproduce the fitted curve.
    EXPECT_NEAR(*fermiProbability(thresholds->first, 12.0), data.probabilities[11], 1e-7);

    // ln T = p1 ∓ ln 9 / p0: the uncertainty of p0 enters through ln 9 · s0 / p0².
    const double s0 = fit->second[0], s1 = fit->second[1];
    // With s0 at zero the term under test would vanish and the checks below would prove nothing.
    ASSERT_GT(s0, 0.0);
    // The divisor 16 is p0² for p0 = 4; the two contributions are added in quadrature.
    const double expected = std::hypot(s1, std::log(9.0) * s0 / 16.0);
    EXPECT_NEAR(thresholds->second[0], expected, 1e-9 * expected);
    // The sign of the p0 term differs between the thresholds but is lost on squaring, so both
    // uncertainties are equal.
    EXPECT_EQ(thresholds->second[1], thresholds->second[0]);
    // Rules out a divisor of p0 · exp(p0), about 218 in place of 16, which would make the
    // uncertainty too small.
    EXPECT_GT(thresholds->second[0] - std::hypot(s1, std::log(9.0) * s0 / (4.0 * std::exp(4.0))), 1e-4);
}

TEST(ThresholdModel, FermiFitNeedsThreePositiveProbabilitiesAndTheFermiModel) {
    const FermiData data(4.0, std::log(10.0), 0.02);
    // The data would fit well, so the refusal is due to the model alone.
    EXPECT_FALSE(fitThresholds(ThresholdModel::lowerThreshold, data.values, data.probabilities, data.errors));
    // The zero and the NaN are not usable, which leaves two points of four, one fewer than the fit
    // needs.
    EXPECT_FALSE(fitThresholds(ThresholdModel::fermi, {5.0, 10.0, 20.0, 30.0}, {0.0, 0.5, notANumber, 0.9},
                               {0.1, 0.1, 0.1, 0.1}));
    EXPECT_FALSE(fitFermi({5.0, 10.0}, {0.2, 0.8}, {0.1, 0.1}, false));
}

TEST(ThresholdModel, FailedFermiFitGivesNoThresholds) {
    // Zero errors make the fitter refuse the data; the error is dropped.
    const std::vector<double> values{5.0, 10.0, 20.0}, probabilities{0.1, 0.5, 0.9}, zero{0.0, 0.0, 0.0};
    // fitFermi passes the fitter's exception on, whereas fitThresholds turns it into an empty
    // result; callers of the former have to handle both an exception and an empty value.
    EXPECT_THROW(fitFermi(values, probabilities, zero, false), numericalmethods::MPFit::MPFitError);
    EXPECT_FALSE(fitThresholds(ThresholdModel::fermi, values, probabilities, zero));
}
