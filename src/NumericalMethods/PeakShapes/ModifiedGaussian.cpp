/*
 * Evaluates exponentially modified Gaussians with a tail to either side and finds their maximum,
 * level crossings and half-maximum points. Everything rests on unitEMG, which takes a signed
 * distance from the centre; reversing that sign mirrors the tail. The position of the maximum
 * comes from modeOffset through the inverse of erfcx, and the crossing searches start at that
 * maximum or at an abscissa from the caller, widen a bracket on each side and refine it with
 * zbrent. Sigma and tau are divisors and must be nonzero.
 */
#include "NumericalMethods/PeakShapes/ModifiedGaussian.hpp"

#include <cmath>
#include <string>

#include <fmt/format.h>

#include "Fadeeva/Fadeeva.hpp"
#include "NumericalMethods/SpecialFunctions/ErrorFunctions.hpp"
#include "Platform/Foundation/NumberText.hpp"
#include "NumericalMethods/NumericsError.hpp"
#include "NumericalMethods/SpecialFunctions/RootFinding.hpp"
#include "Platform/Foundation/Error.hpp"

namespace numericalmethods::ModifiedGaussian {

namespace {
constexpr double sqrt2 = 1.4142135623730951;
constexpr double sqrtPi = 1.7724538509055159;
constexpr double sqrt2OverPi = 0.7978845608028654;

// The unit-amplitude positively skewed EMG for d = μ − x. Near and left of the peak
// (z > 0) exp(−u²)·erfcx(z) avoids a huge exponential times a vanishing erfc; on the
// far tail erfc(z) itself is well-behaved.
double unitEMG(double d, double sigma, double tau) {
    const double s = sigma / (tau * sqrt2);
    const double u = d / (sigma * sqrt2);
    const double z = u + s;
    // This test is z > 0 written in d, because u equals −s at d = −σ²/τ; for sigma 1 and tau 2 the
    // switch lies at d = −0.5. Both branches are the same function, as z² − u² = d/τ + s². Using
    // erfcx for strongly negative z would overflow, since it grows like 2·exp(z²).
    if (d > -sigma * sigma / tau) return s * sqrtPi * std::exp(-(u * u)) * fadeeva::Faddeeva_erfcx_re(z);
    return s * sqrtPi * std::exp(d / tau + s * s) * std::erfc(z);
}

std::vector<double> profile(std::span<const double> x, double mu, double sigma, double tau, double y0,
                            bool mirrored) {
    std::vector<double> result(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        // Swapping the operands reflects the curve about mu, so one formula serves both tail
        // directions.
        const double d = mirrored ? x[i] - mu : mu - x[i];
        result[i] = unitEMG(d, sigma, tau);
    }
    if (y0 != 1) {
        for (double& value : result) value *= y0;
    }
    return result;
}

// Guards the unchecked indexing in the overloads that take a parameter list. Curves need 4
// entries; the position and width functions need 3, as they do not use the amplitude.
void requireParameters(std::span<const double> a, std::size_t count, const char* operation) {
    if (a.size() < count) {
        platform::fatalError(fmt::format("ModifiedGaussian.{}: {} parameters needed, {} given", operation, count,
                                         a.size()));
    }
}

// √2·z* where erfcx(z*) = (τ/σ)·√(2/π), the condition for the maximum.
std::optional<double> modeOffset(double sigma, double tau, double tolerance) {
    const double y = (tau / sigma) * sqrt2OverPi;
    const auto z = ErrorFunctions::erfcxinv(y, tolerance);
    if (!z) return std::nullopt;
    // The root is put back into erfcx to test it against the same tolerance. A missing root gives
    // an empty result, while a root that misses the target throws, so callers must expect both
    // outcomes.
    const double miss = std::abs(fadeeva::Faddeeva_erfcx_re(*z) - y);
    if (miss > tolerance) {
        throw NumericsError::didNotConverge("erfcxinv(" + platform::numberText(y) + ") did not converge: " + platform::numberText(miss) +
                                            " > " + platform::numberText(tolerance));
    }
    // Turns z* back into a distance: z = (d/σ + σ/τ)/√2 solved for d = μ − x, with the sign
    // reversed to give the shift of the maximum from mu.
    return sigma * (sigma / tau - sqrt2 * *z);
}

// Widens one end of [lower, upper] outwards by 1.6 widths until f changes sign; at
// most 49 widenings are tested.
template <typename Objective>
std::optional<std::array<double, 2>> widen(Objective& f, double lower, double upper, bool moveLower) {
    // Also turns away a reference abscissa that is zero, negative or NaN, because the scaled ends
    // from crossings are then equal, reversed or not comparable.
    if (!(lower < upper)) return std::nullopt;
    double fLower = f(lower), fUpper = f(upper);
    int moves = 0;
    // A NaN product is no sign change either: keep widening, and in the end yield nothing.
    while (!(fLower * fUpper < 0)) {
        if (++moves == 50) return std::nullopt;
        if (moveLower) {
            // Each step makes the bracket 2.6 times as wide: [0.2, 1.0] becomes [−1.08, 1.0], so
            // the lower end may pass below zero.
            lower += 1.6 * (lower - upper);
            fLower = f(lower);
        } else {
            upper += 1.6 * (upper - lower);
            fUpper = f(upper);
        }
    }
    return std::array<double, 2>{lower, upper};
}

// Finds one crossing on each flank of t0. The inner ends stay fixed at 0.99999·t0 and 1.00001·t0
// and only the outer ends move, so t0 should lie where the curve is above the wanted level. Both
// crossings must be found, otherwise the result is empty.
template <typename Objective>
std::optional<std::array<double, 2>> crossings(Objective f, double t0, double tolerance) {
    const auto leftBracket = widen(f, 0.2 * t0, 0.99999 * t0, true);
    if (!leftBracket) return std::nullopt;
    const auto left = zbrent(f, (*leftBracket)[0], (*leftBracket)[1], tolerance);
    if (!left) return std::nullopt;
    const auto rightBracket = widen(f, 1.00001 * t0, 1.5 * t0, false);
    if (!rightBracket) return std::nullopt;
    const auto right = zbrent(f, (*rightBracket)[0], (*rightBracket)[1], tolerance);
    if (!right) return std::nullopt;
    return std::array<double, 2>{*left, *right};
}

// An abscissa from the caller wins; otherwise the maximum is computed with a fixed tolerance of
// 1e-7, whatever tolerance the caller uses for the crossings. If the inverse finds no root, mu
// itself is the starting point. A failed convergence check still throws from here.
double referenceAbscissa(std::optional<double> t0, double mu, double sigma, double tau) {
    if (t0) return *t0;
    const auto offset = modeOffset(sigma, tau, 1e-7);
    return offset ? mu + *offset : mu;
}
} // namespace

std::vector<double> emg(std::span<const double> x, double mu, double sigma, double tau, double y0) {
    return profile(x, mu, sigma, tau, y0, false);
}

std::vector<double> emg(std::span<const double> x, std::span<const double> a) {
    requireParameters(a, 4, "emg(x:a:)");
    return emg(x, a[0], a[1], a[2], a[3]);
}

double emg(double x, double mu, double sigma, double tau, double y0) { return y0 * unitEMG(mu - x, sigma, tau); }

double emg(double x, std::span<const double> a) {
    requireParameters(a, 4, "emg(x:a:)");
    return emg(x, a[0], a[1], a[2], a[3]);
}

std::vector<double> nsemg(std::span<const double> x, double mu, double sigma, double tau, double y0) {
    return profile(x, mu, sigma, tau, y0, true);
}

std::vector<double> nsemg(std::span<const double> x, std::span<const double> a) {
    requireParameters(a, 4, "nsemg(x:a:)");
    return nsemg(x, a[0], a[1], a[2], a[3]);
}

double nsemg(double x, double mu, double sigma, double tau, double y0) { return y0 * unitEMG(x - mu, sigma, tau); }

std::optional<double> t0(double mu, double sigma, double tau, double tolerance) {
    const auto offset = modeOffset(sigma, tau, tolerance);
    if (!offset) return std::nullopt;
    return mu + *offset;
}

std::optional<double> t0(std::span<const double> a, double tolerance) {
    requireParameters(a, 3, "t0(for:tolerance:)");
    return t0(a[0], a[1], a[2], tolerance);
}

// The shift of the maximum depends on sigma and tau alone, so the equation of t0 can be reversed
// by subtracting the same offset.
std::optional<double> mu(double t, double sigma, double tau, double tolerance) {
    const auto offset = modeOffset(sigma, tau, tolerance);
    if (!offset) return std::nullopt;
    return t - *offset;
}

// The level is compared with the curve of unit amplitude, so a caller with a scaled peak has to
// divide its level by y0 first.
std::optional<std::array<double, 2>> positions(double level, std::optional<double> t0, double mu, double sigma,
                                               double tau, double tolerance) {
    const double reference = referenceAbscissa(t0, mu, sigma, tau);
    return crossings([=](double x) { return unitEMG(mu - x, sigma, tau) - level; }, reference, tolerance);
}

std::optional<std::array<double, 2>> positions(double level, std::optional<double> t0, std::span<const double> a,
                                               double tolerance) {
    requireParameters(a, 3, "positions(at:t0:a:tolerance:)");
    return positions(level, t0, a[0], a[1], a[2], tolerance);
}

std::optional<std::array<double, 2>> FWHM(std::optional<double> t0, double mu, double sigma, double tau,
                                          double tolerance) {
    const double reference = referenceAbscissa(t0, mu, sigma, tau);
    // Half of the curve's own value at the reference, not 0.5, because the exponential tail lowers
    // the maximum below 1. If the caller passes an abscissa that is not the maximum, the level is
    // half of the value found there.
    const double level = 0.5 * unitEMG(mu - reference, sigma, tau);
    return crossings([=](double x) { return unitEMG(mu - x, sigma, tau) - level; }, reference, tolerance);
}

std::optional<std::array<double, 2>> FWHM(std::optional<double> t0, std::span<const double> a, double tolerance) {
    requireParameters(a, 3, "FWHM(t0:a:tolerance:)");
    return FWHM(t0, a[0], a[1], a[2], tolerance);
}

// Unlike FWHM, this does not compute the maximum; t0 sets both the level and the start of the
// search.
std::optional<std::array<double, 2>> nsemgFWHM(double t0, double mu, double sigma, double tau, double tolerance) {
    const double level = 0.5 * unitEMG(t0 - mu, sigma, tau);
    return crossings([=](double x) { return unitEMG(x - mu, sigma, tau) - level; }, t0, tolerance);
}

} // namespace numericalmethods::ModifiedGaussian
