#include "Fadeeva/Fadeeva.hpp"

#include <cmath>
#include <cstdint>
#include <limits>

#include "Fadeeva/FaddeevaTables.hpp"

namespace fadeeva {

namespace {
constexpr double ispi = 0.5641895835477563; // 1/√π

// Truncates toward zero like a conversion to a 32-bit integer; out-of-range and NaN
// arguments give a value that the callers reject.
int truncatedIndex(double y100) {
    if (!(y100 > -1.0 && y100 < 1000.0)) return -1;
    return static_cast<int>(y100);
}

// The polynomial c[0] + c[1] t + … + c[degree] t^degree by Horner's rule, one fused
// multiply-add per step from the highest coefficient down.
template <int degree>
double horner(const double* c, double t) {
    double r = c[degree];
    for (int i = degree - 1; i >= 0; --i) r = std::fma(r, t, c[i]);
    return r;
}
} // namespace

namespace detail {

double erfcx_y100(double y100) {
    const int k = truncatedIndex(y100);
    if (k < 0 || k > 99) {
        // x = 0 reaches y100 = 100 (and a NaN argument keeps its NaN).
        return std::isnan(y100) ? y100 : 1.0;
    }
    const double t = 2.0 * y100 - (2 * k + 1);
    const double* c = erfcxY100Table[k];
    return horner<6>(c, t);
}

double w_im_y100(double y100, double x) {
    const int k = truncatedIndex(y100);
    if (k < 0 || k > 100) return std::numeric_limits<double>::quiet_NaN();
    if (k >= 97) {
        // 0 <= x <= ~0.0309: the Taylor series (2/√π)(x - 2x³/3 + 4x⁵/15 - 8x⁷/105 + 16x⁹/945).
        const double x2 = x * x;
        return x * (1.1283791670955126 -
                    x2 * (0.7522527780636751 -
                          x2 * (0.30090111122547003 - x2 * (0.08597174606442 - x2 * 0.016931216931216932))));
    }
    const double t = 2.0 * y100 - (2 * k + 1);
    const double* c = wImY100Table[k];
    // Rows of lower degree are padded with zeros, which leaves the value unchanged.
    return horner<8>(c, t);
}

} // namespace detail

double Faddeeva_erf_re(double x) { return std::erf(x); }

double Faddeeva_erfc_re(double x) { return std::erfc(x); }

double Faddeeva_erfcx_re(double x) {
    if (x >= 0) {
        if (x > 50) {
            // Continued fraction; one term beyond 5e7 keeps x⁴ from overflowing.
            if (x > 5e7) return ispi / x;
            const double x2 = x * x;
            return ispi * (x2 * (x2 + 4.5) + 2) / (x * (x2 * (x2 + 5) + 3.75));
        }
        return detail::erfcx_y100(400 / (4 + x));
    }
    if (x < 0) {
        if (x < -26.7) return std::numeric_limits<double>::infinity();
        const double x2 = x * x;
        if (x < -6.1) return 2 * std::exp(x2);
        return 2 * std::exp(x2) - detail::erfcx_y100(400 / (4 - x));
    }
    return x; // NaN
}

double Faddeeva_w_im(double x) {
    if (x >= 0) {
        if (x > 45) {
            if (x > 5e7) return ispi / x;
            const double x2 = x * x;
            return ispi * (x2 * (x2 - 4.5) + 2) / (x * (x2 * (x2 - 5) + 3.75));
        }
        return detail::w_im_y100(100 / (1 + x), x);
    }
    if (x < 0) {
        if (x < -45) {
            if (x < -5e7) return ispi / x;
            const double x2 = x * x;
            return ispi * (x2 * (x2 - 4.5) + 2) / (x * (x2 * (x2 - 5) + 3.75));
        }
        return -detail::w_im_y100(100 / (1 - x), -x);
    }
    return x; // NaN
}

double Faddeeva_erfi_re(double x) {
    const double x2 = x * x;
    if (x2 > 720) {
        return x > 0 ? std::numeric_limits<double>::infinity() : -std::numeric_limits<double>::infinity();
    }
    return std::exp(x2) * Faddeeva_w_im(x);
}

} // namespace fadeeva
