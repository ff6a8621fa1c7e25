#pragma once

#include <vector>

namespace numericalmethods {

/// The Cholesky factor L of a symmetric positive-definite matrix A = L·Lᵀ, and
/// the operations built on it.
struct Cholesky {
    /// L by rows: el[i][j] = L(i, j) for j ≤ i, 0 above the diagonal.
    std::vector<std::vector<double>> el;

    /// Factors A (n rows of at least n values). Only the diagonal and the upper
    /// triangle are read. Throws `NumericsError::choleskyDecompositionError`
    /// when A is not positive definite, `wrongDimensionsError` for a row shorter
    /// than n.
    explicit Cholesky(const std::vector<std::vector<double>>& a);

    std::size_t dimension() const noexcept { return el.size(); }

    /// x with A·x = b.
    std::vector<double> solveA(const std::vector<double>& b) const;
    /// y with L·y = b.
    std::vector<double> solveL(const std::vector<double>& b) const;
    /// L·c.
    std::vector<double> multiplyL(const std::vector<double>& c) const;
    /// A⁻¹, symmetric.
    std::vector<std::vector<double>> inverse() const;
    /// ln det A.
    double logDeterminant() const;

private:
    void requireLength(const std::vector<double>& vector) const;
};

} // namespace numericalmethods
