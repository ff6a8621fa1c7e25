/*
 * Checks four peak shapes, Gaussian, Fraser-Suzuki, Poisson and local thermal equilibrium, at
 * their maximum, at their half-maximum points and through their areas. Expected numbers come from
 * closed forms or from high-precision integration and root finding. Areas with errors take each
 * parameter as a pair of value and error and return a pair of the same form. A shared helper then
 * compares each shape's array overload with its single-point overload over a grid. Where a
 * half-maximum search cannot bracket its root, the tests expect both an empty result and a message
 * on standard output.
 */
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "NumericalMethods/PeakShapes/FraserSuzuki.hpp"
#include "NumericalMethods/PeakShapes/Gaussian.hpp"
#include "NumericalMethods/PeakShapes/LocalThermalEquilibrium.hpp"
#include "NumericalMethods/PeakShapes/Poisson.hpp"

using namespace numericalmethods;
using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStdout;

namespace {
constexpr double sqrt2Pi = 2.5066282746310002;

// Evenly spaced abscissas including both ends: grid(-5, 11, 33) steps by 16/32 = 0.5. n has to be
// at least 2, because n = 1 divides zero by zero and gives NaN.
std::vector<double> grid(double from, double to, int n) {
    std::vector<double> x(n);
    for (int i = 0; i < n; ++i) x[i] = from + (to - from) * i / (n - 1);
    return x;
}

// The profile over an array agrees with the value at each abscissa.
template <typename Profile, typename Value>
void expectProfileMatchesValues(const std::vector<double>& x, Profile profile, Value value) {
    const auto p = profile(x);
    // A size mismatch leaves the helper here, before the loop could index past the end of the
    // shorter array.
    ASSERT_EQ(p.size(), x.size());
    for (std::size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(p[i], value(x[i]), 1e-14 * std::max(1.0, std::abs(p[i]))) << x[i];
}
} // namespace

TEST(GaussianShape, ValueHalfMaximumAndArea) {
    EXPECT_EQ(Gaussian::amplitude(3.0, 3.0, 2.0), 1.0);
    const auto half = Gaussian::FWHM(3.0, 2.0);
    EXPECT_NEAR(Gaussian::amplitude(half[0], 3.0, 2.0), 0.5, 1e-15);
    EXPECT_NEAR(Gaussian::amplitude(half[1], 3.0, 2.0), 0.5, 1e-15);
    // The full width is 2σ√(2 ln 2), about 4.71 for σ = 2.
    EXPECT_DOUBLE_EQ(half[1] - half[0], 2 * std::sqrt(2 * std::log(2.0)) * 2.0);
    // Each pair is {value, error}. With no error in σ and 0.2/2 = 10 % in the height, the area
    // 6√(2π) carries an error of 0.6√(2π).
    const std::vector<double> sigma{3, 0}, height{2, 0.2};
    const auto area = Gaussian::area(sigma, height);
    ASSERT_TRUE(area);
    EXPECT_EQ((*area)[0], 2 * 3 * sqrt2Pi);
    EXPECT_DOUBLE_EQ((*area)[1], 0.6 * sqrt2Pi);
    const std::vector<double> shortPair{3};
    // A pair lacking its error gives no area at all, rather than an area with an assumed error of
    // 0.
    EXPECT_FALSE(Gaussian::area(shortPair, height));
    expectProfileMatchesValues(
        grid(-5, 11, 33), [](const auto& x) { return Gaussian::amplitude(x, 3.0, 2.0); },
        [](double x) { return Gaussian::amplitude(x, 3.0, 2.0); });
}

TEST(FraserSuzukiShape, ValueSupportAndHalfMaximum) {
    for (double a : {0.5, -0.5}) {
        // The maximum stays at μ with the full height for either sign of the asymmetry.
        EXPECT_EQ(FraserSuzuki::amplitude(10.0, 10.0, 2.0, a, 1.5), 1.5) << a;
        const auto half = FraserSuzuki::FWHM(10.0, 2.0, a);
        EXPECT_LT(half[0], half[1]);
        EXPECT_NEAR(FraserSuzuki::amplitude(half[0], 10.0, 2.0, a, 1.5), 0.75, 1e-15) << a;
        EXPECT_NEAR(FraserSuzuki::amplitude(half[1], 10.0, 2.0, a, 1.5), 0.75, 1e-15) << a;
    }
    const auto positive = FraserSuzuki::FWHM(10.0, 2.0, 0.5);
    // The two points are about 9.213 and 11.297, so with positive asymmetry the right side is the
    // wider one.
    EXPECT_DOUBLE_EQ(positive[0], 10 + 2 * (std::exp(-0.5) - 1));
    EXPECT_DOUBLE_EQ(positive[1], 10 + 2 * (std::exp(0.5) - 1));
    const auto negative = FraserSuzuki::FWHM(10.0, 2.0, -0.5);
    // Changing the sign of the asymmetry mirrors the shape about μ = 10, so x becomes 20 - x and
    // the two points trade places: about 8.703 and 10.787.
    EXPECT_DOUBLE_EQ(negative[0], 20 - positive[1]);
    EXPECT_DOUBLE_EQ(negative[1], 20 - positive[0]);
    // Outside the support (L ≤ 0) the shape is 0.
    EXPECT_EQ(FraserSuzuki::amplitude(8.0, 10.0, 2.0, 0.5, 1.0), 0.0);
    // 8 is the edge of the support and 7 lies beyond it; for the negative asymmetry below the edge
    // moves to the right, at 12.
    EXPECT_EQ(FraserSuzuki::amplitude(7.0, 10.0, 2.0, 0.5, 1.0), 0.0);
    EXPECT_EQ(FraserSuzuki::amplitude(12.0, 10.0, 2.0, -0.5, 1.0), 0.0);
    EXPECT_EQ(FraserSuzuki::amplitude(13.0, 10.0, 2.0, -0.5, 1.0), 0.0);
    expectProfileMatchesValues(
        grid(6, 20, 29), [](const auto& x) { return FraserSuzuki::amplitude(x, 10.0, 2.0, 0.5, 1.5); },
        [](double x) { return FraserSuzuki::amplitude(x, 10.0, 2.0, 0.5, 1.5); });
}

TEST(FraserSuzukiShape, AreaMatchesTheNumericalIntegral) {
    // mpmath quad of the shape over its support
    const std::vector<double> mu{10, 0}, sigma{2, 0}, height{1.5, 0};
    const std::vector<double> positive{0.5, 0}, negative{-0.3, 0};
    EXPECT_NEAR((*FraserSuzuki::area(mu, sigma, positive, height))[0], 3.49472591779621787, 1e-14);
    EXPECT_NEAR((*FraserSuzuki::area(mu, sigma, negative, height))[0], 3.29876168059193964, 1e-14);
    // Relative errors add in quadrature, the asymmetry's weighted by 2q = a²/(2 ln 2).
    const std::vector<double> dSigma{2, 0.2}, dHeight{1.5, 0.15}, dAlpha{0.5, 0.05};
    // All three parameters carry 10 % here. 2q is 0.25/(2 ln 2) ≈ 0.180, so the asymmetry adds
    // only 0.018² and the relative error comes to about 0.143.
    const auto area = *FraserSuzuki::area(mu, dSigma, dAlpha, dHeight);
    const double q = 0.25 / (4 * std::log(2.0));
    EXPECT_NEAR(area[1] / area[0], std::sqrt(0.01 + 0.01 + std::pow(2 * q * 0.1, 2)), 1e-15);
}

TEST(PoissonShape, ValueHalfMaximumAndArea) {
    // At its mode the shape equals the height whatever k is, as long as k is above 1.
    for (double k : {1.5, 5.0, 40.0}) EXPECT_NEAR(Poisson::amplitude(2.0, 2.0, k, 1.5), 1.5, 1e-15) << k;
    EXPECT_EQ(Poisson::amplitude(-1.0, 2.0, 5.0, 1.5), 0.0);
    // With k = 1 the shape is 0 at each of these points, even at x = 2 where the height would
    // otherwise be reached.
    for (double x : {0.5, 2.0, 7.0}) EXPECT_EQ(Poisson::amplitude(x, 2.0, 1.0, 1.5), 0.0);

    const auto half = Poisson::FWHM(1.0, 5.0, 1e-12);
    ASSERT_TRUE(half);
    // mpmath findroot
    EXPECT_NEAR((*half)[0], 0.520693942086220742, 1e-11);
    // The points lie 0.479 to the left and 0.709 to the right of the mode at 1, so a symmetric
    // width would fail.
    EXPECT_NEAR((*half)[1], 1.70947042429479613, 1e-11);

    const std::vector<double> mu{2, 0}, k{5, 0}, height{1.5, 0};
    // mpmath quad of the shape over (0, ∞)
    EXPECT_NEAR((*Poisson::poissonArea(mu, k, height))[0], 3.83893242420545431, 1e-12);
    // The error of k enters through d ln(area)/dk = 1 − ln(k − 1) − k/(k − 1) + ψ(k).
    const std::vector<double> dk{5, 0.1};
    const auto area = *Poisson::poissonArea(mu, dk, height);
    const double psi5 = 1.5061176684318004; // ψ(5)
    // The derivative is about -0.130, hence the absolute value; times the error 0.1 it gives a
    // relative area error of about 0.0130.
    EXPECT_NEAR(area[1] / area[0], std::abs(1 - std::log(4.0) - 1.25 + psi5) * 0.1, 1e-14);
    // The grid steps by 0.5 from -1, so the zero branch for negative x is compared as well.
    expectProfileMatchesValues(
        grid(-1, 20, 43), [](const auto& x) { return Poisson::amplitude(x, 2.0, 5.0, 1.5); },
        [](double x) { return Poisson::amplitude(x, 2.0, 5.0, 1.5); });
}

TEST(PoissonShape, HalfMaximumFailsForADegenerateShape) {
    CaptureStdout();
    const auto half = Poisson::FWHM(1.0, 1.0, 1e-10);
    // A shape that is 0 throughout never rises to half its maximum, so the root finder sees no
    // change of sign. The text, including its newline, is compared exactly.
    EXPECT_EQ(GetCapturedStdout(), "Root must be bracketed in zbrent\n");
    EXPECT_FALSE(half);
}

TEST(LocalThermalEquilibriumShape, ValueAreaAndHalfMaximum) {
    for (double a : {0.5, 1.5, 3.0, 10.0}) EXPECT_NEAR(lte(2.5, 2.5, a, 0.7), 0.7, 1e-15) << a;
    // mpmath quad of the shape over (0, ∞)
    EXPECT_NEAR(lteIntegral(1, 3, 1), 0.822885569143401244, 1e-14);
    EXPECT_NEAR(lteIntegral(2.5, 1.5, 0.7), 2.50071685404598385, 1e-14);

    const auto half = lteFWHM(2.0, 3.0, 1e-13);
    ASSERT_TRUE(half);
    // mpmath findroot, in units of t0
    EXPECT_NEAR((*half)[0], 2 * 0.762869862160853888, 1e-12);
    // The right point, 2.865, is still inside the fixed search limit of 1.5 · 2 = 3, which is why
    // this shape succeeds and the broader one below does not.
    EXPECT_NEAR((*half)[1], 2 * 1.43250261336109895, 1e-12);
    EXPECT_NEAR(lte((*half)[0], 2.0, 3.0, 1.0), 0.5, 1e-12);

    // A broad shape has its right half-maximum point beyond 1.5·t0: the fixed interval fails.
    CaptureStdout();
    const auto broad = lteFWHM(1.0, 2.0, 1e-10);
    EXPECT_EQ(GetCapturedStdout(), "Root must be bracketed in zbrent\n");
    EXPECT_FALSE(broad);
    expectProfileMatchesValues(
        grid(0.3, 8, 40), [](const auto& x) { return lte(x, 2.5, 1.5, 0.7); },
        [](double x) { return lte(x, 2.5, 1.5, 0.7); });
}
