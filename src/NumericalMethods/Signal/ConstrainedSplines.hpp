#pragma once

#include <cstdint>
#include <vector>

namespace numericalmethods {

/// The truncated power basis of a regression spline on equally spaced points of [0, 1].
struct SplineBasis {
    std::vector<double> knots;           ///< K knots equally spaced inside (0, 1)
    std::vector<std::vector<double>> h;  ///< n rows [1, x, …, x^p, (x − κ_1)_+^p, …, (x − κ_K)_+^p]
};

/// Design matrix of n points, degree p and K knots (1 + p + K columns). A single point sits at x = 0.
SplineBasis generateSplines(std::int64_t n, std::int64_t degreeOfSplines, std::int64_t numberOfKnots);

/// Scans the penalty of an L1-penalised spline fit of y (degree and knots of the truncated power
/// basis) over λ = 10⁻¹⁰ … 1, printing "lambda: <λ> gacv: <score> sic: <criterion>" for each.
/// The scan chooses no λ: the result is the single amplitude [0]. `lambda` is not read.
std::vector<float> findBaseline(const std::vector<float>& y, float tau, float lambda, float beta2,
                                std::int64_t degreeOfSplines, std::int64_t numberOfKnots);

namespace detail {
/// The eleven lasso fits of the penalty scan on a design matrix; a fit that cannot run is logged
/// (category "Background") and ends the scan.
void penaltyScan(const std::vector<std::vector<double>>& design, const std::vector<double>& y, double tau,
                 double beta);
} // namespace detail

} // namespace numericalmethods
