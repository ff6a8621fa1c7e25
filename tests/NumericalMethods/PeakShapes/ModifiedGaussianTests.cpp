/*
 * Checks an exponentially modified Gaussian peak, its mirror image and weighted mixtures of the
 * two against high-precision tables and against each other. The first table drives evaluation at a
 * point, where the overloads taking separate parameters or a vector must agree bit for bit; the
 * second drives the mode, its inverse and the half-maximum points. Level crossings and the mode
 * also have failure cases, reported by an empty result or by an exception. The mixture test builds
 * its expected values from the single-peak functions, so it proves the weighting and leaves their
 * accuracy to the table tests.
 */
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "NumericalMethods/PeakShapes/HyperModifiedGaussians.hpp"
#include "NumericalMethods/PeakShapes/ModifiedGaussian.hpp"
#include "NumericalMethods/NumericsError.hpp"

using namespace numericalmethods;
using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStdout;

namespace {
// {x, μ, σ, τ, A, EMG} from mpmath, the closed form at 40 digits.
constexpr double emgReference[][6] = {
    {0.0, 0.0, 1.0, 1.0, 1.0, 0.6556795424187984},      {20.0, 0.0, 1.0, 1.0, 1.0, 8.518194201114983e-09},
    {-3.0, 0.0, 1.0, 1.0, 2.0, 0.005257941005107077},   {5.5, 5.0, 0.2, 0.7, 3.0, 1.0809315850346004},
    {4.8, 5.0, 0.2, 0.7, 3.0, 0.29564988913447265},     {7.0, 5.0, 0.2, 0.7, 3.0, 0.12853697443591586},
    {0.0, 0.0, 1.0, 0.01, 1.0, 0.9999000299850105},     {100.0, 10.0, 2.0, 5.0, 1.0, 1.6542182575180875e-08},
    {-8.0, 0.0, 1.0, 1.0, 1.0, 1.390364321756879e-15},  {30.0, 0.0, 1.0, 0.5, 1.0, 3.243694761625584e-25},
};

// {μ, σ, τ, mode, left and right half-maximum points} from mpmath.
constexpr double modeReference[][6] = {
    {5, 0.2, 0.7, 5.258163362072185, 4.930907853718362, 5.863250686086593},
    {10, 1, 1, 10.697369159288428, 9.351042085605277, 12.241932473022533},
    {100, 2, 0.5, 100.47440479686998, 98.06575374490775, 102.90456853873218},
};
} // namespace

TEST(ModifiedGaussian, ValuesMatchTheClosedFormOnBothSidesOfTheSwitch) {
    for (const auto& r : emgReference) {
        const double value = ModifiedGaussian::emg(r[0], r[1], r[2], r[3], r[4]);
        // The tolerance is relative because the references run from about 2.8 × 10⁰ range values
        // down to 3.2e-25. A fixed tolerance such as 1e-14 would accept 0 for the far tails.
        EXPECT_NEAR(value, r[5], 2e-14 * r[5]) << r[0] << " " << r[3];
        const std::vector<double> a{r[1], r[2], r[3], r[4]};
        EXPECT_EQ(ModifiedGaussian::emg(r[0], a), value);
        // The mirrored shape at x is the positively skewed one at 2μ − x.
        EXPECT_EQ(ModifiedGaussian::nsemg(2 * r[1] - r[0], r[1], r[2], r[3], r[4]), value);
    }
}

TEST(ModifiedGaussian, ProfileStraddlingTheSwitchEqualsTheValues) {
    std::vector<double> x;
    // 201 abscissas from -10 to 20, so one array call has to use both branches of the evaluation.
    for (int i = 0; i <= 200; ++i) x.push_back(-10 + 0.15 * i);
    // Multiplying by a height of 1 is exact and would hide a different order of rounding in the
    // array overload; 2.5 exposes it, since the comparisons below are exact.
    for (double y0 : {1.0, 2.5}) {
        const auto p = ModifiedGaussian::emg(x, 0.5, 1.0, 0.8, y0);
        const auto n = ModifiedGaussian::nsemg(x, std::vector<double>{0.5, 1.0, 0.8, y0});
        ASSERT_EQ(p.size(), x.size());
        for (std::size_t i = 0; i < x.size(); ++i) {
            EXPECT_EQ(p[i], ModifiedGaussian::emg(x[i], 0.5, 1.0, 0.8, y0)) << x[i];
            EXPECT_EQ(n[i], ModifiedGaussian::nsemg(x[i], 0.5, 1.0, 0.8, y0)) << x[i];
        }
    }
}

