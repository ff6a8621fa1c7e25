/*
 * Evaluates a Poisson-type peak with its maximum at mu, its area with standard error and its
 * half-maximum points. Both amplitude overloads scale unitShape, and FWHM repeats that shape less
 * one half for the root search. The shape parameter, named k or a, must exceed 1 for a peak to
 * exist.
 */
#include "NumericalMethods/PeakShapes/Poisson.hpp"

#include <cmath>

#include "NumericalMethods/SpecialFunctions/Digamma.hpp"
#include "NumericalMethods/SpecialFunctions/RootFinding.hpp"
#include "NumericalMethods/SpecialFunctions/SpecialFunctions.hpp"

namespace numericalmethods::Poisson {

namespace {
double unitShape(double x, double mu, double k) {
    // At x = 0 the logarithm is −∞ and the exponential gives 0; k = 1 would produce 0·∞ there, so
    // it is cut off first.
    if (x < 0 || k <= 1) return 0;
    const double u = x / mu;
    return std::exp((1 - k) * (u - std::log(u) - 1));
}
} // namespace

std::vector<double> amplitude(std::span<const double> x, double mu, double a, double height) {
    std::vector<double> result(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) result[i] = unitShape(x[i], mu, a);
    if (height != 1) {
        for (double& value : result) value *= height;
    }
    return result;
}

double amplitude(double x, double mu, double a, double height) { return height * unitShape(x, mu, a); }

std::optional<std::array<double, 2>> poissonArea(std::span<const double> mu, std::span<const double> a,
                                                 std::span<const double> height) {
    if (mu.size() < 2 || a.size() < 2 || height.size() < 2) return std::nullopt;
    const double k = a[0];
    const double value =
        height[0] * mu[0] * std::exp(SpecialFunctions::gammaLn(k)) * std::exp(k - 1) * std::pow(k - 1, -k);
    // d ln(area)/dk
    const double s = 1 - std::log(k - 1) - k / (k - 1) + digamma(k);
    const double rh = height[1] / height[0];
    const double rx = mu[1] / mu[0];
    // An absolute error in k, not a relative one, multiplies the logarithmic slope s; for k = 2, s
    // is about −0.577.
    const double rk = s * a[1];
    return std::array<double, 2>{value, value * std::sqrt(rh * rh + rx * rx + rk * rk)};
}

std::optional<std::array<double, 2>> FWHM(double mu, double a, double tolerance) {
    auto halfHeight = [mu, a](double x) {
        if (x < 0 || a <= 1) return -0.5;
        const double u = x / mu;
        return std::exp((u - std::log(u) - 1) * (1 - a)) - 0.5;
    };
    const auto left = zbrent(halfHeight, 0.0, mu, tolerance);
    if (!left) return std::nullopt;
    // For a = 2 the upper end is u = 20, where the curve has fallen to about 1e-7.
    const auto right = zbrent(halfHeight, mu, 10 * mu * a, tolerance);
    if (!right) return std::nullopt;
    return std::array<double, 2>{*left, *right};
}

} // namespace numericalmethods::Poisson
