/*
 * Builds the design matrix row by row: the polynomial powers of x come first, then one truncated
 * power per knot, which stays zero until x reaches that knot.
 */
#include "NumericalMethods/ConstrainedSplines.hpp"

#include <cmath>

#include "Platform/Error.hpp"

namespace numericalmethods {

SplineBasis generateSplines(std::int64_t n, std::int64_t degreeOfSplines, std::int64_t numberOfKnots) {
    if (n < 0 || degreeOfSplines < 0 || numberOfKnots < 0)
        platform::fatalError("NumericalMethods/ConstrainedSplines: generateSplines needs non-negative counts");
    SplineBasis basis;
    // K knots cut the interval into K + 1 equal parts, so three knots lie at 0.25, 0.5 and 0.75.
    const double knotStep = 1.0 / static_cast<double>(numberOfKnots + 1);
    for (std::int64_t j = 1; j <= numberOfKnots; ++j)
        basis.knots.push_back(knotStep * static_cast<double>(j));

    // A single point would divide by zero here.
    const double step = n > 1 ? 1.0 / static_cast<double>(n - 1) : 0.0;
    const auto p = static_cast<double>(degreeOfSplines);
    basis.h.reserve(static_cast<std::size_t>(n));
    for (std::int64_t i = 0; i < n; ++i) {
        const double x = static_cast<double>(i) * step;
        std::vector<double> row;
        row.reserve(static_cast<std::size_t>(1 + degreeOfSplines + numberOfKnots));
        row.push_back(1.0);
        if (degreeOfSplines >= 1)
            row.push_back(x);
        if (degreeOfSplines >= 2)
            row.push_back(x * x);
        for (std::int64_t k = 3; k <= degreeOfSplines; ++k)
            row.push_back(std::pow(x, static_cast<double>(k)));
        // With n = 5, degree 1 and one knot at 0.5, the row for x = 0.75 is [1, 0.75, 0.25]. At
        // degree 0 the comparison is what keeps the column zero before the knot, since pow gives 1
        // for a zero exponent.
        for (double knot : basis.knots)
            row.push_back(x < knot ? 0.0 : std::pow(x - knot, p));
        basis.h.push_back(std::move(row));
    }
    return basis;
}

} // namespace numericalmethods
