/*
 * Checks the free functions of the trending namespace: the catalogue of models with its stored
 * numbers, the evaluation of a curve, the start values for a fit, and the fit itself. A model's
 * parameter count ties these together, since names, formatters and start descriptions must all
 * have that length and a shorter parameter list gives no curve. The tests share no state, and
 * expected values are either small enough to work out by hand or, for the fits, the coefficients
 * used to build the data.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "NumericalMethods/Fitting/ParameterInfo.hpp"
#include "Platform/Coding/JSONCoding.hpp"
#include "Waveforms/Models/TrendingModel.hpp"

using namespace waveforms;

TEST(TrendingModels, CatalogueAndStoredForms) {
    EXPECT_EQ(trending::names(), (std::vector<std::string>{"None", "Sine", "Sine + Linear", "Power Law", "Linear",
                                                           "KEVU CSA"}));
    EXPECT_EQ(trending::fromName("KEVU CSA"), TrendingModel::kevuCSA);
    EXPECT_EQ(trending::fromName("kevu"), std::nullopt);
    // Out-of-range stored numbers fall back to none here, whereas the JSON decoder below rejects
    // the same 6 with an error and an unknown name gives nullopt.
    EXPECT_EQ(trending::fromDatabase(6), TrendingModel::none);
    EXPECT_EQ(trending::fromDatabase(-1), TrendingModel::none);
    EXPECT_EQ(platform::JSONEncoder().encode(TrendingModel::linear), "4");
    EXPECT_THROW(platform::JSONDecoder().decode<TrendingModel>("6"), platform::DecodingError);
    EXPECT_EQ(trending::modelList().size(), 6u);
    EXPECT_TRUE(trending::additionalModels().empty());
    for (const auto model : platform::allCases<TrendingModel>()) {
        const auto count = trending::numberOfParameters(model);
        EXPECT_EQ(static_cast<std::int64_t>(trending::parameterNames(model).size()), count);
        EXPECT_EQ(static_cast<std::int64_t>(trending::parameterFormatters(model).size()), count);
        const auto initial = trending::initialParameters(model, std::nullopt, 1, 0);
        // The none model returns no start list at all, so a missing list is counted as zero
        // parameters.
        EXPECT_EQ(initial ? static_cast<std::int64_t>(initial->size()) : 0, count);
    }
    EXPECT_EQ(trending::parameterNames(TrendingModel::powerLaw),
              (std::vector<std::string>{"Baseline", "Factor", "Exponent"}));
    const auto formatters = trending::parameterFormatters(TrendingModel::sineLinear);
    EXPECT_EQ(formatters[3]->string(std::numbers::pi), "0.5π");
    EXPECT_EQ(formatters[5]->string(0.000012), "12 µs");
}

TEST(TrendingModels, Evaluation) {
    EXPECT_EQ(trending::evaluate(TrendingModel::sine, {0}, std::nullopt), std::nullopt);
    EXPECT_EQ(trending::evaluate(TrendingModel::none, {0}, std::vector<float>{1}), std::nullopt);
    // With no times the answer is an empty curve; nullopt is kept for missing parameters and for
    // the none model.
    EXPECT_EQ(trending::evaluate(TrendingModel::linear, {}, std::vector<float>{1, 2}), std::vector<float>{});
    // Intercept 1 and slope 2 give 1 + 2 * 0 = 1, 1 + 2 * 1 = 3 and 1 + 2 * 2 = 5.
    EXPECT_EQ(trending::evaluate(TrendingModel::linear, {0, 1, 2}, std::vector<float>{1, 2}),
              (std::vector<float>{1, 3, 5}));
    // Angular frequency 0 removes the time from the sine, so each point is 1 + 2 * sin(π/2) = 3.
    const auto sine = trending::evaluate(TrendingModel::sine, {0, 0.3, 7},
                                         std::vector<float>{1, 2, 0, static_cast<float>(std::numbers::pi / 2)});
    for (float v : *sine) EXPECT_NEAR(v, 3.0f, 1e-6f);
    const auto kevu = trending::doubleFunction(TrendingModel::kevuCSA, {0, 1.0 / 56000},
                                               {0, 1, std::numbers::pi / 2, 0, 0});
    EXPECT_DOUBLE_EQ(kevu[0], 1.0);
    EXPECT_NEAR(kevu[1], 1.0, 1e-12);
    // 1 + 2 * 4^0.5 = 5.
    EXPECT_EQ(trending::doubleFunction(TrendingModel::powerLaw, {4}, {1, 2, 0.5}), (std::vector<double>{5}));
    // A parameter list that is too short yields an empty vector, not an exception or a partial
    // curve.
    EXPECT_EQ(trending::function(TrendingModel::sineLinear, {1, 2}, {1, 2, 3}), std::vector<float>{});
    EXPECT_EQ(trending::doubleFunction(TrendingModel::powerLaw, {4}, {1, 2}), std::vector<double>{});
}

TEST(TrendingModels, InitialParameters) {
    const double sigma = 2;
    const auto sine = *trending::initialParameters(TrendingModel::sine, 1000.0, sigma, 0);
    // With sigma 2 the offset may move three sigma either way, and the amplitude starts at five
    // sigma with only its lower limit enabled.
    EXPECT_EQ(sine[0]->limits(), (std::array<double, 2>{-6, 6}));
    EXPECT_EQ(sine[1]->value(), 10);
    EXPECT_EQ(sine[1]->limited(), (std::array<bool, 2>{true, false}));
    // A known frequency is converted to an angular one and held fixed. Without it the parameter
    // stays free and starts at 2π * 66000, about 414690.
    EXPECT_DOUBLE_EQ(sine[2]->value(), 2 * std::numbers::pi * 1000);
    EXPECT_TRUE(sine[2]->fixed());
    EXPECT_FALSE((*trending::initialParameters(TrendingModel::sine, std::nullopt, sigma, 0))[2]->fixed());
    EXPECT_DOUBLE_EQ((*trending::initialParameters(TrendingModel::sine, std::nullopt, sigma, 0))[2]->value(),
                     414690.2302738527);
    const auto linear = *trending::initialParameters(TrendingModel::sineLinear, std::nullopt, sigma, 3e-6);
    EXPECT_EQ(linear[5]->value(), 3e-6);
    const auto power = *trending::initialParameters(TrendingModel::powerLaw, std::nullopt, sigma, 0);
    EXPECT_EQ(power[1]->value(), 1);
    EXPECT_EQ(power[1]->limited(), (std::array<bool, 2>{false, false}));
    EXPECT_EQ(trending::initialParameters(TrendingModel::none, 1.0, sigma, 0), std::nullopt);
}

TEST(TrendingModels, FitsRecoverTheTrend) {
    std::vector<double> times;
    std::vector<float> linear, power;
    for (int i = 0; i < 200; ++i) {
        const double t = 1 + i * 0.05;
        times.push_back(t);
        // The alternating offset cancels over the 200 points, so the residuals have some spread
        // while the trend stays where it was.
        const float wiggle = (i % 2 ? 0.01f : -0.01f);
        linear.push_back(static_cast<float>(0.5 + 0.2 * t) + wiggle);
        power.push_back(static_cast<float>(0.5 + 2 * std::pow(t, 1.5)) + wiggle);
    }
    const auto fitted = trending::fit(TrendingModel::linear, times, linear, 1.0, false);
    ASSERT_TRUE(fitted);
    EXPECT_NEAR((*fitted)[0], 0.5, 1e-2);
    EXPECT_NEAR((*fitted)[1], 0.2, 1e-3);
    const auto powerFit = trending::fit(TrendingModel::powerLaw, times, power, 1.0, true);
    ASSERT_TRUE(powerFit);
    ASSERT_EQ(powerFit->size(), 3u);
    EXPECT_NEAR((*powerFit)[1], 2, 1e-2);
    EXPECT_NEAR((*powerFit)[2], 1.5, 1e-2);

    // Two points are no more than the line has parameters, and the fit then reports nothing
    // instead of an exact line.
    EXPECT_EQ(trending::fit(TrendingModel::linear, {1, 2}, {1, 2}, 1, false), std::nullopt);
    EXPECT_EQ(trending::fit(TrendingModel::none, times, linear, 1, false), std::nullopt);
}
