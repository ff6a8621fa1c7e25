/*
 * Tests quantile regression with a lasso penalty, and the Frisch-Newton interior point solver and
 * normal equations under it. Fits are compared by coefficients and by objective, since the solver
 * stops at a small gap and not at the exact optimum. The solver also prints its progress and
 * scores, so the helper captures standard output around a fit and hands the text to tests that
 * check it. The last tests call the solver and the normal equations directly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <fmt/format.h>

#include "NumericalMethods/LinearAlgebra/Lasso.hpp"
#include "Platform/Foundation/NumberText.hpp"
#include "NumericalMethods/NumericsError.hpp"

using namespace numericalmethods;

namespace {

constexpr double kBeta = 0.9994999766349792;
constexpr double kEps = 1e-6;

const std::vector<std::vector<double>> kLine{{1, 0.0}, {1, 1.0}, {1, 2.0}, {1, 3.5}, {1, 4.0}, {1, 5.5}, {1, 7.0}};
const std::vector<double> kObservations{0.3, 1.9, 2.2, 5.1, 4.4, 7.9, 8.1};

// With τ = 0.8 a residual of 1 costs 0.8 and one of −1 costs 0.2. The loss is negative only when τ
// lies outside [0, 1].
double checkLoss(double r, double tau) { return r > 0 ? r * tau : r * (tau - 1); }

/// The penalised objective Σ ρτ(r) + λ/2·Σ_{j≥1} |β_j| of a fit.
double objective(const LassoFit& fit) {
    double total = 0;
    for (double r : fit.residuals)
        total += checkLoss(r, fit.tau);
    // Starts at 1 because the intercept carries no penalty.
    for (std::size_t j = 1; j < fit.coefficients.size(); ++j)
        total += fit.lambda / 2 * std::fabs(fit.coefficients[j]);
    return total;
}

LassoFit quietLasso(const std::vector<std::vector<double>>& x, const std::vector<double>& y, double tau, double lambda,
                    std::string* output = nullptr) {
    // GoogleTest allows one capture of standard output at a time, so this helper must not be
    // called inside another capture.
    testing::internal::CaptureStdout();
    auto fit = lasso(x, y, tau, lambda, kBeta, kEps);
    const std::string text = testing::internal::GetCapturedStdout();
    if (output)
        *output = text;
    return fit;
}

} // namespace

// Reference optima from an independent linear-programming solve of the same penalised problems.
TEST(LassoTests, MatchesReferenceQuantileFits) {
    struct Case {
        double tau, lambda, beta0, beta1, objective;
    };
    // The first case by hand: the line passes through (0, 0.3) and (7, 8.1), so its slope is 7.8/7
    // = 1.11428571. Half the sum of absolute residuals is 1.77142857.
    const Case cases[] = {
        {0.5, 0.0, 0.3, 1.11428571, 1.77142857},
        {0.3, 0.5, 0.3, 1.11428571, 1.61571429},
        {0.8, 2.0, 0.56666667, 1.33333333, 2.28},
    };
    for (const auto& c : cases) {
        const auto fit = quietLasso(kLine, kObservations, c.tau, c.lambda);
        ASSERT_EQ(fit.coefficients.size(), 2u);
        EXPECT_NEAR(objective(fit), c.objective, 1e-5) << c.tau;
        EXPECT_NEAR(fit.coefficients[0], c.beta0, 1e-4) << c.tau;
        EXPECT_NEAR(fit.coefficients[1], c.beta1, 1e-4) << c.tau;
        EXPECT_EQ(fit.tau, c.tau);
        EXPECT_EQ(fit.lambda, c.lambda);
        EXPECT_EQ(fit.iterations.size(), 3u);
        // The third count is the number of rows solved: 7 observations and one penalty row for the
        // slope.
        EXPECT_EQ(fit.iterations[2], 8);
        EXPECT_GT(fit.iterations[0], 0);
        EXPECT_LE(fit.iterations[0], 75);
    }
}

TEST(LassoTests, InterceptOnlyGivesTheSampleQuantile) {
    std::vector<std::vector<double>> x;
    std::vector<double> y;
    for (int i = 1; i <= 11; ++i) {
        x.push_back({1.0});
        // 7 and 11 share no factor, so the values 1 to 11 each occur once, beginning with 8.
        y.push_back(static_cast<double>((i * 7) % 11 + 1)); // 1 … 11 in mixed order
    }
    const auto median = quietLasso(x, y, 0.5, 123.0);
    ASSERT_EQ(median.coefficients.size(), 1u);
    EXPECT_NEAR(median.coefficients[0], 6.0, 1e-4);
    EXPECT_EQ(median.iterations[2], 11); // p = 1: no penalty rows
    EXPECT_EQ(median.lambda, 123.0);
    // 0.8·11 = 8.8, so the quantile is the ninth smallest value.
    EXPECT_NEAR(quietLasso(x, y, 0.8, 0.0).coefficients[0], 9.0, 1e-4);
}

TEST(LassoTests, LargePenaltyRemovesTheSlope) {
    const std::vector<std::vector<double>> x{{1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}};
    const std::vector<double> y{2, 5, 8, 11, 14};
    const auto free = quietLasso(x, y, 0.5, 0.0);
    EXPECT_NEAR(free.coefficients[0], 2.0, 1e-4);
    EXPECT_NEAR(free.coefficients[1], 3.0, 1e-4);
    // The points lie on 2 + 3x. At this λ a unit of slope costs 5000, far more than it saves in
    // loss, so the slope goes to zero and the intercept becomes the median of y, 8.
    const auto shrunk = quietLasso(x, y, 0.5, 1e4);
    EXPECT_NEAR(shrunk.coefficients[1], 0.0, 1e-4);
    EXPECT_NEAR(shrunk.coefficients[0], 8.0, 1e-3);
}

TEST(LassoTests, DiagnosticLinesAndScores) {
    std::string output;
    const auto fit = quietLasso(kLine, kObservations, 0.5, 0.0, &output);
    const auto lines = [&] {
        std::vector<std::string> out;
        std::size_t start = 0;
        // A last piece without a newline would not be collected, so only finished lines are
        // counted.
        for (std::size_t end; (end = output.find('\n', start)) != std::string::npos; start = end + 1)
            out.push_back(output.substr(start, end - start));
        return out;
    }();
    ASSERT_EQ(lines.size(), 3u) << output;
    EXPECT_EQ(lines[0].rfind("#: " + std::to_string(fit.iterations[0]) + " gap: ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1], fmt::format("info: 0 number of iterrations: [{}, {}, 8]", fit.iterations[0], fit.iterations[1]));
    EXPECT_EQ(lines[2].rfind("g: ", 0), 0u);
    EXPECT_NE(lines[2].find(" df: 2.0 gacv: "), std::string::npos) << lines[2]; // two points on the line

    double g = 0;
    for (double r : fit.residuals)
        g += checkLoss(r, 0.5);
    // The divisor is observations minus degrees of freedom, 7 − 2; the next score uses the same
    // two numbers in its penalty term.
    EXPECT_NEAR(fit.gacv, g / (7 - 2), 1e-12);
    EXPECT_NEAR(fit.sic, std::log(g / 7) + std::log(7.0) * 2 / 7 * 0.5, 1e-12);

    // τ outside [0, 1]: every negative loss term is reported, with its residual.
    std::size_t reported = 0;
    for (double tau : {1.5, -0.5}) {
        std::string wild;
        const auto odd = quietLasso(kLine, kObservations, tau, 0.0, &wild);
        std::size_t negative = 0, lines = 0;
        for (double r : odd.residuals)
            if (checkLoss(r, tau) < 0) {
                ++negative;
                EXPECT_NE(wild.find("residual: " + platform::numberText(r) + "\n"), std::string::npos) << wild;
            }
        for (std::size_t at = 0; (at = wild.find("residual: ", at)) != std::string::npos; ++at)
            ++lines;
        EXPECT_EQ(lines, negative) << tau;
        reported += lines;
    }
    // Guards against an empty test: without any negative loss the comparisons above would hold
    // trivially.
    EXPECT_GT(reported, 0u);
}

TEST(LassoTests, FailedFactorisationGivesScoresOfTheObservations) {
    // λ = 0 and a zero column: the normal matrix is singular from the start.
    const std::vector<std::vector<double>> x{{1, 0}, {1, 0}, {1, 0}};
    const std::vector<double> y{1, 2, 4};
    std::string output;
    const auto fit = quietLasso(x, y, 0.5, 0.0, &output);
    EXPECT_TRUE(fit.coefficients.empty());
    EXPECT_EQ(fit.residuals, y);
    // No iteration ran, but the row count is still filled in: 3 observations plus 1 penalty row.
    EXPECT_EQ(fit.iterations, (std::vector<std::int64_t>{0, 0, 4}));
    EXPECT_EQ(output.rfind("info: 2 number of iterrations: [0, 0, 4]\n", 0), 0u) << output;
    EXPECT_NE(output.find("g: 3.5 df: 0.0 gacv: "), std::string::npos) << output;
    // With no coefficients the residuals are y itself: 0.5·(1 + 2 + 4) = 3.5, divided by 3 − 0.
    EXPECT_DOUBLE_EQ(fit.gacv, 3.5 / 3);
    EXPECT_DOUBLE_EQ(fit.sic, std::log(3.5 / 3));
}

TEST(LassoTests, MalformedDesignsAreRejected) {
    EXPECT_THROW(lasso({}, {}, 0.5, 0, kBeta, kEps), NumericsError);
    EXPECT_THROW(lasso({{}, {}}, {1, 2}, 0.5, 0, kBeta, kEps), NumericsError);
    EXPECT_THROW(lasso({{1, 2}, {1}}, {1, 2}, 0.5, 0, kBeta, kEps), NumericsError);
    // A length mismatch between x and y ends the process instead of throwing, so it needs a death
    // test.
    EXPECT_DEATH(lasso({{1}}, {1, 2}, 0.5, 0, kBeta, kEps), "x and y don't match n");
}

TEST(FrischNewtonTests, IterationCapAndStartGap) {
    std::vector<std::vector<double>> rows;
    std::vector<double> c;
    for (std::size_t i = 0; i < kLine.size(); ++i) {
        rows.push_back(kLine[i]);
        c.push_back(-kObservations[i]);
    }
    // This is half the column sums, 7 and 23. With x0 at 0.5 throughout, the start already meets
    // the equality constraints.
    const std::vector<double> b{0.5 * 7, 0.5 * 23.0};
    const std::vector<double> u(7, 1.0), x0(7, 0.5);

    testing::internal::CaptureStdout();
    const auto capped = frischNewton(rows, c, b, u, x0, 2, kBeta, kEps);
    // Residuals ±1 of the least-squares start, none shifted by eps = 1: the start gap is 1.
    const auto start = frischNewton({{1.0}, {1.0}}, {-1, 1}, {1.0}, {1, 1}, {0.5, 0.5}, 75, kBeta, 1.0);
    const std::string output = testing::internal::GetCapturedStdout();

    // Reaching the cap is not reported as an error: the status is 0, and only the count shows it.
    EXPECT_EQ(capped.counts[0], 2);
    EXPECT_EQ(capped.counts[2], 7);
    EXPECT_EQ(capped.status, 0);
    EXPECT_EQ(capped.y.size(), 2u);

    // The start gap is below eps: no iteration, the least-squares dual.
    EXPECT_EQ(start.counts, (std::vector<std::int64_t>{0, 0, 2}));
    EXPECT_EQ(start.status, 0);
    EXPECT_EQ(start.y, (std::vector<double>{0.0}));
    EXPECT_NE(output.find("#: 2 gap: "), std::string::npos) << output;
    EXPECT_NE(output.find("#: 0 gap: 1.0\n"), std::string::npos) << output;

    EXPECT_THROW(frischNewton(rows, c, {1.0}, u, x0, 5, kBeta, kEps), NumericsError);
}

TEST(FrischNewtonTests, NormalEquationsReportTheFailingMinor) {
    const std::vector<std::vector<double>> rows{{1, 2, 0}, {2, 1, 0}};
    std::vector<double> v{1, 1, 1}, M;
    // The result is the 1-based order of the failing minor. The leading 2×2 block [[5, 4], [4, 5]]
    // is positive definite, so the zero column fails third.
    EXPECT_EQ(solveNormalEquations(rows, {1, 1}, v, M), 3);

    const std::vector<std::vector<double>> full{{1, 0}, {0, 2}, {1, 1}};
    std::vector<double> w{3, 5};
    ASSERT_EQ(solveNormalEquations(full, {1, 1, 1}, w, M), 0);
    // AᵀA = [[2, 1], [1, 5]]; solution of [[2,1],[1,5]]·v = (3, 5).
    EXPECT_NEAR(w[0], 10.0 / 9, 1e-12);
    // The determinant is 9, giving (5·3 − 5)/9 and (2·5 − 3)/9. The right-hand side in w is
    // overwritten by the solution.
    EXPECT_NEAR(w[1], 7.0 / 9, 1e-12);
}
