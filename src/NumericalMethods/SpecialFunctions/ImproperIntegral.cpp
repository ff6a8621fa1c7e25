/*
 * Integrates a function by mapping its range onto a finite one, summing at interior points and
 * extrapolating. rombergQuadrature picks a rule, wraps the integrand in a Transformed and calls
 * refine level by level; each estimate builds on the previous one, so the levels must run in order
 * from 1. From the sixth level on, the last five estimates are extrapolated to step 0, and the run
 * ends when the error estimate is small enough.
 */
#include "NumericalMethods/SpecialFunctions/ImproperIntegral.hpp"

#include <array>
#include <cmath>

#include "NumericalMethods/Signal/Interpolation.hpp"
#include "NumericalMethods/NumericsError.hpp"

namespace numericalmethods {

namespace {

constexpr int pointsPerExtrapolation = 5;
constexpr int maximumLevels = 20;
constexpr double stepDivisor = 9.0; // the step shrinks by 1/9 from level to level
constexpr std::int64_t evaluationsPerStopCheck = 1 << 15; // pairs, so 65,536 evaluations

enum class Rule { midpoint, infiniteRange, lowerSingularity, upperSingularity, upperInfinity };

Rule ruleOf(ImproperIntegral integral) {
    switch (integral) {
    case ImproperIntegral::normal:
    case ImproperIntegral::midpnt: return Rule::midpoint;
    case ImproperIntegral::infiniteRange:
    case ImproperIntegral::midinf: return Rule::infiniteRange;
    case ImproperIntegral::lowerSingularity:
    case ImproperIntegral::midsql: return Rule::lowerSingularity;
    case ImproperIntegral::upperSingularity:
    case ImproperIntegral::midsqu: return Rule::upperSingularity;
    case ImproperIntegral::upperInfinity:
    case ImproperIntegral::midexp: return Rule::upperInfinity;
    }
    return Rule::midpoint;
}

/// The transformed integral: g over [lower, upper].
struct Transformed {
    Rule rule;
    double a;
    double b;
    double lower;
    double upper;
    // The references are borrowed from rombergQuadrature's arguments, so a Transformed must not
    // outlive that call.
    const Integrand& f;
    const std::optional<std::vector<double>>& parameters;

    double operator()(double t) const {
        switch (rule) {
        case Rule::midpoint: return f(t, parameters);
        case Rule::infiniteRange: return f(1 / t, parameters) / (t * t);
        case Rule::lowerSingularity: return 2 * t * f(a + t * t, parameters);
        case Rule::upperSingularity: return 2 * t * f(b - t * t, parameters);
        case Rule::upperInfinity: return f(-std::log(t), parameters) / t;
        }
        return 0;
    }
};

Transformed transformed(Rule rule, double a, double b, const Integrand& f,
                        const std::optional<std::vector<double>>& parameters) {
    switch (rule) {
    case Rule::midpoint: return {rule, a, b, a, b, f, parameters};
    // With x = 1/t the ends swap, which absorbs the minus sign of dx = −dt/t²; a = 1 and b = ∞
    // give t from 0 to 1.
    case Rule::infiniteRange: return {rule, a, b, 1 / b, 1 / a, f, parameters};
    case Rule::lowerSingularity:
    case Rule::upperSingularity: return {rule, a, b, 0, std::sqrt(b - a), f, parameters};
    case Rule::upperInfinity: return {rule, a, b, 0, std::exp(-a), f, parameters};
    }
    return {rule, a, b, a, b, f, parameters};
}

/// The estimate of level n, which refines the previous one by the 2·3^(n−2) new points.
double refine(const Transformed& g, int n, double previous, const std::stop_token& stopToken) {
    const double A = g.lower;
    const double B = g.upper;
    if (n == 1) return (B - A) * g(0.5 * (A + B));
    std::int64_t it = 1;
    for (int i = 2; i < n; ++i) it *= 3;
    const double del = (B - A) / static_cast<double>(3 * it);
    // The double step jumps over a point that an earlier level already used: on [0, 1], level 2
    // has del = 1/3 and adds 1/6 and 5/6 around level 1's 1/2.
    const double ddel = del + del;
    double t = A + 0.5 * del;
    double sum = 0;
    for (std::int64_t j = 1; j <= it; ++j) {
        sum += g(t);
        t += ddel;
        sum += g(t);
        t += del;
        if (j % evaluationsPerStopCheck == 0 && stopToken.stop_requested()) {
            throw NumericsError::rombergQuadratureError();
        }
    }
    return (previous + (B - A) * sum / static_cast<double>(it)) / 3;
}

} // namespace

double rombergQuadrature(const Integrand& integrand, double a, double b,
                         const std::optional<std::vector<double>>& parameters, ImproperIntegral improperIntegral,
                         double accuracy, std::stop_token stopToken) {
    const auto g = transformed(ruleOf(improperIntegral), a, b, integrand, parameters);
    // One slot more than there are levels, because the last pass can still write h[20].
    std::array<double, maximumLevels + 1> h;
    h.fill(1.0);
    std::array<double, maximumLevels> s{};
    for (int j = 1; j <= maximumLevels; ++j) {
        if (stopToken.stop_requested()) throw NumericsError::rombergQuadratureError();
        s[j - 1] = refine(g, j, j >= 2 ? s[j - 2] : 0.0, stopToken);
        if (j > pointsPerExtrapolation) {
            const std::vector<double> steps(h.begin() + j - pointsPerExtrapolation, h.begin() + j);
            const std::vector<double> estimates(s.begin() + j - pointsPerExtrapolation, s.begin() + j);
            const auto [ss, dss] = polynominalInterpolation(steps, estimates, pointsPerExtrapolation, 0.0);
            // The <= lets an integral of exactly zero converge; a NaN estimate never passes this
            // test.
            if (std::abs(dss) <= accuracy * std::abs(ss)) return ss;
        }
        // h is the square of the relative point spacing: tripling the points divides the spacing
        // by 3 and h by 9. For a smooth integrand the midpoint error has even powers of the
        // spacing only, so the fit is a polynomial in h.
        h[j] = h[j - 1] / stepDivisor;
    }
    throw NumericsError::rombergQuadratureError();
}

} // namespace numericalmethods
