#pragma once

#include <array>
#include <optional>
#include <span>
#include <vector>

// The Poisson-type peak A·(u·e^(1−u))^(k−1), u = x/x0: 0 at x = 0, maximum A at x0;
// zero for x < 0 or k ≤ 1.
namespace numericalmethods::Poisson {

std::vector<double> amplitude(std::span<const double> x, double mu, double a, double height);
double amplitude(double x, double mu, double a, double height);

/// [A·x0·Γ(k)·e^(k−1)/(k−1)^k, standard error] from the measured pairs of x0, k and A;
/// nothing when a pair has fewer than two elements.
std::optional<std::array<double, 2>> poissonArea(std::span<const double> mu, std::span<const double> a,
                                                 std::span<const double> height);

/// The half-maximum points, searched on [0, x0] and [x0, 10·x0·k]; nothing when a
/// search fails.
std::optional<std::array<double, 2>> FWHM(double mu, double a, double tolerance);

} // namespace numericalmethods::Poisson
