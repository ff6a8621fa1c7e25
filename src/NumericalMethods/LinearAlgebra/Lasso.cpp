/*
 * Fits a quantile regression with an absolute-value penalty by turning it into a linear program
 * with bounded variables. lasso builds the program and scores the fit, frischNewton solves it with
 * a primal-dual interior-point iteration, and solveNormalEquations supplies the weighted
 * least-squares solve inside each iteration. The factor left in M by that solve is used again for
 * the corrector step, so M and d must not change between the two.
 */
#include "NumericalMethods/LinearAlgebra/Lasso.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "Platform/Foundation/NumberText.hpp"
#include "NumericalMethods/NumericsError.hpp"
#include "NumericalMethods/Signal/VectorOperations.hpp"
#include "Platform/Foundation/Error.hpp"

extern "C" {
// LAPACK routines: arguments go by address and matrices are column-major. The trailing uploLength
// is the hidden length of the character argument, passed by value.
void dposv_(const char* uplo, const int* n, const int* nrhs, double* a, const int* lda, double* b, const int* ldb,
            int* info, std::size_t uploLength);
void dpotrs_(const char* uplo, const int* n, const int* nrhs, const double* a, const int* lda, double* b,
             const int* ldb, int* info, std::size_t uploLength);
}

namespace numericalmethods {

namespace {

// LAPACK takes its dimensions as int; this limit keeps the cast of p in range.
constexpr std::size_t maxCount = static_cast<std::size_t>(std::numeric_limits<int>::max());

double dot(const std::vector<double>& a, const std::vector<double>& b) {
    double sum = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i)
        sum += a[i] * b[i];
    return sum;
}

/// The products with the flat row-major copy of A (N × p).
class FlatMatrix {
public:
    FlatMatrix(const std::vector<std::vector<double>>& rows, std::size_t p)
        : values_(flattened(rows, StorageOrder::rowMajor)), n_(rows.size()), p_(p) {}

    /// out = alpha·Aᵀ·v + beta·out (p values).
    void transposedProduct(double alpha, const std::vector<double>& v, double beta, std::vector<double>& out) const {
        for (double& o : out)
            o *= beta;
        // Goes row by row and accumulates into out, so the row-major values are read in storage
        // order.
        for (std::size_t i = 0; i < n_; ++i) {
            const double scaled = alpha * v[i];
            const double* row = values_.data() + i * p_;
            for (std::size_t j = 0; j < p_; ++j)
                out[j] += scaled * row[j];
        }
    }

    /// out = alpha·A·v + beta·out (N values).
    void product(double alpha, const std::vector<double>& v, double beta, std::vector<double>& out) const {
        for (std::size_t i = 0; i < n_; ++i) {
            const double* row = values_.data() + i * p_;
            double sum = 0.0;
            for (std::size_t j = 0; j < p_; ++j)
                sum += row[j] * v[j];
            // With beta 0 the old out[i] is not read, so a leftover infinity or NaN cannot enter
            // the result (0·∞ is NaN).
            out[i] = alpha * sum + (beta == 0.0 ? 0.0 : beta * out[i]);
        }
    }

private:
    std::vector<double> values_;
    std::size_t n_, p_;
};

/// Takes the ratio as the new bound only when it is strictly smaller (a NaN ratio never is).
inline void lowerBound(double& bound, double ratio) {
    if (ratio < bound)
        bound = ratio;
}

// N comes from c and p from b, and the other inputs must agree with them. This has to run before
// the flat copy and the products, which index without checks.
void checkProgram(const std::vector<std::vector<double>>& rows, const std::vector<double>& c,
                  const std::vector<double>& b, const std::vector<double>& u, const std::vector<double>& x0) {
    const std::size_t N = c.size();
    const std::size_t p = b.size();
    if (N < 1 || N > maxCount || p < 1 || p > maxCount)
        throw NumericsError::invalidArgument(
            fmt::format("frischNewton: {} rows and {} columns are outside 1 … 2147483647", N, p));
    if (rows.size() != N || u.size() != N || x0.size() != N)
        throw NumericsError::invalidArgument(fmt::format(
            "frischNewton: {} rows, {} bounds and {} start values for {} costs", rows.size(), u.size(), x0.size(), N));
    for (std::size_t i = 0; i < N; ++i)
        if (rows[i].size() != p)
            throw NumericsError::invalidArgument(
                fmt::format("frischNewton: row {} has {} entries instead of {}", i, rows[i].size(), p));
}

} // namespace

