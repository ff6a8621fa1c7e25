#pragma once

#include <span>
#include <vector>

// Weighted sums of exponentially modified Gaussians of one centre and width:
// (1 − θ)·Σ ηᵢ⁺·emg(τᵢ⁺) + θ·Σ ηⱼ⁻·nsemg(τⱼ⁻), times the scale y0. A weight list shorter
// than its list of time constants stops the program.
namespace numericalmethods::HyperModifiedGaussians {

std::vector<double> hemg(std::span<const double> x, double mu, double sigma, std::span<const double> tauPlus,
                         std::span<const double> etaPlus, std::span<const double> tauMinus,
                         std::span<const double> etaMinus, double theta, double y0);
double hemg(double x, double mu, double sigma, std::span<const double> tauPlus, std::span<const double> etaPlus,
            std::span<const double> tauMinus, std::span<const double> etaMinus, double theta, double y0);

} // namespace numericalmethods::HyperModifiedGaussians
