/*
 * Holds gammaLn, the incomplete gamma functions, digamma and gaussKernel to reference values and
 * pins what they do with bad or extreme arguments. The incomplete gamma routines report trouble by
 * printing a line and returning NaN, so their tests capture stdout around the call and check the
 * text as well as the number. googletest allows one stdout capture at a time, so a CaptureStdout
 * has to be closed by GetCapturedStdout before the next one starts, even where the text is of no
 * interest.
 */
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "NumericalMethods/SpecialFunctions/Digamma.hpp"
#include "NumericalMethods/SpecialFunctions/SpecialFunctions.hpp"

using namespace numericalmethods;
using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStdout;

namespace {
constexpr double inf = std::numeric_limits<double>::infinity();
}

TEST(GammaLn, MatchesReferenceValues) {
    // mpmath loggamma
    const std::pair<double, double> table[] = {{1, 0.0},
                                               {0.5, 0.5723649429247001},
                                               {3.7, 1.428072326665388},
                                               {10, 12.801827480081469},
                                               {100, 359.1342053695754},
                                               {0.001, 6.907178885383853},
                                               {171.5, 709.1431630309282}};
    // The bound is absolute up to 1 and relative above it: at x = 1 the value is 0 and the error
    // may reach 2e-10, at x = 100 it may reach 359.13 · 2e-10 ≈ 7.2e-8. A purely relative bound
    // would demand an exact 0 at x = 1.
    for (auto [x, value] : table) EXPECT_NEAR(SpecialFunctions::gammaLn(x), value, 2e-10 * std::max(1.0, value)) << x;
    EXPECT_NEAR(SpecialFunctions::gammaLn(0.5f), 0.5723649f, 1e-6f);
}

TEST(GammaQ, MatchesReferenceValuesInBothBranches) {
    // {a, x, Q(a, x)} from mpmath gammainc(a, x, inf, regularized=True), and the relative
    // tolerance of single precision (a·ln x − x − ln Γ(a) loses digits as a grows).
    const double table[][4] = {{1.0, 1.0, 0.36787944117144233, 1e-6},   {1.0, 3.0, 0.049787068367863944, 1e-6},
                               {0.5, 0.2, 0.5270892568655381, 1e-6},    {2.5, 1.0, 0.8491450360846097, 1e-6},
                               {3.0, 10.0, 0.002769395715511576, 1e-5}, {10.0, 9.5, 0.5218260222372074, 1e-5},
                               {50.0, 60.0, 0.08440668109369183, 1e-4}, {300.0, 299.0, 0.5153743807592557, 3e-4},
                               {0.1, 5.0, 0.000143938965846734, 1e-5}};
    for (const auto& row : table) {
        CaptureStdout();
        const float q = SpecialFunctions::gammaQ(static_cast<float>(row[0]), static_cast<float>(row[1]));
        // An empty capture shows that the expansion converged, because running out of iterations
        // prints a message.
        EXPECT_EQ(GetCapturedStdout(), "");
        EXPECT_NEAR(q, row[2], row[3] * row[2]) << row[0] << ", " << row[1];
    }
}

TEST(GammaQ, InvalidArgumentsGiveNaNWithTheMessage) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Zero is refused for a and for x, although gammaSeries called directly accepts x = 0. The NaN
    // pairs matter because a check such as x <= 0 is false for NaN and would let it through.
    const float cases[][2] = {{0, 1}, {-1, 1}, {2, 0}, {2, -1}, {nan, 1}, {1, nan}};
    for (const auto& c : cases) {
        CaptureStdout();
        const float q = SpecialFunctions::gammaQ(c[0], c[1]);
        EXPECT_EQ(GetCapturedStdout(), "Invalid arguments in routine gammaQ\n");
        EXPECT_TRUE(std::isnan(q)) << c[0] << ", " << c[1];
    }
}

TEST(GammaQ, InfiniteXHasNoUpperTail) {
    // An infinite χ² has probability 0 of being exceeded; the continued fraction would
    // turn ∞·0 into NaN and blame the iteration limit.
    CaptureStdout();
    for (float a : {0.5f, 1.0f, 40.0f}) EXPECT_EQ(SpecialFunctions::gammaQ(a, static_cast<float>(inf)), 0.0f) << a;
    EXPECT_EQ(GetCapturedStdout(), "");
}