// Solves (AᵀDA)·v = v in place, D being the diagonal matrix of d. M returns the upper Cholesky
// factor for further solves. The result is LAPACK's info: 0 on success, k > 0 when the leading
// minor of order k is not positive definite, and then v is not a solution.
std::int64_t solveNormalEquations(const std::vector<std::vector<double>>& rows, const std::vector<double>& d,
                                  std::vector<double>& v, std::vector<double>& M) {
    const std::size_t p = v.size();
    M.assign(p * p, 0.0);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const double di = d[i];
        const std::vector<double>& a = rows[i];
        // Rank-one update of the upper triangle, column-major.
        for (std::size_t col = 0; col < p; ++col) {
            const double scaled = di * a[col];
            // Saves the inner loop for zero entries; a penalty row from lasso has at most one
            // nonzero entry.
            if (scaled == 0.0)
                continue;
            double* column = M.data() + col * p;
            for (std::size_t row = 0; row <= col; ++row)
                column[row] += a[row] * scaled;
        }
    }
    const int order = static_cast<int>(p);
    const int oneRhs = 1;
    int info = 0;
    dposv_("U", &order, &oneRhs, M.data(), &order, v.data(), &order, &info, 1);
    return info;
}

// Minimises cᵀx subject to Aᵀx = b and 0 ≤ x ≤ u, and returns the dual vector y. x0 must lie
// strictly between 0 and u, since x and s = u − x are divisors. counts holds the iterations, the
// corrector steps and N. A failed factorisation returns an empty y with its status.
FrischNewtonResult frischNewton(const std::vector<std::vector<double>>& rows, const std::vector<double>& c,
                                const std::vector<double>& b, const std::vector<double>& u,
                                const std::vector<double>& x0, std::int64_t maxIterations, double beta, double eps) {
    checkProgram(rows, c, b, u, x0);
    const std::size_t N = c.size();
    const std::size_t p = b.size();
    const FlatMatrix A(rows, p);
    constexpr double bigStep = 1e20;

    FrischNewtonResult result;
    result.counts = {0, 0, static_cast<std::int64_t>(N)};
    auto& counts = result.counts;

    std::vector<double> x = x0, s(N), z(N), w(N), d(N, 1.0);
    std::vector<double> dx(N), ds(N), dz(N), dw(N), dr(N), ady(N);
    std::vector<double> y(p, 0.0), dy(p), rhs(p), M;

    // Start: least-squares dual y = (AᵀA)⁻¹Aᵀc and dual slacks from the residual.
    A.transposedProduct(1.0, c, 0.0, y);
    std::int64_t status = solveNormalEquations(rows, d, y, M);
    if (status != 0)
        return {{}, counts, status};
    // Until the loop below turns it into the upper slack u − x, s serves as the residual c − A·y.
    s = c;
    A.product(-1.0, y, 1.0, s);
    for (std::size_t i = 0; i < N; ++i) {
        // A residual near 0 lifts z and w by eps; with both at 0 the weight d would be a division
        // by zero. The equal shift leaves z − w = c − A·y intact.
        const double shift = std::fabs(s[i]) < eps ? eps : 0.0;
        z[i] = std::max(s[i], 0.0) + shift;
        w[i] = std::max(-s[i], 0.0) + shift;
        s[i] = u[i] - x[i];
    }
    // Sum of the complementarity products, which reaches 0 at the optimum. A NaN gap also ends the
    // loop, as its comparison is false.
    double gap = dot(z, x) + dot(w, s);

    const int order = static_cast<int>(p);
    const int oneRhs = 1;
    while (gap > eps && counts[0] < maxIterations) {
        ++counts[0];
        for (std::size_t i = 0; i < N; ++i) {
            // For x = s = 0.5, z = 0.3 and w = 0 the weight is 1 / 0.6 ≈ 1.67.
            d[i] = 1.0 / (z[i] / x[i] + w[i] / s[i]);
            ds[i] = z[i] - w[i];
            dz[i] = d[i] * ds[i];
        }
        // dy carries b − Aᵀx, so a full primal step restores the equality constraints.
        dy = b;
        A.transposedProduct(-1.0, x, 1.0, dy);
        A.transposedProduct(1.0, dz, 1.0, dy);
        // The solve overwrites dy, and the corrector needs this right-hand side again.
        rhs = dy;
        status = solveNormalEquations(rows, d, dy, M);
        if (status != 0)
            return {{}, counts, status};
        // ds goes in as z − w and comes out as A·dy − (z − w), which d scales to dx.
        A.product(1.0, dy, -1.0, ds);

        // Affine step.
        double deltaP = bigStep, deltaD = bigStep;
        for (std::size_t i = 0; i < N; ++i) {
            dx[i] = d[i] * ds[i];
            ds[i] = -dx[i];
            dz[i] = -z[i] * (dx[i] / x[i] + 1.0);
            dw[i] = -w[i] * (ds[i] / s[i] + 1.0);
            // Only a falling variable limits the step: x = 0.5 with dx = -1 reaches zero at 0.5,
            // which beta = 0.9 shortens to 0.45.
            if (dx[i] < 0) lowerBound(deltaP, -x[i] / dx[i]);
            if (ds[i] < 0) lowerBound(deltaP, -s[i] / ds[i]);
            if (dz[i] < 0) lowerBound(deltaD, -z[i] / dz[i]);
            if (dw[i] < 0) lowerBound(deltaD, -w[i] / dw[i]);
        }
        // A beta below 1 stops short of the boundary; the cap of 1 is the full Newton step, also
        // taken when nothing limits it.
        deltaP = std::min(beta * deltaP, 1.0);
        deltaD = std::min(beta * deltaD, 1.0);

        std::int64_t iterationStatus = 0;
        if (std::min(deltaP, deltaD) < 1.0) {
            // Predictor–corrector step with the factor of this iteration.
            ++counts[1];
            double mu = dot(x, z) + dot(s, w);
            // g is the complementarity sum that the affine step would leave.
            const double g = mu + deltaP * dot(dx, z) + deltaD * dot(dz, x) + deltaP * deltaD * dot(dz, dx) +
                             deltaP * dot(ds, w) + deltaD * dot(dw, s) + deltaP * deltaD * dot(ds, dw);
            // The better the affine step, the smaller the target: a sum of 8 predicted to fall to
            // 4 with N = 2 gives 8·0.5³/4 = 0.25.
            mu = mu * (std::pow(g / mu, 3.0) / static_cast<double>(2 * N));
            // Gathers the centring and second-order terms, already scaled by d, so that they enter
            // both the right-hand side and dx below.
            for (std::size_t i = 0; i < N; ++i)
                dr[i] = ((mu / s[i] - mu / x[i]) + dx[i] * dz[i] / x[i] - ds[i] * dw[i] / s[i]) * d[i];
            // Brings the saved right-hand side back into dy; the affine dy is no longer needed.
            std::swap(rhs, dy);
            A.transposedProduct(1.0, dr, 1.0, dy);
            int info = 0;
            // d is unchanged, so the factor in M still fits and only the triangular solves are
            // repeated.
            dpotrs_("U", &order, &oneRhs, M.data(), &order, dy.data(), &order, &info, 1);
            iterationStatus = info;
            A.product(1.0, dy, 0.0, ady);
            deltaP = bigStep;
            deltaD = bigStep;
            for (std::size_t i = 0; i < N; ++i) {
                // The affine products must be taken before dx, ds, dz and dw are overwritten.
                const double q = dx[i] * dz[i];
                const double r = ds[i] * dw[i];
                dx[i] = d[i] * (ady[i] - z[i] + w[i]) - dr[i];
                ds[i] = -dx[i];
                dz[i] = ((mu - z[i] * dx[i]) - q) / x[i] - z[i];
                dw[i] = ((mu - w[i] * ds[i]) - r) / s[i] - w[i];
                if (dx[i] < 0) lowerBound(deltaP, -x[i] / dx[i]);
                if (ds[i] < 0) lowerBound(deltaP, -s[i] / ds[i]);
                if (dz[i] < 0) lowerBound(deltaD, -z[i] / dz[i]);
                if (dw[i] < 0) lowerBound(deltaD, -w[i] / dw[i]);
            }
            deltaP = std::min(beta * deltaP, 1.0);
            deltaD = std::min(beta * deltaD, 1.0);
        }

        // x and s share one step length, which keeps x + s = u; y, z and w share the other, which
        // keeps z − w = c − A·y.
        for (std::size_t i = 0; i < N; ++i) {
            x[i] += deltaP * dx[i];
            s[i] += deltaP * ds[i];
        }
        for (std::size_t j = 0; j < p; ++j)
            y[j] += deltaD * dy[j];
        for (std::size_t i = 0; i < N; ++i) {
            z[i] += deltaD * dz[i];
            w[i] += deltaD * dw[i];
        }
        gap = dot(z, x) + dot(w, s);
        status = iterationStatus;
    }

    fmt::print("#: {} gap: {}\n", counts[0], platform::numberText(gap));
    std::fflush(stdout);
    return {std::move(y), counts, status};
}

