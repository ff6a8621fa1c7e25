#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <type_traits>
#include <vector>

// Brent's root finder and the bracketing rule of Numerical Recipes, in double precision.
// An objective takes x and the caller's parameter array (nullptr when there is none),
// or x alone when it captures its constants.

namespace numericalmethods {

/// The parameter array handed unchanged to every evaluation of an objective.
using ExternalParameters = const std::vector<double>*;

namespace detail {
template <typename Objective>
double evaluate(Objective& f, double x, ExternalParameters parameters) {
    if constexpr (std::is_invocable_r_v<double, Objective&, double, ExternalParameters>) {
        return f(x, parameters);
    } else {
        static_assert(std::is_invocable_r_v<double, Objective&, double>,
                      "an objective takes (double) or (double, const std::vector<double>*)");
        (void)parameters;
        return f(x);
    }
}

void printLine(const char* text);
} // namespace detail

/// Brent's method on [x1, x2] with absolute tolerance `tolerance`. Returns the root, or
/// nothing after printing "Root must be bracketed in zbrent" or "Maximum number of
/// iterations exceeded in zbrent" to standard output.
template <typename Objective>
std::optional<double> zbrent(Objective&& f, double x1, double x2, double tolerance,
                             ExternalParameters externalParameters = nullptr) {
    constexpr int maximumIterations = 101;
    constexpr double twiceEpsilon = 4.440892098500626e-16; // 2⁻⁵¹

    double a = x1, b = x2, c = x2;
    double fa = detail::evaluate(f, a, externalParameters);
    double fb = detail::evaluate(f, b, externalParameters);
    if ((fa > 0 && fb > 0) || (fa < 0 && fb < 0)) {
        detail::printLine("Root must be bracketed in zbrent");
        return std::nullopt;
    }
    double fc = fb, d = 0, e = 0;
    for (int iteration = 0; iteration < maximumIterations; ++iteration) {
        if ((fb > 0 && fc > 0) || (fb < 0 && fc < 0)) {
            c = a;
            fc = fa;
            d = b - a;
            e = d;
        }
        if (std::abs(fc) < std::abs(fb)) {
            a = b;
            b = c;
            c = a;
            fa = fb;
            fb = fc;
            fc = fa;
        }
        const double tol1 = 0.5 * tolerance + twiceEpsilon * std::abs(b);
        const double xm = 0.5 * (c - b);
        if (fb == 0 || std::abs(xm) <= tol1) return b;
        if (std::abs(e) >= tol1 && std::abs(fa) > std::abs(fb)) {
            // Inverse quadratic interpolation.
            double p, q;
            const double s = fb / fa;
            if (a == c) {
                p = s * (2 * xm);
                q = 1 - s;
            } else {
                q = fa / fc;
                const double r = fb / fc;
                p = s * ((q - r) * (q * (2 * xm)) - (b - a) * (r - 1));
                q = (s - 1) * ((q - 1) * (r - 1));
            }
            if (p > 0) q = -q;
            p = std::abs(p);
            const double min1 = (3 * xm) * q - std::abs(tol1 * q);
            const double min2 = std::abs(e * q);
            if (2 * p < std::min(min1, min2)) {
                e = d;
                d = p / q;
            } else {
                d = xm;
                e = d;
            }
        } else {
            d = xm;
            e = d;
        }
        a = b;
        fa = fb;
        if (std::abs(d) > tol1) {
            b += d;
        } else {
            b += xm > 0 ? std::abs(tol1) : -std::abs(tol1);
        }
        fb = detail::evaluate(f, b, externalParameters);
    }
    detail::printLine("Maximum number of iterations exceeded in zbrent");
    return std::nullopt;
}

/// Widens `guess` = [x1, x2] (x1 < x2) by the factor 1.6 until the objective has
/// opposite signs at its ends, at most `maximumIterations` tries; `left` or `right`
/// restricts the widening to that end. Returns the interval or nothing; prints nothing.
template <typename Objective>
std::optional<std::array<double, 2>> bracketRoot(Objective&& f, std::span<const double> guess,
                                                  ExternalParameters parameters, std::int64_t maximumIterations,
                                                  bool left = false, bool right = false) {
    constexpr double factor = 1.6;
    if (guess.size() != 2) return std::nullopt;
    double x1 = guess[0], x2 = guess[1];
    if (!(x1 < x2)) return std::nullopt;
    if (left && right) return std::nullopt;
    double f1 = detail::evaluate(f, x1, parameters);
    double f2 = detail::evaluate(f, x2, parameters);
    for (std::int64_t j = 0; j < maximumIterations; ++j) {
        if (f1 * f2 < 0) return std::array<double, 2>{x1, x2};
        if (left || (!right && std::abs(f1) < std::abs(f2))) {
            x1 += (x1 - x2) * factor;
            f1 = detail::evaluate(f, x1, parameters);
        } else {
            x2 += (x2 - x1) * factor;
            f2 = detail::evaluate(f, x2, parameters);
        }
    }
    return std::nullopt;
}

} // namespace numericalmethods
