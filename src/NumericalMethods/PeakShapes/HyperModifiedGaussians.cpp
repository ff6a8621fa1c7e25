/*
 * Sums exponentially modified Gaussians with a common centre and width into one profile, the
 * right-tailed terms weighted by 1 − theta and the left-tailed ones by theta. Both overloads check
 * the weight lists first, then add unit-amplitude terms from ModifiedGaussian and apply y0 last.
 */
#include "NumericalMethods/PeakShapes/HyperModifiedGaussians.hpp"

#include <fmt/format.h>

#include "NumericalMethods/PeakShapes/ModifiedGaussian.hpp"
#include "Platform/Foundation/Error.hpp"

namespace numericalmethods::HyperModifiedGaussians {

namespace {
// Stops the program before a loop over tau could read past the end of eta; surplus weights are
// accepted and ignored.
void requireWeights(std::span<const double> tau, std::span<const double> eta) {
    if (eta.size() < tau.size()) {
        platform::fatalError(fmt::format("HyperModifiedGaussians.hemg: {} weights for {} time constants", eta.size(),
                                         tau.size()));
    }
}
} // namespace

std::vector<double> hemg(std::span<const double> x, double mu, double sigma, std::span<const double> tauPlus,
                         std::span<const double> etaPlus, std::span<const double> tauMinus,
                         std::span<const double> etaMinus, double theta, double y0) {
    // Both pairs are checked even when theta leaves one of them out of the sum.
    requireWeights(tauPlus, etaPlus);
    requireWeights(tauMinus, etaMinus);
    std::vector<double> sum(x.size(), 0.0);
    auto accumulate = [&](const std::vector<double>& part, double weight) {
        for (std::size_t i = 0; i < sum.size(); ++i) sum[i] += weight * part[i];
    };
    // With theta exactly 1 these terms would have weight 0, so their evaluation is skipped. With
    // theta 0.25 and two weights of 0.5, each term counts 0.375.
    if (theta != 1) {
        for (std::size_t i = 0; i < tauPlus.size(); ++i)
            accumulate(ModifiedGaussian::emg(x, mu, sigma, tauPlus[i], 1.0), (1 - theta) * etaPlus[i]);
    }
    if (theta != 0) {
        for (std::size_t j = 0; j < tauMinus.size(); ++j)
            accumulate(ModifiedGaussian::nsemg(x, mu, sigma, tauMinus[j], 1.0), theta * etaMinus[j]);
    }
    if (y0 != 1) {
        for (double& value : sum) value *= y0;
    }
    return sum;
}

double hemg(double x, double mu, double sigma, std::span<const double> tauPlus, std::span<const double> etaPlus,
            std::span<const double> tauMinus, std::span<const double> etaMinus, double theta, double y0) {
    requireWeights(tauPlus, etaPlus);
    requireWeights(tauMinus, etaMinus);
    double sum = 0;
    if (theta != 1) {
        for (std::size_t i = 0; i < tauPlus.size(); ++i)
            sum += (1 - theta) * etaPlus[i] * ModifiedGaussian::emg(x, mu, sigma, tauPlus[i], 1.0);
    }
    if (theta != 0) {
        for (std::size_t j = 0; j < tauMinus.size(); ++j)
            sum += theta * etaMinus[j] * ModifiedGaussian::nsemg(x, mu, sigma, tauMinus[j], 1.0);
    }
    return y0 != 1 ? sum * y0 : sum;
}

} // namespace numericalmethods::HyperModifiedGaussians
