#pragma once

#include <algorithm>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <vector>

#include "Platform/Foundation/Error.hpp"

namespace numericalmethods {

/// Bisection in a monotone (ascending or descending) table: the index j with v between xx[j] and
/// xx[j+1]; −1 before the first entry, n − 1 after the last; v equal to the last entry gives n − 2.
/// An empty table gives −1.
template <std::floating_point T>
std::int64_t locate(T v, const std::vector<T>& xx) {
    const auto n = static_cast<std::int64_t>(xx.size());
    if (n == 0)
        return -1;
    const bool ascending = xx[0] <= xx[static_cast<std::size_t>(n - 1)];
    std::int64_t jl = -1, ju = n;
    while (ju - jl > 1) {
        const std::int64_t jm = (ju + jl) >> 1;
        if ((xx[static_cast<std::size_t>(jm)] <= v) == ascending)
            jl = jm;
        else
            ju = jm;
    }
    if (v == xx[0])
        return 0;
    if (v == xx[static_cast<std::size_t>(n - 1)])
        return n - 2;
    return jl;
}

namespace detail {

template <std::floating_point T>
void checkTable(const std::vector<T>& y, const std::vector<T>& x) {
    if (y.size() < x.size())
        platform::fatalError("NumericalMethods/Interpolation: the y table must hold at least as many values as the x table");
}

/// Interpolates one point; the table has been checked.
template <std::floating_point T>
T interpolAt(const std::vector<T>& y, const std::vector<T>& x, T t) {
    const std::size_t n = x.size();
    if (n == 0)
        return std::numeric_limits<T>::quiet_NaN();
    if (n == 1)
        return y[0];
    if (n == 2)
        return y[0] + (t - x[0]) * ((y[1] - y[0]) / (x[1] - x[0]));
    const auto j = locate(t, x);
    const auto k = static_cast<std::size_t>(std::min<std::int64_t>(std::max<std::int64_t>(j, 1),
                                                                   static_cast<std::int64_t>(n) - 2));
    const T a = x[k - 1], b = x[k], c = x[k + 1];
    T value = (t - c) * ((t - b) * y[k - 1]) / ((a - b) * (a - c));
    value += (t - c) * ((t - a) * y[k]) / ((b - a) * (b - c));
    value += (t - b) * ((t - a) * y[k + 1]) / ((c - a) * (c - b));
    return value;
}

} // namespace detail

/// Three-point Lagrange interpolation of the table (x, y) at t (a straight line for a two-point
/// table; the end intervals use the first or last three nodes, also when extrapolating). A one-point
/// table gives its value, an empty table NaN.
template <std::floating_point T>
T interpol(const std::vector<T>& y, const std::vector<T>& x, T xout) {
    detail::checkTable(y, x);
    return detail::interpolAt(y, x, xout);
}

/// The same for every point of `xout`, in order.
template <std::floating_point T>
std::vector<T> interpol(const std::vector<T>& y, const std::vector<T>& x, const std::vector<T>& xout) {
    detail::checkTable(y, x);
    std::vector<T> out;
    out.reserve(xout.size());
    for (T t : xout)
        out.push_back(detail::interpolAt(y, x, t));
    return out;
}

/// Measurements (`platform::Measurement<U>`, or anything with a numeric `value()`): their
/// numeric values are interpolated in double precision, without unit conversion.
template <typename M>
    requires requires(const M& m) {
        { m.value() } -> std::convertible_to<double>;
    }
std::vector<double> interpol(const std::vector<M>& y, const std::vector<M>& x, const std::vector<M>& xout) {
    auto values = [](const std::vector<M>& v) {
        std::vector<double> out;
        out.reserve(v.size());
        for (const auto& m : v)
            out.push_back(static_cast<double>(m.value()));
        return out;
    };
    return interpol(values(y), values(x), values(xout));
}

/// Value and error estimate of a polynomial interpolation.
struct PolynomialInterpolationResult {
    double y;
    double dy;
};

/// Neville's algorithm through the first `mm` points of (xa, ya), evaluated at x. Throws the
/// `NumericsError` case `polyInterpolationError` when two of those abscissae are equal.
PolynomialInterpolationResult polynominalInterpolation(const std::vector<double>& xa, const std::vector<double>& ya,
                                                       std::int64_t mm, double x);

} // namespace numericalmethods
