/*
 * Evaluates a Gaussian of height 1, its half-maximum points and its area with standard error. The
 * two amplitude overloads compute the same curve by different arithmetic, so their last digits may
 * differ.
 */
#include "NumericalMethods/PeakShapes/Gaussian.hpp"

#include <cmath>

namespace numericalmethods::Gaussian {

std::vector<double> amplitude(std::span<const double> x, double mu, double sigma) {
    constexpr double sqrt2 = 1.4142135623730951;
    // Scale and offset are worked out once, which leaves one multiplication and one addition per
    // sample before the square.
    const double scale = 1 / (sigma * sqrt2);
    const double offset = -mu / (sigma * sqrt2);
    std::vector<double> result(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double u = x[i] * scale + offset;
        result[i] = std::exp(-(u * u));
    }
    return result;
}

double amplitude(double x, double mu, double sigma) {
    const double v = (x - mu) / sigma;
    return std::exp(-0.5 * v * v);
}

std::array<double, 2> FWHM(double mu, double sigma) {
    const double h = 1.1774100225154747 * sigma;
    return {mu - h, mu + h};
}

std::optional<std::array<double, 2>> area(std::span<const double> sigma, std::span<const double> height) {
    if (sigma.size() < 2 || height.size() < 2) return std::nullopt;
    constexpr double sqrt2Pi = 2.5066282746310002;
    const double value = height[0] * sigma[0] * sqrt2Pi;
    // The area is a product, so relative errors add in quadrature: 3 % and 4 % give 5 %.
    const double rs = sigma[1] / sigma[0];
    const double rh = height[1] / height[0];
    return std::array<double, 2>{value, value * std::sqrt(rs * rs + rh * rh)};
}

} // namespace numericalmethods::Gaussian
