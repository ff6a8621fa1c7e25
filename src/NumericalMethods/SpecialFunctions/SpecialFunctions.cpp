/*
 * Evaluates ln Γ, the incomplete gamma functions and sampled Gaussian kernels. gammaQ checks its
 * arguments and then picks the series or the continued fraction, both of which take their scale
 * factor from gammaLn. A numerical failure prints a line and travels back to the caller as NaN,
 * whereas an unusable kernel width ends the program.
 */
#include "NumericalMethods/SpecialFunctions/SpecialFunctions.hpp"

#include <cmath>
#include <cstdint>
#include <limits>

#include "NumericalMethods/SpecialFunctions/RootFinding.hpp"
#include "Platform/Foundation/Error.hpp"

namespace numericalmethods {

namespace {
constexpr int maxIterations = 100;
constexpr float eps = 3e-7f;
constexpr float fpmin = 1e-30f;
constexpr float nanf = std::numeric_limits<float>::quiet_NaN();
} // namespace

double SpecialFunctions::gammaLn(double x) {
    constexpr double cof[6] = {76.18009172947146,     -86.50532032941678,    24.01409824083091,
                               -1.231739572450155, 0.001208650973866179, -5.395239384953e-06};
    const double tmp = x + 5.5 - (x + 0.5) * std::log(x + 5.5);
    double ser = 1.000000000190015;
    double y = x;
    // y is incremented before each division, so the denominators run from x + 1 to x + 6.
    for (double c : cof) ser += c / ++y;
    return std::log(2.5066282746310007 * ser / x) - tmp;
}

float SpecialFunctions::gammaLn(float x) { return static_cast<float>(gammaLn(static_cast<double>(x))); }

float gammaSeries(float a, float x, float& gln) {
    gln = SpecialFunctions::gammaLn(a);
    if (x <= 0) {
        if (x < 0) {
            detail::printLine("gammaSeries: x < 0");
            return nanf;
        }
        return 0;
    }
    float ap = a;
    float del = 1 / a;
    float sum = del;
    for (int n = 0; n < maxIterations; ++n) {
        ap += 1;
        // Each term is the previous one times x / (a + n). For a = 1, x = 0.5 the terms are 1,
        // 0.25, 0.0417 and so on, summing to about 1.297; the factor x^a·e^-x / Γ(a) = 0.303 turns
        // that into P = 0.393.
        del *= x / ap;
        sum += del;
        if (std::abs(del) < std::abs(sum) * eps) return sum * std::exp(a * std::log(x) - x - gln);
    }
    detail::printLine("gammaSeries: a too large, maxIterations too small");
    return nanf;
}

float gammaContinuedFraction(float a, float x, float& gln) {
    gln = SpecialFunctions::gammaLn(a);
    float b = x + 1 - a;
    // A huge finite value stands in for the infinite starting ratio of Lentz's method.
    float c = 1 / fpmin;
    float d = 1 / b;
    float h = d;
    for (int i = 1; i <= maxIterations; ++i) {
        const float an = -static_cast<float>(i) * (static_cast<float>(i) - a);
        b += 2;
        d = an * d + b;
        // Here and for c below, a vanishing value is replaced by fpmin so that the following
        // division stays finite.
        if (std::abs(d) < fpmin) d = fpmin;
        c = b + an / c;
        if (std::abs(c) < fpmin) c = fpmin;
        d = 1 / d;
        const float del = d * c;
        h *= del;
        if (std::abs(del - 1) < eps) return std::exp(a * std::log(x) - x - gln) * h;
    }
    detail::printLine("gammaContinuedFraction: a too large, maxIterations too small");
    return nanf;
}

float SpecialFunctions::gammaQ(float a, float x) {
    // NaN arguments count as invalid: they would otherwise run the continued fraction
    // to its iteration limit.
    if (!(a > 0) || !(x > 0)) {
        detail::printLine("Invalid arguments in routine gammaQ");
        return nanf;
    }
    // Nothing lies beyond an infinite x; the continued fraction would make NaN of ∞·0.
    if (std::isinf(x) && std::isfinite(a)) return 0;
    float gln = 0;
    // The series converges quickly below a + 1 and the continued fraction above it. The series
    // yields P, hence the complement: a = 1, x = 0.5 gives 1 - 0.393 = 0.607. A NaN from either
    // helper passes through.
    if (x < a + 1) return 1 - gammaSeries(a, x, gln);
    return gammaContinuedFraction(a, x, gln);
}

std::vector<float> SpecialFunctions::gaussKernel(float fwhm, bool normalized, bool wrappedAroundStorage) {
    const float halfWidth = 0.637f * fwhm;
    // The negated comparison also catches NaN. The upper limit lies below 2^62, so 2n + 1 still
    // fits a 64-bit integer.
    if (!(halfWidth >= 0) || !std::isfinite(halfWidth) || halfWidth >= 4.6e18f) {
        platform::fatalError("SpecialFunctions.gaussKernel(_:normalized:wrappedAroundStorage:): "
                             "the full width at half maximum must be finite and not negative");
    }
    const auto n = static_cast<std::int64_t>(halfWidth);
    const float sigma = fwhm / 2.35482f;
    std::vector<float> kernel(static_cast<std::size_t>(2 * n + 1));
    if (wrappedAroundStorage) {
        kernel[0] = 1;
        for (std::int64_t d = 1; d <= n; ++d) {
            const float v = static_cast<float>(d) / sigma;
            const float value = std::exp(-0.5f * v * v);
            kernel[static_cast<std::size_t>(d)] = value;
            // Negative offsets wrap to the end. With fwhm = 4, n is 2 and the five elements hold
            // offsets 0, 1, 2, -2, -1.
            kernel[static_cast<std::size_t>(2 * n + 1 - d)] = value;
        }
    } else {
        for (std::int64_t i = 0; i <= 2 * n; ++i) {
            const float v = static_cast<float>(i - n) / sigma;
            kernel[static_cast<std::size_t>(i)] = std::exp(-0.5f * v * v);
        }
    }
    if (normalized) {
        // This is the area of the whole continuous Gaussian, while the samples stop near 1.5
        // sigma, so the elements do not sum to 1: for fwhm = 4 they sum to about 0.865.
        const float area = fwhm * 2.5066283f / 2.35482f;
        for (float& value : kernel) value /= area;
    }
    return kernel;
}

} // namespace numericalmethods
