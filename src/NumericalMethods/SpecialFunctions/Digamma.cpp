#include "NumericalMethods/SpecialFunctions/Digamma.hpp"

#include <cmath>
#include <limits>

namespace numericalmethods {

namespace {
constexpr double eulerGamma = 0.5772156649015329;
constexpr double ln2 = 0.6931471805599453;
constexpr double pi = 3.141592653589793;

// Chebyshev coefficients of ψ on (1, 3) in t = x − 2; c0 enters with its full value.
constexpr double chebyshev[29] = {
    0.30459198558715156,    0.7203797743918283,     -0.12454959243861367,   0.027769457331927826,
    -0.0067762371439822455, 0.0017238755142247706,  -0.0004481769906425293, 0.00011793660000155573,
    -3.1253894280980133e-05, 8.317399701217328e-06, -2.2191427643780047e-06, 5.930226672932935e-07,
    -1.5863051191470655e-07, 4.2459203983193604e-08, -1.1369129616951114e-08, 3.045022172959317e-09,
    -8.156845508075315e-10, 2.1852324749975456e-10, -5.854649144168952e-11, 1.5686348450871205e-11,
    -4.2029496273143235e-12, 1.1261435719264908e-12, -3.017435363686028e-13, 8.085095525638953e-14,
    -2.1663779809421234e-14, 5.804763427133939e-15, -1.5553767189204733e-15, 4.1676108598040806e-16,
    -1.1167065064221317e-16};

// From here on the asymptotic series is as accurate as the duplication formula, and its
// work does not grow with x.
constexpr double asymptoticThreshold = 32;

// ψ(x) ~ ln x − 1/(2x) − Σ B₂ₖ/(2k·x²ᵏ).
double asymptotic(double x) {
    if (x == std::numeric_limits<double>::infinity()) return x;
    constexpr double b[] = {1.0 / 12,        -1.0 / 120,   1.0 / 252,          -1.0 / 240,
                            1.0 / 132,       -691.0 / 32760, 1.0 / 12};
    const double inv2 = 1 / (x * x);
    double series = 0;
    for (int k = 6; k >= 0; --k) series = (series + b[k]) * inv2;
    return std::log(x) - 0.5 / x - series;
}

double series(double x) {
    const double t = x - 2;
    double r = t * chebyshev[1] + chebyshev[0];
    double previous = 1, current = t;
    for (int k = 2; k < 29; ++k) {
        const double next = (t + t) * current - previous;
        previous = current;
        current = next;
        r += chebyshev[k] * current;
    }
    return r;
}
} // namespace

double digamma(double x) {
    if (x == -std::numeric_limits<double>::infinity()) return std::numeric_limits<double>::quiet_NaN();
    // Reflection. tan((1 − x)π) = −tan(πx), and the latter keeps a tiny x that 1 − x would
    // round away (ψ(−1e−300) is +1e300, not a value near −2.5e16).
    if (x < 0) return digamma(1 - x) - pi / std::tan(pi * x);
    if (x < 1) return digamma(x + 1) - 1 / x;
    if (x == 1) return -eulerGamma;
    if (x == 2) return 0.42278433509846713;
    if (x == 3) return 0.9227843350984671;
    if (x >= asymptoticThreshold) return asymptotic(x);
    if (x > 3) return (digamma(x * 0.5) + digamma((x + 1) * 0.5)) * 0.5 + ln2;
    return series(x);
}

} // namespace numericalmethods
