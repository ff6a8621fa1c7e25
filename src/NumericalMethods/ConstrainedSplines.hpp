#pragma once

#include <cstdint>
#include <vector>

namespace numericalmethods {

/// The truncated power basis of a regression spline on equally spaced points of [0, 1].
struct SplineBasis {
    std::vector<double> knots;           ///< K knots equally spaced inside (0, 1)
    std::vector<std::vector<double>> h;  ///< n rows [1, x, …, x^p, (x − κ_1)_+^p, …, (x − κ_K)_+^p]
};

/// Design matrix of n points, degree p and K knots (1 + p + K columns). A single point sits at x = 0.
SplineBasis generateSplines(std::int64_t n, std::int64_t degreeOfSplines, std::int64_t numberOfKnots);

} // namespace numericalmethods
