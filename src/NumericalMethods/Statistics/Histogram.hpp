#pragma once

#include <algorithm>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <numeric>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "NumericalMethods/NumericsError.hpp"

namespace numericalmethods {

/// The result of `computeHistogram`: one entry per bin edge.
template <std::floating_point T>
struct Histogram {
    std::vector<std::int64_t> density;              ///< the count of each bin
    std::vector<T> locations;                       ///< the edges, lower + i·binSize
    std::vector<std::vector<std::int64_t>> indices; ///< per bin, the input indices in ascending order of value
    T minValue{};                                   ///< the lower bound used
    T maxValue{};                                   ///< the upper bound used
    T binSize{};                                    ///< the bin width used
    std::int64_t dataContributingToDensity = 0;     ///< the sum of the counts
};

/// An optional bound or width, taken as given (not used to deduce T).
template <typename T>
using OptionalBound = std::optional<std::type_identity_t<T>>;

/// Bins `values`. Bin j covers edges[j] < v ≤ edges[j + 1] (bin 0 also v = edges[0]); the
/// last entry takes values above the last edge up to the upper bound. Values outside
/// [lower, upper] and NaN values are not counted.
/// - Without `binSize`: bounds default to the extremes of the values; with `numberOfBins`
///   n the width is (upper − lower)/(n − 1) and there are n edges, otherwise the width is
///   1 and there are trunc(upper − lower) + 1 edges.
/// - `binSize` with `numberOfBins` n: upper = `maxValue` (required), lower = upper − (n − 1)·binSize.
/// - `binSize` alone: bounds as in the first case, trunc((upper − lower)/binSize) + 1 edges.
/// Invalid input throws `NumericsError` (invalidArgument) instead of reading out of bounds.
template <std::floating_point T>
Histogram<T> computeHistogram(std::span<const T> values, OptionalBound<T> binSize = std::nullopt,
                              std::optional<std::int64_t> numberOfBins = std::nullopt,
                              OptionalBound<T> minValue = std::nullopt, OptionalBound<T> maxValue = std::nullopt) {
    auto fail = [](const std::string& reason) { return NumericsError::invalidArgument("computeHistogram: " + reason); };

    auto extreme = [&](bool smallest) -> T {
        std::optional<T> result;
        for (T v : values) {
            if (std::isnan(v)) continue;
            if (!result || (smallest ? v < *result : v > *result)) result = v;
        }
        if (!result) throw fail("no values to take the bounds from");
        return *result;
    };

    if (numberOfBins && *numberOfBins < 2) throw fail("numberOfBins must be at least 2");
    if (binSize && !(std::isfinite(*binSize) && *binSize > 0)) throw fail("binSize must be finite and positive");

    T lower, upper, width;
    std::int64_t edgeCount;
    auto countEdges = [&](T span, T b) -> std::int64_t {
        const T quotient = span / b;
        if (!std::isfinite(quotient) || quotient < 0 ||
            quotient >= static_cast<T>(std::numeric_limits<std::int64_t>::max() - 1)) {
            throw fail("the bounds and the bin size give no valid number of bins");
        }
        return static_cast<std::int64_t>(quotient) + 1;
    };
    if (binSize && numberOfBins) {
        if (!maxValue) throw fail("binSize with numberOfBins needs maxValue");
        width = *binSize;
        upper = *maxValue;
        lower = upper - static_cast<T>(*numberOfBins - 1) * width;
        edgeCount = *numberOfBins;
    } else {
        lower = minValue ? *minValue : extreme(true);
        upper = maxValue ? *maxValue : extreme(false);
        if (!std::isfinite(lower) || !std::isfinite(upper) || upper < lower) {
            throw fail("the bounds must be finite with minValue not above maxValue");
        }
        if (binSize) {
            width = *binSize;
            edgeCount = countEdges(upper - lower, width);
        } else if (numberOfBins) {
            width = (upper - lower) / static_cast<T>(*numberOfBins - 1);
            edgeCount = *numberOfBins;
        } else {
            width = 1;
            edgeCount = countEdges(upper - lower, width);
        }
    }
    if (!std::isfinite(lower) || !std::isfinite(upper)) throw fail("the bounds must be finite");

    const auto n = static_cast<std::size_t>(edgeCount);
    Histogram<T> result;
    result.locations.resize(n);
    for (std::size_t i = 0; i < n; ++i) result.locations[i] = lower + static_cast<T>(i) * width;
    result.density.assign(n, 0);
    result.indices.assign(n, {});

    // Only values within the bounds take part; NaN never does, so the sort is well-defined.
    std::vector<std::int64_t> order;
    order.reserve(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (lower <= values[i] && values[i] <= upper) order.push_back(static_cast<std::int64_t>(i));
    }
    std::stable_sort(order.begin(), order.end(), [&](std::int64_t a, std::int64_t b) {
        return values[static_cast<std::size_t>(a)] < values[static_cast<std::size_t>(b)];
    });
    std::size_t k = 1;
    for (std::int64_t index : order) {
        const T v = values[static_cast<std::size_t>(index)];
        while (k < n && v > result.locations[k]) ++k;
        const std::size_t bin = k - 1;
        result.indices[bin].push_back(index);
        ++result.density[bin];
    }
    result.minValue = lower;
    result.maxValue = upper;
    result.binSize = width;
    result.dataContributingToDensity = std::accumulate(result.density.begin(), result.density.end(), std::int64_t{0});
    return result;
}

template <std::floating_point T>
Histogram<T> computeHistogram(const std::vector<T>& values, OptionalBound<T> binSize = std::nullopt,
                              std::optional<std::int64_t> numberOfBins = std::nullopt,
                              OptionalBound<T> minValue = std::nullopt, OptionalBound<T> maxValue = std::nullopt) {
    return computeHistogram(std::span<const T>(values), binSize, numberOfBins, minValue, maxValue);
}

} // namespace numericalmethods
