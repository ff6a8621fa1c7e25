/*
 * Gives each sample of a spectrum its uncertainty, with one template behind both overloads so that
 * float and double fits follow the same rule.
 */
#include "Chemistry/LineShapes/LineShapeNoiseModel.hpp"

#include <algorithm>
#include <cmath>

namespace chemistry {

namespace {
template <typename T>
std::vector<T> sampleUncertainties(LineShapeNoiseModel model, std::span<const T> y, T sigma, double poissonScale) {
    if (model == LineShapeNoiseModel::gaussian) return std::vector<T>(y.size(), sigma);
    // The factor is worked out once for all samples. With `poissonScale` 4 it is 0.5, so a value
    // of 100 gives 5, while a value of 0 falls back to `sigma`.
    const T scale = static_cast<T>(1.0 / std::sqrt(poissonScale));
    std::vector<T> result(y.size());
    std::transform(y.begin(), y.end(), result.begin(),
                   [scale, sigma](T value) { return std::max(std::sqrt(std::abs(value)) * scale, sigma); });
    return result;
}
} // namespace

std::vector<double> uncertainties(LineShapeNoiseModel model, std::span<const double> y, double sigma,
                                  double poissonScale) {
    return sampleUncertainties(model, y, sigma, poissonScale);
}

std::vector<float> uncertainties(LineShapeNoiseModel model, std::span<const float> y, float sigma,
                                 double poissonScale) {
    return sampleUncertainties(model, y, sigma, poissonScale);
}

} // namespace chemistry
