#pragma once

#include <algorithm>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "Platform/Foundation/Error.hpp"

namespace numericalmethods {

/// Element types that can be summed: 64-bit integers (overflow stops the program), floats, doubles.
template <typename T>
concept AdableType = std::same_as<T, std::int64_t> || std::same_as<T, float> || std::same_as<T, double>;

namespace detail {
template <AdableType T>
inline T add(T a, T b) {
    if constexpr (std::same_as<T, std::int64_t>) {
        T r;
        if (__builtin_add_overflow(a, b, &r))
            platform::fatalError("NumericalMethods/VectorOperations: integer overflow in addition");
        return r;
    } else {
        return a + b;
    }
}
} // namespace detail

/// Zero plus every element, in order.
template <AdableType T>
T total(const std::vector<T>& values) {
    T sum = T(0);
    for (const T& v : values)
        sum = detail::add(sum, v);
    return sum;
}

/// Running sums: element i is values[0] + … + values[i]; empty for an empty array.
template <AdableType T>
std::vector<T> cumulativeSum(const std::vector<T>& values) {
    std::vector<T> out(values.size());
    if (values.empty())
        return out;
    out[0] = values[0];
    for (std::size_t i = 1; i < values.size(); ++i)
        out[i] = detail::add(out[i - 1], values[i]);
    return out;
}

/// The k − 1 differences x[i+1] − x[i]; an empty array is a precondition violation.
std::vector<double> differences(const std::vector<double>& x);

template <std::floating_point T>
T norm2(const std::vector<T>& values) {
    T sum = T(0);
    for (const T& v : values)
        sum += v * v;
    return sum;
}

template <std::floating_point T>
T norm(const std::vector<T>& values) {
    return std::sqrt(norm2(values));
}

template <std::floating_point T>
std::vector<T> normalized(const std::vector<T>& values) {
    const T n = norm(values);
    std::vector<T> out(values);
    for (T& v : out)
        v /= n;
    return out;
}

template <std::floating_point T>
void normalize(std::vector<T>& values) {
    values = normalized(values);
}

template <std::floating_point T>
std::vector<T> flipped(const std::vector<T>& values) {
    std::vector<T> out(values);
    for (T& v : out)
        v = -v;
    return out;
}

template <std::floating_point T>
void flip(std::vector<T>& values) {
    for (T& v : values)
        v = -v;
}

/// Zero plus self[i]·with[i] over the length of `with`; self must be at least as long.
template <std::floating_point T>
T dotProduct(const std::vector<T>& self, const std::vector<T>& with) {
    if (self.size() < with.size())
        platform::fatalError("NumericalMethods/VectorOperations: dotProduct needs an array at least as long as its argument");
    T sum = T(0);
    for (std::size_t i = 0; i < with.size(); ++i)
        sum += self[i] * with[i];
    return sum;
}

/// The cross product s × w of the first three elements of each array.
template <std::floating_point T>
std::vector<T> crossProduct(const std::vector<T>& s, const std::vector<T>& w) {
    if (s.size() < 3 || w.size() < 3)
        platform::fatalError("NumericalMethods/VectorOperations: crossProduct needs three elements in each array");
    return {s[1] * w[2] - s[2] * w[1], s[2] * w[0] - s[0] * w[2], s[0] * w[1] - s[1] * w[0]};
}

template <std::floating_point T>
std::vector<T> operator*(const std::vector<T>& values, T factor) {
    std::vector<T> out(values);
    for (T& v : out)
        v *= factor;
    return out;
}

template <std::floating_point T>
std::vector<T> operator*(T factor, const std::vector<T>& values) {
    return values * factor;
}

/// Sum divided by count (not a number for an empty array).
float mean(const std::vector<float>& values);
double mean(const std::vector<double>& values);

/// Median: 0 for no elements, the mean of the two middle values for an even count.
float median(const std::vector<float>& values);
double median(const std::vector<double>& values);

/// Index of the element nearest to `value` (the lower index on ties); the array must not be empty.
template <std::signed_integral T>
std::int64_t closestElement(const std::vector<T>& values, T value) {
    if (values.empty())
        platform::fatalError("NumericalMethods/VectorOperations: closestElement needs at least one element");
    auto distance = [value](T v) { return v > value ? static_cast<std::uint64_t>(v) - static_cast<std::uint64_t>(value)
                                                    : static_cast<std::uint64_t>(value) - static_cast<std::uint64_t>(v); };
    std::size_t best = 0;
    std::uint64_t bestDistance = distance(values[0]);
    for (std::size_t i = 1; i < values.size(); ++i) {
        const std::uint64_t d = distance(values[i]);
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return static_cast<std::int64_t>(best);
}

/// The set of an array's elements.
template <typename T>
std::unordered_set<T> setValue(const std::vector<T>& values) {
    return std::unordered_set<T>(values.begin(), values.end());
}

/// Storage order of a flattened matrix (the CBLAS order values).
enum class StorageOrder : int { rowMajor = 101, columnMajor = 102 };

/// Flattens a matrix given as rows: column by column for `columnMajor` (as many columns as the first
/// row has; every row must be at least that long), otherwise row after row.
std::vector<double> flattened(const std::vector<std::vector<double>>& rows, StorageOrder order);

/// Ascending indices i whose window neighbours i + k, k from −(w/2) to w − 1 − w/2, all exist and are
/// not above v[i]. Width 0 or 1 keeps every index. A comparison with NaN disqualifies the candidate.
template <std::floating_point T>
std::vector<std::int64_t> findLocalMaxima(const std::vector<T>& v, std::int64_t width) {
    const auto n = static_cast<std::int64_t>(v.size());
    std::vector<std::int64_t> result;
    if (n == 0)
        return result;
    if (width < 0)
        platform::fatalError("NumericalMethods/VectorOperations: findLocalMaxima needs a non-negative window width");
    const std::int64_t first = -(width / 2);
    const std::int64_t last = first + width - 1; // inclusive; for width 0 the loop below is skipped
    // Indices whose whole window lies inside the array.
    const std::int64_t lo = std::max<std::int64_t>(0, -first);
    const std::int64_t hi = width == 0 ? n - 1 : std::min<std::int64_t>(n - 1, n - 1 - last);
    for (std::int64_t i = lo; i <= hi; ++i) {
        bool keep = true;
        for (std::int64_t k = first; width > 0 && k <= last && keep; ++k)
            if (k != 0 && !(v[static_cast<std::size_t>(i + k)] <= v[static_cast<std::size_t>(i)]))
                keep = false;
        if (keep)
            result.push_back(i);
    }
    return result;
}

} // namespace numericalmethods
