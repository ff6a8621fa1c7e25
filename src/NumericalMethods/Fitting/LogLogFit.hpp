#pragma once

#include <optional>
#include <vector>

#include "NumericalMethods/Fitting/MPFit.hpp"

namespace numericalmethods {

/// The power law a0·x^a1 (a straight line on log-log axes); further parameters and the
/// external parameters are not used. Fewer than 2 parameters for any abscissa stop the program.
std::vector<double> logLog(const std::vector<double>& x, const std::vector<double>& parameters,
                           const std::optional<std::vector<double>>& externalParameters = std::nullopt);
std::vector<float> logLog(const std::vector<float>& x, const std::vector<float>& parameters,
                          const std::optional<std::vector<float>>& externalParameters = std::nullopt);

/// Fits `logLog` with exactly 2 starting values to (x, y) with errors `dy` (empty:
/// unweighted). Throws `MPFit::MPFitError`; logs "MPFit failed" when the fitter fails.
MPFitResult logLogFit(const std::vector<double>& x, const std::vector<double>& y, const std::vector<double>& dy,
                      const std::vector<double>& a, bool verbose);
/// The same fit on 32-bit data, computed in 64 bits; a fitter error is passed on unlogged.
MPFitFloatResult logLogFit(const std::vector<float>& x, const std::vector<float>& y, const std::vector<float>& dy,
                           const std::vector<float>& a, bool verbose);

} // namespace numericalmethods
