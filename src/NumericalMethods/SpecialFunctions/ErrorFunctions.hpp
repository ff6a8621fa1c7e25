#pragma once

#include <optional>

namespace numericalmethods::ErrorFunctions {

/// exp(x²)·erfc(x).
double erfcx(double x);

/// The x with erfcx(x) = y, found by bracketing and Brent's method with absolute
/// tolerance `tolerance` on x; for y < 1e-5 the asymptotic guess 1/(y√π) + y√π/2.
/// Nothing (after a printed message) when no bracket or no root is found.
std::optional<double> erfcxinv(double y, double tolerance);

} // namespace numericalmethods::ErrorFunctions
