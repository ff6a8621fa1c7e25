#pragma once

#include <optional>
#include <vector>

#include "NumericalMethods/Fitting/MPFit.hpp"

namespace numericalmethods {

/// A Gaussian a0·exp(-0.5·((x - a1)/a2)²) with 3 parameters, on a constant a3 (4), a
/// straight line a3 + a4·x (5) or a parabola a3 + a4·x + a5·x² (6). Any other number of
/// parameters gives an empty array. The external parameters are not used.
std::vector<double> gauss(const std::vector<double>& x, const std::vector<double>& parameters,
                          const std::optional<std::vector<double>>& externalParameters = std::nullopt);
std::vector<float> gauss(const std::vector<float>& x, const std::vector<float>& parameters,
                         const std::optional<std::vector<float>>& externalParameters = std::nullopt);

/// Fits `gauss` with 3 to 6 starting values `a` to (x, y) with errors `dy` (empty:
/// unweighted). Throws `MPFit::MPFitError`; logs "MPFit failed" when the fitter fails.
MPFitResult gaussFit(const std::vector<double>& x, const std::vector<double>& y, const std::vector<double>& dy,
                     const std::vector<double>& a, bool verbose);
/// The same fit on 32-bit data, computed in 64 bits.
MPFitFloatResult gaussFit(const std::vector<float>& x, const std::vector<float>& y, const std::vector<float>& dy,
                          const std::vector<float>& a, bool verbose);

} // namespace numericalmethods
