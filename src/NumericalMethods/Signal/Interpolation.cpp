/*
 * Evaluates the interpolating polynomial by starting from the ordinate nearest x and adding one
 * correction per order of Neville's tableau, the last correction doubling as the error estimate.
 */
#include "NumericalMethods/Signal/Interpolation.hpp"

#include "NumericalMethods/NumericsError.hpp"

namespace numericalmethods {

PolynomialInterpolationResult polynominalInterpolation(const std::vector<double>& xa, const std::vector<double>& ya,
                                                       std::int64_t mm, double x) {
    if (mm < 1 || static_cast<std::size_t>(mm) > xa.size() || static_cast<std::size_t>(mm) > ya.size())
        platform::fatalError("NumericalMethods/Interpolation: polynominalInterpolation needs 1 <= mm <= the table length");
    const auto n = static_cast<std::size_t>(mm);
    std::size_t ns = 0;
    double best = std::fabs(x - xa[0]);
    for (std::size_t i = 0; i < n; ++i) {
        const double dift = std::fabs(x - xa[i]);
        if (dift < best) {
            ns = i;
            best = dift;
        }
    }
    std::vector<double> c(ya.begin(), ya.begin() + static_cast<std::ptrdiff_t>(n));
    std::vector<double> d = c;
    double y = ya[ns];
    double dy = 0;
    if (n == 1)
        return {y, 0.0};
    for (std::size_t m = 1; m < n; ++m) {
        // Ascending i allows the update in place: c[i + 1] still holds the previous order's value
        // when entry i is computed.
        for (std::size_t i = 0; i < n - m; ++i) {
            const double ho = xa[i] - x;
            const double hp = xa[i + m] - x;
            const double w = c[i + 1] - d[i];
            double den = ho - hp;
            if (den == 0.0)
                throw NumericsError::polyInterpolationError();
            den = w / den;
            d[i] = hp * den;
            c[i] = ho * den;
        }
        // With n = 3 and ns = 1, m = 1 takes d[0] and lowers ns to 0, then m = 2 takes c[0]. Since
        // m < n, ns = 0 passes this test, so ns - 1 cannot wrap.
        if (2 * ns < n - m) {
            dy = c[ns];
        } else {
            dy = d[ns - 1];
            --ns;
        }
        y += dy;
    }
    return {y, dy};
}

} // namespace numericalmethods
