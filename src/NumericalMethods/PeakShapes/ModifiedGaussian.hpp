#pragma once

#include <array>
#include <optional>
#include <span>
#include <vector>

// The exponentially modified Gaussian (EMG): a Gaussian of centre μ, width σ and height A
// convolved with an exponential of time constant τ, with its tail towards later times
// (emg) or, mirrored about μ, towards earlier times (nsemg). Its area is A·σ·√(2π).
// Parameter lists hold [μ, σ, τ, A]; a shorter list than an operation needs stops the
// program.
namespace numericalmethods::ModifiedGaussian {

std::vector<double> emg(std::span<const double> x, double mu, double sigma, double tau, double y0);
std::vector<double> emg(std::span<const double> x, std::span<const double> a);
double emg(double x, double mu, double sigma, double tau, double y0);
double emg(double x, std::span<const double> a);

std::vector<double> nsemg(std::span<const double> x, double mu, double sigma, double tau, double y0);
std::vector<double> nsemg(std::span<const double> x, std::span<const double> a);
double nsemg(double x, double mu, double sigma, double tau, double y0);

/// The abscissa of the maximum of the positively skewed EMG, or nothing when the inverse
/// of erfcx finds no root. Throws `NumericsError` (didNotConverge) when the inverse
/// misses `tolerance`.
std::optional<double> t0(double mu, double sigma, double tau, double tolerance);
std::optional<double> t0(std::span<const double> a, double tolerance);

/// The centre μ whose positively skewed EMG has its maximum at `t`; throws like `t0`.
std::optional<double> mu(double t, double sigma, double tau, double tolerance);

/// The abscissae [left, right] at which the unit-amplitude positively skewed EMG crosses
/// `level`, searched outwards from t0 (the mode when none is given). Nothing when t0 ≤ 0,
/// when no bracket is found within 49 widenings or when the root search fails.
std::optional<std::array<double, 2>> positions(double level, std::optional<double> t0, double mu, double sigma,
                                               double tau, double tolerance);
std::optional<std::array<double, 2>> positions(double level, std::optional<double> t0, std::span<const double> a,
                                               double tolerance);

/// The half-maximum points of the positively skewed EMG.
std::optional<std::array<double, 2>> FWHM(std::optional<double> t0, double mu, double sigma, double tau,
                                          double tolerance);
std::optional<std::array<double, 2>> FWHM(std::optional<double> t0, std::span<const double> a, double tolerance);

/// The half-maximum points of the negatively skewed EMG whose maximum lies at t0.
std::optional<std::array<double, 2>> nsemgFWHM(double t0, double mu, double sigma, double tau, double tolerance);

} // namespace numericalmethods::ModifiedGaussian
