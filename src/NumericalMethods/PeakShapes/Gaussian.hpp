#pragma once

#include <array>
#include <optional>
#include <span>
#include <vector>

namespace numericalmethods::Gaussian {

/// exp(−((x − μ)/(σ√2))²) over x: a peak of height 1 (the caller scales).
std::vector<double> amplitude(std::span<const double> x, double mu, double sigma);
/// exp(−0.5·((x − μ)/σ)²).
double amplitude(double x, double mu, double sigma);

/// The half-maximum points μ ∓ √(2 ln 2)·σ.
std::array<double, 2> FWHM(double mu, double sigma);

/// [A·σ·√(2π), its standard error] from the measured pairs [σ, dσ] and [A, dA];
/// nothing when a pair has fewer than two elements.
std::optional<std::array<double, 2>> area(std::span<const double> sigma, std::span<const double> height);

} // namespace numericalmethods::Gaussian
