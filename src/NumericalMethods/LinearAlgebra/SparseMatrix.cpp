/*
 * Builds compressed-sparse-column matrices from diagonals, scales them, multiplies them by
 * vectors, and solves symmetric positive-definite systems by conjugate gradients. The constructors
 * fill three parallel arrays one column at a time and set the description last; the product reads
 * the arrays through that description, so the two must agree. The solver does not need a
 * SparseMatrix as its system: it reaches the system through a callable and uses a matrix only for
 * the diagonal of its preconditioner. Broken preconditions end in a fatal error, while a solve
 * that misses its tolerance logs a warning and still returns its last x.
 */
#include "NumericalMethods/LinearAlgebra/SparseMatrix.hpp"

#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/Logger.hpp"

namespace numericalmethods {

namespace {

// Row and column counts are stored as std::int32_t in the description, so this is the largest
// count that the casts below keep intact. The solver uses the same limit for its iteration cap.
constexpr std::int64_t maxCount = std::numeric_limits<std::int32_t>::max();

// Never returns, so callers may go on as if the checked condition held, for example by
// dereferencing an optional right after the test.
[[noreturn]] void precondition(std::string_view operation, std::string_view what) {
    platform::fatalError(fmt::format("SparseMatrix.{}: {}", operation, what));
}

void checkDimensions(std::int64_t rows, std::int64_t columns, std::string_view operation) {
    if (rows < 0 || columns < 0 || rows > maxCount || columns > maxCount)
        precondition(operation, fmt::format("dimensions {} x {} do not fit 32 bits", rows, columns));
}

// Gives an upper bound for the stored values: a diagonal meets each row at most once, so 3 offsets
// in 4 rows need at most 12 slots. The sign of `rows` must be checked first, because the cast
// would turn a negative count into a huge one.
std::size_t reservation(std::size_t offsets, std::int64_t rows, std::string_view operation) {
    std::size_t total = 0;
    if (__builtin_mul_overflow(offsets, static_cast<std::size_t>(rows), &total))
        precondition(operation, "the number of stored values overflows");
    return total;
}

// The logger is a function-local static, so it is constructed on first use and then shared by
// later calls.
const platform::Logger& solverLog() {
    static const platform::Logger logger("NumericalMethods", "SparseMatrix");
    return logger;
}

double euclideanNorm(const double* v, std::size_t n) {
    double sum = 0.0;
    for (std::size_t i = 0; i < n; ++i)
        sum += v[i] * v[i];
    return std::sqrt(sum);
}

// The length comes from `a` alone; `b` must hold at least as many values.
double dot(const std::vector<double>& a, const std::vector<double>& b) {
    double sum = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i)
        sum += a[i] * b[i];
    return sum;
}

} // namespace

SparseMatrix::SparseMatrix(const std::vector<double>& diagonalValues, const std::vector<std::int64_t>& diagonals,
                           std::int64_t nRows, std::int64_t nColumns) {
    constexpr std::string_view op = "init(diagonalValues:diagonals:nRows:nColumns:)";
    checkDimensions(nRows, nColumns, op);
    const std::size_t capacity = reservation(diagonals.size(), nRows, op);
    data_.reserve(capacity);
    rowIndices_.reserve(capacity);
    columnStarts_.reserve(static_cast<std::size_t>(nColumns) + 1);
    const auto valueCount = static_cast<std::int64_t>(diagonalValues.size());
    // Column j gets its entries in the order of `diagonals`, not by ascending row. With values {2,
    // -1}, offsets {0, 1} and a 3 x 3 size, column 1 stores row 1 (2) and then row 0 (-1), and the
    // column starts become 0, 1, 3, 5.
    for (std::int64_t j = 0; j < nColumns; ++j) {
        columnStarts_.push_back(static_cast<std::int64_t>(data_.size()));
        for (std::int64_t k : diagonals) {
            const std::int64_t r = j - k;
            if (r < 0 || r >= nRows)
                continue;
            // Tested only after the row is known to lie inside the matrix, so an offset whose
            // diagonal misses the matrix needs no value. The offset is itself the index into the
            // values, so a negative offset that reaches a row stops here.
            if (k < 0 || k >= valueCount)
                precondition(op, fmt::format("offset {} has no value among {}", k, valueCount));
            rowIndices_.push_back(static_cast<std::int32_t>(r));
            data_.push_back(diagonalValues[static_cast<std::size_t>(k)]);
        }
    }
    // The closing start equals the number of stored values. It gives the last column an end, so a
    // matrix of n columns has n + 1 starts.
    columnStarts_.push_back(static_cast<std::int64_t>(data_.size()));
    if (data_.empty())
        precondition(op, "the matrix stores no value");
    matrix_ = SparseMatrixDouble{static_cast<std::int32_t>(nRows), static_cast<std::int32_t>(nColumns), {}, 1};
}

