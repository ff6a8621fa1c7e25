#pragma once

#include <array>
#include <vector>

namespace numericalmethods {

/// A least-squares straight line y = a + b·x.
template <typename T>
struct LinearFitResult {
    /// Intercept a and slope b.
    std::array<T, 2> p;
    /// Standard errors of a and b.
    std::array<T, 2> pSigma;
    /// Sum of the squared residuals, each divided by its sigma when sigmas are given.
    T chi2;
    /// Goodness-of-fit probability; 1 when it is not computed.
    T q;
};

/// The closed-form straight-line fit to (x, y), weighted by the per-point `sigma` or
/// unweighted when `sigma` is empty. Unweighted, the standard errors are scaled by the
/// residual scatter sqrt(χ²/(n - 2)) and q is 1; weighted, q = Q((n - 2)/2, χ²/2) for n ≥ 3.
/// `y` and a given `sigma` hold at least as many values as `x` (shorter ones stop the
/// program); degenerate inputs give non-finite numbers.
LinearFitResult<double> linearFit(const std::vector<double>& x, const std::vector<double>& y,
                                  const std::vector<double>& sigma);
/// The same fit computed in 32-bit floats.
LinearFitResult<float> linearFit(const std::vector<float>& x, const std::vector<float>& y,
                                 const std::vector<float>& sigma);

} // namespace numericalmethods