TEST(GammaQ, NonConvergenceGivesNaNNotOne) {
    CaptureStdout();
    // gammaSeries computes the lower part P = 1 − Q, so a failure reported as P = 0 would reach
    // the caller as a plausible Q = 1. The pair (300, 299) above still converges; this one does
    // not.
    const float q = SpecialFunctions::gammaQ(500, 499);
    EXPECT_EQ(GetCapturedStdout(), "gammaSeries: a too large, maxIterations too small\n");
    EXPECT_TRUE(std::isnan(q));
}

TEST(GammaSeries, StoresLnGammaOnEveryPath) {
    float gln = 0;
    CaptureStdout();
    const float negative = gammaSeries(2, -1, gln);
    EXPECT_EQ(GetCapturedStdout(), "gammaSeries: x < 0\n");
    EXPECT_TRUE(std::isnan(negative));
    EXPECT_NEAR(gln, 0.0f, 1e-6f);
    // The reset to −1 keeps a leftover value from passing: ln Γ(3) = ln 2 ≈ 0.693 has to be
    // written even though x = 0 needs no summation.
    gln = -1;
    CaptureStdout();
    const float zero = gammaSeries(3, 0, gln);
    EXPECT_EQ(GetCapturedStdout(), "");
    EXPECT_EQ(zero, 0.0f);
    EXPECT_NEAR(gln, std::log(2.0f), 1e-6f);
    gln = -1;
    CaptureStdout();
    const float failed = gammaSeries(500, 499, gln);
    // The text is dropped here, but the call is still needed to end the capture.
    GetCapturedStdout();
    EXPECT_TRUE(std::isnan(failed));
    // The value lies between 2048 and 4096, where neighbouring floats are about 2.4e-4 apart, so
    // 1e-3 leaves room for a few rounding steps.
    EXPECT_NEAR(gln, static_cast<float>(SpecialFunctions::gammaLn(500.0)), 1e-3f);
    // For a = 1 the upper tail is e^(−x) exactly. gln still holds ln Γ(500) from the failed
    // series, so the check for 0 = ln Γ(1) below proves that the fraction overwrites it.
    EXPECT_NEAR(gammaContinuedFraction(1, 3, gln), std::exp(-3.0f), 1e-7f);
    EXPECT_NEAR(gln, 0.0f, 1e-6f);
}

TEST(GammaContinuedFraction, NonConvergenceGivesNaN) {
    float gln = 0;
    CaptureStdout();
    // Near x = a + 1 with a large the fraction needs far more than 100 steps.
    const float q = gammaContinuedFraction(1e4f, 1e4f + 1, gln);
    EXPECT_EQ(GetCapturedStdout(), "gammaContinuedFraction: a too large, maxIterations too small\n");
    EXPECT_TRUE(std::isnan(q));
    CaptureStdout();
    const float viaQ = SpecialFunctions::gammaQ(1e4f, 1e4f + 1);
    GetCapturedStdout();
    EXPECT_TRUE(std::isnan(viaQ));
}

TEST(Digamma, MatchesReferenceValues) {
    // mpmath digamma; covers the series, recurrence, reflection, duplication and asymptotic ranges
    const std::pair<double, double> table[] = {
        {1.5, 0.03648997397857652},   {0.5, -1.9635100260214235},   {10, 2.251752589066721},
        {-0.5, 0.03648997397857652},  {0.001, -1000.5755719318103}, {2.5, 0.7031566406452432},
        {7.3, 1.9178203356379862},    {31.9, 3.446850145414428},    {32, 3.4500295305349873},
        {33, 3.4812795305349873},     {100, 4.600161852738087},     {1000, 6.907255195648812},
        {1e6, 13.815510057964191},    {1e12, 27.63102111592805},    {1e300, 690.7755278982137},
        {-2.5, 1.103156640645243},    {-10.3, 4.662403493582087},   {1e-9, -1000000000.5772156}};
    // Near the positive root of digamma, between 1 and 1.5, a relative bound would be too strict,
    // hence the floor of 1. Some rows check each other: the values at 33 and 32 differ by 1/32 =
    // 0.03125, and those at 1.5 and −0.5 are equal by reflection.
    for (auto [x, value] : table) EXPECT_NEAR(digamma(x), value, 4e-15 * std::max(1.0, std::abs(value))) << x;
}

