#pragma once

#include <array>
#include <optional>
#include <vector>

#include "NumericalMethods/Fitting/MPFit.hpp"

namespace numericalmethods {

/// The log-normal shape (a0/x)·exp(-0.5·((ln x - a1)/a2)²); further parameters and the
/// external parameters are not used. Fewer than 3 parameters for any abscissa stop the program.
std::vector<double> logNormal(const std::vector<double>& x, const std::vector<double>& parameters,
                              const std::optional<std::vector<double>>& externalParameters = std::nullopt);
std::vector<float> logNormal(const std::vector<float>& x, const std::vector<float>& parameters,
                             const std::optional<std::vector<float>>& externalParameters = std::nullopt);

/// Fits `logNormal` with at least 3 starting values to (x, y) with errors `dy` (empty:
/// unweighted). Throws `MPFit::MPFitError`.
MPFitResult logNormalFit(const std::vector<double>& x, const std::vector<double>& y, const std::vector<double>& dy,
                         const std::vector<double>& a, bool verbose);

/// Mean, variance and mode of a log-normal distribution, each as [value, uncertainty].
template <typename T>
struct BasicLogNormalMoments {
    std::array<T, 2> mean;
    std::array<T, 2> variance;
    std::array<T, 2> mode;
};
using LogNormalMoments = BasicLogNormalMoments<double>;
using LogNormalFloatMoments = BasicLogNormalMoments<float>;

/// The moments of the distribution with location μ = parameters[1] and shape
/// s = parameters[2]; the uncertainties propagate the errors of μ and s (sigma[1],
/// sigma[2]) to first order, taken as independent. None when either array has fewer
/// than 3 values.
std::optional<LogNormalMoments> logNormalMoments(const std::vector<double>& parameters,
                                                 const std::vector<double>& sigma);
std::optional<LogNormalFloatMoments> logNormalMoments(const std::vector<float>& parameters,
                                                      const std::vector<float>& sigma);
/// The 64-bit computation with its results converted to 32-bit floats.
std::optional<LogNormalFloatMoments> logNormalFloatMoments(const std::vector<double>& parameters,
                                                           const std::vector<double>& sigma);

} // namespace numericalmethods
