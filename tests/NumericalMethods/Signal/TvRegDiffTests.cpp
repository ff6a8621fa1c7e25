/*
 * Checks a regularised derivative of noisy data against signals with a known slope, then its
 * defaults, stored matrix and printed diagnostics. The estimate has one element more than the
 * samples. A call to differentiate also updates the public fields that the tests read afterwards,
 * so they describe the latest call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>

#include "NumericalMethods/Signal/TvRegDiff.hpp"

using namespace numericalmethods;
using Scale = TvRegDiff::Scale;

TEST(TvRegDiffTests, NoisyRampHasAConstantDerivative) {
    const std::size_t n = 200;
    std::mt19937 gen(4);
    std::normal_distribution<double> noise(0.0, 0.01);
    const double h = 1.0 / double(n);
    std::vector<double> f(n);
    for (std::size_t i = 0; i < n; ++i)
        f[i] = 3.0 * double(i) * h + 1.0 + noise(gen);
    TvRegDiff tv(20, 0.01);
    const auto u = tv.differentiate(f, {}, Scale::small);
    ASSERT_EQ(u.size(), n + 1);
    EXPECT_EQ(tv.n, 200);
    // With no spacing given, it is 1 / 200 = 0.005.
    EXPECT_DOUBLE_EQ(tv.dx, 0.005);
    double worst = 0;
    // Ten values at each end are left out, so only the interior has to be close to the slope 3.
    for (std::size_t i = 10; i + 10 < u.size(); ++i)
        worst = std::max(worst, std::fabs(u[i] - 3.0));
    EXPECT_LT(worst, 0.2);
    // The plain differences of the noisy data are far rougher.
    double roughest = 0;
    // Dividing by h = 0.005 magnifies the noise: 0.01 · √2 / 0.005 is a spread of about 2.8 around
    // the slope.
    for (std::size_t i = 10; i + 10 < n; ++i)
        roughest = std::max(roughest, std::fabs((f[i + 1] - f[i]) / h - 3.0));
    EXPECT_GT(roughest, 1.0);
}

TEST(TvRegDiffTests, StepHasASpikeDerivative) {
    std::vector<double> f(100, 0.0);
    for (std::size_t i = 50; i < f.size(); ++i)
        f[i] = 1.0;
    TvRegDiff tv(30, 1e-3);
    const auto u = tv.differentiate(f, {}, Scale::small, 1.0);
    const auto peak = std::max_element(u.begin(), u.end()) - u.begin();
    EXPECT_NEAR(double(peak), 50.0, 1.0);
    double integral = 0;
    // The trapezoidal sum with spacing 1 must give back the total rise of the step, 1, even if the
    // spike is spread over several samples.
    for (std::size_t i = 1; i < u.size(); ++i)
        integral += 0.5 * (u[i] + u[i - 1]);
    EXPECT_NEAR(integral, 1.0, 0.05);
}

TEST(TvRegDiffTests, InitialGuessSpacingAndScale) {
    const std::vector<double> f{1, 4, 9};
    TvRegDiff defaulted(1, 0.1);
    TvRegDiff given(1, 0.1);
    // An empty guess acts like the differences 3 and 5 with a zero at both ends, not divided by
    // the spacing of 0.01.
    EXPECT_EQ(defaulted.differentiate(f, {}, Scale::small, 0.01), given.differentiate(f, {0, 3, 5, 0}, Scale::small, 0.01));
    EXPECT_EQ(given.dx, 0.01);

    TvRegDiff large(5, 0.1);
    // The large scale returns no estimate: the spacing is stored, but n stays 0 and no matrix is
    // built.
    EXPECT_TRUE(large.differentiate(f, {}, Scale::large, 0.5).empty());
    EXPECT_EQ(large.dx, 0.5);
    EXPECT_EQ(large.n, 0);
    EXPECT_FALSE(large.L.matrix().has_value());
    large.differentiate(std::vector<double>(200, 1.0), {}, Scale::large);
    // The earlier spacing of 0.5 is not carried over; a call without one computes it anew, 1 /
    // 200.
    EXPECT_EQ(large.dx, 0.005);

    // No samples give no estimate, whatever the initial guess.
    TvRegDiff empty(1, 0.1);
    EXPECT_TRUE(empty.differentiate({}, {}, Scale::small).empty());
    EXPECT_TRUE(empty.differentiate({}, {0.0}, Scale::small, 0.1).empty());
    EXPECT_EQ(empty.n, 0);
}

TEST(TvRegDiffTests, SingleSampleAndStoredMatrix) {
    TvRegDiff tv(2, 0.1);
    const auto u = tv.differentiate({2.0}, {}, Scale::small);
    EXPECT_EQ(u.size(), 2u);
    EXPECT_EQ(tv.n, 1);
    ASSERT_TRUE(tv.L.matrix().has_value());
    EXPECT_EQ(tv.L.nRows(), 2);
    EXPECT_EQ(tv.L.nColumns(), 2);
    // Column 0 holds w[0] at row 1 and ℓ[0] = −w[0] at row 0; column 1 holds ℓ[1] = −w[0].
    const auto& values = tv.L.data();
    // Three of the four entries of the 2 × 2 matrix are stored; row 0 of column 1 is absent.
    // Within column 0 the rows come as 1, then 0, so code reading them cannot assume ascending
    // order.
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(tv.L.rowIndices(), (std::vector<std::int32_t>{1, 0, 1}));
    EXPECT_LT(values[0], 0.0);
    EXPECT_EQ(values[1], -values[0]);
    EXPECT_EQ(values[2], -values[0]);
}

TEST(TvRegDiffTests, DiagnosticLinesOnePerIteration) {
    TvRegDiff quiet(3, 0.1);
    testing::internal::CaptureStdout();
    quiet.differentiate({1, 2, 4, 8}, {}, Scale::small);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    // The fourth argument turns the printing on. The quiet run before it proves that silence is
    // the default.
    TvRegDiff loud(3, 0.1, 1e-6, true);
    testing::internal::CaptureStdout();
    loud.differentiate({1, 2, 4, 8}, {}, Scale::small);
    std::istringstream lines(testing::internal::GetCapturedStdout());
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        ++count;
        EXPECT_EQ(line.rfind("iteration: " + std::to_string(count) + "  relative change: ", 0), 0u) << line;
        EXPECT_NE(line.find("  gradient norm: "), std::string::npos);
    }
    EXPECT_EQ(count, 3);
}

// EXPECT_DEATH runs the call in a child process and matches its error output, so the stop does not
// end the test program. Three samples need a guess of 3 + 1 = 4 values.
TEST(TvRegDiffDeathTest, InitialGuessOfTheWrongLengthStops) {
    TvRegDiff tv(1, 0.1);
    EXPECT_DEATH(tv.differentiate({1, 4, 9}, {0, 1}, Scale::small), "u0 must have 4 elements");
}
