/*
 * Factors a symmetric matrix once, in the constructor, and answers every later request from the
 * stored factor L by forward and back substitution. The input is copied first and not needed
 * afterwards. For {{4, 2}, {2, 5}} the factor is {{2, 0}, {1, 2}}.
 */
#include "NumericalMethods/LinearAlgebra/Cholesky.hpp"

#include <cmath>

#include "NumericalMethods/NumericsError.hpp"
#include "Platform/Foundation/Error.hpp"

namespace numericalmethods {

Cholesky::Cholesky(const std::vector<std::vector<double>>& a) {
    const std::size_t n = a.size();
    el.reserve(n);
    for (const auto& row : a) {
        if (row.size() < n) throw NumericsError::wrongDimensionsError();
        el.emplace_back(row.begin(), row.begin() + static_cast<std::ptrdiff_t>(n));
    }
    // Cholesky–Banachiewicz, row by row; the lower triangle of the copy receives L.
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i; j < n; ++j) {
            double sum = el[i][j];
            // el[i][j] with j ≥ i still holds the input here, because finished entries of L go to
            // el[j][i]; the sum uses the finished columns k < i.
            for (std::size_t k = i; k-- > 0;) sum -= el[i][k] * el[j][k];
            if (j == i) {
                if (sum < 0) throw NumericsError::choleskyDecompositionError();
                el[i][i] = std::sqrt(sum);
            } else {
                el[j][i] = sum / el[i][i];
            }
        }
    }
    // The strict upper triangle still holds input values; clearing it makes el exactly L.
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < i; ++j) el[j][i] = 0;
    }
}

// A longer vector is accepted and its extra entries are ignored.
void Cholesky::requireLength(const std::vector<double>& vector) const {
    if (vector.size() < el.size()) {
        platform::fatalError("NumericalMethods/Cholesky: vector shorter than the matrix dimension");
    }
}

std::vector<double> Cholesky::solveL(const std::vector<double>& b) const {
    requireLength(b);
    const std::size_t n = el.size();
    std::vector<double> y(n);
    for (std::size_t i = 0; i < n; ++i) {
        double sum = b[i];
        for (std::size_t k = 0; k < i; ++k) sum -= el[i][k] * y[k];
        y[i] = sum / el[i][i];
    }
    return y;
}

std::vector<double> Cholesky::solveA(const std::vector<double>& b) const {
    auto x = solveL(b);
    const std::size_t n = el.size();
    // Back substitution with Lᵀ, read as el[k][i]. It runs in place from the last entry, so x[k]
    // for k > i is final while x[i] still holds the solveL result.
    for (std::size_t i = n; i-- > 0;) {
        double sum = x[i];
        for (std::size_t k = i + 1; k < n; ++k) sum -= el[k][i] * x[k];
        x[i] = sum / el[i][i];
    }
    return x;
}

std::vector<double> Cholesky::multiplyL(const std::vector<double>& c) const {
    requireLength(c);
    const std::size_t n = el.size();
    std::vector<double> y(n, 0.0);
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j <= i; ++j) y[i] += el[i][j] * c[j];
    }
    return y;
}

std::vector<std::vector<double>> Cholesky::inverse() const {
    const std::size_t n = el.size();
    std::vector<std::vector<double>> b(n, std::vector<double>(n, 0.0));
    // First pass: the upper triangle of b receives L⁻¹ transposed, b[j][i] = L⁻¹(i, j).
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j <= i; ++j) {
            double sum = i == j ? 1.0 : 0.0;
            for (std::size_t k = i; k-- > j;) sum -= el[i][k] * b[j][k];
            b[j][i] = sum / el[i][i];
        }
    }
    // Second pass: solves with Lᵀ from the last index down; the b[j][k] it reads, k > i, are
    // already entries of A⁻¹.
    for (std::size_t i = n; i-- > 0;) {
        for (std::size_t j = 0; j <= i; ++j) {
            double sum = b[j][i];
            for (std::size_t k = i + 1; k < n; ++k) sum -= el[k][i] * b[j][k];
            b[i][j] = b[j][i] = sum / el[i][i];
        }
    }
    return b;
}

double Cholesky::logDeterminant() const {
    double sum = 0;
    // det A is the squared product of L's diagonal; adding logarithms avoids overflow of that
    // product. Diagonal 2, 2 gives 2·(ln 2 + ln 2) = ln 16.
    for (std::size_t i = 0; i < el.size(); ++i) sum += std::log(el[i][i]);
    return 2 * sum;
}

} // namespace numericalmethods