SparseMatrix::SparseMatrix(const std::vector<std::vector<double>>& diagonalValues,
                           const std::vector<std::int64_t>& diagonals, std::int64_t nRows, std::int64_t nColumns,
                           std::optional<SparseKind> kind, std::optional<SparseTriangle> triangle) {
    constexpr std::string_view op = "init(diagonalValues:diagonals:nRows:nColumns:kind:triangle:)";
    checkDimensions(nRows, nColumns, op);
    if (diagonalValues.size() < diagonals.size())
        precondition(op, fmt::format("{} diagonals for {} offsets", diagonalValues.size(), diagonals.size()));
    const std::size_t capacity = reservation(diagonals.size(), nRows, op);
    data_.reserve(capacity);
    rowIndices_.reserve(capacity);
    columnStarts_.reserve(static_cast<std::size_t>(nColumns) + 1);
    // Counts the values already taken from each diagonal. Values are used from the first one on,
    // whatever column the diagonal starts in, so the column number cannot serve as the index.
    std::vector<std::size_t> consumed(diagonals.size(), 0);
    for (std::int64_t j = 0; j < nColumns; ++j) {
        columnStarts_.push_back(static_cast<std::int64_t>(data_.size()));
        for (std::size_t i = 0; i < diagonals.size(); ++i) {
            const std::int64_t r = j - diagonals[i];
            // The length limits the column, not the number of values taken. For offset 1 with
            // values {7, 8, 9} in a 3 x 3 matrix, column 0 is skipped because its row would be -1,
            // column 1 takes 7, column 2 takes 8, and 9 stays unused.
            if (r < 0 || j >= static_cast<std::int64_t>(diagonalValues[i].size()))
                continue;
            // A diagonal long enough to reach below the last row would describe entries outside
            // the matrix.
            if (r >= nRows)
                precondition(op, fmt::format("diagonal {} places row {} in a matrix of {} rows", diagonals[i], r, nRows));
            rowIndices_.push_back(static_cast<std::int32_t>(r));
            data_.push_back(diagonalValues[i][consumed[i]++]);
        }
    }
    columnStarts_.push_back(static_cast<std::int64_t>(data_.size()));
    if (data_.empty())
        precondition(op, "the matrix stores no value");
    // A missing kind means ordinary and a missing triangle means upper. The triangle matters to
    // the product only for the kinds other than ordinary.
    SparseAttributes attributes;
    attributes.kind = kind.value_or(SparseKind::ordinary);
    attributes.triangle = triangle.value_or(SparseTriangle::upper);
    matrix_ = SparseMatrixDouble{static_cast<std::int32_t>(nRows), static_cast<std::int32_t>(nColumns), attributes, 1};
}