// Fits the tau quantile with a penalty of (lambda / 2)·|coefficient| on every coefficient except
// the first. Differing lengths of x and y are fatal, while empty or ragged input throws.
LassoFit lasso(const std::vector<std::vector<double>>& x, const std::vector<double>& y, double tau, double lambda,
               double beta, double eps) {
    if (x.size() != y.size())
        platform::fatalError("x and y don't match n");
    const std::size_t n = y.size();
    if (n == 0)
        throw NumericsError::invalidArgument("lasso: there are no observations");
    const std::size_t p = x[0].size();
    if (p == 0)
        throw NumericsError::invalidArgument("lasso: the design matrix has no columns");
    for (std::size_t i = 0; i < n; ++i)
        if (x[i].size() != p)
            throw NumericsError::invalidArgument(
                fmt::format("lasso: row {} of the design matrix has {} entries instead of {}", i, x[i].size(), p));

    // The program: data rows, then one penalty row per penalised coefficient.
    const std::size_t N = n + p - 1;
    std::vector<std::vector<double>> rows(x);
    rows.reserve(N);
    // A penalty row acts as an observation of 0 at quantile one half, whose loss is
    // lambda·|coefficient| / 2. 100 observations and 4 columns give N = 103.
    for (std::size_t k = 1; k < p; ++k) {
        std::vector<double> row(p, 0.0);
        row[k] = lambda;
        rows.push_back(std::move(row));
    }
    std::vector<double> c(N, 0.0);
    // The dual of the regression maximises yᵀx while the solver minimises, hence the sign here and
    // the second negation when the coefficients are read back.
    for (std::size_t i = 0; i < n; ++i)
        c[i] = -y[i];
    std::vector<double> b(p);
    for (std::size_t j = 0; j < p; ++j) {
        double columnSum = 0.0;
        for (std::size_t i = 0; i < n; ++i)
            columnSum += x[i][j];
        // The share 1 − tau applies to data rows; a penalty row uses one half, giving lambda / 2.
        b[j] = (j == 0 ? 0.0 : lambda / 2.0) + (1.0 - tau) * columnSum;
    }
    const std::vector<double> u(N, 1.0);
    // The midpoint of the bounds is strictly inside them, and for tau = 0.5 it already satisfies
    // the equality constraints.
    const std::vector<double> x0(N, 0.5);

    const FrischNewtonResult solved = frischNewton(rows, c, b, u, x0, 75, beta, eps);
    fmt::print("info: {} number of iterrations: [{}]\n", solved.status, fmt::join(solved.counts, ", "));

    LassoFit fit;
    fit.tau = tau;
    fit.lambda = lambda;
    fit.iterations = solved.counts;
    fit.coefficients.reserve(solved.y.size());
    for (double v : solved.y)
        fit.coefficients.push_back(-v);

    double df = 0.0;
    fit.residuals.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        double r = y[i];
        // Bounded by the coefficients present: after a failed factorisation there are none, and
        // the residuals equal y.
        for (std::size_t j = 0; j < fit.coefficients.size(); ++j)
            r -= fit.coefficients[j] * x[i][j];
        fit.residuals.push_back(r);
        // Counts observations the fit passes through, as the degrees of freedom; for y[i] = 200
        // that means within 0.002.
        if (std::fabs(r / y[i]) <= 0.00001)
            df += 1.0;
    }
    double g = 0.0;
    for (double r : fit.residuals) {
        // With tau = 0.9 a residual of 2 costs 1.8 and one of -2 costs 0.2; the loss cannot be
        // negative for tau from 0 to 1.
        const double rho = r > 0 ? r * tau : r * (tau - 1.0);
        if (rho < 0)
            fmt::print("residual: {}\n", platform::numberText(r));
        g += rho;
    }
    const auto count = static_cast<double>(n);
    fit.gacv = g / (count - df);
    // Log of the mean loss plus a charge for df: 100 observations with df = 4 add
    // ln(100)·4/100·0.5 ≈ 0.092.
    fit.sic = std::log(g / count) + ((std::log(count) * df / count) * 0.5);
    fmt::print("g: {} df: {} gacv: {} sic: {}\n", platform::numberText(g), platform::numberText(df), platform::numberText(fit.gacv),
               platform::numberText(fit.sic));
    std::fflush(stdout);
    return fit;
}

} // namespace numericalmethods
