#pragma once

#include <array>
#include <optional>
#include <span>
#include <vector>

// The local-thermal-equilibrium peak A·r²·exp(−(a²/2)·((c·r − 1)² − (c − 1)²)), r = t0/x,
// c = (1 + √(1 + 8/a²))/2, whose maximum A lies at x = t0.
namespace numericalmethods {

std::vector<double> lte(std::span<const double> x, double t0, double m, double y0);
double lte(double x, double t0, double m, double y0);

/// The exact area of the shape over x > 0.
double lteIntegral(double t0, double m, double y0);

/// The half-maximum points, searched on the fixed intervals [0.2, 0.99999]·t0 and
/// [1.00001, 1.5]·t0 (never widened); nothing when a point lies outside them.
std::optional<std::array<double, 2>> lteFWHM(double t0, double m, double tolerance);

} // namespace numericalmethods