TEST(ModifiedGaussian, AreaIsTheGaussianArea) {
    // Trapezoid sum over a range holding all but a negligible part of the tail.
    const double mu = 3, sigma = 0.4, tau = 1.2, height = 2;
    std::vector<double> x;
    const double h = 1e-3;
    // The range runs from 3 - 4 = -1 to 3 + 48 = 51. The left side falls off like a Gaussian, so
    // 10σ is enough, while the exponential right side needs 40τ.
    for (double t = mu - 10 * sigma; t < mu + 40 * tau; t += h) x.push_back(t);
    const auto p = ModifiedGaussian::emg(x, mu, sigma, tau, height);
    double sum = 0;
    for (double v : p) sum += v * h;
    // τ does not enter the area: it is 2 · 0.4 · √(2π) ≈ 2.005 for any tail. The height is
    // therefore that of the Gaussian before the tail spreads it, not the maximum of the resulting
    // peak.
    EXPECT_NEAR(sum, height * sigma * std::sqrt(2 * M_PI), 1e-6);
}

TEST(ModifiedGaussian, ModeAndHalfMaximumPoints) {
    for (const auto& r : modeReference) {
        const auto mode = ModifiedGaussian::t0(r[0], r[1], r[2], 1e-12);
        ASSERT_TRUE(mode);
        EXPECT_NEAR(*mode, r[3], 1e-9) << r[0];
        const std::vector<double> a{r[0], r[1], r[2]};
        EXPECT_EQ(ModifiedGaussian::t0(a, 1e-12), mode);
        // μ from the mode inverts t0.
        EXPECT_NEAR(*ModifiedGaussian::mu(*mode, r[1], r[2], 1e-12), r[0], 1e-9);

        // Passing nullopt leaves the mode to be worked out inside the call; this path is held to
        // 1e-6, the one with a supplied mode to 1e-9.
        const auto half = ModifiedGaussian::FWHM(std::nullopt, r[0], r[1], r[2], 1e-12);
        ASSERT_TRUE(half);
        EXPECT_NEAR((*half)[0], r[4], 1e-6) << r[0];
        EXPECT_NEAR((*half)[1], r[5], 1e-6) << r[0];
        const auto given = ModifiedGaussian::FWHM(*mode, a, 1e-12);
        ASSERT_TRUE(given);
        EXPECT_NEAR((*given)[0], r[4], 1e-9);
        EXPECT_NEAR((*given)[1], r[5], 1e-9);

        // The mirrored shape: mode and half-maximum points reflected about μ.
        const auto mirrored = ModifiedGaussian::nsemgFWHM(2 * r[0] - *mode, r[0], r[1], r[2], 1e-12);
        ASSERT_TRUE(mirrored);
        // Reflection swaps the sides, so the left point comes from the right reference. For μ = 5
        // it is 10 - 5.86325 = 4.13675.
        EXPECT_NEAR((*mirrored)[0], 2 * r[0] - r[5], 1e-9);
        EXPECT_NEAR((*mirrored)[1], 2 * r[0] - r[4], 1e-9);
    }
    // A very short tail puts the mode at μ.
    EXPECT_NEAR(*ModifiedGaussian::t0(10, 1, 0.01, 1e-12), 10, 0.02);
}

