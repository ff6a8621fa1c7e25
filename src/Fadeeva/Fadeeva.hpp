#pragma once

// Real-argument special functions built on the Faddeeva function w(z) = exp(-z²)·erfc(-iz).

namespace fadeeva {

/// The C library's erf.
double Faddeeva_erf_re(double x);
/// The C library's erfc.
double Faddeeva_erfc_re(double x);
/// The scaled complementary error function exp(x²)·erfc(x), finite where erfc underflows.
double Faddeeva_erfcx_re(double x);
/// Im w(x) for real x, which is 2/√π times Dawson's function.
double Faddeeva_w_im(double x);
/// The imaginary error function erfi(x) = -i·erf(ix) = exp(x²)·Im w(x).
double Faddeeva_erfi_re(double x);

/// The namespace forms of the functions above.
namespace Fadeeva {
inline double erf(double x) { return Faddeeva_erf_re(x); }
inline double erfc(double x) { return Faddeeva_erfc_re(x); }
inline double erfcx(double x) { return Faddeeva_erfcx_re(x); }
inline double w(double x) { return Faddeeva_w_im(x); }
inline double erfi(double x) { return Faddeeva_erfi_re(x); }
} // namespace Fadeeva

namespace detail {
/// Chebyshev evaluation of erfcx for y100 = 400/(4 + x), x >= 0; 1.0 outside 0 <= y100 < 100.
double erfcx_y100(double y100);
/// Chebyshev (or Taylor, near 0) evaluation of Im w(x) for y100 = 100/(1 + x), x >= 0.
double w_im_y100(double y100, double x);
} // namespace detail

} // namespace fadeeva
