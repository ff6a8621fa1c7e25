/*
 * Pins down the conventions of a quaternion stored with its scalar last: how it is built from an
 * axis and an angle, which way it turns a vector, and in which order products act. Rotation is
 * checked against the matrix form, and the rest covers Euler angles, text and equality.
 */
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "NumericalMethods/LinearAlgebra/Quaternion.hpp"

using numericalmethods::Quaternion;
using Q = Quaternion<double>;

TEST(Quaternion, AxisAngleAndRotationOfVectors) {
    EXPECT_EQ(Q(std::vector<double>{0, 0, 2}, 0.0), Q(0, 0, 0, 1));
    // The axis is normalised, so its length of 3 has no effect. A positive quarter turn about x
    // takes y to −z.
    const Q x90(std::vector<double>{3, 0, 0}, M_PI / 2);
    const auto y = x90 * std::vector<double>{0, 1, 0};
    ASSERT_EQ(y.size(), 3u);
    EXPECT_EQ(y[0], 0.0);
    EXPECT_NEAR(y[1], 2.2e-16, 1e-16);
    EXPECT_NEAR(y[2], -1.0, 1e-15);
    const auto z = x90 * std::vector<double>{0, 0, 1};
    EXPECT_NEAR(z[1], 1.0, 1e-15);
    EXPECT_NEAR(z[2], 2.2e-16, 1e-16);
    // The rotation is the matrix applied to the column vector.
    const Q q(std::vector<double>{1, -2, 0.5}, 0.7);
    const std::vector<double> v{0.3, -1.1, 2.0};
    const auto r = q * v;
    const auto m = q.matrix();
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(r[i], m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2], 1e-15);
    // A vector without exactly three elements gives an empty result, not an exception.
    EXPECT_TRUE((q * std::vector<double>{1, 2}).empty());
    EXPECT_TRUE((q * std::vector<double>{1, 2, 3, 4}).empty());
}

TEST(Quaternion, ProductComposesRotationsInOrder) {
    const Q p(std::vector<double>{0, 0, 1}, 0.9);
    const Q r(std::vector<double>{1, 1, 0}, -1.3);
    const std::vector<double> v{0.2, 0.5, -0.7};
    const auto composed = (p * r) * v;
    // The left factor acts first, so p * r turns by p and then by r.
    const auto stepwise = r * (p * v);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(composed[i], stepwise[i], 1e-15);

    const Q a(1, 2, 3, 4);
    EXPECT_EQ(a.conjugate(), Q(-1, -2, -3, 4));
    // 1 + 4 + 9 + 16 = 30: the product is not normalised.
    EXPECT_EQ(a * a.conjugate(), Q(0, 0, 0, 30));
    // Hamilton product, scalar last: i ⊗ j = k.
    EXPECT_EQ(Q(1, 0, 0, 0) * Q(0, 1, 0, 0), Q(0, 0, 1, 0));
}

TEST(Quaternion, EulerAnglesEqualityAndText) {
    const Q z(std::vector<double>{0, 0, 1}, 0.0);
    const auto e = Q(std::vector<double>{1, 0, 0}, 0.4).euler();
    EXPECT_NEAR(e[1], 0.4, 1e-15);
    EXPECT_EQ(z.euler()[1], 0.0);

    EXPECT_EQ(Q(0.5, 0, -0.5, 1).description(), "(0.5, 0.0, -0.5, 1.0)");
    EXPECT_EQ(Quaternion<float>(0.1f, 0, 0, 2).description(), "(0.1, 0.0, 0.0, 2.0)");
    EXPECT_EQ(Q(0.0, 1, 2, 3), Q(-0.0, 1, 2, 3));
    const Q withNaN(std::numeric_limits<double>::quiet_NaN(), 0, 0, 1);
    EXPECT_FALSE(withNaN == withNaN);
    const Q zeroAxis(std::vector<double>{0, 0, 0}, 1.0);
    // Normalising a zero axis divides 0 by 0, and the NaN is passed on.
    EXPECT_TRUE(std::isnan(zeroAxis.q0));
}
