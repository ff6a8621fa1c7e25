/*
 * Runs the Romberg integrator with its open rules over integrals with known values, then checks
 * how it stops and how it fails. The integrand is a callable that receives the abscissa and the
 * optional parameters, which lets the tests count evaluations, record the sampled range and
 * request cancellation from inside it. Convergence returns the value, while a run that ends
 * without it throws NumericsError. The last test fixes the raw numbers of the rules.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <stop_token>

#include "NumericalMethods/SpecialFunctions/ImproperIntegral.hpp"
#include "NumericalMethods/NumericsError.hpp"

namespace {

using numericalmethods::ImproperIntegral;
using numericalmethods::NumericsError;
using numericalmethods::rombergQuadrature;
using Parameters = std::optional<std::vector<double>>;

TEST(ImproperIntegral, KnownIntegralsByEveryRuleAndItsTwin) {
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        ImproperIntegral rule;
        ImproperIntegral twin;
        double a;
        double b;
        double (*f)(double);
        double expected;
    };
    // Each row pairs a rule with a second enumerator for the same rule. The singular rows have an
    // integrand that is infinite at one limit, so they work only if that end is never sampled. The
    // second infinite-range row is π/2 − arctan(1) = π/4.
    const std::vector<Case> cases{
        {ImproperIntegral::normal, ImproperIntegral::midpnt, 0, 1, [](double x) { return x * x; }, 1.0 / 3},
        {ImproperIntegral::normal, ImproperIntegral::midpnt, 0, std::numbers::pi, [](double x) { return std::sin(x); },
         2.0},
        {ImproperIntegral::infiniteRange, ImproperIntegral::midinf, 1, infinity,
         [](double x) { return 1 / (x * x); }, 1.0},
        {ImproperIntegral::infiniteRange, ImproperIntegral::midinf, 1, infinity,
         [](double x) { return 1 / (1 + x * x); }, std::numbers::pi / 4},
        {ImproperIntegral::lowerSingularity, ImproperIntegral::midsql, 0, 1, [](double x) { return 1 / std::sqrt(x); },
         2.0},
        {ImproperIntegral::upperSingularity, ImproperIntegral::midsqu, 0, 1,
         [](double x) { return 1 / std::sqrt(1 - x); }, 2.0},
        {ImproperIntegral::upperInfinity, ImproperIntegral::midexp, 0, 0, [](double x) { return std::exp(-x); }, 1.0},
        {ImproperIntegral::upperInfinity, ImproperIntegral::midexp, 0, 0,
         [](double x) { return std::exp(-x * x); }, std::sqrt(std::numbers::pi) / 2},
    };
    for (const auto& c : cases) {
        const numericalmethods::Integrand f = [&c](double x, const Parameters&) { return c.f(x); };
        const double value = rombergQuadrature(f, c.a, c.b, std::nullopt, c.rule, 1e-10);
        EXPECT_NEAR(value, c.expected, 1e-8) << static_cast<int>(c.rule);
        // Exact equality is intended: both enumerators must run the same arithmetic, not merely
        // agree within the accuracy.
        EXPECT_EQ(rombergQuadrature(f, c.a, c.b, std::nullopt, c.twin, 1e-10), value);
    }
    // The upper-limit-at-infinity rule does not use b.
    const numericalmethods::Integrand decay = [](double x, const Parameters&) { return std::exp(-x); };
    EXPECT_EQ(rombergQuadrature(decay, 1, 0, std::nullopt, ImproperIntegral::upperInfinity, 1e-10),
              rombergQuadrature(decay, 1, 123, std::nullopt, ImproperIntegral::upperInfinity, 1e-10));
}

TEST(ImproperIntegral, ConstantStopsAtTheFirstExtrapolationInsideTheInterval) {
    int evaluations = 0;
    // Both extremes start outside [2, 5] on the wrong side, so the first sample replaces each of
    // them.
    double lowest = 10;
    double highest = -10;
    const numericalmethods::Integrand f = [&](double x, const Parameters& parameters) {
        ++evaluations;
        lowest = std::min(lowest, x);
        highest = std::max(highest, x);
        return parameters->at(0);
    };
    const double value = rombergQuadrature(f, 2, 5, std::vector<double>{1.5}, ImproperIntegral::normal, 1e-12);
    EXPECT_NEAR(value, 4.5, 1e-13);
    // After n levels the rule has used 3^(n − 1) evaluations, so 243 = 3^5 means that it stopped
    // after six levels. A changed stopping rule shows up here even when the value stays right.
    EXPECT_EQ(evaluations, 243);
    EXPECT_GT(lowest, 2.0);
    EXPECT_LT(highest, 5.0);
}

TEST(ImproperIntegral, NoConvergenceAndCancellation) {
    // A zero integrand converges even with a negative accuracy.
    const numericalmethods::Integrand zero = [](double, const Parameters&) { return 0.0; };
    EXPECT_EQ(rombergQuadrature(zero, 0, 1, std::nullopt, ImproperIntegral::normal, -1), 0.0);

    // A NaN integrand never converges; running all 20 levels takes 3^19
    // evaluations, so here the caller cancels it, which ends it early with the
    // same error.
    std::stop_source source;
    int evaluations = 0;
    const numericalmethods::Integrand counting = [&](double, const Parameters&) {
        // The 100,000th evaluation falls in level 12, which starts after 3^10 = 59,049 evaluations
        // and ends at 3^11 = 177,147. The limit of 200,000 below therefore lets that level finish,
        // but not a complete further one, which would reach 531,441.
        if (++evaluations == 100'000) source.request_stop();
        return std::nan("");
    };
    try {
        rombergQuadrature(counting, 0, 1, std::nullopt, ImproperIntegral::normal, 1e-6, source.get_token());
        FAIL() << "no error";
    } catch (const NumericsError& error) {
        EXPECT_EQ(error.kind(), NumericsError::Case::rombergQuadratureError);
    }
    EXPECT_LT(evaluations, 200'000);
}

TEST(ImproperIntegral, RawValues) {
    EXPECT_EQ(platform::enumFromRawValue<ImproperIntegral>(0), ImproperIntegral::normal);
    // Raw values 0 to 9 are the valid range, and the neighbours on both sides give an empty
    // optional instead of an invalid enumerator.
    EXPECT_EQ(platform::enumFromRawValue<ImproperIntegral>(9), ImproperIntegral::midexp);
    EXPECT_FALSE(platform::enumFromRawValue<ImproperIntegral>(10).has_value());
    EXPECT_FALSE(platform::enumFromRawValue<ImproperIntegral>(-1).has_value());
}

} // namespace
