/*
 * Evaluates the log-normal curve, fits it through the shared least-squares fitter, and turns a
 * fitted location and shape with their errors into mean, variance and mode. The moments are
 * computed in double precision for both element types; the float variants convert around that one
 * computation.
 */
#include "NumericalMethods/Fitting/LogNormalFit.hpp"

#include <cmath>

#include <fmt/format.h>

#include "Platform/Foundation/Error.hpp"

namespace numericalmethods {

namespace {

template <typename T>
std::vector<T> logNormalModel(const std::vector<T>& x, const std::vector<T>& a) {
    // The count matters only when there is a point to evaluate; an empty x returns an empty
    // result.
    if (!x.empty() && a.size() < 3) {
        platform::fatalError(
            fmt::format("NumericalMethods/LogNormalFit: logNormal needs 3 parameters, {} given", a.size()));
    }
    std::vector<T> result(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        // Abscissae have to be positive: the logarithm of a negative x is NaN, and x = 0 ends in
        // infinity times zero, which is NaN too.
        const T z = (std::log(x[i]) - a[1]) / a[2];
        result[i] = (a[0] / x[i]) * std::exp(T(-0.5) * z * z);
    }
    return result;
}

LogNormalFloatMoments toFloat(const LogNormalMoments& m) {
    const auto pair = [](const std::array<double, 2>& v) {
        return std::array<float, 2>{static_cast<float>(v[0]), static_cast<float>(v[1])};
    };
    return {pair(m.mean), pair(m.variance), pair(m.mode)};
}

} // namespace

std::vector<double> logNormal(const std::vector<double>& x, const std::vector<double>& parameters,
                              const std::optional<std::vector<double>>&) {
    return logNormalModel(x, parameters);
}

std::vector<float> logNormal(const std::vector<float>& x, const std::vector<float>& parameters,
                             const std::optional<std::vector<float>>&) {
    return logNormalModel(x, parameters);
}

MPFitResult logNormalFit(const std::vector<double>& x, const std::vector<double>& y, const std::vector<double>& dy,
                         const std::vector<double>& a, bool verbose) {
    if (a.size() < 3) {
        throw MPFit::MPFitError(MPFitErrorKind::failedImproperInputParameters,
                                "logNormalFit: Need 3 input parameters");
    }
    return detail::fitWithDefaultSettings(
        [](const std::vector<double>& x, const std::vector<double>& p,
           const std::optional<std::vector<double>>& external) { return logNormal(x, p, external); },
        x, y, dy, a, verbose);
}

std::optional<LogNormalMoments> logNormalMoments(const std::vector<double>& parameters,
                                                 const std::vector<double>& sigma) {
    if (parameters.size() < 3 || sigma.size() < 3) return std::nullopt;
    const double mu = parameters[1];
    const double s = parameters[2];
    const double errorMu = sigma[1];
    const double errorS = sigma[2];

    // For μ = 0 and s = 1 the mean is e^0.5 ≈ 1.649, the variance e·(e - 1) ≈ 4.671 and the mode
    // e^-1 ≈ 0.368.
    const double mean = std::exp(mu + s * s / 2.0);
    const double variance = std::exp(2.0 * mu + s * s) * (std::exp(s * s) - 1.0);
    const double mode = std::exp(mu - s * s);

    // First-order propagation: the partial derivatives in μ and s times their errors.
    const double dVarianceDs = 2.0 * s * std::exp(2.0 * mu + s * s) * (2.0 * std::exp(s * s) - 1.0);
    // The derivatives of the mean are mean itself in μ and s·mean in s, so the common factor
    // stands outside the root. The mode's derivative in s is -2s·mode, whose sign vanishes in the
    // root. With μ = 0, s = 1, errorMu = 0.1 and errorS = 0 the mean's error is about 0.165.
    const double meanError = mean * std::hypot(errorMu, s * errorS);
    const double varianceError = std::hypot(2.0 * variance * errorMu, dVarianceDs * errorS);
    const double modeError = mode * std::hypot(errorMu, 2.0 * s * errorS);
    return LogNormalMoments{{mean, meanError}, {variance, varianceError}, {mode, modeError}};
}

std::optional<LogNormalFloatMoments> logNormalFloatMoments(const std::vector<double>& parameters,
                                                           const std::vector<double>& sigma) {
    auto moments = logNormalMoments(parameters, sigma);
    if (!moments) return std::nullopt;
    return toFloat(*moments);
}

std::optional<LogNormalFloatMoments> logNormalMoments(const std::vector<float>& parameters,
                                                      const std::vector<float>& sigma) {
    // Widening both arrays keeps their lengths, so the check for three values still decides about
    // the caller's input.
    return logNormalFloatMoments(detail::toDouble(parameters), detail::toDouble(sigma));
}

} // namespace numericalmethods
