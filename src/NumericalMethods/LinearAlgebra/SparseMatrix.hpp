#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "NumericalMethods/LinearAlgebra/SparseVector.hpp"

namespace numericalmethods {

/// Kind of a sparse matrix (codes as stored in the attributes).
enum class SparseKind : std::uint8_t { ordinary = 0, triangular = 1, unitTriangular = 2, symmetric = 3 };
/// The triangle that a symmetric or triangular matrix stores.
enum class SparseTriangle : std::uint8_t { upper = 0, lower = 1 };

/// Attributes of a sparse matrix, packed from the lowest bit up as transpose (1 bit), triangle
/// (1 bit) and kind (2 bits).
struct SparseAttributes {
    bool transpose = false;
    SparseTriangle triangle = SparseTriangle::upper;
    SparseKind kind = SparseKind::ordinary;

    std::uint32_t packed() const {
        return (transpose ? 1u : 0u) | (static_cast<std::uint32_t>(triangle) << 1) |
               (static_cast<std::uint32_t>(kind) << 2);
    }
    bool operator==(const SparseAttributes&) const = default;
};

/// Description of the storage of a `SparseMatrix`: its size, attributes and block size. The arrays
/// it describes are always the matrix's own current ones.
struct SparseMatrixDouble {
    std::int32_t rowCount = 0;
    std::int32_t columnCount = 0;
    SparseAttributes attributes;
    std::uint8_t blockSize = 1;
    bool operator==(const SparseMatrixDouble&) const = default;
};

/// A matrix of doubles in compressed sparse column form. Within a column the stored values keep the
/// order in which the constructor produced them. A symmetric matrix stores one triangle that stands
/// for the whole matrix.
class SparseMatrix {
public:
    /// The empty matrix: no arrays, no description (0 rows and 0 columns).
    SparseMatrix() = default;

    /// Constant diagonals: the entries (r, r + k) of every offset k in `diagonals` hold
    /// `diagonalValues[k]` (indexed by the offset itself). Ordinary kind.
    SparseMatrix(const std::vector<double>& diagonalValues, const std::vector<std::int64_t>& diagonals,
                 std::int64_t nRows, std::int64_t nColumns);

    /// Given diagonals: `diagonalValues[i]` fills the diagonal of offset `diagonals[i]` (row = column −
    /// offset) from its first value on, in order of increasing column, for columns below its length.
    SparseMatrix(const std::vector<std::vector<double>>& diagonalValues, const std::vector<std::int64_t>& diagonals,
                 std::int64_t nRows, std::int64_t nColumns, std::optional<SparseKind> kind,
                 std::optional<SparseTriangle> triangle);

    /// The square symmetric matrix (upper triangle stored) with this diagonal.
    explicit SparseMatrix(const std::vector<double>& diagonalValues);

    /// An independent copy; nothing when `source` has no description.
    static std::optional<SparseMatrix> copyOf(const SparseMatrix& source);

    const std::optional<SparseMatrixDouble>& matrix() const noexcept { return matrix_; }
    void setMatrix(std::optional<SparseMatrixDouble> matrix) { matrix_ = matrix; }

    const std::vector<double>& data() const noexcept { return data_; }
    const std::vector<std::int32_t>& rowIndices() const noexcept { return rowIndices_; }
    const std::vector<std::int64_t>& columnStarts() const noexcept { return columnStarts_; }

    std::int64_t nRows() const noexcept { return matrix_ ? matrix_->rowCount : 0; }
    std::int64_t nColumns() const noexcept { return matrix_ ? matrix_->columnCount : 0; }

    // Scalar arithmetic on the stored values only: structural zeros stay zero.
    SparseMatrix multiplied(double s) const;
    SparseMatrix divided(double s) const;
    SparseMatrix added(double s) const;
    void multiply(double s);
    void add(double s);
    void divide(double s);

    SparseMatrix& operator*=(double s) { multiply(s); return *this; }
    SparseMatrix& operator/=(double s) { divide(s); return *this; }
    SparseMatrix& operator+=(double s) { add(s); return *this; }

    /// The product A·x, honouring the kind (a symmetric matrix acts as the full matrix).
    SparseVector operator*(const SparseVector& x) const;

private:
    std::vector<double> data_;
    std::vector<std::int32_t> rowIndices_;
    std::vector<std::int64_t> columnStarts_;
    std::optional<SparseMatrixDouble> matrix_;
};

inline SparseMatrix operator*(const SparseMatrix& m, double s) { return m.multiplied(s); }
inline SparseMatrix operator/(const SparseMatrix& m, double s) { return m.divided(s); }
inline SparseMatrix operator+(const SparseMatrix& m, double s) { return m.added(s); }

/// A linear operator: with `accumulate` false it sets y ← op(A)·x, with it true it adds op(A)·x to
/// y; `transpose` selects Aᵀ. x and y hold n values each.
using LinearOperator = std::function<void(bool accumulate, bool transpose, const double* x, double* y)>;
/// Called after every iteration with the current solution's n values.
using IterationObserver = std::function<void(const double* x)>;

struct ConjugateGradientResult {
    SparseVector x;
    /// Always 0, kept for the callers that read it.
    std::int64_t info = 0;
    /// Whether the residual test was met; a solve that ran into the iteration cap is logged.
    bool converged = false;
};

/// Solves A·x = b for a symmetric positive-definite operator by (Jacobi-preconditioned) conjugate
/// gradients: stops when ‖b − A·x‖ < tolerance·‖b‖, when the iteration finds the residual exactly
/// zero, or after `maxiter` iterations. `x0` is the initial guess (empty for zeros); `M`, when it
/// has a description, gives the diagonal preconditioner; `callback` is called after every iteration.
ConjugateGradientResult conjugatedGradientSolver(const LinearOperator& A, const SparseVector& b,
                                                 const std::vector<double>& x0, double tolerance,
                                                 std::int64_t maxiter, const std::optional<SparseMatrix>& M,
                                                 const IterationObserver& callback);

} // namespace numericalmethods
