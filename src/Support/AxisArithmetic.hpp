#pragma once

#include <algorithm>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace support {

namespace detail {
template <typename T>
void requireCount(std::span<const T> values, std::size_t count, const char* function) {
    if (values.size() < count)
        throw std::invalid_argument(std::string(function) + " needs at least " + std::to_string(count) + " values");
}
} // namespace detail

/// A display range with a margin of 5 % of the span on each side; a zero span gives
/// [lo × 9/10, lo × 14/10]. Reads the first two values; fewer is a caller's error.
template <std::floating_point T>
std::vector<T> paddedRange(std::span<const T> range) {
    detail::requireCount(range, 2, "paddedRange");
    const T lo = range[0], hi = range[1];
    if (lo == hi) return {lo * (T(9) / T(10)), lo * (T(14) / T(10))};
    const T d = (hi - lo) / T(20);
    return {lo - d, hi + d};
}
template <std::floating_point T>
std::vector<T> paddedRange(const std::vector<T>& range) { return paddedRange(std::span<const T>(range)); }

/// A rounded tick step for a fraction of the span of the first two values.
template <std::floating_point T>
T niceStep(std::span<const T> range, T fraction) {
    detail::requireCount(range, 2, "niceStep");
    const T r = (range[1] - range[0]) * fraction;
    const T l = std::log10(r);
    const T p = l > T(0) ? std::pow(T(10), std::floor(l)) : std::pow(T(10), std::ceil(l));
    const T q = r / p;
    if (q > T(4.0)) return p;
    if (q > T(1.5)) return p * T(0.5);
    return p * T(0.2);
}
template <std::floating_point T>
T niceStep(const std::vector<T>& range, T fraction) { return niceStep(std::span<const T>(range), fraction); }

/// 10^(ceil(log10(|m|)) − 1) for the largest element m (largest value, not largest magnitude).
template <std::floating_point T>
T magnitudeStep(std::span<const T> values) {
    detail::requireCount(values, 1, "magnitudeStep");
    const T m = *std::max_element(values.begin(), values.end());
    return std::pow(T(10), std::ceil(std::log10(std::abs(m))) - T(1));
}
template <std::floating_point T>
T magnitudeStep(const std::vector<T>& values) { return magnitudeStep(std::span<const T>(values)); }

/// The SI prefix and the factor that shows a value of decimal exponent x in the prefixed unit.
std::pair<std::string, double> unitPrefixForExponent(double x);

/// The SI prefix and scale factor of one value (x = log10(v), worked out in double precision).
std::pair<std::string, double> unitPrefix(double v);
std::pair<std::string, float> unitPrefix(float v);

/// Writes the SI prefix for the largest element into `prefix` and gives back the scale factor.
template <std::floating_point T>
T unitPrefixScale(std::span<const T> values, std::string& prefix) {
    detail::requireCount(values, 1, "unitPrefixScale");
    const T m = *std::max_element(values.begin(), values.end());
    const T exponent = std::ceil(std::log10(std::abs(m))) - T(1);
    const T x = std::log10(std::pow(T(10), exponent));
    auto [text, factor] = unitPrefixForExponent(static_cast<double>(x));
    prefix = std::move(text);
    return static_cast<T>(factor);
}
template <std::floating_point T>
T unitPrefixScale(const std::vector<T>& values, std::string& prefix) {
    return unitPrefixScale(std::span<const T>(values), prefix);
}

/// A number split into decimal exponent, signed mantissa and scale factor 10^(−exponent).
template <std::floating_point T>
struct ScientificParts {
    std::int64_t exponent;
    T mantissa;
    T scale;
};

/// None for zero and for values whose logarithm is not finite.
template <std::floating_point T>
std::optional<ScientificParts<T>> scientificParts(T v) {
    if (v == T(0)) return std::nullopt;
    const T l = std::log10(std::abs(v));
    if (!std::isfinite(l)) return std::nullopt;
    const T e = std::floor(l);
    T mantissa = std::pow(T(10), l - e);
    if (v < T(0)) mantissa = -mantissa;
    return ScientificParts<T>{static_cast<std::int64_t>(e), mantissa, std::pow(T(10), -e)};
}

} // namespace support
