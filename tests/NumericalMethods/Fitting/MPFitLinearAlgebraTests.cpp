/*
 * Checks the matrix routines below the fitter against Eigen, which solves the same small problems
 * independently. A 5 by 3 matrix is factorised by qrfac, its R factor is copied out with rFactor,
 * and that R together with the pivot order feeds qrsolv, lmpar and computeCovarianceMatrix. The
 * order matters because qrfac overwrites its input: the Eigen copy has to be taken first. Results
 * are compared through quantities that do not depend on the signs of the rows of R.
 */
#include <cmath>
#include <limits>
#include <vector>

#include <Eigen/Dense>
#include <gtest/gtest.h>

#include "NumericalMethods/Fitting/MPFitLinearAlgebra.hpp"
#include "Platform/Foundation/Logger.hpp"

using namespace numericalmethods::mpfit;

namespace {

// The logger is a local static, built on the first call and then shared, so the returned reference
// stays valid for all tests.
const platform::Logger& testLogger() {
    static const platform::Logger logger("NumericalMethods", "MPFitTests");
    return logger;
}

// A 5 by 3 matrix with a clear pivot order (the last column is largest).
ColumnMatrix sampleMatrix() {
    // The squared column norms are 15.25, 22 and 187, so the last column is chosen first by a wide
    // margin and rounding cannot change that choice.
    const double values[5][3] = {{1, 2, 10}, {0.5, -1, 3}, {2, 0, -7}, {-1, 4, 2}, {3, 1, 5}};
    ColumnMatrix a(5, 3);
    for (std::size_t i = 0; i < 5; ++i)
        for (std::size_t j = 0; j < 3; ++j) a(i, j) = values[i][j];
    return a;
}

Eigen::MatrixXd toEigen(const ColumnMatrix& a) {
    Eigen::MatrixXd result(a.rows(), a.columns());
    for (std::size_t i = 0; i < a.rows(); ++i)
        for (std::size_t j = 0; j < a.columns(); ++j) result(i, j) = a(i, j);
    return result;
}

// R with its columns in pivot order, taken from the factorised matrix as the fitter does.
RowMatrix rFactor(const ColumnMatrix& a, const std::vector<std::size_t>& ipvt, const std::vector<double>& rdiag) {
    // The factorised matrix keeps its columns in their original places, so column k of R is read
    // from column ipvt[k]. Its diagonal comes from rdiag because the diagonal positions of a hold
    // parts of the Householder vectors. Entries below the diagonal stay 0.
    const std::size_t n = a.columns();
    RowMatrix r(n, std::vector<double>(n, 0.0));
    for (std::size_t k = 0; k < n; ++k) {
        for (std::size_t i = 0; i < k; ++i) r[i][k] = a(i, ipvt[k]);
        r[k][k] = rdiag[k];
    }
    return r;
}

} // namespace

TEST(MPFitLinearAlgebra, NormsAgreeAndTheCarefulNormSurvivesHugeEntries) {
    const std::vector<double> ordinary{3.0, -4.0, 12.0};
    EXPECT_DOUBLE_EQ(enorm(ordinary, true), 13.0);
    EXPECT_DOUBLE_EQ(enorm(ordinary, false), 13.0);
    EXPECT_EQ(enorm(std::vector<double>{}, false), 0.0);
    EXPECT_EQ(enorm(std::vector<double>{0.0, 0.0}, false), 0.0);

    const std::vector<double> huge{3e200, 4e200};
    // The squares are about 1e401, beyond the double range of roughly 1.8e308, so the plain sum of
    // squares becomes infinite. The careful form scales first; dividing by 5e200 turns the
    // comparison into a relative one.
    EXPECT_TRUE(std::isinf(enorm(huge, true)));
    EXPECT_NEAR(enorm(huge, false) / 5e200, 1.0, 1e-15);
    const std::vector<double> tiny{3e-200, 4e-200};
    // The opposite end: squares near 1e-399 round to 0, and the fast norm reports a zero length
    // for a vector that is not zero.
    EXPECT_EQ(enorm(tiny, true), 0.0);
    EXPECT_NEAR(enorm(tiny, false) / 5e-200, 1.0, 1e-15);
}