SparseMatrix::SparseMatrix(const std::vector<double>& diagonalValues) {
    const auto n = static_cast<std::int64_t>(diagonalValues.size());
    if (n < 1 || n > maxCount)
        precondition("init(diagonalValues:)", fmt::format("diagonal length {} is outside 1 … 2^31 − 1", n));
    data_ = diagonalValues;
    rowIndices_.resize(static_cast<std::size_t>(n));
    columnStarts_.resize(static_cast<std::size_t>(n) + 1);
    // Column i holds one value, in row i, so its start is also i. Every entry lies on the
    // diagonal, which is why the symmetric kind never mirrors one in the product.
    for (std::int64_t i = 0; i < n; ++i) {
        rowIndices_[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(i);
        columnStarts_[static_cast<std::size_t>(i)] = i;
    }
    columnStarts_[static_cast<std::size_t>(n)] = n;
    SparseAttributes attributes;
    attributes.kind = SparseKind::symmetric;
    attributes.triangle = SparseTriangle::upper;
    matrix_ = SparseMatrixDouble{static_cast<std::int32_t>(n), static_cast<std::int32_t>(n), attributes, 1};
}

std::optional<SparseMatrix> SparseMatrix::copyOf(const SparseMatrix& source) {
    if (!source.matrix_)
        return std::nullopt;
    // A description can be set on a matrix without arrays through `setMatrix`, so having one does
    // not prove that there are values to copy.
    if (source.data_.empty() || source.rowIndices_.empty() || source.columnStarts_.empty())
        precondition("init(_:)", "the source has empty arrays");
    SparseMatrix copy = source;
    // The copy has a block size of 1 whatever the source's description says.
    copy.matrix_->blockSize = 1;
    return copy;
}

// The three copying forms share one pattern: copy, then apply the in-place form to the copy,
// leaving this matrix as it was. Unlike the in-place forms, they stop on a matrix without a
// description.
SparseMatrix SparseMatrix::multiplied(double s) const {
    auto copy = copyOf(*this);
    if (!copy)
        precondition("*(_:_:)", "the matrix has no description");
    copy->multiply(s);
    return *copy;
}

SparseMatrix SparseMatrix::divided(double s) const {
    auto copy = copyOf(*this);
    if (!copy)
        precondition("/(_:_:)", "the matrix has no description");
    copy->divide(s);
    return *copy;
}

SparseMatrix SparseMatrix::added(double s) const {
    auto copy = copyOf(*this);
    if (!copy)
        precondition("+(_:_:)", "the matrix has no description");
    copy->add(s);
    return *copy;
}

// Changes values but not the pattern: even with s = 0 the entries stay stored, and the row indices
// and column starts remain valid.
void SparseMatrix::multiply(double s) {
    for (double& v : data_)
        v *= s;
}

void SparseMatrix::divide(double s) {
    for (double& v : data_)
        v /= s;
}

void SparseMatrix::add(double s) {
    for (double& v : data_)
        v += s;
}

SparseVector SparseMatrix::operator*(const SparseVector& x) const {
    if (nColumns() != x.count())
        platform::fatalError(
            fmt::format("SparseMatrix.*(_:_:):{} vector length does not match matrix' columns number!", __LINE__));
    const auto view = x.vector();
    if (!view)
        platform::fatalError(fmt::format("SparseMatrix.*(_:_:):{} vector is nil!", __LINE__));
    // Without a description `nColumns()` is 0, so a vector with any elements has already been
    // stopped by the length check.
    if (!matrix_)
        precondition("*(_:_:)", "the matrix has no description");

    const std::int64_t rows = matrix_->rowCount;
    const std::int64_t columns = matrix_->columnCount;
    if (rows < 1)
        precondition("*(_:_:)", "the matrix has no rows");
    // `setMatrix` can replace the description without touching the arrays, so their agreement is
    // tested on each product. The size comparison comes first so that `back()` is not called on an
    // empty vector.
    if (static_cast<std::int64_t>(columnStarts_.size()) != columns + 1 ||
        columnStarts_.back() > static_cast<std::int64_t>(data_.size()) || rowIndices_.size() != data_.size())
        precondition("*(_:_:)", "the description does not match the stored arrays");

    const SparseAttributes attributes = matrix_->attributes;
    const bool upper = attributes.triangle == SparseTriangle::upper;
    // With the transpose bit the product is Aᵀ·x: rows and columns exchange their parts.
    const std::int64_t outRows = attributes.transpose ? columns : rows;
    const std::int64_t inColumns = attributes.transpose ? rows : columns;
    if (inColumns != x.count())
        platform::fatalError(
            fmt::format("SparseMatrix.*(_:_:):{} vector length does not match matrix' columns number!", __LINE__));
    std::vector<double> y(static_cast<std::size_t>(outRows), 0.0);
    const double* in = view->data;

    // Takes the position as stored and exchanges it only here, so callers need not know about
    // transposition. A stored 5 at (0, 2) adds 5·in[2] to y[0], or with the transpose bit 5·in[0]
    // to y[2]. Because it adds, entries stored twice at one position sum up.
    auto apply = [&](std::int64_t r, std::int64_t c, double v) {
        if (attributes.transpose)
            std::swap(r, c);
        y[static_cast<std::size_t>(r)] += v * in[c];
    };

    for (std::int64_t c = 0; c < columns; ++c) {
        const auto begin = columnStarts_[static_cast<std::size_t>(c)];
        const auto end = columnStarts_[static_cast<std::size_t>(c) + 1];
        if (begin < 0 || begin > end)
            precondition("*(_:_:)", "column starts are not ascending");
        for (std::int64_t idx = begin; idx < end; ++idx) {
            const std::int64_t r = rowIndices_[static_cast<std::size_t>(idx)];
            if (r < 0 || r >= rows)
                precondition("*(_:_:)", fmt::format("row index {} outside {} rows", r, rows));
            const double v = data_[static_cast<std::size_t>(idx)];
            // Judged on the stored position, before any transposition. The diagonal belongs to
            // both triangles.
            const bool inTriangle = upper ? r <= c : r >= c;
            switch (attributes.kind) {
            case SparseKind::ordinary:
                apply(r, c, v);
                break;
            case SparseKind::symmetric:
                // The stored triangle stands for the whole matrix.
                if (!inTriangle)
                    break;
                apply(r, c, v);
                // An entry off the diagonal also acts at its mirrored position: a stored 3 at (0,
                // 1) adds 3·in[1] to y[0] and 3·in[0] to y[1]. Mirroring a diagonal entry would
                // count it twice.
                if (r != c)
                    apply(c, r, v);
                break;
            case SparseKind::triangular:
                if (inTriangle)
                    apply(r, c, v);
                break;
            case SparseKind::unitTriangular:
                // Stored diagonal values are ignored, since this kind has ones there; those ones
                // are added after the loop.
                if (inTriangle && r != c)
                    apply(r, c, v);
                break;
            }
        }
    }
    if (attributes.kind == SparseKind::unitTriangular)
        for (std::int64_t i = 0; i < std::min(rows, columns); ++i)
            y[static_cast<std::size_t>(i)] += in[i];
    return SparseVector(std::move(y));
}

// --- Conjugate gradients ------------------------------------------------------------------------

namespace {

/// One solve's conjugate-gradient iteration with an optional diagonal (Jacobi) preconditioner.
/// Each `iterate` call performs one iteration and keeps x and r = b − A·x current.
class PreconditionedConjugateGradient {
public:
    // Keeps references to the operator, x and r, so all three must outlive this object. The work
    // vectors take their size from x, which must have its final length by now.
    PreconditionedConjugateGradient(const LinearOperator& A, std::vector<double>& x, std::vector<double>& r,
                                    std::optional<std::vector<double>> inverseDiagonal)
        : A_(A), x_(x), r_(r), inverseDiagonal_(std::move(inverseDiagonal)), p_(x.size()), q_(x.size()),
          z_(x.size()) {}

    /// One iteration; true once the residual is exactly zero, when nothing is left to do.
    bool iterate(std::int64_t iteration) {
        // The first call must pass 0 and must find r already holding b − A·x; it sets the first
        // search direction and `rz_`, which later calls carry on from.
        if (iteration == 0) {
            precondition(r_, z_);
            p_ = z_;
            rz_ = dot(r_, z_);
        }
        // `rz_` is the divisor of beta below, so a zero has to end the iteration before that
        // division.
        if (rz_ == 0.0)
            return true;
        A_(false, false, p_.data(), q_.data());
        const double pq = dot(p_, q_);
        // A curvature that is zero or not a number means the operator is not positive definite
        // along p: stop moving rather than spoil x.
        if (!(pq > 0.0) || !std::isfinite(pq))
            return false;
        // The step length along p. For the single equation 4x = 8 from x = 0: r = p = 8, rz = 64,
        // q = 32, pq = 256, so alpha = 0.25, x becomes 2 and r becomes 8 − 0.25·32 = 0, which ends
        // the solve in one iteration.
        const double alpha = rz_ / pq;
        for (std::size_t i = 0; i < x_.size(); ++i) {
            x_[i] += alpha * p_[i];
            // Updates the residual from q instead of applying the operator again, so one iteration
            // costs one operator call. x and r must move by the same alpha to stay in step.
            r_[i] -= alpha * q_[i];
        }
        precondition(r_, z_);
        const double rzNext = dot(r_, z_);
        // Needs the previous `rz_`, so it must be computed before the next line overwrites it.
        const double beta = rzNext / rz_;
        rz_ = rzNext;
        for (std::size_t i = 0; i < p_.size(); ++i)
            p_[i] = z_[i] + beta * p_[i];
        return rz_ == 0.0;
    }

private:
    // Inside this class the name hides the free function that reports fatal errors. Without an
    // inverse diagonal z is a plain copy of r, which gives unpreconditioned conjugate gradients.
    void precondition(const std::vector<double>& r, std::vector<double>& z) const {
        if (!inverseDiagonal_) {
            z = r;
            return;
        }
        for (std::size_t i = 0; i < r.size(); ++i)
            z[i] = (*inverseDiagonal_)[i] * r[i];
    }

    const LinearOperator& A_;
    std::vector<double>& x_;
    std::vector<double>& r_;
    std::optional<std::vector<double>> inverseDiagonal_;
    std::vector<double> p_, q_, z_;
    double rz_ = 0.0;
};

/// The inverse diagonal of the preconditioner matrix; nothing when it cannot serve.
std::optional<std::vector<double>> jacobiPreconditioner(const std::optional<SparseMatrix>& M, std::int64_t n) {
    if (!M || !M->matrix())
        return std::nullopt;
    const SparseMatrixDouble& d = *M->matrix();
    // Widened to 64 bits before multiplying, so the product with the block size cannot overflow 32
    // bits.
    std::int64_t rows = std::int64_t{d.rowCount} * d.blockSize;
    std::int64_t columns = std::int64_t{d.columnCount} * d.blockSize;
    if (d.attributes.transpose)
        std::swap(rows, columns);
    // Dimensions below 1 are logged and the solve goes on without a preconditioner, whereas a size
    // that does not match the unknowns is fatal.
    if (rows < 1 || columns < 1) {
        solverLog().error("Bad matrix dimensions {}x{}", rows, columns);
        return std::nullopt;
    }
    if (d.rowCount != n || d.columnCount != n)
        precondition("conjugatedGradientSolver", fmt::format("a {} x {} preconditioner for {} unknowns", d.rowCount,
                                                             d.columnCount, n));
    std::vector<double> diagonal(static_cast<std::size_t>(n), 0.0);
    const auto& starts = M->columnStarts();
    const auto& rowsOf = M->rowIndices();
    const auto& values = M->data();
    // Only entries whose row equals their column are used, and several entries at one diagonal
    // position add up. Columns without a stored diagonal entry keep 0.
    for (std::int64_t c = 0; c < n && static_cast<std::size_t>(c) + 1 < starts.size(); ++c)
        for (auto idx = starts[static_cast<std::size_t>(c)]; idx < starts[static_cast<std::size_t>(c) + 1]; ++idx)
            if (rowsOf[static_cast<std::size_t>(idx)] == c)
                diagonal[static_cast<std::size_t>(c)] += values[static_cast<std::size_t>(idx)];
    // A zero on the diagonal gives no scale: leave that unknown unscaled.
    for (double& v : diagonal)
        v = (v != 0.0 && std::isfinite(v)) ? 1.0 / v : 1.0;
    // The vector now holds the reciprocals: a diagonal of 4, 0, NaN has become 0.25, 1, 1.
    return diagonal;
}

} // namespace

ConjugateGradientResult conjugatedGradientSolver(const LinearOperator& A, const SparseVector& b,
                                                 const std::vector<double>& x0, double tolerance,
                                                 std::int64_t maxiter, const std::optional<SparseMatrix>& M,
                                                 const IterationObserver& callback) {
    constexpr std::string_view op = "conjugatedGradientSolver";
    const std::int64_t n = b.count();
    const auto view = b.vector();
    if (n < 1 || !view)
        precondition(op, "the right-hand side is empty");
    if (maxiter < 0 || maxiter > maxCount)
        precondition(op, fmt::format("iteration cap {} is outside 0 … 2^31 − 1", maxiter));
    if (!x0.empty() && static_cast<std::int64_t>(x0.size()) != n)
        precondition(op, fmt::format("initial guess of {} values for {} unknowns", x0.size(), n));
    const auto size = static_cast<std::size_t>(n);
    const double* bValues = view->data;

    std::vector<double> x, r;
    // With a zero start the residual is b itself, which saves an operator call.
    if (x0.empty()) {
        x.assign(size, 0.0);
        r.assign(bValues, bValues + size);
    } else {
        x = x0;
        r.assign(size, 0.0);
        // With `accumulate` false this leaves A·x in r, and the loop below turns it into b − A·x.
        A(false, false, x.data(), r.data());
        for (std::size_t i = 0; i < size; ++i)
            r[i] = bValues[i] - r[i];
    }
    // The tolerance is relative to b: for b = (3, 4) and 1e-6 the threshold is 5e-6. For b = 0 it
    // is 0, which no residual can fall below, so only an exactly zero residual counts as
    // converged.
    const double threshold = euclideanNorm(bValues, size) * tolerance;

    PreconditionedConjugateGradient cg(A, x, r, jacobiPreconditioner(M, n));
    bool converged = false;
    double residual = euclideanNorm(r.data(), size);
    for (std::int64_t it = 0; it < maxiter; ++it) {
        const bool exhausted = cg.iterate(it);
        if (callback)
            callback(x.data());
        // r is the vector that `cg` updates by reference, so this measures the residual of the
        // iteration just made. The observer has already run by then and therefore also sees the
        // final x.
        residual = euclideanNorm(r.data(), size);
        if (exhausted || residual < threshold) {
            converged = true;
            break;
        }
    }
    // Decides the case `maxiter` = 0, where the loop never runs and the initial guess alone is
    // judged. A NaN residual fails both comparisons and stays unconverged.
    if (!converged && (residual < threshold || residual == 0.0))
        converged = true;
    if (!converged)
        solverLog().warning("conjugatedGradientSolver did not converge in {} iterations: residual {} >= {}", maxiter,
                            residual, threshold);
    // x is moved out, so `cg`, which still refers to it, must not be used after this point.
    return {SparseVector(std::move(x)), 0, converged};
}

} // namespace numericalmethods
