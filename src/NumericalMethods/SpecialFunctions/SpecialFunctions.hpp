#pragma once

#include <vector>

namespace numericalmethods {

namespace SpecialFunctions {

/// ln Γ(x) for x > 0 (Lanczos, six coefficients). The argument is not checked.
double gammaLn(double x);
float gammaLn(float x);

/// Q(a, x) = Γ(a, x)/Γ(a), the regularized upper incomplete gamma function, in single
/// precision. Invalid arguments (a ≤ 0, x ≤ 0 or NaN) and a failure to converge print
/// a line to standard output and give NaN, never a plausible probability.
float gammaQ(float a, float x);

/// A sampled Gaussian of full width at half maximum `fwhm` samples: 2n + 1 elements with
/// n = trunc(0.637·fwhm), centred in the middle or, when wrapped, at element 0 in circular
/// order; `normalized` divides by σ·√(2π). Stops the program for a negative or non-finite width.
std::vector<float> gaussKernel(float fwhm, bool normalized, bool wrappedAroundStorage);

} // namespace SpecialFunctions

/// P(a, x) by its series; stores ln Γ(a) in `gln` first. x = 0 gives 0; x < 0 and a
/// failure to converge print a line and give NaN.
float gammaSeries(float a, float x, float& gln);

/// Q(a, x) by its continued fraction (modified Lentz); stores ln Γ(a) in `gln` first.
/// A failure to converge prints a line and gives NaN.
float gammaContinuedFraction(float a, float x, float& gln);

} // namespace numericalmethods
