#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <vector>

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

/// The case of a raw value; absent outside 0 … 9.
std::optional<ImproperIntegral> improperIntegralFromRawValue(std::int64_t rawValue);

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
