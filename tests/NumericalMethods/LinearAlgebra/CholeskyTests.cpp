/*
 * Checks the Cholesky factorisation A = L·Lᵀ, first on a 2×2 matrix that can be worked by hand,
 * then on rejected and degenerate input, and last on a random positive definite matrix. The
 * constructor factors at once and leaves L in el; solving, inverting and the determinant then work
 * from that factor.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "NumericalMethods/LinearAlgebra/Cholesky.hpp"
#include "NumericalMethods/NumericsError.hpp"

namespace {

using numericalmethods::Cholesky;
using numericalmethods::NumericsError;
using Matrix = std::vector<std::vector<double>>;

// The size checks are fatal because the loops index both matrices; they leave only this helper,
// not the calling test.
void expectNear(const Matrix& actual, const Matrix& expected, double tolerance = 1e-12) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(actual[i].size(), expected[i].size());
        for (std::size_t j = 0; j < expected[i].size(); ++j) EXPECT_NEAR(actual[i][j], expected[i][j], tolerance);
    }
}

TEST(Cholesky, KnownTwoByTwo) {
    // By hand: √4 = 2, then 2/2 = 1, then √(3 − 1²) = √2.
    const Cholesky factor({{4, 2}, {2, 3}});
    expectNear(factor.el, {{2, 0}, {1, std::sqrt(2.0)}});
    const auto x = factor.solveA({2, 1});
    EXPECT_NEAR(x[0], 0.5, 1e-15);
    EXPECT_NEAR(x[1], 0.0, 1e-15);
    // The determinant is 4·3 − 2·2 = 8, the squared product of L's diagonal.
    EXPECT_NEAR(factor.logDeterminant(), std::log(8.0), 1e-15);
    expectNear(factor.inverse(), {{0.375, -0.25}, {-0.25, 0.5}});
    const auto y = factor.solveL({2, 1 + std::sqrt(2.0)});
    EXPECT_NEAR(y[0], 1, 1e-15);
    EXPECT_NEAR(y[1], 1, 1e-15);
    const auto lc = factor.multiplyL({1, 1});
    EXPECT_NEAR(lc[0], 2, 1e-15);
    EXPECT_NEAR(lc[1], 1 + std::sqrt(2.0), 1e-15);
}

TEST(Cholesky, ReadsOnlyDiagonalAndUpperTriangle) {
    expectNear(Cholesky({{4, 2}, {99, 3}}).el, Cholesky({{4, 2}, {2, 3}}).el, 0);
    // Here the 99 is read: 99/2 = 49.5, and 3 − 49.5² is negative, so no real root exists.
    EXPECT_THROW(Cholesky({{4, 99}, {2, 3}}), NumericsError);
}

TEST(Cholesky, FailuresAndDegenerateCases) {
    try {
        // The second pivot is 1 − 2² = −3.
        Cholesky({{1, 2}, {2, 1}});
        FAIL() << "indefinite matrix factored";
    } catch (const NumericsError& error) {
        EXPECT_EQ(error.kind(), NumericsError::Case::choleskyDecompositionError);
    }
    const Cholesky empty(Matrix{});
    EXPECT_TRUE(empty.el.empty());
    EXPECT_EQ(empty.logDeterminant(), 0.0);
    // A pivot of exactly zero is accepted, so a finished factorisation does not prove that A can
    // be inverted.
    EXPECT_EQ(Cholesky(Matrix{{0}}).el, (Matrix{{0}}));
    EXPECT_THROW(Cholesky(Matrix{{1, 0}, {0}}), NumericsError);
}

TEST(Cholesky, RandomSymmetricPositiveDefinite) {
    std::mt19937 generator(7);
    std::uniform_real_distribution<double> uniform(-1, 1);
    const std::size_t n = 6;
    Matrix b(n, std::vector<double>(n));
    for (auto& row : b) {
        for (auto& value : row) value = uniform(generator);
    }
    Matrix a(n, std::vector<double>(n, 0.0));
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) {
            for (std::size_t k = 0; k < n; ++k) a[i][j] += b[i][k] * b[j][k];
        }
        // B·Bᵀ alone is only sure to be semidefinite; adding 0.5 to the diagonal keeps the
        // eigenvalues at 0.5 or more.
        a[i][i] += 0.5;
    }
    const Cholesky factor(a);
    // L·Lᵀ reproduces A, and A·A⁻¹ is the identity.
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) {
            double product = 0;
            for (std::size_t k = 0; k < n; ++k) product += factor.el[i][k] * factor.el[j][k];
            EXPECT_NEAR(product, a[i][j], 1e-12);
        }
    }
    const auto inverse = factor.inverse();
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) {
            double product = 0;
            for (std::size_t k = 0; k < n; ++k) product += a[i][k] * inverse[k][j];
            EXPECT_NEAR(product, i == j ? 1.0 : 0.0, 1e-10);
            EXPECT_DOUBLE_EQ(inverse[i][j], inverse[j][i]);
        }
    }
    std::vector<double> rhs(n);
    for (auto& value : rhs) value = uniform(generator);
    const auto x = factor.solveA(rhs);
    for (std::size_t i = 0; i < n; ++i) {
        double product = 0;
        for (std::size_t k = 0; k < n; ++k) product += a[i][k] * x[k];
        EXPECT_NEAR(product, rhs[i], 1e-11);
    }
}

} // namespace
