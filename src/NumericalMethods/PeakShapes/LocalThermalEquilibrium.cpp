/*
 * Computes the local-thermal-equilibrium peak for one or many abscissae, its exact area and its
 * half-maximum points. The functions share shapeConstant, which puts the maximum at t0; m must be
 * nonzero because it is a divisor there.
 */
#include "NumericalMethods/PeakShapes/LocalThermalEquilibrium.hpp"

#include <cmath>

#include "NumericalMethods/SpecialFunctions/RootFinding.hpp"

namespace numericalmethods {

namespace {
// Positive root of c·(c − 1) = 2/a², the condition for zero slope at r = 1; for a = 1 it is (1 +
// 3)/2 = 2.
double shapeConstant(double a) { return (1 + std::sqrt(1 + 8 / (a * a))) / 2; }
} // namespace

std::vector<double> lte(std::span<const double> x, double t0, double m, double y0) {
    const double c = shapeConstant(m);
    const double halfA2 = m * m / 2;
    const double offset = halfA2 * (c - 1) * (c - 1);
    std::vector<double> result(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double r = t0 / x[i];
        const double cr1 = c * r - 1;
        result[i] = std::exp(-halfA2 * (cr1 * cr1) + offset) * (r * r) * y0;
    }
    return result;
}

double lte(double x, double t0, double m, double y0) {
    const double c = shapeConstant(m);
    const double r = t0 / x;
    const double cr1 = c * r - 1;
    return y0 * r * r * std::exp(-(m * m / 2) * (cr1 * cr1 - (c - 1) * (c - 1)));
}

double lteIntegral(double t0, double m, double y0) {
    constexpr double sqrtPiOver2 = 1.2533141373155001;
    constexpr double sqrt2 = 1.4142135623730951;
    const double c = shapeConstant(m);
    return y0 * t0 * sqrtPiOver2 / (c * m) * std::exp(m * m * (c - 1) * (c - 1) / 2) * (1 + std::erf(m / sqrt2));
}

std::optional<std::array<double, 2>> lteFWHM(double t0, double m, double tolerance) {
    const double c = shapeConstant(m);
    // Works in u = x/t0 with y0 left out, so the tolerance refers to u and the roots are
    // multiplied by t0 at the end.
    auto halfHeight = [c, m](double u) {
        const double v = c / u - 1;
        return std::exp(-(m * m / 2) * (v * v - (c - 1) * (c - 1))) / (u * u) - 0.5;
    };
    // The inner ends stop just short of the maximum at u = 1, where the function is +0.5, so each
    // search covers one flank.
    const auto left = zbrent(halfHeight, 0.2, 0.99999, tolerance);
    if (!left) return std::nullopt;
    const auto right = zbrent(halfHeight, 1.00001, 1.5, tolerance);
    if (!right) return std::nullopt;
    return std::array<double, 2>{t0 * *left, t0 * *right};
}

} // namespace numericalmethods
