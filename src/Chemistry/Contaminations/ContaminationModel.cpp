/*
 * Computes a contamination's value and uncertainty from its model. The first overload checks the
 * parameter counts, and for the power law the control value, before any arithmetic; a failed check
 * is logged and gives none. The second takes the parameters from a contamination and hands them to
 * the first.
 */
#include "Chemistry/Contaminations/ContaminationModel.hpp"

#include <cmath>

#include "Chemistry/Contaminations/Contamination.hpp"
#include "Platform/Foundation/Logger.hpp"

namespace chemistry {

namespace {

const platform::Logger& logger() {
    static const platform::Logger log("Chemistry", "ContaminationModel");
    return log;
}

} // namespace

std::optional<std::array<double, 2>> dependence(ContaminationModel model, const std::array<double, 2>& scale,
                                                const std::optional<std::array<double, 2>>& control,
                                                const std::vector<double>& parameters,
                                                const std::vector<double>& sigmas) {
    switch (model) {
    case ContaminationModel::none: return std::nullopt;
    case ContaminationModel::constant:
        // The counts must match exactly, so a second parameter left from a power law is refused as
        // well. Scale and control play no part in a constant.
        if (parameters.size() != 1 || sigmas.size() != 1) {
            logger().error(" Need 1 model parameter for computing constant dependence");
            return std::nullopt;
        }
        return std::array{parameters[0], sigmas[0]};
    case ContaminationModel::powerLaw: {
        if (parameters.size() != 2 || sigmas.size() != 2) {
            logger().error(" Need 2 model parameters for computing power law dependence");
            return std::nullopt;
        }
        if (!control) {
            logger().error(" Need value and uncertainty of the control parameter");
            return std::nullopt;
        }
        const auto [a, da] = scale;
        const auto [x, dx] = *control;
        const double p1 = parameters[0], p2 = parameters[1];
        const double s1 = sigmas[0], s2 = sigmas[1];
        const double value = a * p1 * std::pow(x, p2);
        // ∂V/∂p2 = V·ln x, so the exponent's relative term is ln x · s2.
        const double r = std::sqrt(std::pow(da / a, 2) + std::pow(p2 * dx / x, 2) + std::pow(s1 / p1, 2) +
                                   std::pow(std::log(x) * s2, 2));
        // The root sums relative errors, so it is multiplied by the value. With scale (2, 0.2),
        // control (4, 0), parameters 3 and 0.5 and zero sigmas, the value is 2·3·4^0.5 = 12, r is
        // 0.1 and the uncertainty 1.2.
        return std::array{value, value * r};
    }
    }
    // Reached only by a value that is none of the enumerators.
    return std::nullopt;
}

std::optional<std::array<double, 2>> dependence(ContaminationModel model, const std::array<double, 2>& scale,
                                                const std::optional<std::array<double, 2>>& control,
                                                const Contamination& contamination) {
    return dependence(model, scale, control, contamination.contaminationModelParameters,
                      contamination.contaminationModelParametersSigma);
}

} // namespace chemistry
