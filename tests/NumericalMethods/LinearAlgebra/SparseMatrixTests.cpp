/*
 * Checks the sparse matrix, its vector type and the conjugate gradient solver against small
 * systems whose results can be worked out by hand. Matrices are built from diagonals and inspected
 * as column-compressed arrays, then multiplied by vectors to show how the kind and triangle
 * attributes change the meaning of the stored values. The solver sees a matrix only as a callback
 * writing A·x into a caller's buffer, so the same matrix product also drives the solver tests. One
 * larger system is compared with a dense Cholesky solution instead of fixed numbers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include <Eigen/Dense>

#include "NumericalMethods/CapturedLog.hpp"
#include "NumericalMethods/LinearAlgebra/SparseMatrix.hpp"

using namespace numericalmethods;

namespace {

// Stores only 4, 5, 6 on the diagonal and 1, 2 below it; the symmetric kind makes products act as
// [[4, 1, 0], [1, 5, 2], [0, 2, 6]].
SparseMatrix tridiagonalSymmetric() {
    return SparseMatrix(std::vector<std::vector<double>>{{4, 5, 6}, {1, 2}}, {0, -1}, 3, 3, SparseKind::symmetric,
                        SparseTriangle::lower);
}

/// The operator y = A·x of a sparse matrix, refusing the flags the solver must never pass.
LinearOperator operatorOf(const SparseMatrix& m) {
    // The matrix is captured by reference, so it must outlive the returned operator. Passing a
    // temporary here would leave the solver calling into a destroyed object.
    return [&m](bool accumulate, bool transpose, const double* x, double* y) {
        EXPECT_FALSE(accumulate);
        EXPECT_FALSE(transpose);
        const auto n = m.nColumns();
        // The view takes its length from the column count, because the raw pointer carries none.
        // Both x and y must hold n values, which fits the square systems used here.
        const auto product = m * SparseVector::over(x, n);
        std::copy(product.data().begin(), product.data().end(), y);
    };
}

} // namespace

// --- Construction -------------------------------------------------------------------------------

TEST(SparseMatrixTests, ConstantDiagonals) {
    const SparseMatrix m({-1, 1}, {0, 1}, 2, 3);
    EXPECT_EQ(m.columnStarts(), (std::vector<std::int64_t>{0, 1, 3, 4}));
    // Entries within a column follow the order in which the diagonals were given, not the row
    // order. Column 1 spans entries 1 and 2: first −1 in row 1 from offset 0, then 1 in row 0 from
    // offset 1.
    EXPECT_EQ(m.rowIndices(), (std::vector<std::int32_t>{0, 1, 0, 1}));
    EXPECT_EQ(m.data(), (std::vector<double>{-1, -1, 1, 1}));
    ASSERT_TRUE(m.matrix().has_value());
    EXPECT_EQ(m.matrix()->rowCount, 2);
    EXPECT_EQ(m.matrix()->columnCount, 3);
    EXPECT_EQ(m.matrix()->attributes.packed(), 0u);
    EXPECT_EQ(m.matrix()->blockSize, 1);

    // Forward differences of a 4 × 5 matrix: a on the diagonal, b on the first superdiagonal.
    const SparseMatrix d({-2, 3}, {0, 1}, 4, 5);
    // Row i yields −2·x[i] + 3·x[i + 1], so row 0 is −2·1 + 3·2 = 4.
    const auto y = d * SparseVector({1, 2, 4, 8, 16});
    EXPECT_EQ(y.data(), (std::vector<double>{-2 + 6, -4 + 12, -8 + 24, -16 + 48}));
}

TEST(SparseMatrixTests, GivenDiagonalsWithKindAndTriangle) {
    const auto m = tridiagonalSymmetric();
    // Column 2 holds one entry because the subdiagonal ends in column 1; the other two hold a
    // diagonal value and the one below it.
    EXPECT_EQ(m.columnStarts(), (std::vector<std::int64_t>{0, 2, 4, 5}));
    EXPECT_EQ(m.rowIndices(), (std::vector<std::int32_t>{0, 1, 1, 2, 2}));
    EXPECT_EQ(m.data(), (std::vector<double>{4, 1, 5, 2, 6}));
    EXPECT_EQ(m.matrix()->attributes.kind, SparseKind::symmetric);
    EXPECT_EQ(m.matrix()->attributes.triangle, SparseTriangle::lower);
    // The kind occupies the bits from 2 upwards and the triangle bit 1, so symmetric (3) with
    // lower (1) packs to 12 + 2 = 14.
    EXPECT_EQ(m.matrix()->attributes.packed(), (3u << 2) | (1u << 1));
    // The full matrix has 1 and 2 on both neighbouring diagonals.
    EXPECT_EQ((m * SparseVector({1, 1, 1})).data(), (std::vector<double>{5, 8, 8}));
    EXPECT_EQ((m * SparseVector({1, 0, 0})).data(), (std::vector<double>{4, 1, 0}));

    // A superdiagonal fills columns k … L − 1 with its first L − k values.
    const SparseMatrix s(std::vector<std::vector<double>>{{7, 8, 9}}, {1}, 3, 3, std::nullopt, std::nullopt);
    // Column 0 lies left of the superdiagonal and stays empty, hence the two equal starts. The
    // surplus value 9 would fall in column 3 and is dropped.
    EXPECT_EQ(s.columnStarts(), (std::vector<std::int64_t>{0, 0, 1, 2}));
    EXPECT_EQ(s.rowIndices(), (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(s.data(), (std::vector<double>{7, 8}));
    EXPECT_EQ(s.matrix()->attributes.packed(), 0u);
    EXPECT_EQ((s * SparseVector({1, 10, 100})).data(), (std::vector<double>{70, 800, 0}));
}

TEST(SparseMatrixTests, DiagonalMatrixIsSymmetricUnderEitherTriangle) {
    SparseMatrix m(std::vector<double>{2, 3, 5});
    EXPECT_EQ(m.rowIndices(), (std::vector<std::int32_t>{0, 1, 2}));
    EXPECT_EQ(m.columnStarts(), (std::vector<std::int64_t>{0, 1, 2, 3}));
    EXPECT_EQ(m.data(), (std::vector<double>{2, 3, 5}));
    EXPECT_EQ(m.matrix()->attributes.kind, SparseKind::symmetric);
    EXPECT_EQ(m.matrix()->attributes.triangle, SparseTriangle::upper);
    EXPECT_EQ((m * SparseVector({1, 1, 1})).data(), (std::vector<double>{2, 3, 5}));
    // Only the description is changed and put back. Diagonal entries belong to both triangles, so
    // the product must stay the same and must not count them twice when mirroring.
    auto lower = *m.matrix();
    lower.attributes.triangle = SparseTriangle::lower;
    m.setMatrix(lower);
    EXPECT_EQ((m * SparseVector({1, 1, 1})).data(), (std::vector<double>{2, 3, 5}));
}

TEST(SparseMatrixTests, ScalarArithmeticTouchesStoredValuesOnly) {
    const auto m = tridiagonalSymmetric();
    const auto plus = m + 1;
    const auto times = m * 2;
    const auto over = m / 2;
    EXPECT_EQ(plus.data(), (std::vector<double>{5, 2, 6, 3, 7}));
    EXPECT_EQ(times.data(), (std::vector<double>{8, 2, 10, 4, 12}));
    EXPECT_EQ(over.data(), (std::vector<double>{2, 0.5, 2.5, 1, 3}));
    EXPECT_EQ(plus.rowIndices(), m.rowIndices());
    // The descriptions compare equal although the stored values differ, so scalar arithmetic has
    // to carry the shape and attributes over to its result.
    EXPECT_EQ(plus.matrix(), m.matrix());
    EXPECT_EQ(m.data(), (std::vector<double>{4, 1, 5, 2, 6}));
    // (0, 2) is a structural zero and stays zero.
    EXPECT_EQ((plus * SparseVector({0, 0, 1})).data(), (std::vector<double>{0, 3, 7}));

    // The order of the three steps matters: the first value goes 4·3 = 12, then 13, then 6.5. The
    // remaining checks tie the named methods to the operators.
    auto inPlace = m;
    inPlace *= 3;
    inPlace += 1;
    inPlace /= 2;
    EXPECT_EQ(inPlace.data(), (std::vector<double>{6.5, 2, 8, 3.5, 9.5}));
    EXPECT_EQ(m.multiplied(2).data(), times.data());
    EXPECT_EQ(m.added(1).data(), plus.data());
    EXPECT_EQ(m.divided(2).data(), over.data());
}

TEST(SparseMatrixTests, MatrixWithoutDescription) {
    const SparseMatrix empty;
    EXPECT_EQ(empty.nRows(), 0);
    EXPECT_EQ(empty.nColumns(), 0);
    EXPECT_FALSE(SparseMatrix::copyOf(empty).has_value());
    const auto copy = SparseMatrix::copyOf(tridiagonalSymmetric());
    ASSERT_TRUE(copy.has_value());
    EXPECT_EQ(copy->data(), tridiagonalSymmetric().data());
}

TEST(SparseMatrixDeathTests, ViolatedPreconditionsStop) {
    const SparseMatrix m({-1, 1}, {0, 1}, 2, 3);
    // Each death check runs its statement in a child process and matches the pattern against the
    // error output, so the test itself continues after the stop.
    EXPECT_DEATH(m * SparseVector({1, 2}),
                 R"(SparseMatrix\.\*\(_:_:\):[0-9]+ vector length does not match matrix' columns number!)");
    SparseMatrix noColumns(std::vector<double>{1});
    // With zero columns an empty vector passes the length check, which lets the call reach the
    // separate check for a vector without storage.
    noColumns.setMatrix(SparseMatrixDouble{1, 0, {}, 1});
    EXPECT_DEATH(noColumns * SparseVector(), R"(SparseMatrix\.\*\(_:_:\):[0-9]+ vector is nil!)");
    EXPECT_DEATH(SparseMatrix({1.0}, {0, 1}, 2, 2), "offset 1 has no value");
    EXPECT_DEATH(SparseMatrix({1.0}, {5}, 2, 2), "stores no value");
    EXPECT_DEATH(SparseMatrix(std::vector<double>{}), "init\\(diagonalValues:\\)");
    // On offset −1 column j lands in row j + 1, so the second value needs row 2 of a matrix that
    // has only rows 0 and 1.
    EXPECT_DEATH(SparseMatrix(std::vector<std::vector<double>>{{1, 2, 3}}, {-1}, 2, 3, std::nullopt, std::nullopt),
                 "places row 2");
    // The left operand may be longer than the right one, but not shorter.
    EXPECT_DEATH(SparseVector({10, 20}) + SparseVector({1, 2, 3}), "shorter");
}

// --- Vectors ------------------------------------------------------------------------------------

TEST(SparseVectorTests, CountsNormsAndArithmetic) {
    EXPECT_EQ(SparseVector({3, 4}).norm(), 5);
    const SparseVector empty;
    EXPECT_EQ(empty.norm(), 0);
    EXPECT_EQ(empty.count(), 0);
    EXPECT_FALSE(empty.vector().has_value());
    EXPECT_EQ(SparseVector::zeros(3).data(), (std::vector<double>{0, 0, 0}));

    const SparseVector v({10, 20, 30});
    // Sums stop at the shorter operand, so the 30 has no partner and is left out.
    EXPECT_EQ((std::vector<double>{1, 2} + v).data(), (std::vector<double>{11, 22}));
    EXPECT_EQ((v + std::vector<double>{1, 2}).data(), (std::vector<double>{11, 22}));
    EXPECT_EQ((v + SparseVector({1, 2})).data(), (std::vector<double>{11, 22}));
    EXPECT_EQ((v * 2).data(), (std::vector<double>{20, 40, 60}));
    EXPECT_EQ((0.5 * v).data(), (std::vector<double>{5, 10, 15}));

    SparseVector w = v;
    w *= 2;
    EXPECT_EQ(v.data(), (std::vector<double>{10, 20, 30}));
    ASSERT_TRUE(w.vector().has_value());
    EXPECT_EQ(w.vector()->count, 3);
    // A copied vector's description has to point at the copy's own storage; otherwise scaling w
    // would reach v or leave the description stale.
    EXPECT_EQ(w.vector()->data, w.data().data());
    EXPECT_EQ(w.vector()->data[2], 60);

    // The fourth value has no counterpart in w and is ignored. From {20, 40, 60} the steps give
    // {19, 39, 59}, {20, 41, 62} and finally {10, 20.5, 31}.
    w -= std::vector<double>{1, 1, 1, 99};
    w += SparseVector({1, 2, 3});
    w /= 2;
    EXPECT_EQ(w.data(), (std::vector<double>{10, 20.5, 31}));
    SparseVector nothing;
    // In-place addition keeps the left side's length, so an empty vector stays empty.
    nothing += std::vector<double>{1};
    EXPECT_TRUE(nothing.data().empty());
}

TEST(SparseVectorTests, ViewOfACallersBuffer) {
    const double values[3] = {1, 2, 3};
    const auto v = SparseVector::over(values, 3);
    EXPECT_EQ(v.count(), 3);
    // A view reports its length but owns no values, so products must read through the vector's
    // description and not through data().
    EXPECT_TRUE(v.data().empty());
    const SparseMatrix m({2, 1}, {0, 1}, 2, 3);
    EXPECT_EQ((m * v).data(), (std::vector<double>{2 + 2, 4 + 3}));
}

// --- Conjugate gradients ------------------------------------------------------------------------

TEST(ConjugateGradientTests, DiagonalSystemWithAndWithoutPreconditioner) {
    const LinearOperator A = [](bool, bool, const double* x, double* y) {
        y[0] = 2 * x[0];
        y[1] = 4 * x[1];
    };
    const SparseVector b({2, 4});
    // Runs without a preconditioner, with the system's own diagonal, and with a matrix that has no
    // description; the last must not keep the solver from reaching (1, 1).
    for (const auto& M : {std::optional<SparseMatrix>{}, std::optional<SparseMatrix>{SparseMatrix(std::vector<double>{2, 4})},
                          std::optional<SparseMatrix>{SparseMatrix()}}) {
        const auto result = conjugatedGradientSolver(A, b, {}, 1e-4, 100, M, nullptr);
        EXPECT_EQ(result.info, 0);
        EXPECT_TRUE(result.converged);
        ASSERT_EQ(result.x.count(), 2);
        EXPECT_NEAR(result.x.data()[0], 1, 1e-4);
        EXPECT_NEAR(result.x.data()[1], 1, 1e-4);
    }
}

TEST(ConjugateGradientTests, SparseSpdSystemMatchesDenseSolve) {
    const std::int64_t n = 40;
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> dist(0.5, 1.5);
    std::vector<double> diagonal(n), off(n - 1), rhs(n);
    // Diagonal values lie between 9 and 19, while the neighbours in a row add up to at most 3 in
    // magnitude. This dominance makes the matrix positive definite, which both conjugate gradients
    // and the Cholesky solve require.
    for (auto& v : diagonal) v = 4 + dist(rng) * 10;
    for (auto& v : off) v = -dist(rng);
    for (auto& v : rhs) v = dist(rng) - 1;
    const SparseMatrix m(std::vector<std::vector<double>>{diagonal, off}, {0, -1}, n, n, SparseKind::symmetric,
                         SparseTriangle::lower);

    Eigen::MatrixXd dense = Eigen::MatrixXd::Zero(n, n);
    // The dense copy needs both triangles written out, while the sparse one stores only the lower.
    for (std::int64_t i = 0; i < n; ++i) {
        dense(i, i) = diagonal[i];
        if (i + 1 < n)
            dense(i + 1, i) = dense(i, i + 1) = off[i];
    }
    const Eigen::VectorXd expected = dense.llt().solve(Eigen::Map<Eigen::VectorXd>(rhs.data(), n));

    int calls = 0;
    const auto result = conjugatedGradientSolver(operatorOf(m), SparseVector(rhs), {}, 1e-10, 200,
                                                 SparseMatrix(diagonal), [&](const double*) { ++calls; });
    EXPECT_TRUE(result.converged);
    EXPECT_GT(calls, 0);
    // In exact arithmetic the method needs at most n steps; one more is allowed for rounding, far
    // below the cap of 200.
    EXPECT_LE(calls, n + 1);
    for (std::int64_t i = 0; i < n; ++i)
        EXPECT_NEAR(result.x.data()[i], expected(i), 1e-8) << i;
}

TEST(ConjugateGradientTests, IterationCapGuessAndObserver) {
    const auto m = tridiagonalSymmetric();
    const SparseVector b({1, 2, 3});

    // Cap 0: no iteration, the start is returned.
    int calls = 0;
    const auto observer = [&](const double*) { ++calls; };
    EXPECT_EQ(conjugatedGradientSolver(operatorOf(m), b, {}, 1e-4, 0, std::nullopt, observer).x.data(),
              (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(conjugatedGradientSolver(operatorOf(m), b, {7, 8, 9}, 1e-4, 0, std::nullopt, observer).x.data(),
              (std::vector<double>{7, 8, 9}));
    EXPECT_EQ(calls, 0);

    // An exact guess still runs one iteration with one observer call, and stays exact.
    const std::vector<double> solution{0.5, -1, 2};
    // Multiplying the known solution gives the right-hand side {1, −0.5, 10}, so the starting
    // residual is zero.
    const auto exactB = m * SparseVector(solution);
    std::vector<double> seen;
    const auto result = conjugatedGradientSolver(operatorOf(m), exactB, solution, 1e-4, 50, std::nullopt,
                                                 [&](const double* x) { seen.assign(x, x + 3); ++calls; });
    EXPECT_EQ(calls, 1);
    // The observer's last view of x must equal the returned solution; the values are copied inside
    // the callback because it receives only a pointer.
    EXPECT_EQ(seen, result.x.data());
    EXPECT_TRUE(result.converged);
    for (int i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(result.x.data()[i], solution[i]);
}

TEST(ConjugateGradientTests, ZeroRightHandSideEndsWithoutNaN) {
    const auto m = tridiagonalSymmetric();
    int calls = 0;
    const auto result = conjugatedGradientSolver(operatorOf(m), SparseVector({0, 0, 0}), {}, 1e-4, 10, std::nullopt,
                                                 [&](const double*) { ++calls; });
    // A zero right-hand side makes the first residual zero, and the usual step length would be
    // 0/0. One iteration still counts, and the exact comparison below would fail on NaN.
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(result.converged);
    EXPECT_EQ(result.x.data(), (std::vector<double>{0, 0, 0}));
}

TEST(ConjugateGradientTests, ReportsAndLogsWhenTheCapStopsIt) {
    CapturedLog log("NumericalMethods", "SparseMatrix");
    const auto m = tridiagonalSymmetric();
    // One step from zero moves along b, and A·b = {6, 17, 22} is no multiple of b = {1, 2, 3}, so
    // a single iteration cannot reach the solution.
    const auto result = conjugatedGradientSolver(operatorOf(m), SparseVector({1, 2, 3}), {}, 1e-12, 1, std::nullopt, nullptr);
    // Reaching the cap leaves info at 0, so callers have to look at converged to notice it.
    EXPECT_EQ(result.info, 0);
    EXPECT_FALSE(result.converged);
    const auto messages = log.messages();
    // Asserted rather than expected, since the next check indexes the first message.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("did not converge in 1 iterations"), std::string::npos) << messages[0];
}
