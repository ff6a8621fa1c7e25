#pragma once

// The linear-algebra routines of the bounded Levenberg-Marquardt fitter (MINPACK's
// enorm, qrfac, lmpar, qrsolv and covar with MPFIT's changes). MPFit and AsyncMPFit
// both call these; they are kept apart from the fitter so that they can be tested alone.

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace platform { class Logger; }

namespace numericalmethods::mpfit {

/// Machine precision of a 64-bit float (2^-52).
inline constexpr double machinePrecision = 2.220446049250313e-16;
/// Default relative step of the finite differences (2^-26).
inline constexpr double derivativeStep = 1.4901161193847656e-08;
/// Smallest positive normal 64-bit float.
inline constexpr double smallestPositive = 2.2250738585072014e-308;
/// Below this magnitude (times the length) the careful norm rescales.
inline constexpr double smallNormBound = 1.8269129119256895e-153;
/// Above this magnitude (divided by the length) the careful norm rescales.
inline constexpr double largeNormBound = 1.3407807929942596e153;

/// Square matrix or row list: an array of rows.
using RowMatrix = std::vector<std::vector<double>>;

/// An m by n matrix stored column by column; the Jacobian of a fit, whose
/// routines all walk down columns.
class ColumnMatrix {
public:
    ColumnMatrix() = default;
    ColumnMatrix(std::size_t rows, std::size_t columns)
        : rows_(rows), columns_(columns), data_(rows * columns, 0.0) {}

    std::size_t rows() const noexcept { return rows_; }
    std::size_t columns() const noexcept { return columns_; }

    double& operator()(std::size_t row, std::size_t column) noexcept { return data_[column * rows_ + row]; }
    double operator()(std::size_t row, std::size_t column) const noexcept { return data_[column * rows_ + row]; }

    std::span<double> column(std::size_t column) noexcept { return {data_.data() + column * rows_, rows_}; }
    std::span<const double> column(std::size_t column) const noexcept {
        return {data_.data() + column * rows_, rows_};
    }

private:
    std::size_t rows_ = 0;
    std::size_t columns_ = 0;
    std::vector<double> data_;
};

/// out[i] = op(in[i]...) for i in [first, last), two entries at a time where the op is given a
/// vector of two doubles (the op must act entry by entry, so both paths give the same bits). The
/// pointers may name the same array.
template <typename Op, typename... In>
void elementwise(std::size_t first, std::size_t last, double* out, Op op, const In*... in) {
    typedef double Pair __attribute__((vector_size(16)));
    auto load = [](const double* p) {
        Pair v;
        __builtin_memcpy(&v, p, sizeof v);
        return v;
    };
    std::size_t i = first;
    for (; i + 2 <= last; i += 2) {
        const Pair v = op(load(in + i)...);
        __builtin_memcpy(out + i, &v, sizeof v);
    }
    for (; i < last; ++i) out[i] = op(in[i]...);
}

/// Euclidean norm: plain sum of squares when `fastNorm`, otherwise scaled by the
/// largest magnitude when the entries are very large or very small.
double enorm(std::span<const double> v, bool fastNorm);

/// Householder QR factorisation with column pivoting. The columns stay in place;
/// `ipvt[k]` names the column that holds pivot position k. On return `a` holds the
/// Householder vectors below the diagonal and the strict upper triangle of R,
/// `rdiag` the diagonal of R (pivot order) and `acnorm` the column norms of the
/// matrix before the factorisation (column order).
void qrfac(ColumnMatrix& a, bool pivot, std::vector<std::size_t>& ipvt, std::vector<double>& rdiag,
           std::vector<double>& acnorm);

/// Solves the damped least-squares system with the R factor `r` (n by n, columns in
/// pivot order, upper triangle), the pivot list, a diagonal in free-parameter order
/// and Qᵀb. The upper triangle of `r` is kept; its strict lower triangle receives the
/// working triangle. `x` gets the solution (free-parameter order) and `sdiag` the
/// diagonal of the working triangle.
void qrsolv(RowMatrix& r, std::span<const std::size_t> ipvt, std::span<const double> diag,
            std::span<const double> qtb, std::vector<double>& x, std::vector<double>& sdiag);

/// Determines the Levenberg-Marquardt parameter for the step bound `delta` and
/// returns it; `x` gets the solution s (the step is -s) and `wa2` the scaled
/// solution diag·s of the last pass.
double lmpar(double delta, double par, RowMatrix& r, std::span<const std::size_t> ipvt,
             std::span<const double> diag, std::span<const double> qtb, std::vector<double>& x,
             std::vector<double>& wa2, bool fastNorm);

/// Inverse of RᵀR in free-parameter order (MINPACK's covar), columns whose diagonal
/// entry falls below `tolerance` times |r[0][0]| and all later ones set to zero.
/// A matrix that is not square is logged on `logger` and gives no result.
std::optional<RowMatrix> computeCovarianceMatrix(double tolerance, RowMatrix r, std::vector<std::size_t> ipvt,
                                                 const platform::Logger& logger);

} // namespace numericalmethods::mpfit
