/*
 * Follows a grid feature fit from its parameter list to its result. parameterInfos supplies the
 * parameters, configureParameters sets start values and limits in them, and fit then searches
 * within those limits. The recovery tests create a signal from known parameters, start some way
 * off and expect the known values back. Charges and baselines are in fC inside the model but are
 * given to configureParameters in coulombs.
 */
#include <gtest/gtest.h>

#include "Instruments/GridFeature.hpp"
#include "Instruments/GridFeatureFit.hpp"

using namespace instruments;
using platform::UnitLength;

namespace {

GridSensorDefinition triangleSensor() {
    std::vector<GridDefinition> grids;
    // The positions fall from 30 to 10 mm. The middle one sets the peak, so a speed estimate is
    // 0.02 m divided by the time before impact.
    for (double p : {0.03, 0.02, 0.01}) {
        GridDefinition grid;
        grid.position = Length(p, UnitLength::meters());
        grids.push_back(grid);
    }
    return GridSensorDefinition(std::nullopt, "triangle", GridFeatureType::triangle, grids);
}

// The list holds pointers to parameters, so the plain numbers are copied out before comparing.
std::vector<double> values(const ParameterInfos& parameters) {
    std::vector<double> result;
    for (const auto& p : parameters) result.push_back(p->value());
    return result;
}

} // namespace

TEST(GridFeatureFit, ParameterDescriptions) {
    const auto triangle = parameterInfos(GridFeatureType::triangle);
    ASSERT_EQ(triangle.size(), 3u);
    for (const auto& p : triangle) {
        EXPECT_FALSE(p->fixed());
        EXPECT_EQ(p->limited(), (std::array{true, true}));
    }
    EXPECT_EQ(triangle[0]->limits(), (std::array{0.0, 30000.0}));
    const auto qp = parameterInfos(GridFeatureType::qpOstel);
    ASSERT_EQ(qp.size(), 7u);
    // A QP fit has seven parameters, but only speed, charge and baseline are free; entry point and
    // angles, from index 3 on, start out fixed.
    for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(qp[i]->fixed(), i >= 3) << i;
    EXPECT_EQ(qp[6]->limits(), (std::array{-40.0, 40.0}));
    EXPECT_TRUE(parameterInfos(GridFeatureType::none).empty());

    EXPECT_EQ(parameterNames(GridFeatureType::qpTolvo).at(3), "Entry x");
    EXPECT_EQ(parameterNames(GridFeatureType::triangle).size(), 3u);
    const auto formatters = parameterFormatters(GridFeatureType::rectangle);
    ASSERT_EQ(formatters.size(), 7u);
    // Charge and baseline share one formatter, as both are in fC.
    EXPECT_EQ(formatters[1], formatters[2]);
    EXPECT_EQ(formatters[0]->string(12345.0), "12.3 km/s");
    EXPECT_EQ(formatters[3]->string(0.0123), "12 mm");
    EXPECT_EQ(formatters[5]->string(7.0), "7º");
    EXPECT_EQ(formatters[1]->string(1.234), "1.23 fC");
}

TEST(GridFeatureFit, ConfigureWithoutEarlierValues) {
    const auto sensor = triangleSensor();
    auto p = parameterInfos(GridFeatureType::triangle);
    // Without earlier values the start comes from the estimates. A peak at -2 µs gives 0.02 / 2e-6
    // = 10000 m/s with a lower limit 10% below, and 2e-15 C becomes 2 fC with limits 30% either
    // side, 1.4 and 2.6. With no baseline bound given, the limits are ±0.1.
    configureParameters(sensor, p, std::nullopt, -2e-6, 2e-15, std::nullopt);
    EXPECT_NEAR(p[0]->value(), 10000, 1e-9);
    EXPECT_NEAR(p[0]->limits()[0], 9000, 1e-9);
    EXPECT_NEAR(p[1]->value(), 2, 1e-12);
    EXPECT_NEAR(p[1]->limits()[0], 1.4, 1e-12);
    EXPECT_NEAR(p[1]->limits()[1], 2.6, 1e-12);
    EXPECT_EQ(p[2]->limits(), (std::array{-0.1, 0.1}));

    auto qpSensor = sensor;
    qpSensor.featureType = GridFeatureType::qpTolvo;
    auto qp = parameterInfos(GridFeatureType::qpTolvo);
    // A leftover value, set to show that configuring puts the entry point back to 0 when no
    // earlier values are passed.
    qp[4]->setValue(0.05);
    configureParameters(qpSensor, qp, std::nullopt, -2e-6, std::nullopt, 3e-16);
    // The QP type takes no speed from the -2 µs: the start is 5000 m/s and the full range stays
    // open. The missing charge likewise starts at 1 fC, and the bound of 3e-16 C becomes 0.3 fC.
    EXPECT_EQ(qp[0]->value(), 5000);
    EXPECT_EQ(qp[0]->limits(), (std::array{0.0, 30000.0}));
    EXPECT_EQ(qp[1]->value(), 1.0);
    EXPECT_NEAR(qp[2]->limits()[1], 0.3, 1e-12);
    EXPECT_EQ(qp[4]->value(), 0.0);
}

