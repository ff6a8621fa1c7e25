/*
 * Factorises a matrix as QR and turns the factor R into damped least-squares steps and a
 * covariance matrix. qrfac leaves the diagonal of R in a separate list, while lmpar and qrsolv
 * read it from the diagonal of a row matrix, so a caller must put it there in between. lmpar calls
 * qrsolv up to ten times on one matrix and relies on its upper triangle surviving each call.
 * Scratch vectors are thread_local, so threads do not share them, and their contents mean nothing
 * between calls.
 */
#include "NumericalMethods/Fitting/MPFitLinearAlgebra.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "Platform/Foundation/Logger.hpp"

namespace numericalmethods::mpfit {

namespace {

double sumOfSquares(std::span<const double> v) {
    double sum = 0.0;
    for (double value : v) sum += value * value;
    return sum;
}

// out[c] = the sum over [first, last) of left[c][i]·right[c][i], for `count` pairs of columns. Each
// sum adds its terms in order, as a loop of its own would, and gives the same bits; up to four
// run side by side, so that their chains of additions overlap instead of waiting on each other.
void columnSums(const double* const* left, const double* const* right, std::size_t count, std::size_t first,
                std::size_t last, double* out) {
    // Seven pairs, for example, go as one block of four, one block of two and one single pair.
    std::size_t c = 0;
    for (; c + 4 <= count; c += 4) {
        const double *l0 = left[c], *l1 = left[c + 1], *l2 = left[c + 2], *l3 = left[c + 3];
        const double *r0 = right[c], *r1 = right[c + 1], *r2 = right[c + 2], *r3 = right[c + 3];
        double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
        for (std::size_t i = first; i < last; ++i) {
            s0 += l0[i] * r0[i];
            s1 += l1[i] * r1[i];
            s2 += l2[i] * r2[i];
            s3 += l3[i] * r3[i];
        }
        out[c] = s0;
        out[c + 1] = s1;
        out[c + 2] = s2;
        out[c + 3] = s3;
    }
    if (c + 2 <= count) {
        const double *l0 = left[c], *l1 = left[c + 1], *r0 = right[c], *r1 = right[c + 1];
        double s0 = 0.0, s1 = 0.0;
        for (std::size_t i = first; i < last; ++i) {
            s0 += l0[i] * r0[i];
            s1 += l1[i] * r1[i];
        }
        out[c] = s0;
        out[c + 1] = s1;
        c += 2;
    }
    if (c < count) {
        double s0 = 0.0;
        for (std::size_t i = first; i < last; ++i) s0 += left[c][i] * right[c][i];
        out[c] = s0;
    }
}

} // namespace

// With v = {3e200, 4e200} the careful path takes a = 4e200, sums 0.5625 + 1 and returns 4e200 ·
// 1.25 = 5e200, although 4e200 squared would overflow.
double enorm(std::span<const double> v, bool fastNorm) {
    if (fastNorm) return std::sqrt(sumOfSquares(v));
    if (v.empty()) return 0.0;
    // The largest magnitude sits at one of the two extremes: {-5, 2} gives max(5, 2) = 5. The
    // empty case has to be gone by now, because both iterators are dereferenced.
    const auto [smallest, largest] = std::minmax_element(v.begin(), v.end());
    const double a = std::max(std::fabs(*smallest), std::fabs(*largest));
    // Zero has to leave here: it would pass the small-value test below and then be used as a
    // divisor.
    if (a == 0.0) return 0.0;
    const double length = static_cast<double>(v.size());
    if (a > largeNormBound / length || a < length * smallNormBound) {
        // (v/a)² rather than v²/a²: the squares themselves would overflow or underflow.
        double sum = 0.0;
        for (double value : v) sum += (value / a) * (value / a);
        return a * std::sqrt(sum);
    }
    return std::sqrt(sumOfSquares(v));
}

// Each step turns the pivot column, from row j down, into a Householder vector and applies the
// reflection to the later columns. A column (3, 4) has norm 5, becomes (0.6, 0.8), then (1.6,
// 0.8), and rdiag receives -5.
void qrfac(ColumnMatrix& a, bool pivot, std::vector<std::size_t>& ipvt, std::vector<double>& rdiag,
           std::vector<double>& acnorm) {
    const std::size_t m = a.rows();
    const std::size_t n = a.columns();
    ipvt.resize(n);
    rdiag.assign(n, 0.0);
    acnorm.assign(n, 0.0);
    // Working lists of this thread, kept between calls: a fit factorises once per iteration.
    thread_local std::vector<double> wa, sums;
    thread_local std::vector<const double*> left, right;
    wa.assign(n, 0.0);
    sums.resize(n);
    left.resize(n);
    right.resize(n);
    // Both lists point at the same columns here, so the sums are the squared column norms.
    for (std::size_t j = 0; j < n; ++j) left[j] = right[j] = a.column(j).data();
    columnSums(left.data(), right.data(), n, 0, m, sums.data());
    // acnorm stays as it is from here on. rdiag becomes the running norm of what is left of each
    // column, and wa the reference norm that the running one is compared with.
    for (std::size_t j = 0; j < n; ++j) {
        acnorm[j] = std::sqrt(sums[j]);
        rdiag[j] = acnorm[j];
        wa[j] = acnorm[j];
        ipvt[j] = j;
    }

    const std::size_t minmn = std::min(m, n);
    for (std::size_t j = 0; j < minmn; ++j) {
        if (pivot) {
            // The columns stay where they are; only the pivot list and the
            // running norms (kept in pivot order) are exchanged.
            std::size_t kmax = n;
            // kmax == n means that no positive norm has been found. The strict comparison keeps
            // the earliest of equal norms.
            for (std::size_t k = j; k < n; ++k) {
                if (rdiag[k] > 0.0 && (kmax == n || rdiag[k] > rdiag[kmax])) kmax = k;
            }
            if (kmax != n && kmax != j) {
                std::swap(ipvt[j], ipvt[kmax]);
                // A one-way copy is enough: the norm of the chosen column is computed afresh from
                // its entries below, and later searches start beyond j.
                rdiag[kmax] = rdiag[j];
                wa[kmax] = wa[j];
            }
        }

        const std::size_t c = ipvt[j];
        std::span<double> pivotColumn = a.column(c);
        double ajnorm = std::sqrt(sumOfSquares(pivotColumn.subspan(j)));
        // A column that is zero from row j down needs no reflection, and dividing by its norm
        // would fail.
        if (ajnorm == 0.0) continue;
        // Giving the norm the sign of the pivot entry makes that entry non-negative after the
        // division, so adding one cannot cancel digits and the result lies between about 1 and 2.
        if (pivotColumn[j] < 0.0) ajnorm = -ajnorm;
        elementwise(j, m, pivotColumn.data(), [ajnorm](auto v) { return v / ajnorm; }, pivotColumn.data());
        pivotColumn[j] += 1.0;

        // The products of the later columns with the pivot column, all before any column changes:
        // each depends on its own column alone.
        const bool reflect = pivotColumn[j] != 0.0;
        if (reflect && j + 1 < n) {
            for (std::size_t k = j + 1; k < n; ++k) {
                left[k] = a.column(ipvt[k]).data();
                right[k] = pivotColumn.data();
            }
            // Offsetting all three lists by j + 1 keeps sums[k] matched to pivot position k.
            columnSums(left.data() + j + 1, right.data() + j + 1, n - j - 1, j, m, sums.data() + j + 1);
        }
        for (std::size_t k = j + 1; k < n; ++k) {
            std::span<double> column = a.column(ipvt[k]);
            if (reflect) {
                // With the vector (1.6, 0.8), a later column (1, 2) has the product 3.2, so temp =
                // 2 and the column becomes (-2.2, 0.4). Its length is unchanged, as a reflection
                // requires.
                const double temp = sums[k] / pivotColumn[j];
                elementwise(j, m, column.data(), [temp](auto c, auto p) { return c - temp * p; }, column.data(),
                            pivotColumn.data());
            }
            // The running norms serve only the pivot search, and a zero norm cannot be divided by.
            if (!pivot || rdiag[k] == 0.0) continue;
            // Entry j now belongs to R, so its share is taken out of the norm without another pass
            // over the column: for (-2.2, 0.4) the norm √5 shrinks to 0.4. The max() catches
            // rounding that would push 1 - t² below zero.
            const double t = column[j] / rdiag[k];
            rdiag[k] *= std::sqrt(std::max(0.0, 1.0 - t * t));
            const double ratio = rdiag[k] / wa[k];
            if (0.5 * ratio * ratio <= machinePrecision) {
                rdiag[k] = std::sqrt(sumOfSquares(column.subspan(j)));
                wa[k] = rdiag[k];
            }
        }
        // The diagonal of R needs this list because the slot at row j of the pivot column is taken
        // by the first entry of the Householder vector.
        rdiag[j] = -ajnorm;
    }
}

// Works on the transpose of R in the lower triangle, rotates one row of the diagonal matrix at a
// time into it and then substitutes back. `ipvt` must be a permutation of 0 to n-1, and `qtb` must
// have at least n entries.
void qrsolv(RowMatrix& r, std::span<const std::size_t> ipvt, std::span<const double> diag,
            std::span<const double> qtb, std::vector<double>& x, std::vector<double>& sdiag) {
    const std::size_t n = r.size();
    x.assign(n, 0.0);
    sdiag.assign(n, 0.0);
    // Working vectors of this thread, kept between calls: a fit calls this a few times per step.
    thread_local std::vector<double> w;
    // A copy, because the rotations change the right-hand side and the caller's `qtb` has to serve
    // further calls.
    w.assign(qtb.begin(), qtb.begin() + static_cast<std::ptrdiff_t>(n));

    // Copy R into the lower triangle and keep its diagonal.
    for (std::size_t j = 0; j < n; ++j) {
        for (std::size_t i = j; i < n; ++i) r[i][j] = r[j][i];
        // x only parks the diagonal of R here, which the rotations overwrite; it is put back
        // column by column below.
        x[j] = r[j][j];
    }

    // Eliminate the diagonal matrix D with Givens rotations.
    for (std::size_t j = 0; j < n; ++j) {
        const std::size_t l = ipvt[j];
        if (diag[l] != 0.0) {
            // From position j on, sdiag holds the row being rotated away. The entries before j are
            // finished diagonal values and must not be cleared.
            std::fill(sdiag.begin() + static_cast<std::ptrdiff_t>(j), sdiag.end(), 0.0);
            sdiag[j] = diag[l];
            // The right-hand side of the added row: the damping equations have zero there.
            double qtbpj = 0.0;
            for (std::size_t k = j; k < n; ++k) {
                if (sdiag[k] == 0.0) continue;
                double sine, cosine;
                // Dividing by the larger of the two keeps the ratio within ±1, so its square
                // cannot overflow. For r = 3 and sdiag = 4 the cotangent is 0.75, sine 0.8, cosine
                // 0.6, and the new diagonal entry is 5.
                if (std::fabs(r[k][k]) < std::fabs(sdiag[k])) {
                    const double cotangent = r[k][k] / sdiag[k];
                    sine = 0.5 / std::sqrt(0.25 + 0.25 * cotangent * cotangent);
                    cosine = sine * cotangent;
                } else {
                    const double tangent = sdiag[k] / r[k][k];
                    cosine = 0.5 / std::sqrt(0.25 + 0.25 * tangent * tangent);
                    sine = cosine * tangent;
                }
                r[k][k] = cosine * r[k][k] + sine * sdiag[k];
                // The old w[k] is still needed for qtbpj, hence the temporary; rik does the same
                // job in the loop below.
                const double temp = cosine * w[k] + sine * qtbpj;
                qtbpj = -sine * w[k] + cosine * qtbpj;
                w[k] = temp;
                for (std::size_t i = k + 1; i < n; ++i) {
                    const double rik = cosine * r[i][k] + sine * sdiag[i];
                    sdiag[i] = -sine * r[i][k] + cosine * sdiag[i];
                    r[i][k] = rik;
                }
            }
        }
        // Column j is finished, since later rotations start at higher positions. Its diagonal
        // moves to sdiag and the entry of R returns.
        sdiag[j] = r[j][j];
        r[j][j] = x[j];
    }

    // Back substitution; a singular system gets a least-squares solution.
    std::size_t nsing = n;
    for (std::size_t j = 0; j < n; ++j) {
        if (sdiag[j] == 0.0) {
            nsing = j;
            break;
        }
    }
    for (std::size_t j = nsing; j < n; ++j) w[j] = 0.0;
    // Decrementing inside the test lets the unsigned index run down to 0 and also copes with nsing
    // == 0. The triangle is stored transposed, so the row of the system is read as r[i][jj].
    for (std::size_t jj = nsing; jj-- > 0;) {
        double sum = 0.0;
        for (std::size_t i = jj + 1; i < nsing; ++i) sum += r[i][jj] * w[i];
        w[jj] = (w[jj] - sum) / sdiag[jj];
    }
    for (std::size_t j = 0; j < n; ++j) x[ipvt[j]] = w[j];
}

// Looks for the par at which the scaled solution has length `delta` to within a tenth, by Newton
// steps on a range from parl to paru. `delta` must be positive and the entries of `diag` non-zero,
// as both are divisors.
double lmpar(double delta, double par, RowMatrix& r, std::span<const std::size_t> ipvt,
             std::span<const double> diag, std::span<const double> qtb, std::vector<double>& x,
             std::vector<double>& wa2, bool fastNorm) {
    const std::size_t n = r.size();
    x.assign(n, 0.0);
    wa2.assign(n, 0.0);
    thread_local std::vector<double> wa1, sdiag, scaledDiag;
    wa1.assign(n, 0.0);

    // Gauss-Newton direction; a rank-deficient R gives a least-squares solution.
    double largestDiagonal = 0.0;
    for (std::size_t j = 0; j < n; ++j) largestDiagonal = std::max(largestDiagonal, std::fabs(r[j][j]));
    // Relative to the largest diagonal entry, so scaling the whole matrix does not change which
    // columns count as dependent.
    const double tolerance = machinePrecision * largestDiagonal;
    std::size_t nsing = n;
    for (std::size_t j = 0; j < n; ++j) {
        if (std::fabs(r[j][j]) < tolerance) {
            nsing = j;
            break;
        }
    }
    for (std::size_t j = 0; j < n; ++j) wa1[j] = j < nsing ? qtb[j] : 0.0;
    // Goes by columns: once wa1[k] is final, its share is taken from all rows above.
    for (std::size_t k = nsing; k-- > 0;) {
        wa1[k] /= r[k][k];
        const double temp = wa1[k];
        for (std::size_t i = 0; i < k; ++i) wa1[i] -= r[i][k] * temp;
    }
    for (std::size_t j = 0; j < n; ++j) x[ipvt[j]] = wa1[j];

    for (std::size_t j = 0; j < n; ++j) wa2[j] = diag[j] * x[j];
    double dxnorm = enorm(wa2, fastNorm);
    double fp = dxnorm - delta;
    // The undamped step is short enough, so no damping is needed: with delta = 2, lengths up to
    // 2.2 pass. qrsolv has not run in that case.
    if (fp <= 0.1 * delta) return 0.0;

    // Lower bound of par (only when R has full rank).
    double parl = 0.0;
    // The bound is the Newton step from par = 0, which needs a solve with the transposed R and so
    // no negligible diagonal entry. Otherwise it stays 0.
    if (nsing == n) {
        for (std::size_t j = 0; j < n; ++j) {
            const std::size_t l = ipvt[j];
            wa1[j] = diag[l] * (wa2[l] / dxnorm);
        }
        wa1[0] /= r[0][0];
        for (std::size_t j = 1; j < n; ++j) {
            double sum = 0.0;
            for (std::size_t i = 0; i < j; ++i) sum += r[i][j] * wa1[i];
            wa1[j] = (wa1[j] - sum) / r[j][j];
        }
        const double t = enorm(wa1, fastNorm);
        // Two divisions by t instead of one by t², which could overflow or underflow.
        parl = ((fp / delta) / t) / t;
    }

    // Upper bound of par.
    for (std::size_t j = 0; j < n; ++j) {
        double sum = 0.0;
        for (std::size_t i = 0; i <= j; ++i) sum += r[i][j] * qtb[i];
        wa1[j] = sum / diag[ipvt[j]];
    }
    const double gnorm = enorm(wa1, fastNorm);
    double paru = gnorm / delta;
    if (paru == 0.0) paru = smallestPositive / std::min(delta, 0.1);

    par = std::min(std::max(par, parl), paru);
    if (par == 0.0) par = gnorm / dxnorm;

    scaledDiag.assign(n, 0.0);
    for (int pass = 1; pass <= 10; ++pass) {
        if (par == 0.0) par = std::max(smallestPositive, 0.001 * paru);
        // Damping of par · D² in the normal equations equals extra rows √par · D in the
        // least-squares system that qrsolv solves.
        const double root = std::sqrt(par);
        for (std::size_t j = 0; j < n; ++j) scaledDiag[j] = root * diag[j];
        qrsolv(r, ipvt, scaledDiag, qtb, x, sdiag);
        for (std::size_t j = 0; j < n; ++j) wa2[j] = diag[j] * x[j];
        dxnorm = enorm(wa2, fastNorm);
        const double previous = fp;
        fp = dxnorm - delta;

        // The middle condition applies without a positive lower bound: the step was already
        // shorter than delta and has not grown, so further passes would not help.
        if (std::fabs(fp) <= 0.1 * delta || (parl == 0.0 && fp <= previous && previous < 0.0) || pass == 10) {
            break;
        }

        // Newton correction.
        for (std::size_t j = 0; j < n; ++j) {
            const std::size_t l = ipvt[j];
            wa1[j] = diag[l] * (wa2[l] / dxnorm);
        }
        // Solves with the triangle qrsolv has just left: its diagonal in sdiag, the rest below the
        // diagonal of r.
        for (std::size_t j = 0; j < n; ++j) {
            wa1[j] /= sdiag[j];
            const double temp = wa1[j];
            for (std::size_t i = j + 1; i < n; ++i) wa1[i] -= r[i][j] * temp;
        }
        const double t = enorm(wa1, fastNorm);
        const double parc = ((fp / delta) / t) / t;

        // A step longer than delta means par is too small, so par becomes the lower bound; a
        // shorter one makes it the upper bound.
        if (fp > 0.0) parl = std::max(parl, par);
        if (fp < 0.0) paru = std::min(paru, par);
        par = std::max(parl, par + parc);
    }
    return par;
}

// The matrix and the pivot list are taken by value, because both are changed here and the caller's
// own must stay intact.
std::optional<RowMatrix> computeCovarianceMatrix(double tolerance, RowMatrix r, std::vector<std::size_t> ipvt,
                                                 const platform::Logger& logger) {
    const std::size_t n = r.size();
    const bool square = n > 0 && std::all_of(r.begin(), r.end(), [n](const auto& row) { return row.size() == n; });
    if (!square) {
        logger.error("MPFit.computeCovarianceMatrix(): r must be a square matrix");
        return std::nullopt;
    }
    if (ipvt.empty()) {
        ipvt.resize(n);
        std::iota(ipvt.begin(), ipvt.end(), std::size_t{0});
    }

    // Invert R in place (upper triangle); stop at the first column below the tolerance.
    const double tolr = tolerance * std::fabs(r[0][0]);
    // Signed, so that -1 can say that no column was inverted; all entries then come out as zero.
    std::ptrdiff_t l = -1;
    for (std::size_t k = 0; k < n; ++k) {
        if (std::fabs(r[k][k]) < tolr) break;
        r[k][k] = 1.0 / r[k][k];
        // For R = [[2, 1], [0, 4]] the step k = 1 sets r[1][1] = 0.25 and r[0][1] = -0.25 · 0.5 =
        // -0.125.
        for (std::size_t j = 0; j < k; ++j) {
            const double temp = r[k][k] * r[j][k];
            r[j][k] = 0.0;
            for (std::size_t i = 0; i <= j; ++i) r[i][k] -= temp * r[i][j];
        }
        l = static_cast<std::ptrdiff_t>(k);
    }

    // The upper triangle becomes the inverse of RᵀR for the columns passed.
    if (l >= 0) {
        // Multiplies the inverse of R by its own transpose in place. The example goes on to
        // 0.265625, -0.03125 and 0.0625, the inverse of [[4, 2], [2, 17]].
        for (std::size_t k = 0; k <= static_cast<std::size_t>(l); ++k) {
            for (std::size_t j = 0; j < k; ++j) {
                const double temp = r[j][k];
                for (std::size_t i = 0; i <= j; ++i) r[i][j] += temp * r[i][k];
            }
            const double temp = r[k][k];
            for (std::size_t i = 0; i <= k; ++i) r[i][k] = temp * r[i][k];
        }
    }

    // Back into free-parameter order: the lower triangle first, then mirrored.
    std::vector<double> wa(n, 0.0);
    // Only the strict lower triangle is written, so upper entries not yet read survive. Diagonal
    // values wait in wa for the same reason. With ipvt = {1, 0}, r[0][1] goes to r[1][0] and the
    // two diagonal values change places.
    for (std::size_t j = 0; j < n; ++j) {
        const std::size_t jj = ipvt[j];
        const bool singular = static_cast<std::ptrdiff_t>(j) > l;
        for (std::size_t i = 0; i <= j; ++i) {
            if (singular) r[i][j] = 0.0;
            const std::size_t ii = ipvt[i];
            if (ii > jj) r[ii][jj] = r[i][j];
            if (ii < jj) r[jj][ii] = r[i][j];
        }
        wa[jj] = r[j][j];
    }
    for (std::size_t j = 0; j < n; ++j) {
        for (std::size_t i = 0; i <= j; ++i) r[i][j] = r[j][i];
        r[j][j] = wa[j];
    }
    return r;
}

} // namespace numericalmethods::mpfit