TEST(ModifiedGaussian, LevelCrossings) {
    // The level is an ordinate of the unit-height shape, not a fraction of its maximum: evaluating
    // at both crossings with height 1 must give 0.1 itself.
    const auto at = ModifiedGaussian::positions(0.1, std::nullopt, 10, 1, 1, 1e-12);
    ASSERT_TRUE(at);
    EXPECT_NEAR(ModifiedGaussian::emg((*at)[0], 10, 1, 1, 1), 0.1, 1e-12);
    EXPECT_NEAR(ModifiedGaussian::emg((*at)[1], 10, 1, 1, 1), 0.1, 1e-12);
    // The fourth element is a height of 5, and the crossings stay the same: the level is not
    // rescaled by it.
    EXPECT_EQ(ModifiedGaussian::positions(0.1, std::nullopt, std::vector<double>{10, 1, 1, 5}, 1e-12), at);
    // t0 ≤ 0 gives nothing.
    EXPECT_FALSE(ModifiedGaussian::positions(0.1, 0.0, 10, 1, 1, 1e-12));
    EXPECT_FALSE(ModifiedGaussian::positions(0.1, -3.0, 10, 1, 1, 1e-12));
    // A level above the maximum is never crossed: nothing, and no message.
    CaptureStdout();
    const auto none = ModifiedGaussian::positions(2.0, std::nullopt, 10, 1, 1, 1e-12);
    EXPECT_EQ(GetCapturedStdout(), "");
    EXPECT_FALSE(none);
    // An objective that is NaN everywhere never changes sign: the widening runs out and
    // yields nothing rather than handing a NaN bracket to the root finder.
    const double nan = std::nan("");
    EXPECT_FALSE(ModifiedGaussian::positions(nan, 10.0, 10, 1, 1, 1e-12));
    // Here the NaN enters through μ instead of the level, with a finite mode supplied.
    EXPECT_FALSE(ModifiedGaussian::nsemgFWHM(10.0, nan, 1, 1, 1e-12));
}

TEST(ModifiedGaussian, InverseMissingItsToleranceThrows) {
    try {
        (void)ModifiedGaussian::t0(10, 1, 1, 1e-300);
        FAIL() << "no error";
    } catch (const NumericsError& error) {
        // A tolerance of 1e-300 is far below what double arithmetic resolves near 0.8, so the
        // inversion has to report failure instead of returning its best estimate.
        EXPECT_EQ(error.kind(), NumericsError::Case::didNotConverge);
        // The argument in the message is (τ/σ)·√(2/π), which for σ = τ = 1 is √(2/π) = 0.79788….
        const std::string prefix = "erfcxinv(0.7978845608028654) did not converge: ";
        EXPECT_EQ(error.message().substr(0, prefix.size()), prefix);
        // Only the start and the end of the message are compared; the text between them may vary
        // with rounding.
        EXPECT_TRUE(error.message().ends_with(" > 1e-300")) << error.message();
    }
}

TEST(HyperModifiedGaussians, MixesThePositiveAndNegativeSums) {
    const std::vector<double> tauPlus{0.5, 2}, etaPlus{0.3, 0.7}, tauMinus{0.8}, etaMinus{1};
    std::vector<double> x;
    for (int i = 0; i < 60; ++i) x.push_back(-5 + 0.25 * i);
    // θ = 0 leaves only the positive sum and θ = 1 only the negative one; 0.4 weights them 0.6 to
    // 0.4.
    for (double theta : {0.0, 0.4, 1.0}) {
        const auto profile = HyperModifiedGaussians::hemg(x, 1, 0.6, tauPlus, etaPlus, tauMinus, etaMinus, theta, 3);
        for (std::size_t i = 0; i < x.size(); ++i) {
            const double expected =
                3 * ((1 - theta) * (0.3 * ModifiedGaussian::emg(x[i], 1, 0.6, 0.5, 1) +
                                    0.7 * ModifiedGaussian::emg(x[i], 1, 0.6, 2, 1)) +
                     theta * ModifiedGaussian::nsemg(x[i], 1, 0.6, 0.8, 1));
            // The tolerance is absolute for values below 1 and relative above, since the weighted
            // terms may be added in a different order here.
            EXPECT_NEAR(profile[i], expected, 1e-15 * std::max(1.0, expected)) << theta << " " << x[i];
            EXPECT_NEAR(HyperModifiedGaussians::hemg(x[i], 1, 0.6, tauPlus, etaPlus, tauMinus, etaMinus, theta, 3),
                        profile[i], 1e-15 * std::max(1.0, expected));
        }
    }
}

TEST(HyperModifiedGaussiansDeathTest, ShortWeightListStops) {
    // The threadsafe style runs the test binary again for the child process, which avoids forking
    // while other threads may hold locks.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::vector<double> tau{1, 2}, eta{1};
    // Two time constants with one weight must end the process with "weights" in its error output;
    // a thrown exception would not count as a death.
    EXPECT_DEATH(HyperModifiedGaussians::hemg(0.0, 0, 1, tau, eta, {}, {}, 0, 1), "weights");
}
