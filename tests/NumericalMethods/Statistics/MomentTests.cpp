/*
 * Checks moment, which yields mean, standard deviation, variance, skewness and excess kurtosis in
 * that order, or an empty optional with a printed message when there are fewer than two values.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "NumericalMethods/Statistics/Moment.hpp"

using namespace numericalmethods;
using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStdout;

TEST(Moment, TwoValuesAndAConstantSeries) {
    const auto m = moment(std::vector<double>{1, 2});
    ASSERT_TRUE(m);
    EXPECT_EQ((*m)[0], 1.5);
    EXPECT_EQ((*m)[1], std::sqrt(0.5));
    EXPECT_EQ((*m)[2], 0.5);
    EXPECT_EQ((*m)[3], 0.0);
    // Both deviations are 0.5 in size, so the variance is 0.5/1 and the kurtosis (2 ·
    // 0.0625)/(0.5² · 2) − 3 = −2.75.
    EXPECT_EQ((*m)[4], -2.75);
    // Zero variance would make the last two 0/0; they are expected to be 0.
    EXPECT_EQ(moment(std::vector<float>{5, 5, 5}), (std::array<float, 5>{5, 0, 0, 0, 0}));
}

TEST(Moment, MatchesReferenceStatistics) {
    // numpy: mean, var(ddof=1), Σ(x − mean)³/(var·n·sd), Σ(x − mean)⁴/(var²·n) − 3
    const std::vector<double> data{2.0, 3.5, -1.0, 4.0, 8.5, 0.5, 3.0};
    const auto m = moment(data);
    ASSERT_TRUE(m);
    EXPECT_NEAR((*m)[0], 2.9285714285714284, 1e-15);
    EXPECT_NEAR((*m)[1], std::sqrt(9.119047619047619), 1e-15);
    EXPECT_NEAR((*m)[2], 9.119047619047619, 1e-14);
    EXPECT_NEAR((*m)[3], 0.5115212008447961, 1e-14);
    EXPECT_NEAR((*m)[4], -0.8720390118703167, 1e-14);
    const std::vector<float> single(data.begin(), data.end());
    const auto f = moment(single);
    ASSERT_TRUE(f);
    for (int i = 0; i < 5; ++i) EXPECT_NEAR((*f)[i], (*m)[i], 2e-5 * std::max(1.0, std::abs((*m)[i])));
}

TEST(Moment, TooFewValuesAndNaN) {
    for (const auto& data : {std::vector<double>{}, std::vector<double>{1}}) {
        CaptureStdout();
        const auto m = moment(data);
        EXPECT_EQ(GetCapturedStdout(), "moment: number of data points must be at least 2\n");
        EXPECT_FALSE(m);
    }
    const auto m = moment(std::vector<double>{1, std::numeric_limits<double>::quiet_NaN(), 3});
    ASSERT_TRUE(m);
    EXPECT_TRUE(std::isnan((*m)[0]));
    EXPECT_TRUE(std::isnan((*m)[2]));
    // NaN input still gives a result: mean and variance become NaN, while the other three stay 0
    // as for a constant series.
    EXPECT_EQ((*m)[1], 0.0);
    EXPECT_EQ((*m)[3], 0.0);
    EXPECT_EQ((*m)[4], 0.0);
}