TEST(GridFeatureFit, ConfigureFromEarlierValuesAndScale) {
    auto sensor = triangleSensor();
    sensor.featureType = GridFeatureType::qpOstel;
    auto p = parameterInfos(GridFeatureType::qpOstel);
    // Earlier values win over the estimates: the charge stays 3 although 9e-15 C is passed. The
    // limits are centred on the earlier values, 7000 + 10% = 7700, 3 - 30% = 2.1 and 0.05 ± 0.1,
    // while those of the angles stay as they were.
    configureParameters(sensor, p, std::vector<double>{7000, 3, 0.05, 0.01, 0.02, 5, 6}, -2e-6, 9e-15, std::nullopt);
    EXPECT_EQ(values(p), (std::vector<double>{7000, 3, 0.05, 0.01, 0.02, 5, 6}));
    EXPECT_NEAR(p[0]->limits()[1], 7700, 1e-9);
    EXPECT_NEAR(p[1]->limits()[0], 2.1, 1e-12);
    EXPECT_NEAR(p[2]->limits()[0], -0.05, 1e-12);
    EXPECT_NEAR(p[2]->limits()[1], 0.15, 1e-12);
    EXPECT_EQ(p[5]->limits(), (std::array{-40.0, 40.0}));

    std::vector<double> fitted{7000, 3, 0.05};
    // Only charge and baseline are multiplied; speed does not depend on the amplitude scale. For
    // none the list is left untouched.
    scaleChargeAndBaseline(GridFeatureType::triangle, fitted, 2);
    EXPECT_EQ(fitted, (std::vector<double>{7000, 6, 0.1}));
    scaleChargeAndBaseline(GridFeatureType::none, fitted, 2);
    EXPECT_EQ(fitted, (std::vector<double>{7000, 6, 0.1}));
}

TEST(GridFeatureFit, RecoversTriangleParameters) {
    std::vector<double> times;
    // Covers -5 µs to just before 0. At 12000 m/s the triangle runs from -2.5 to about -0.83 µs,
    // so there is baseline on both sides of it.
    for (int i = 0; i < 400; ++i) times.push_back(-5e-6 + i * 1.25e-8);
    const std::vector<double> geometry{0.03, 0.02, 0.01};
    auto signal = triangleModel(times, {12000, 2.5, 0.03}, geometry);
    // A ripple of alternating sign averages out, so it disturbs the fit without shifting the
    // expected values.
    for (std::size_t i = 0; i < signal.size(); ++i) signal[i] += (i % 2 ? 1 : -1) * 1e-3;

    auto p = parameterInfos(GridFeatureType::triangle);
    // The start is deliberately off, at 11000 m/s and 2.2 fC, yet near enough for the truth to lie
    // inside the limits: 9900 to 12100 and 1.54 to 2.86. A start further away could shut the
    // answer out.
    configureParameters(triangleSensor(), p, std::nullopt, -0.02 / 11000, 2.2e-15, std::nullopt);
    auto progress = platform::Progress::make(5);
    const auto result = fit(GridFeatureType::triangle, times, signal, p, geometry, progress, 1e-3);
    ASSERT_TRUE(result.has_value());
    EXPECT_NEAR(result->p[0], 12000, 30);
    EXPECT_NEAR(result->p[1], 2.5, 0.01);
    EXPECT_NEAR(result->p[2], 0.03, 0.001);
    EXPECT_EQ(progress->completedUnitCount(), progress->totalUnitCount());

    const auto charges = charge(GridFeatureType::triangle, result->p, result->perror);
    EXPECT_EQ(charges[0], result->p[1]);
}

TEST(GridFeatureFit, RecoversQPSpeedAndCharge) {
    std::vector<double> times;
    for (int i = 0; i < 600; ++i) times.push_back(-60e-6 + i * 1e-7);
    // At 9000 m/s the track enters about 52.7 µs before impact, inside the sampled -60 µs to -0.1
    // µs.
    const std::vector<double> truth{9000, 1.5, 0.02, 0, 0, 0, 0};
    const auto signal = evaluate(GridFeatureType::qpTolvo, times, truth, std::nullopt, true);

    auto sensor = triangleSensor();
    sensor.featureType = GridFeatureType::qpTolvo;
    auto p = parameterInfos(GridFeatureType::qpTolvo);
    // The truth must again lie within the limits: 8500 ± 10% includes 9000, and 1.3 ± 30% includes
    // 1.5.
    configureParameters(sensor, p, std::vector<double>{8500, 1.3, 0, 0, 0, 0, 0}, std::nullopt, std::nullopt,
                        std::nullopt);
    // For this type the geometry list carries the target radius instead of grid positions. It has
    // to match the small radius the signal was made with. A null progress is accepted.
    const auto result = fit(GridFeatureType::qpTolvo, times, signal, p, std::vector<double>{targetRadiusSmall()},
                            nullptr, 1e-3);
    ASSERT_TRUE(result.has_value());
    EXPECT_NEAR(result->p[0], 9000, 5);
    EXPECT_NEAR(result->p[1], 1.5, 0.005);
    EXPECT_NEAR(result->p[2], 0.02, 0.001);
    // Compared exactly, because a fixed parameter must leave the fit unchanged.
    EXPECT_EQ(result->p[3], 0.0);
}

TEST(GridFeatureFit, NoneFitsNothingAndFitterErrorsPassOn) {
    auto progress = platform::Progress::make(4);
    // With no model there is no fit: the result is nullopt and the progress does not move, so it
    // can be used again below.
    EXPECT_EQ(fit(GridFeatureType::none, {1, 2}, {1, 2}, {}, std::nullopt, progress, 1), std::nullopt);
    EXPECT_EQ(progress->completedUnitCount(), 0);

    // The geometry is complete here, so the empty data is what makes the fitter throw. The error
    // reaches the caller, and the progress must still be finished so that nothing waits on it.
    EXPECT_THROW(fit(GridFeatureType::triangle, {}, {}, parameterInfos(GridFeatureType::triangle),
                     std::vector<double>{0.03, 0.02, 0.01}, progress, 1),
                 numericalmethods::MPFit::MPFitError);
    EXPECT_EQ(progress->completedUnitCount(), progress->totalUnitCount());
}
