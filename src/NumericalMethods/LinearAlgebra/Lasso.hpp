#pragma once

#include <cstdint>
#include <vector>

namespace numericalmethods {

/// Result of `frischNewton`.
struct FrischNewtonResult {
    /// The dual vector of the equality constraints (p values); empty when a factorisation failed.
    std::vector<double> y;
    /// [iterations, corrector steps, N].
    std::vector<std::int64_t> counts;
    /// 0 on success, else LAPACK's info of the failing factorisation (k > 0: the leading minor of
    /// order k is not positive definite) or of the corrector's solve.
    std::int64_t status = 0;
};

/// Builds the normal matrix M = Aᵀ·diag(d)·A (upper triangle, column-major p × p) from the rows of A,
/// then solves M·v' = v in place with its Cholesky factor, which M keeps. Returns LAPACK's info.
std::int64_t solveNormalEquations(const std::vector<std::vector<double>>& rows, const std::vector<double>& d,
                                  std::vector<double>& v, std::vector<double>& M);

/// Frisch–Newton interior-point solver of  min cᵀx  subject to  Aᵀx = b, 0 ≤ x ≤ u, A given by its N
/// rows of p values, started at x0 (strictly inside the bounds). Writes "#: <iterations> gap: <gap>"
/// to standard output when it ends normally. Throws `NumericsError::invalidArgument` for inputs whose
/// sizes do not fit together or lie outside 1 … 2^31 − 1.
FrischNewtonResult frischNewton(const std::vector<std::vector<double>>& rows, const std::vector<double>& c,
                                const std::vector<double>& b, const std::vector<double>& u,
                                const std::vector<double>& x0, std::int64_t maxIterations, double beta, double eps);

/// A lasso quantile-regression fit with its model-selection scores.
struct LassoFit {
    std::vector<double> coefficients; ///< p values; empty when the solve failed
    std::vector<double> residuals;    ///< y minus the fitted values
    double tau = 0;
    double lambda = 0;
    double gacv = 0;
    double sic = 0;
    std::vector<std::int64_t> iterations; ///< [iterations, corrector steps, n + p − 1]
};

/// The τ-quantile regression of y on the columns of x with an L1 penalty λ on every coefficient but
/// the first, scored by GACV and SIC. Writes its diagnostic lines to standard output. x must have one
/// row per observation (otherwise the program stops); x without rows or columns, or with rows of
/// different lengths, throws `NumericsError::invalidArgument`.
LassoFit lasso(const std::vector<std::vector<double>>& x, const std::vector<double>& y, double tau, double lambda,
               double beta, double eps);

} // namespace numericalmethods
