#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <vector>

#include "Platform/Coding/Enumeration.hpp"

namespace numericalmethods {

/// The change of variable of a Romberg integration on the open midpoint rule.
/// Each rule has two cases, a descriptive one and one named after the rule.
enum class ImproperIntegral : std::int64_t {
    normal = 0,           ///< midpoint rule on [a, b]
    midpnt = 1,
    infiniteRange = 2,    ///< t = 1/x; a and b of the same sign, b may be infinite
    midinf = 3,
    lowerSingularity = 4, ///< x = a + t², for an integrable singularity at a
    midsql = 5,
    upperSingularity = 6, ///< x = b − t², for an integrable singularity at b
    midsqu = 7,
    upperInfinity = 8,    ///< x = −ln t, from a to infinity (b is not used)
    midexp = 9,
};

} // namespace numericalmethods

template <> struct platform::EnumerationTraits<numericalmethods::ImproperIntegral> {
    using E = numericalmethods::ImproperIntegral;
    static constexpr std::string_view name = "ImproperIntegral";
    static constexpr EnumerationCase<E> cases[]{
        {E::normal, "normal"},
        {E::midpnt, "midpnt"},
        {E::infiniteRange, "infiniteRange"},
        {E::midinf, "midinf"},
        {E::lowerSingularity, "lowerSingularity"},
        {E::midsql, "midsql"},
        {E::upperSingularity, "upperSingularity"},
        {E::midsqu, "midsqu"},
        {E::upperInfinity, "upperInfinity"},
        {E::midexp, "midexp"},
    };
};

namespace numericalmethods {

/// An integrand of the abscissa and the caller's optional parameters.
using Integrand = std::function<double(double, const std::optional<std::vector<double>>&)>;

/// ∫ f from a to b by Romberg integration: the open midpoint rule refined by
/// tripling (at most 20 levels), extrapolated to step 0 through five points,
/// until the error estimate is within `accuracy` (relative) of the value. The
/// integrand is never evaluated at the ends. Throws `NumericsError`
/// `rombergQuadratureError` without convergence (also when the stop token is
/// triggered, which is tested between levels and every 65,536 evaluations),
/// and passes on the error of the polynomial extrapolation.
double rombergQuadrature(const Integrand& integrand, double a, double b,
                         const std::optional<std::vector<double>>& parameters, ImproperIntegral improperIntegral,
                         double accuracy, std::stop_token stopToken = {});

} // namespace numericalmethods
