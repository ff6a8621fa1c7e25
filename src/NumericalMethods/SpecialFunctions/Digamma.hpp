#pragma once

namespace numericalmethods {

/// ψ(x) = d ln Γ(x)/dx. Poles (0 and the negative integers) give large or infinite
/// values; ψ(+∞) = +∞, ψ(−∞) and ψ(NaN) are NaN.
double digamma(double x);

} // namespace numericalmethods
