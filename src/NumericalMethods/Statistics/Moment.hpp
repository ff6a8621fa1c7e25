#pragma once

#include <array>
#include <optional>
#include <span>

namespace numericalmethods {

/// [mean, standard deviation, variance, skewness, excess kurtosis] of the data, with
/// n − 1 normalisation and the corrected two-pass variance, in the precision of the
/// input. Fewer than two values print "moment: number of data points must be at least 2"
/// and give nothing. A variance that is not positive (a constant series, or NaN data)
/// gives zero standard deviation, skewness and kurtosis.
std::optional<std::array<float, 5>> moment(std::span<const float> data);
std::optional<std::array<double, 5>> moment(std::span<const double> data);

} // namespace numericalmethods
