/*
 * Fits a straight line in closed form, without iterating, for double and float data through one
 * shared template. A first pass over the points gives the mean abscissa, and a second works on the
 * deviations from it; slope, intercept, their errors and chi-square follow from these sums.
 * Whether sigmas are given decides how the points are weighted, where the scale of the errors
 * comes from and whether q can differ from 1.
 */
#include "NumericalMethods/Fitting/LinearFit.hpp"

#include <cmath>

#include <fmt/format.h>

#include "NumericalMethods/SpecialFunctions/SpecialFunctions.hpp"
#include "Platform/Foundation/Error.hpp"

namespace numericalmethods {

namespace {

template <typename T>
LinearFitResult<T> fitLine(const std::vector<T>& x, const std::vector<T>& y, const std::vector<T>& sigma) {
    const std::size_t n = x.size();
    const bool weighted = !sigma.empty();
    if (y.size() < n || (weighted && sigma.size() < n)) {
        platform::fatalError(fmt::format("NumericalMethods/LinearFit: {} abscissae need as many y values ({}) and "
                                         "sigmas ({})",
                                         n, y.size(), sigma.size()));
    }

    T s = 0, sx = 0, sy = 0;
    if (weighted) {
        for (std::size_t i = 0; i < n; ++i) {
            const T w = T(1) / (sigma[i] * sigma[i]);
            s += w;
            sx += x[i] * w;
            sy += y[i] * w;
        }
    } else {
        s = static_cast<T>(n);
        for (std::size_t i = 0; i < n; ++i) {
            sx += x[i];
            sy += y[i];
        }
    }

    // Measured from the mean, the (weighted) deviations sum to zero, so the slope needs no term
    // for the mean of y. For x = 0, 1, 2 and y = 1, 3, 5 without sigmas: m = 1, stt = 2, b = (-1 +
    // 5)/2 = 2 and a = (9 - 2·3)/3 = 1.
    const T m = sx / s;
    T stt = 0, b = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (weighted) {
            const T t = (x[i] - m) / sigma[i];
            stt += t * t;
            b += t * y[i] / sigma[i];
        } else {
            const T t = x[i] - m;
            stt += t * t;
            b += t * y[i];
        }
    }
    b /= stt;
    const T a = (sy - sx * b) / s;
    T sigmaA = std::sqrt((T(1) + sx * sx / (s * stt)) / s);
    T sigmaB = std::sqrt(T(1) / stt);

    T chi2 = 0;
    T q = 1;
    if (weighted) {
        for (std::size_t i = 0; i < n; ++i) {
            const T r = (y[i] - a - b * x[i]) / sigma[i];
            chi2 += r * r;
        }
        // Q(a, 0) is 1: a perfect fit is certain, and gammaQ does not take x = 0.
        if (n >= 3 && chi2 > 0) {
            q = static_cast<T>(SpecialFunctions::gammaQ(0.5f * static_cast<float>(n - 2), 0.5f * static_cast<float>(chi2)));
        }
    } else {
        for (std::size_t i = 0; i < n; ++i) {
            const T r = y[i] - a - b * x[i];
            chi2 += r * r;
        }
        // Two fitted parameters leave n - 2 degrees of freedom; exactly two points leave none, and
        // the errors become non-finite.
        const T scatter = std::sqrt(chi2 / (static_cast<T>(n) - T(2)));
        sigmaA *= scatter;
        sigmaB *= scatter;
    }
    return {{a, b}, {sigmaA, sigmaB}, chi2, q};
}

} // namespace

LinearFitResult<double> linearFit(const std::vector<double>& x, const std::vector<double>& y,
                                  const std::vector<double>& sigma) {
    return fitLine(x, y, sigma);
}

LinearFitResult<float> linearFit(const std::vector<float>& x, const std::vector<float>& y,
                                 const std::vector<float>& sigma) {
    return fitLine(x, y, sigma);
}

} // namespace numericalmethods