TEST(MPFitLinearAlgebra, QrFactorReproducesTheNormalMatrixInPivotOrder) {
    ColumnMatrix a = sampleMatrix();
    const Eigen::MatrixXd original = toEigen(a);
    std::vector<std::size_t> ipvt;
    std::vector<double> rdiag, acnorm;
    qrfac(a, true, ipvt, rdiag, acnorm);

    EXPECT_EQ(ipvt[0], 2u); // the column of largest norm comes first
    // acnorm is indexed by the original columns, whereas rdiag follows the pivot order.
    for (std::size_t j = 0; j < 3; ++j) EXPECT_NEAR(acnorm[j], original.col(static_cast<Eigen::Index>(j)).norm(), 1e-12);

    const RowMatrix r = rFactor(a, ipvt, rdiag);
    Eigen::MatrixXd rMatrix(3, 3), permuted(5, 3);
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t k = 0; k < 3; ++k) rMatrix(i, k) = r[i][k];
    for (std::size_t k = 0; k < 3; ++k) permuted.col(static_cast<Eigen::Index>(k)) = original.col(static_cast<Eigen::Index>(ipvt[k]));
    // Q has orthonormal columns, so RᵀR must equal (AP)ᵀ(AP), where P is the pivot order.
    // Comparing these products needs no explicit Q and does not depend on the signs chosen for the
    // rows of R.
    const Eigen::MatrixXd difference = rMatrix.transpose() * rMatrix - permuted.transpose() * permuted;
    EXPECT_LT(difference.cwiseAbs().maxCoeff(), 1e-11);
    // Pivoting orders the diagonal of R by decreasing magnitude.
    EXPECT_GE(std::fabs(rdiag[0]), std::fabs(rdiag[1]));
    EXPECT_GE(std::fabs(rdiag[1]), std::fabs(rdiag[2]));
}

TEST(MPFitLinearAlgebra, QrSolveAndLmparGiveTheDampedLeastSquaresSolution) {
    ColumnMatrix a = sampleMatrix();
    const Eigen::MatrixXd original = toEigen(a);
    const Eigen::VectorXd b = (Eigen::VectorXd(5) << 1.0, -2.0, 0.5, 3.0, 1.5).finished();
    std::vector<std::size_t> ipvt;
    std::vector<double> rdiag, acnorm;
    qrfac(a, true, ipvt, rdiag, acnorm);

    // Qᵀb from the Householder vectors, as the fitter forms it.
    std::vector<double> w(b.data(), b.data() + 5);
    std::vector<double> qtb(3);
    // Applies the reflections one after another to w. Column l = ipvt[j] holds the vector of step
    // j from row j down, and dividing by its leading entry a(j, l) supplies the scale, so that
    // entry must not be 0. Later reflections touch only rows below j, which is why w[j] is final
    // once step j is done.
    for (std::size_t j = 0; j < 3; ++j) {
        const std::size_t l = ipvt[j];
        double t = 0.0;
        for (std::size_t i = j; i < 5; ++i) t += a(i, l) * w[i];
        for (std::size_t i = j; i < 5; ++i) w[i] -= t * a(i, l) / a(j, l);
        qtb[j] = w[j];
    }
    RowMatrix r = rFactor(a, ipvt, rdiag);
    const RowMatrix untouched = r;

    const std::vector<double> d{0.7, 1.3, 0.4};
    const std::vector<std::size_t> pivots(ipvt.begin(), ipvt.end());
    std::vector<double> x, sdiag;
    qrsolv(r, pivots, d, qtb, x, sdiag);
    const Eigen::Vector3d dv(d[0], d[1], d[2]);
    // qrsolv minimises |Ax - b|² + |Dx|², whose normal equations are (AᵀA + D²)x = Aᵀb. The
    // entries of d and x are both in the original column order, although R is in pivot order.
    const Eigen::Vector3d expected =
        (original.transpose() * original + Eigen::Matrix3d(dv.asDiagonal()) * Eigen::Matrix3d(dv.asDiagonal()))
            .ldlt()
            .solve(original.transpose() * b);
    for (std::size_t j = 0; j < 3; ++j) EXPECT_NEAR(x[j], expected(static_cast<Eigen::Index>(j)), 1e-12);
    // Only entries on or above the diagonal are compared, so the part below it is not promised to
    // survive the call.
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t k = i; k < 3; ++k) EXPECT_EQ(r[i][k], untouched[i][k]); // upper triangle kept

    // A wide trust region: par stays 0 and s is the Gauss-Newton solution.
    const std::vector<double> unit{1.0, 1.0, 1.0};
    std::vector<double> s, wa2;
    // Each call gets a fresh copy of R, because lmpar takes the matrix by reference and may use it
    // as working space.
    RowMatrix r2 = untouched;
    EXPECT_EQ(lmpar(1e6, 0.0, r2, pivots, unit, qtb, s, wa2, true), 0.0);
    const Eigen::Vector3d gaussNewton = original.colPivHouseholderQr().solve(b);
    for (std::size_t j = 0; j < 3; ++j) EXPECT_NEAR(s[j], gaussNewton(static_cast<Eigen::Index>(j)), 1e-12);

    // A narrow one: the damped step has (nearly) the length of the bound.
    const double delta = 0.1 * gaussNewton.norm();
    RowMatrix r3 = untouched;
    const double par = lmpar(delta, 0.0, r3, pivots, unit, qtb, s, wa2, true);
    EXPECT_GT(par, 0.0);
    EXPECT_NEAR(enorm(s, true), delta, 0.1 * delta);
}