TEST(Digamma, ReflectionKeepsTinyNegativeArguments) {
    // mpmath digamma: near the pole at 0 the value is about −1/x, positive for x < 0.
    const std::pair<double, double> table[] = {{-1e-300, 1e300},
                                               {-1e-17, 99999999999999992.269},
                                               {-1e-10, 9999999999.4227839706},
                                               {-1e-5, 99999.422767885629412},
                                               {-2.25, 4.1585835646579722748}};
    // The bound is purely relative because these values are all large or well away from 0. At x =
    // −1e-17 the sum 1 − x rounds to 1, so x must enter the reflection term directly; taken back
    // from 1 − x it would be 0.
    for (auto [x, value] : table) EXPECT_NEAR(digamma(x), value, 4e-15 * std::abs(value)) << x;
}

TEST(Digamma, ExactConstantsPolesAndNonFiniteArguments) {
    EXPECT_EQ(digamma(1), -0.5772156649015329);
    EXPECT_EQ(digamma(2), 0.42278433509846713);
    EXPECT_EQ(digamma(3), 0.9227843350984671);
    EXPECT_EQ(digamma(0), -inf);
    // Negative integers are poles too, but unlike 0 they are expected to give a huge finite
    // number, not an infinity.
    EXPECT_TRUE(std::isfinite(digamma(-3)));
    EXPECT_GT(std::abs(digamma(-3)), 1e12);
    EXPECT_EQ(digamma(inf), inf);
    EXPECT_TRUE(std::isnan(digamma(-inf)));
    EXPECT_TRUE(std::isnan(digamma(std::numeric_limits<double>::quiet_NaN())));
}

TEST(GaussKernel, PlainAndWrappedLayouts) {
    const auto plain = SpecialFunctions::gaussKernel(10, false, false);
    ASSERT_EQ(plain.size(), 13u);
    // Width 10 gives 13 entries with the peak at index 6, so the offsets run from −6 to 6. With
    // sigma = 10 / 2.35482 ≈ 4.247 the outermost entry is about 0.369.
    EXPECT_EQ(plain[6], 1.0f);
    const float sigma = 10 / 2.35482f;
    EXPECT_FLOAT_EQ(plain[0], std::exp(-0.5f * (6 / sigma) * (6 / sigma)));
    EXPECT_EQ(plain[0], plain[12]);
    const auto wrapped = SpecialFunctions::gaussKernel(10, false, true);
    ASSERT_EQ(wrapped.size(), 13u);
    EXPECT_EQ(wrapped[0], 1.0f);
    // The wrapped layout puts offset 0 first, offsets 1 to 6 at indices 1 to 6 and offsets −1 to
    // −6 at indices 12 down to 7, the order a circular convolution expects.
    for (int d = 1; d <= 6; ++d) {
        EXPECT_EQ(wrapped[d], plain[6 + d]) << d;
        EXPECT_EQ(wrapped[13 - d], plain[6 - d]) << d;
    }
    const auto single = SpecialFunctions::gaussKernel(1, true, true);
    ASSERT_EQ(single.size(), 1u);
    EXPECT_FLOAT_EQ(single[0], 1 / (2.5066283f / 2.35482f));
    const auto normalized = SpecialFunctions::gaussKernel(10, true, false);
    // Normalising divides by width · 2.5066283 / 2.35482, here about 10.645, and not by the sum of
    // the entries.
    for (int i = 0; i < 13; ++i) EXPECT_FLOAT_EQ(normalized[i], plain[i] / (10 * 2.5066283f / 2.35482f));
}

TEST(GaussKernelDeathTest, InvalidWidthStops) {
    // The threadsafe style runs the test binary again for the child process instead of continuing
    // from a bare fork. EXPECT_DEATH then looks for the given pattern in what the child writes to
    // stderr.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(SpecialFunctions::gaussKernel(-1, false, false), "gaussKernel");
    EXPECT_DEATH(SpecialFunctions::gaussKernel(std::numeric_limits<float>::infinity(), false, false), "gaussKernel");
}
