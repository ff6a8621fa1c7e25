/*
 * Computes the mean, spread and shape of a float or double span in two passes: the first finds the
 * mean, the second sums powers of the deviations from it.
 */
#include "NumericalMethods/Statistics/Moment.hpp"

#include <cmath>

#include "NumericalMethods/SpecialFunctions/RootFinding.hpp"

namespace numericalmethods {

namespace {
template <typename T>
std::optional<std::array<T, 5>> computeMoments(std::span<const T> data) {
    if (data.size() < 2) {
        detail::printLine("moment: number of data points must be at least 2");
        return std::nullopt;
    }
    const T n = static_cast<T>(data.size());
    T sum = 0;
    for (T x : data) sum += x;
    const T mean = sum / n;
    T s1 = 0, s2 = 0, s3 = 0, s4 = 0;
    for (T x : data) {
        const T s = x - mean;
        s1 += s;
        s2 += s * s;
        s3 += s * (s * s);
        s4 += s * (s * (s * s));
    }
    // In exact arithmetic s1 is zero; s1 * s1 / n removes the error that rounding left in the
    // mean. The data 1, 2, 3, 4 give s2 = 5 and a variance of 5/3.
    const T variance = (s2 - s1 * s1 / n) / (n - 1);
    T sdev = 0, skewness = 0, kurtosis = 0;
    if (variance > 0) {
        sdev = std::sqrt(variance);
        skewness = s3 / ((variance * n) * sdev);
        kurtosis = s4 / (variance * (variance * n)) - 3;
    }
    return std::array<T, 5>{mean, sdev, variance, skewness, kurtosis};
}
} // namespace

std::optional<std::array<float, 5>> moment(std::span<const float> data) { return computeMoments(data); }

std::optional<std::array<double, 5>> moment(std::span<const double> data) { return computeMoments(data); }

} // namespace numericalmethods