TEST(MPFitLinearAlgebra, CovarianceIsTheInverseNormalMatrixAndZeroForUndeterminedColumns) {
    // For a single parameter the covariance is 1 / R², here 1 / 16. The empty pivot list means
    // that the columns are in their natural order.
    const auto single = computeCovarianceMatrix(1e-14, RowMatrix{{4.0}}, {}, testLogger());
    ASSERT_TRUE(single);
    EXPECT_DOUBLE_EQ((*single)[0][0], 1.0 / 16.0);

    ColumnMatrix a = sampleMatrix();
    const Eigen::MatrixXd original = toEigen(a);
    std::vector<std::size_t> ipvt;
    std::vector<double> rdiag, acnorm;
    qrfac(a, true, ipvt, rdiag, acnorm);
    const auto covariance = computeCovarianceMatrix(1e-14, rFactor(a, ipvt, rdiag), ipvt, testLogger());
    ASSERT_TRUE(covariance);
    const Eigen::MatrixXd expected = (original.transpose() * original).inverse();
    // The covariance comes back in the original parameter order, so it is compared entry by entry
    // without using ipvt.
    for (Eigen::Index i = 0; i < 3; ++i)
        for (Eigen::Index j = 0; j < 3; ++j)
            EXPECT_NEAR((*covariance)[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)], expected(i, j), 1e-12);

    // A column of zeros pivots last, its diagonal is 0, and its row and column vanish.
    ColumnMatrix b = sampleMatrix();
    for (std::size_t i = 0; i < 5; ++i) b(i, 1) = 0.0;
    qrfac(b, true, ipvt, rdiag, acnorm);
    EXPECT_EQ(ipvt[2], 1u);
    const auto partial = computeCovarianceMatrix(1e-14, rFactor(b, ipvt, rdiag), ipvt, testLogger());
    ASSERT_TRUE(partial);
    // Without column 1 the remaining problem has full rank. Its indices 0 and 1 stand for the
    // original columns 0 and 2, so entry (0, 1) of the reduced inverse is compared with entry (0,
    // 2) of the full matrix.
    Eigen::MatrixXd reduced(5, 2);
    reduced << original.col(0), original.col(2);
    const Eigen::MatrixXd reducedInverse = (reduced.transpose() * reduced).inverse();
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ((*partial)[1][k], 0.0);
        EXPECT_EQ((*partial)[k][1], 0.0);
    }
    EXPECT_NEAR((*partial)[0][0], reducedInverse(0, 0), 1e-12);
    EXPECT_NEAR((*partial)[0][2], reducedInverse(0, 1), 1e-12);
    EXPECT_NEAR((*partial)[2][2], reducedInverse(1, 1), 1e-12);

    // One row with two columns is not square and therefore cannot be an R factor; the function
    // answers with an empty optional instead of reading a missing row.
    EXPECT_FALSE(computeCovarianceMatrix(1e-14, RowMatrix{{1.0, 2.0}}, {}, testLogger()));
}
