#pragma once

#include <array>
#include <optional>
#include <span>
#include <vector>

// The Fraser–Suzuki (skewed log-normal) peak: maximum A at x0, full width at half
// maximum w, asymmetry a ≠ 0; zero where 1 + 2a(x − x0)/w ≤ 0.
namespace numericalmethods::FraserSuzuki {

std::vector<double> amplitude(std::span<const double> x, double mu, double sigma, double alpha, double height);
double amplitude(double x, double mu, double sigma, double alpha, double height);

/// [area, standard error] from the measured pairs of x0 (unused), w, a and A;
/// nothing when a pair has fewer than two elements.
std::optional<std::array<double, 2>> area(std::span<const double> mu, std::span<const double> sigma,
                                          std::span<const double> alpha, std::span<const double> height);

/// [x0 + w·(e^(−a) − 1)/(2a), x0 + w·(e^a − 1)/(2a)].
std::array<double, 2> FWHM(double mu, double sigma, double alpha);

} // namespace numericalmethods::FraserSuzuki
