/*
 * Evaluates a skewed log-normal peak, its area with standard error and its half-maximum points.
 * Both amplitude overloads scale unitShape, which is 1 at mu, while area and FWHM use closed forms
 * of the same curve. Alpha and sigma must be nonzero, since the formulas divide by them.
 */
#include "NumericalMethods/PeakShapes/FraserSuzuki.hpp"

#include <cmath>

namespace numericalmethods::FraserSuzuki {

namespace {
constexpr double ln2 = 0.6931471805599453;

double unitShape(double x, double mu, double sigma, double alpha) {
    const double l = 1 + 2 * alpha * (x - mu) / sigma;
    // The logarithm has no real value past this edge; with mu 10, sigma 2 and alpha 1 the shape is
    // 0 for x ≤ 9.
    if (l <= 0) return 0;
    const double v = std::log(l) / alpha;
    return std::exp(-ln2 * v * v);
}
} // namespace

std::vector<double> amplitude(std::span<const double> x, double mu, double sigma, double alpha, double height) {
    std::vector<double> result(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) result[i] = unitShape(x[i], mu, sigma, alpha);
    if (height != 1) {
        for (double& value : result) value *= height;
    }
    return result;
}

double amplitude(double x, double mu, double sigma, double alpha, double height) {
    return height * unitShape(x, mu, sigma, alpha);
}

std::optional<std::array<double, 2>> area(std::span<const double> mu, std::span<const double> sigma,
                                          std::span<const double> alpha, std::span<const double> height) {
    if (mu.size() < 2 || sigma.size() < 2 || alpha.size() < 2 || height.size() < 2) return std::nullopt;
    constexpr double fourLn2 = 2.772588722239781;
    constexpr double sqrtPiOverLn2 = 2.1289340388624525;
    const double a = alpha[0];
    const double q = a * a / fourLn2;
    const double value = std::exp(q) * height[0] * sqrtPiOverLn2 * sigma[0] / 2;
    const double rh = height[1] / height[0];
    const double rw = sigma[1] / sigma[0];
    // The exponent q goes with alpha², so an error dα shifts ln(area) by 2·q·dα/α.
    const double ra = 2 * q * alpha[1] / a;
    return std::array<double, 2>{value, value * std::sqrt(rh * rh + rw * rw + ra * ra)};
}

std::array<double, 2> FWHM(double mu, double sigma, double alpha) {
    // Here ln(l)/alpha is ∓1, which makes unitShape 1/2; mu 10, sigma 2 and alpha 1 give 9.37 and
    // 11.72.
    return {mu + sigma * (std::exp(-alpha) - 1) / (2 * alpha), mu + sigma * (std::exp(alpha) - 1) / (2 * alpha)};
}

} // namespace numericalmethods::FraserSuzuki
