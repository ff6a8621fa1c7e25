// The Kamada–Kawai style spring layout of bridged ring systems.

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define VELO_SPRINGS_AVX 1
#endif

#include "SmilesDrawer/Graph/Graph.hpp"

namespace smilesdrawer {

namespace {

constexpr std::int64_t stepsPerVertex = 40;

} // namespace

Graph::Matrix Graph::subgraphAdjacencyMatrix(const std::vector<std::int64_t>& vertexIds) const {
    const std::size_t n = vertexIds.size();
    Matrix matrix(n, std::vector<std::int64_t>(n, 0));
    // From the edges, not a look-up per pair: the pairs grow with the square of the atoms. An id
    // is its vertex's place in `vertices`, so each vertex's place in the subgraph (the first
    // where an id comes twice) is found in a table by it.
    constexpr std::size_t absent = std::numeric_limits<std::size_t>::max();
    std::vector<std::size_t> position(vertices.size(), absent);
    const auto placeOf = [&](std::int64_t id) {
        return id >= 0 && static_cast<std::size_t>(id) < position.size() ? position[static_cast<std::size_t>(id)] : absent;
    };
    for (std::size_t i = 0; i < n; ++i)
        if (const std::int64_t id = vertexIds[i]; id >= 0 && static_cast<std::size_t>(id) < position.size() &&
                                                  position[static_cast<std::size_t>(id)] == absent)
            position[static_cast<std::size_t>(id)] = i;
    for (const auto& edge : edges) {
        const std::size_t a = placeOf(edge->sourceID), b = placeOf(edge->targetID);
        if (a == absent || b == absent || a == b) continue;
        matrix[a][b] = 1;
        matrix[b][a] = 1;
    }
    return matrix;
}

Graph::Matrix Graph::subgraphDistanceMatrix(const std::vector<std::int64_t>& vertexIds) const {
    const Matrix adjacency = subgraphAdjacencyMatrix(vertexIds);
    const std::size_t n = adjacency.size();
    // Vertex i's neighbours, in one list: from first[i] to first[i + 1].
    std::vector<std::size_t> first(n + 1, 0), neighbours;
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j)
            if (adjacency[i][j] == 1) neighbours.push_back(j);
        first[i + 1] = neighbours.size();
    }
    // A breadth-first search from each vertex; a vertex is two steps from itself by any neighbour.
    Matrix d(n, std::vector<std::int64_t>(n, unlimitedDepth));
    std::vector<std::size_t> queue;
    for (std::size_t source = 0; source < n; ++source) {
        auto& row = d[source];
        queue.assign(1, source);
        row[source] = 0;
        for (std::size_t next = 0; next < queue.size(); ++next)
            for (std::size_t slot = first[queue[next]]; slot < first[queue[next] + 1]; ++slot)
                if (const std::size_t j = neighbours[slot]; row[j] == unlimitedDepth && j != source) {
                    row[j] = row[queue[next]] + 1;
                    queue.push_back(j);
                }
        row[source] = first[source] == first[source + 1] ? unlimitedDepth : 2;
    }
    return d;
}

namespace {

/// Positions of the listed vertices while the layout works on them.
struct Placement {
    std::vector<double> x, y;
};

/// The springs between every two vertices, in row-major n × n tables (the steps walk a row at
/// a time): the length `bondLength` times their path length, and a strength that falls with
/// its square.
struct Springs {
    std::vector<double> lengths, strengths;
    Springs(const Graph::Matrix& d, double bondLength) {
        const std::size_t n = d.size();
        lengths.assign(n * n, 0);
        strengths.assign(n * n, 0);
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = 0; j < n; ++j) {
                if (i == j) continue;
                const auto distance = static_cast<double>(d[i][j]);
                lengths[i * n + j] = bondLength * distance;
                strengths[i * n + j] = bondLength / (distance * distance);
            }
    }
};

/// The second derivatives of one spring's energy at its end, from its strength k, k·l/r³ and
/// the offset to its other end.
void secondDerivatives(double k, double klr3, double dx, double dy, double* hxx, double* hyy, double* hxy) {
    *hxx = k - klr3 * dy * dy;
    *hyy = k - klr3 * dx * dx;
    *hxy = klr3 * dx * dy;
}

#if defined(__SSE2__)
/// The same for two springs.
void secondDerivatives(__m128d k, __m128d klr3, __m128d dx, __m128d dy, double* hxx, double* hyy, double* hxy) {
    _mm_storeu_pd(hxx, _mm_sub_pd(k, _mm_mul_pd(_mm_mul_pd(klr3, dy), dy)));
    _mm_storeu_pd(hyy, _mm_sub_pd(k, _mm_mul_pd(_mm_mul_pd(klr3, dx), dx)));
    _mm_storeu_pd(hxy, _mm_mul_pd(_mm_mul_pd(klr3, dx), dy));
}
#endif

#if defined(VELO_SPRINGS_AVX)
/// Whether the processor has the four-lane registers; the build assumes only two.
/// Asked once, as the program starts: the springs ask for every step.
const bool fourLanesSupported = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx") != 0;
}();
inline bool fourLanes() { return fourLanesSupported; }

/// `springTerms` four springs at a time, for the springs 0 … n − n % 4; returns where it stopped.
/// No fused multiply-adds: each lane rounds as one spring at a time does.
__attribute__((target("avx"))) std::size_t springTermsFour(std::size_t n, double xm, double ym, const double* x,
                                                           const double* y, const double* k, const double* l,
                                                           double* fx, double* fy, double* hxx, double* hyy,
                                                           double* hxy, double* sx, double* sy, double* ex,
                                                           double* ey) {
    const __m256d px = _mm256_set1_pd(xm), py = _mm256_set1_pd(ym), one = _mm256_set1_pd(1.0);
    std::size_t j = 0;
    for (; j + 4 <= n; j += 4) {
        const __m256d dx = _mm256_sub_pd(px, _mm256_loadu_pd(x + j));
        const __m256d dy = _mm256_sub_pd(py, _mm256_loadu_pd(y + j));
        const __m256d inverse =
            _mm256_div_pd(one, _mm256_sqrt_pd(_mm256_add_pd(_mm256_mul_pd(dx, dx), _mm256_mul_pd(dy, dy))));
        const __m256d kj = _mm256_loadu_pd(k + j);
        const __m256d lj = _mm256_loadu_pd(l + j);
        const __m256d c = _mm256_mul_pd(kj, _mm256_sub_pd(one, _mm256_mul_pd(lj, inverse)));
        const __m256d ux = _mm256_mul_pd(c, dx);
        const __m256d uy = _mm256_mul_pd(c, dy);
        _mm256_storeu_pd(fx + j, ux);
        _mm256_storeu_pd(fy + j, uy);
        _mm256_storeu_pd(sx + j, _mm256_add_pd(_mm256_loadu_pd(sx + j), _mm256_sub_pd(ux, _mm256_loadu_pd(ex + j))));
        _mm256_storeu_pd(sy + j, _mm256_add_pd(_mm256_loadu_pd(sy + j), _mm256_sub_pd(uy, _mm256_loadu_pd(ey + j))));
        _mm256_storeu_pd(ex + j, ux);
        _mm256_storeu_pd(ey + j, uy);
        const __m256d klr3 =
            _mm256_mul_pd(_mm256_mul_pd(_mm256_mul_pd(_mm256_mul_pd(kj, lj), inverse), inverse), inverse);
        _mm256_storeu_pd(hxx + j, _mm256_sub_pd(kj, _mm256_mul_pd(_mm256_mul_pd(klr3, dy), dy)));
        _mm256_storeu_pd(hyy + j, _mm256_sub_pd(kj, _mm256_mul_pd(_mm256_mul_pd(klr3, dx), dx)));
        _mm256_storeu_pd(hxy + j, _mm256_mul_pd(_mm256_mul_pd(klr3, dx), dy));
    }
    return j;
}

/// `hessianTerms` four springs at a time, as `springTermsFour`.
__attribute__((target("avx"))) std::size_t hessianTermsFour(std::size_t n, double xm, double ym, const double* x,
                                                            const double* y, const double* k, const double* l,
                                                            double* hxx, double* hyy, double* hxy) {
    const __m256d px = _mm256_set1_pd(xm), py = _mm256_set1_pd(ym);
    std::size_t j = 0;
    for (; j + 4 <= n; j += 4) {
        const __m256d dx = _mm256_sub_pd(px, _mm256_loadu_pd(x + j));
        const __m256d dy = _mm256_sub_pd(py, _mm256_loadu_pd(y + j));
        const __m256d r = _mm256_sqrt_pd(_mm256_add_pd(_mm256_mul_pd(dx, dx), _mm256_mul_pd(dy, dy)));
        const __m256d kj = _mm256_loadu_pd(k + j);
        const __m256d klr3 =
            _mm256_div_pd(_mm256_mul_pd(kj, _mm256_loadu_pd(l + j)), _mm256_mul_pd(_mm256_mul_pd(r, r), r));
        _mm256_storeu_pd(hxx + j, _mm256_sub_pd(kj, _mm256_mul_pd(_mm256_mul_pd(klr3, dy), dy)));
        _mm256_storeu_pd(hyy + j, _mm256_sub_pd(kj, _mm256_mul_pd(_mm256_mul_pd(klr3, dx), dx)));
        _mm256_storeu_pd(hxy + j, _mm256_mul_pd(_mm256_mul_pd(klr3, dx), dy));
    }
    return j;
}
#endif

/// The terms of vertex m's springs, spring by spring, with m at (xm, ym): the forces (fx, fy)
/// and the second derivatives (hxx, hyy, hxy); the force on each other vertex (sx, sy) moves by
/// the change of its spring's since it was last worked out (ex, ey), which takes the new one.
/// The entries of m itself are meaningless. Two springs at a time where the processor has the
/// registers for it: the square roots and divisions are most of the layout's time, and each
/// lane rounds as one spring at a time does, so the drawing is the same.
void springTerms(std::size_t n, double xm, double ym, const double* x, const double* y, const double* k,
                 const double* l, double* fx, double* fy, double* hxx, double* hyy, double* hxy, double* sx, double* sy,
                 double* ex, double* ey) {
    std::size_t j = 0;
#if defined(VELO_SPRINGS_AVX)
    if (fourLanes()) j = springTermsFour(n, xm, ym, x, y, k, l, fx, fy, hxx, hyy, hxy, sx, sy, ex, ey);
#endif
#if defined(__SSE2__)
    const __m128d px = _mm_set1_pd(xm), py = _mm_set1_pd(ym), one = _mm_set1_pd(1.0);
    for (; j + 2 <= n; j += 2) {
        const __m128d dx = _mm_sub_pd(px, _mm_loadu_pd(x + j));
        const __m128d dy = _mm_sub_pd(py, _mm_loadu_pd(y + j));
        const __m128d inverse = _mm_div_pd(one, _mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(dx, dx), _mm_mul_pd(dy, dy))));
        const __m128d kj = _mm_loadu_pd(k + j);
        const __m128d lj = _mm_loadu_pd(l + j);
        const __m128d c = _mm_mul_pd(kj, _mm_sub_pd(one, _mm_mul_pd(lj, inverse)));
        const __m128d ux = _mm_mul_pd(c, dx);
        const __m128d uy = _mm_mul_pd(c, dy);
        _mm_storeu_pd(fx + j, ux);
        _mm_storeu_pd(fy + j, uy);
        _mm_storeu_pd(sx + j, _mm_add_pd(_mm_loadu_pd(sx + j), _mm_sub_pd(ux, _mm_loadu_pd(ex + j))));
        _mm_storeu_pd(sy + j, _mm_add_pd(_mm_loadu_pd(sy + j), _mm_sub_pd(uy, _mm_loadu_pd(ey + j))));
        _mm_storeu_pd(ex + j, ux);
        _mm_storeu_pd(ey + j, uy);
        const __m128d klr3 = _mm_mul_pd(_mm_mul_pd(_mm_mul_pd(_mm_mul_pd(kj, lj), inverse), inverse), inverse);
        secondDerivatives(kj, klr3, dx, dy, hxx + j, hyy + j, hxy + j);
    }
#endif
    for (; j < n; ++j) {
        const double dx = xm - x[j];
        const double dy = ym - y[j];
        const double inverse = 1 / std::sqrt(dx * dx + dy * dy);
        const double c = k[j] * (1 - l[j] * inverse);
        fx[j] = c * dx;
        fy[j] = c * dy;
        sx[j] += fx[j] - ex[j];
        sy[j] += fy[j] - ey[j];
        ex[j] = fx[j];
        ey[j] = fy[j];
        const double klr3 = k[j] * l[j] * inverse * inverse * inverse;
        secondDerivatives(k[j], klr3, dx, dy, hxx + j, hyy + j, hxy + j);
    }
}

/// The second derivatives of vertex m's springs, spring by spring, with m at (xm, ym), as
/// `springTerms` works them out but from the distance rather than its inverse.
void hessianTerms(std::size_t n, double xm, double ym, const double* x, const double* y, const double* k,
                  const double* l, double* hxx, double* hyy, double* hxy) {
    std::size_t j = 0;
#if defined(VELO_SPRINGS_AVX)
    if (fourLanes()) j = hessianTermsFour(n, xm, ym, x, y, k, l, hxx, hyy, hxy);
#endif
#if defined(__SSE2__)
    const __m128d px = _mm_set1_pd(xm), py = _mm_set1_pd(ym);
    for (; j + 2 <= n; j += 2) {
        const __m128d dx = _mm_sub_pd(px, _mm_loadu_pd(x + j));
        const __m128d dy = _mm_sub_pd(py, _mm_loadu_pd(y + j));
        const __m128d r = _mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(dx, dx), _mm_mul_pd(dy, dy)));
        const __m128d kj = _mm_loadu_pd(k + j);
        const __m128d klr3 = _mm_div_pd(_mm_mul_pd(kj, _mm_loadu_pd(l + j)), _mm_mul_pd(_mm_mul_pd(r, r), r));
        secondDerivatives(kj, klr3, dx, dy, hxx + j, hyy + j, hxy + j);
    }
#endif
    for (; j < n; ++j) {
        const double dx = xm - x[j];
        const double dy = ym - y[j];
        const double r = std::sqrt(dx * dx + dy * dy);
        const double klr3 = k[j] * l[j] / (r * r * r);
        secondDerivatives(k[j], klr3, dx, dy, hxx + j, hyy + j, hxy + j);
    }
}

/// target[i] -= source[i] · factor for the `count` entries, two at a time where the processor
/// has the registers for it (each entry rounds as one at a time does).
void subtractScaled(double* target, const double* source, double factor, std::size_t count) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128d f = _mm_set1_pd(factor);
    for (; i + 2 <= count; i += 2)
        _mm_storeu_pd(target + i, _mm_sub_pd(_mm_loadu_pd(target + i), _mm_mul_pd(_mm_loadu_pd(source + i), f)));
#endif
    for (; i < count; ++i) target[i] -= source[i] * factor;
}

#if defined(VELO_SPRINGS_AVX)
/// Entries i … i + 4·R − 1 of `updateColumn`, held in R four-lane registers through all earlier
/// columns (the loops over the registers unrolled, or the compiler keeps them in memory).
template <std::size_t R>
__attribute__((target("avx"), always_inline)) inline void updateBlockFour(double* a, std::size_t columns,
                                                                          std::size_t row, std::size_t i,
                                                                          std::size_t done) {
    double* column = a + row * columns + i;
    __m256d acc[R];
#pragma GCC unroll 16
    for (std::size_t q = 0; q < R; ++q) acc[q] = _mm256_loadu_pd(column + 4 * q);
    for (std::size_t k = 0; k < done; ++k) {
        const double* earlier = a + k * columns + i;
        const __m256d f = _mm256_set1_pd(a[k * columns + row]);
#pragma GCC unroll 16
        for (std::size_t q = 0; q < R; ++q)
            acc[q] = _mm256_sub_pd(acc[q], _mm256_mul_pd(_mm256_loadu_pd(earlier + 4 * q), f));
    }
#pragma GCC unroll 16
    for (std::size_t q = 0; q < R; ++q) _mm256_storeu_pd(column + 4 * q, acc[q]);
}

/// `updateColumn` 32, then four entries at a time; returns where it stopped.
__attribute__((target("avx"))) std::size_t updateColumnFour(double* a, std::size_t columns, std::size_t row,
                                                            std::size_t first, std::size_t end, std::size_t done) {
    std::size_t i = first;
    for (; i + 32 <= end; i += 32) updateBlockFour<8>(a, columns, row, i, done);
    for (; i + 4 <= end; i += 4) updateBlockFour<1>(a, columns, row, i, done);
    return i;
}
#endif

/// Brings entries first … first + count of a column of a factor kept by columns (`columns`
/// apart) up to date by the `done` columns before it: entry i loses a[k][i] · a[k][row] for
/// k = 0 … done − 1, in that order. A block of entries is held in registers through all earlier
/// columns rather than stored and loaded again for each, and each entry's sum keeps its order,
/// so the factor is the same to the last bit as one earlier column at a time gives.
void updateColumn(double* a, std::size_t columns, std::size_t row, std::size_t first, std::size_t count,
                  std::size_t done) {
    double* column = a + row * columns;
    std::size_t i = first;
    const std::size_t end = first + count;
#if defined(VELO_SPRINGS_AVX)
    if (count >= 4 && fourLanes()) i = updateColumnFour(a, columns, row, first, end, done);
#endif
#if defined(__SSE2__)
    for (; i + 2 <= end; i += 2) {
        __m128d acc = _mm_loadu_pd(column + i);
        for (std::size_t k = 0; k < done; ++k)
            acc = _mm_sub_pd(acc, _mm_mul_pd(_mm_loadu_pd(a + k * columns + i), _mm_set1_pd(a[k * columns + row])));
        _mm_storeu_pd(column + i, acc);
    }
#endif
    for (; i < end; ++i) {
        double value = column[i];
        for (std::size_t k = 0; k < done; ++k) value -= a[k * columns + i] * a[k * columns + row];
        column[i] = value;
    }
}

/// target[i] /= divisor for the `count` entries, two at a time where the processor has the
/// registers for it (a division rounds alike either way).
void divide(double* target, double divisor, std::size_t count) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128d d = _mm_set1_pd(divisor);
    for (; i + 2 <= count; i += 2) _mm_storeu_pd(target + i, _mm_div_pd(_mm_loadu_pd(target + i), d));
#endif
    for (; i < count; ++i) target[i] /= divisor;
}

inline double cross(double ax, double ay, double bx, double by, double px, double py) {
    return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}

/// Whether bonds a–b and c–e cross, ends shared not counted. One expression without early
/// exits: over all pairs of a drawing's bonds, which pair shares an end follows no pattern the
/// processor could guess, and the few more products cost less.
inline bool bondsCross(const Placement& p, std::size_t a, std::size_t b, std::size_t c, std::size_t e) {
    const bool shared = (a == c) | (a == e) | (b == c) | (b == e);
    const double s1 = cross(p.x[a], p.y[a], p.x[b], p.y[b], p.x[c], p.y[c]);
    const double s2 = cross(p.x[a], p.y[a], p.x[b], p.y[b], p.x[e], p.y[e]);
    const double s3 = cross(p.x[c], p.y[c], p.x[e], p.y[e], p.x[a], p.y[a]);
    const double s4 = cross(p.x[c], p.y[c], p.x[e], p.y[e], p.x[b], p.y[b]);
    return !shared & (s1 * s2 < 0) & (s3 * s4 < 0);
}

/// Bonds that cross and atoms on top of one another, as `qualityOf` counts them but for the
/// rounding of distances at the limit: what `relax` watches for with a `FaultWatch`.
std::int64_t faultCount(const Placement& p, const std::vector<std::pair<std::size_t, std::size_t>>& bonds,
                        double bondLength) {
    std::int64_t faults = 0;
    const std::size_t n = p.x.size();
    const double near = 0.25 * bondLength * bondLength;
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j) {
            const double dx = p.x[i] - p.x[j], dy = p.y[i] - p.y[j];
            faults += dx * dx + dy * dy < near;
        }
    for (std::size_t k = 0; k < bonds.size(); ++k)
        for (std::size_t m = k + 1; m < bonds.size(); ++m)
            faults += bondsCross(p, bonds[k].first, bonds[k].second, bonds[m].first, bonds[m].second);
    return faults;
}

/// What `relax` stops at: `limit` faults (`faultCount`), looked for every few steps.
struct FaultWatch {
    const std::vector<std::pair<std::size_t, std::size_t>>& bonds;
    double bondLength;
    std::int64_t limit;
    static constexpr std::int64_t every = 16;
};

/// A vertex the springs cannot free (one pinned against an atom it sits on) is moved on and on
/// between the same few places while every other vertex stays: its Newton steps come round to
/// the very bits they started from, and so, by their turn, would all the steps to come. Once one
/// round has been seen, it is kept (the forces of the moving vertex's springs after each step,
/// and where the vertex ends each move), and the moves that follow are played from the record:
/// the vertex is put where it would be and the force on every other vertex takes the same
/// additions, in the same order, as the steps would give it, so the drawing is the same to the
/// last bit. A move of another vertex ends the replay.
class RepeatedMoves {
public:
    explicit RepeatedMoves(std::size_t n) : n(n) {}

    /// Whether the move of `m` that is due is one of the round kept.
    bool covers(std::size_t m) const { return state == State::replaying && m == mover; }

    /// Plays the move that is due from the record: x, y the places, sx, sy the forces on the
    /// vertices, gx, gy the forces of the mover's springs as last worked out.
    void replay(std::vector<double>& x, std::vector<double>& y, std::vector<double>& sx, std::vector<double>& sy,
                double* gx, double* gy) {
        const Move& move = moves[next];
        double* __restrict forceX = sx.data();
        double* __restrict forceY = sy.data();
        for (std::size_t s = move.firstRow; s < move.endRow; ++s) {
            const double* __restrict changeX = &changesX[s * n];
            const double* __restrict changeY = &changesY[s * n];
            for (std::size_t j = 0; j < n; ++j) {
                forceX[j] += changeX[j];
                forceY[j] += changeY[j];
            }
        }
        const double* last = &rowsX[(move.endRow - 1) * n];
        const double* lastY = &rowsY[(move.endRow - 1) * n];
        std::copy(last, last + n, gx);
        std::copy(lastY, lastY + n, gy);
        x[mover] = move.x;
        y[mover] = move.y;
        sx[mover] = move.sx;
        sy[mover] = move.sy;
        next = (next + 1) % moves.size();
    }

    /// Before the Newton steps of a move of `m`, gx, gy the forces of its springs: whether the
    /// steps are to be kept (`afterStep`, `endMove`).
    bool beginMove(std::size_t m, const double* gx, const double* gy) {
        if (state != State::watching && m != mover) reset();
        if (state != State::recording) return false;
        if (rowsX.empty()) record(gx, gy);
        moves.push_back({rowCount(), rowCount(), 0, 0, 0, 0});
        return true;
    }

    /// After each Newton step of a move kept.
    void afterStep(const double* gx, const double* gy) {
        record(gx, gy);
        moves.back().endRow = rowCount();
    }

    /// After a move of `m`, which ended at (xm, ym) with the force (fx, fy) on it.
    void endMove(std::size_t m, double xm, double ym, double fx, double fy) {
        if (state == State::recording) {
            Move& move = moves.back();
            move.x = xm;
            move.y = ym;
            move.sx = fx;
            move.sy = fy;
            if (moves.size() == period) {
                state = State::replaying;
                next = 0;
                // What each step adds to the forces, as `springTerms` works it out: the new force
                // less the one it replaces. The round ends where it began, so that the row before
                // its first step is its last.
                changesX.assign(rowsX.size(), 0);
                changesY.assign(rowsY.size(), 0);
                for (std::size_t k = n; k < rowsX.size(); ++k) {
                    changesX[k] = rowsX[k] - rowsX[k - n];
                    changesY[k] = rowsY[k] - rowsY[k - n];
                }
            }
            return;
        }
        if (m != mover) {
            mover = m;
            ends = 0;
        }
        const Place place{std::bit_cast<std::uint64_t>(xm), std::bit_cast<std::uint64_t>(ym)};
        // A round of `p` moves ends where it began, and the one before the round was of `m`
        // too, so that the forces of its springs were worked out at that place.
        for (std::size_t p = 1; p <= longestRound && p <= ends; ++p)
            if (places[(ends - p) % places.size()] == place) {
                state = State::recording;
                period = p;
                return;
            }
        places[ends % places.size()] = place;
        ++ends;
    }

    /// Another vertex moved: what was seen of the mover no longer tells the moves to come.
    void reset() {
        state = State::watching;
        ends = 0;
        moves.clear();
        rowsX.clear();
        rowsY.clear();
    }

private:
    static constexpr std::size_t longestRound = 8;
    enum class State { watching, recording, replaying };
    struct Move {
        std::size_t firstRow, endRow;
        double x, y, sx, sy;
    };
    struct Place {
        std::uint64_t x, y;
        bool operator==(const Place&) const = default;
    };

    std::size_t rowCount() const { return rowsX.size() / n; }
    void record(const double* gx, const double* gy) {
        rowsX.insert(rowsX.end(), gx, gx + n);
        rowsY.insert(rowsY.end(), gy, gy + n);
    }

    std::size_t n;
    State state = State::watching;
    std::size_t mover = 0;
    // The last places the mover ended its moves at, as bits: `ends` of them seen.
    std::array<Place, longestRound + 1> places{};
    std::size_t ends = 0;
    std::size_t period = 0;
    // The round kept: its moves, and the forces of the mover's springs before its first step
    // and after each step, row by row.
    std::vector<Move> moves;
    std::vector<double> rowsX, rowsY, changesX, changesY;
    std::size_t next = 0;
};

/// The spring layout proper: moves the free vertices of `p` towards the springs' lengths, the
/// vertex under the largest force first, each by Newton steps on its own springs. It stops
/// once no free vertex feels more than `handOver` (squared), or the threshold if that is more,
/// and, with a `watch`, once its count of faults reaches the limit; only then it returns true.
bool relax(Placement& p, const std::vector<bool>& fixed, const Springs& springs, double threshold,
           double innerThreshold, std::int64_t maximumIterations, std::int64_t maximumInnerIterations,
           double maximumEnergy, double handOver, const std::stop_token& stop, FaultWatch* watch = nullptr) {
    if (!(threshold < maximumEnergy) || maximumIterations < 1 || maximumInnerIterations < 1) return false;
    const std::size_t n = fixed.size();
    auto& x = p.x;
    auto& y = p.y;
    const auto& lengths = springs.lengths;
    const auto& strengths = springs.strengths;
    // Row-major n × n tables as the springs': gx, gy hold the force of each spring on its first
    // end as last computed, sx, sy their sums per vertex.
    std::vector<double> gx(n * n, 0), gy(n * n, 0);
    std::vector<double> sx(n, 0), sy(n, 0);
    // The terms of the springs of the vertex that moves, one pass's worth.
    std::vector<double> fx(n), fy(n), hxx(n), hyy(n), hxy(n);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j) {
            if (i == j) continue;
            const double dx = x[i] - x[j];
            const double dy = y[i] - y[j];
            const double c = strengths[i * n + j] * (1 - lengths[i * n + j] / std::sqrt(dx * dx + dy * dy));
            gx[i * n + j] = c * dx;
            gy[i * n + j] = c * dy;
            sx[i] += c * dx;
            sy[i] += c * dy;
        }

    // The second derivatives of the energy at vertex m, summed over its springs.
    struct Hessian {
        double xx = 0, yy = 0, xy = 0;
    };
    // The terms of m with itself are no numbers: they are made zeros, which leave the sums as
    // they are (a sum from +0 is never −0), so the sums need not test for m at every spring.
    const auto hessianAt = [&](std::size_t m) {
        hessianTerms(n, x[m], y[m], x.data(), y.data(), &strengths[m * n], &lengths[m * n], hxx.data(), hyy.data(),
                     hxy.data());
        hxx[m] = hyy[m] = hxy[m] = 0;
        Hessian h;
        for (std::size_t j = 0; j < n; ++j) {
            h.xx += hxx[j];
            h.yy += hyy[j];
            h.xy += hxy[j];
        }
        return h;
    };
    // One Newton step of vertex m. The pass that brings the forces of its springs up to date
    // also sums the second derivatives at its new place, for the next step: one square root
    // and one division a spring.
    const auto step = [&](std::size_t m, Hessian h) {
        if (h.xx == 0) h.xx = 0.1;
        if (h.yy == 0) h.yy = 0.1;
        if (h.xy == 0) h.xy = 0.1;
        const double deltaY = (sx[m] / h.xx + sy[m] / h.xy) / (h.xy / h.xx - h.yy / h.xy);
        x[m] -= (sx[m] + h.xy * deltaY) / h.xx;
        y[m] += deltaY;

        const double* k = &strengths[m * n];
        const double* l = &lengths[m * n];
        double* ex = &gx[m * n];
        double* ey = &gy[m * n];
        springTerms(n, x[m], y[m], x.data(), y.data(), k, l, fx.data(), fy.data(), hxx.data(), hyy.data(), hxy.data(),
                    sx.data(), sy.data(), ex, ey);
        fx[m] = fy[m] = hxx[m] = hyy[m] = hxy[m] = 0;
        Hessian next;
        double sumX = 0, sumY = 0;
        for (std::size_t j = 0; j < n; ++j) {
            sumX += fx[j];
            sumY += fy[j];
            next.xx += hxx[j];
            next.yy += hyy[j];
            next.xy += hxy[j];
        }
        sx[m] = sumX;
        sy[m] = sumY;
        return next;
    };

    // A system that has not settled after moving each vertex some dozens of times only swaps
    // between near-equal states: bounding the steps by the size keeps the cost of a stubborn
    // system near that of an easy one.
    const auto steps = std::min<std::int64_t>(maximumIterations, stepsPerVertex * static_cast<std::int64_t>(n));
    const double settled = std::max(innerThreshold, handOver);
    // The free vertices from the last, in the order the largest force is looked for.
    std::vector<std::size_t> free;
    for (std::size_t k = n; k-- > 0;)
        if (!fixed[k]) free.push_back(k);
    RepeatedMoves repeated(n);
    const auto watchedFrom = 4 * static_cast<std::int64_t>(n);
    for (std::int64_t iteration = 0; iteration < steps; ++iteration) {
        std::size_t highest = 0;
        double highestEnergy = 0;
        for (const auto k : free) {
            const double delta = sx[k] * sx[k] + sy[k] * sy[k];
            if (delta > highestEnergy) {
                highest = k;
                highestEnergy = delta;
            }
        }
        // Nothing moves once every free vertex is below the threshold: the remaining iterations
        // would find the same state again.
        if (!(highestEnergy > settled) || stop.stop_requested()) break;
        double* springsX = &gx[highest * n];
        double* springsY = &gy[highest * n];
        if (repeated.covers(highest)) {
            repeated.replay(x, y, sx, sy, springsX, springsY);
        } else {
            const bool kept = repeated.beginMove(highest, springsX, springsY);
            Hessian h = hessianAt(highest);
            for (std::int64_t count = 0; count < maximumInnerIterations; ++count) {
                h = step(highest, h);
                if (kept) repeated.afterStep(springsX, springsY);
                if (sx[highest] * sx[highest] + sy[highest] * sy[highest] <= innerThreshold) break;
            }
            // Most systems settle within a few moves of each vertex; only then are they watched.
            if (kept || iteration >= watchedFrom)
                repeated.endMove(highest, x[highest], y[highest], sx[highest], sy[highest]);
        }
        if (watch && iteration % FaultWatch::every == FaultWatch::every - 1 &&
            faultCount(p, watch->bonds, watch->bondLength) >= watch->limit)
            return true;
    }
    return false;
}

/// Brings a placement close to a minimum of the springs' energy the rest of the way: Newton
/// steps on all free vertices at once, damped (Levenberg–Marquardt) where the energy is not
/// convex, until no free vertex feels more than the threshold. Near the minimum this takes a
/// few steps where moving one vertex at a time takes hundreds.
void polish(Placement& p, const std::vector<bool>& fixed, const Springs& springs, double bondLength,
            double innerThreshold, const std::stop_token& stop) {
    const std::size_t n = fixed.size();
    std::vector<std::size_t> freeVertices;
    std::vector<std::size_t> slot(n, n);
    for (std::size_t i = 0; i < n; ++i)
        if (!fixed[i]) {
            slot[i] = freeVertices.size();
            freeVertices.push_back(i);
        }
    const std::size_t m = 2 * freeVertices.size();
    if (m == 0) return;
    const auto& lengths = springs.lengths;
    const auto& strengths = springs.strengths;
    const auto energyOf = [&](const Placement& q) {
        double energy = 0;
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = i + 1; j < n; ++j) {
                const double dx = q.x[i] - q.x[j];
                const double dy = q.y[i] - q.y[j];
                const double stretch = std::sqrt(dx * dx + dy * dy) - lengths[i * n + j];
                energy += 0.5 * strengths[i * n + j] * stretch * stretch;
            }
        return energy;
    };
    std::vector<double> g(m), h(m * m), a(m * m), step(m);
    // Gradient and Hessian of the energy in the free coordinates (x then y of each free vertex);
    // of the Hessian, which is symmetric, the upper half by rows (a vertex's slots come before
    // those of the vertices after it).
    const auto derivatives = [&] {
        std::fill(g.begin(), g.end(), 0.0);
        std::fill(h.begin(), h.end(), 0.0);
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = i + 1; j < n; ++j) {
                if (fixed[i] && fixed[j]) continue;
                const double dx = p.x[i] - p.x[j];
                const double dy = p.y[i] - p.y[j];
                const double r = std::sqrt(dx * dx + dy * dy);
                const double k = strengths[i * n + j], l = lengths[i * n + j];
                const double c = k * (1 - l / r);
                const double klr3 = k * l / (r * r * r);
                const double bxx = c + klr3 * dx * dx, byy = c + klr3 * dy * dy, bxy = klr3 * dx * dy;
                const std::size_t a0 = 2 * slot[i], b0 = 2 * slot[j];
                if (!fixed[i]) {
                    g[a0] += c * dx;
                    g[a0 + 1] += c * dy;
                    h[a0 * m + a0] += bxx;
                    h[(a0 + 1) * m + a0 + 1] += byy;
                    h[a0 * m + a0 + 1] += bxy;
                }
                if (!fixed[j]) {
                    g[b0] -= c * dx;
                    g[b0 + 1] -= c * dy;
                    h[b0 * m + b0] += bxx;
                    h[(b0 + 1) * m + b0 + 1] += byy;
                    h[b0 * m + b0 + 1] += bxy;
                }
                if (!fixed[i] && !fixed[j]) {
                    h[a0 * m + b0] -= bxx;
                    h[(a0 + 1) * m + b0 + 1] -= byy;
                    h[a0 * m + b0 + 1] -= bxy;
                    h[(a0 + 1) * m + b0] -= bxy;
                }
            }
    };
    // Solves (H + damping) step = -g by Cholesky; false where the damped matrix is not positive.
    // The factor is kept by columns (entry (i, k) at a[k * m + i]): a column is then brought up
    // to date by whole earlier columns, each entry's sum in the order of the row by row product,
    // so the factor is the same to the last bit.
    const auto solve = [&](double damping) {
        // The Hessian's upper half: a column of the factor starts as its row.
        for (std::size_t j = 0; j < m; ++j) {
            std::copy(&h[j * m + j], &h[j * m + m], &a[j * m + j]);
            a[j * m + j] += damping;
        }
        for (std::size_t j = 0; j < m; ++j) {
            double* column = &a[j * m];
            // The diagonal first: a matrix that is not positive ends the factor there.
            updateColumn(a.data(), m, j, j, 1, j);
            const double diagonal = column[j];
            if (!(diagonal > 0)) return false;
            const double root = std::sqrt(diagonal);
            column[j] = root;
            updateColumn(a.data(), m, j, j + 1, m - j - 1, j);
            divide(column + j + 1, root, m - j - 1);
        }
        for (std::size_t i = 0; i < m; ++i) step[i] = -g[i];
        for (std::size_t k = 0; k < m; ++k) {
            step[k] /= a[k * m + k];
            subtractScaled(&step[k + 1], &a[k * m + k + 1], step[k], m - k - 1);
        }
        for (std::size_t i = m; i-- > 0;) {
            double value = step[i];
            const double* column = &a[i * m];
            for (std::size_t k = i + 1; k < m; ++k) value -= column[k] * step[k];
            step[i] = value / column[i];
        }
        return true;
    };

    constexpr int maximumSteps = 30;
    double energy = energyOf(p);
    double damping = 1e-6 * bondLength;
    Placement trial = p;
    for (int steps = 0; steps < maximumSteps && !stop.stop_requested(); ++steps) {
        derivatives();
        double largest = 0;
        bool finite = true;
        for (std::size_t v = 0; v < m / 2; ++v) {
            const double force = g[2 * v] * g[2 * v] + g[2 * v + 1] * g[2 * v + 1];
            finite = finite && std::isfinite(force);
            largest = std::max(largest, force);
        }
        // Atoms on top of one another have no direction to part in: nothing to finish there.
        if (!finite || !(largest > innerThreshold)) break;
        bool moved = false;
        for (int attempt = 0; attempt < 30 && !moved && !stop.stop_requested(); ++attempt) {
            if (!solve(damping)) {
                damping = std::max(damping * 10, 1e-3 * bondLength);
                continue;
            }
            for (std::size_t v = 0; v < freeVertices.size(); ++v) {
                trial.x[freeVertices[v]] = p.x[freeVertices[v]] + step[2 * v];
                trial.y[freeVertices[v]] = p.y[freeVertices[v]] + step[2 * v + 1];
            }
            const double trialEnergy = energyOf(trial);
            if (trialEnergy <= energy) {
                energy = trialEnergy;
                std::swap(p, trial);
                trial = p;
                damping = std::max(damping / 4, 1e-9 * bondLength);
                moved = true;
            } else {
                damping = std::max(damping * 10, 1e-3 * bondLength);
            }
        }
        if (!moved) break;
    }
}

/// The springs' energy of a large system brought down by stress majorization: each step moves
/// every free vertex at once to the minimum of a quadratic bound of the energy that touches it
/// at the current placement, so the energy never grows, and the bound's matrix, the springs'
/// weighted Laplacian, stays the same from step to step: it is factored once, and a step costs
/// the square of the atoms where a Newton step of `polish` costs their cube. Stops once a step
/// lowers the energy by less than a millionth, once no vertex feels more than `innerThreshold`
/// (squared), or when `stop` is asked.
void majorize(Placement& p, const std::vector<bool>& fixed, const Springs& springs, double innerThreshold,
              const std::stop_token& stop) {
    const std::size_t n = fixed.size();
    const auto& lengths = springs.lengths;
    const auto& strengths = springs.strengths;
    // The energy does not change when the whole system moves: with nothing fixed, one vertex
    // stays where it is, which leaves the others every shape.
    std::vector<bool> held = fixed;
    if (std::none_of(held.begin(), held.end(), [](bool f) { return f; })) held[0] = true;
    std::vector<std::size_t> freeVertices;
    for (std::size_t i = 0; i < n; ++i)
        if (!held[i]) freeVertices.push_back(i);
    const std::size_t f = freeVertices.size();
    if (f == 0) return;
    // The Laplacian of the free vertices, then its Cholesky factor in place (lower triangle).
    std::vector<double> l(f * f, 0.0);
    for (std::size_t a = 0; a < f; ++a) {
        const std::size_t i = freeVertices[a];
        double diagonal = 0;
        for (std::size_t j = 0; j < n; ++j)
            if (j != i) diagonal += strengths[i * n + j];
        l[a * f + a] = diagonal;
        for (std::size_t b = 0; b < a; ++b) l[a * f + b] = -strengths[i * n + freeVertices[b]];
    }
    for (std::size_t j = 0; j < f; ++j) {
        double diagonal = l[j * f + j];
        for (std::size_t k = 0; k < j; ++k) diagonal -= l[j * f + k] * l[j * f + k];
        // Positive for a connected system with a held vertex; anything else is left as it is.
        if (!(diagonal > 0)) return;
        const double root = std::sqrt(diagonal);
        l[j * f + j] = root;
        const double* row = &l[j * f];
        for (std::size_t i = j + 1; i < f; ++i) {
            double* other = &l[i * f];
            double value = other[j];
            for (std::size_t k = 0; k < j; ++k) value -= other[k] * row[k];
            other[j] = value / root;
        }
    }
    const auto solve = [&](std::vector<double>& v) {
        for (std::size_t i = 0; i < f; ++i) {
            double value = v[i];
            const double* row = &l[i * f];
            for (std::size_t k = 0; k < i; ++k) value -= row[k] * v[k];
            v[i] = value / row[i];
        }
        for (std::size_t i = f; i-- > 0;) {
            double value = v[i];
            for (std::size_t k = i + 1; k < f; ++k) value -= l[k * f + i] * v[k];
            v[i] = value / l[i * f + i];
        }
    };
    constexpr int maximumSteps = 1000;
    std::vector<double> rx(f), ry(f);
    double previous = std::numeric_limits<double>::infinity();
    for (int steps = 0; steps < maximumSteps && !stop.stop_requested(); ++steps) {
        // The right-hand side at the current placement, with the energy and the largest force.
        double energy = 0, largest = 0;
        for (std::size_t a = 0; a < f; ++a) {
            const std::size_t i = freeVertices[a];
            double bx = 0, by = 0, gx = 0, gy = 0;
            for (std::size_t j = 0; j < n; ++j) {
                if (j == i) continue;
                const double dx = p.x[i] - p.x[j];
                const double dy = p.y[i] - p.y[j];
                const double r = std::sqrt(dx * dx + dy * dy);
                const double w = strengths[i * n + j], length = lengths[i * n + j];
                if (held[j]) {
                    bx += w * p.x[j];
                    by += w * p.y[j];
                }
                if (r > 0) {
                    bx += w * length * dx / r;
                    by += w * length * dy / r;
                    const double c = w * (1 - length / r);
                    gx += c * dx;
                    gy += c * dy;
                }
                const double stretch = r - length;
                energy += (held[j] ? 1.0 : 0.5) * 0.5 * w * stretch * stretch;
            }
            rx[a] = bx;
            ry[a] = by;
            largest = std::max(largest, gx * gx + gy * gy);
        }
        if (!std::isfinite(energy) || !(largest > innerThreshold) || !(energy < previous * (1 - 1e-6))) break;
        previous = energy;
        solve(rx);
        solve(ry);
        for (std::size_t a = 0; a < f; ++a) {
            p.x[freeVertices[a]] = rx[a];
            p.y[freeVertices[a]] = ry[a];
        }
    }
}

/// Where the layout of a system is worse than another's: bonds that cross and atoms on top of
/// one another, then how far the distances stray from the springs' lengths.
struct Quality {
    std::int64_t crossings = 0;
    std::int64_t crowded = 0;
    double stress = 0;
    bool operator<(const Quality& other) const {
        if (crossings + crowded != other.crossings + other.crowded)
            return crossings + crowded < other.crossings + other.crowded;
        return stress < other.stress;
    }
};

Quality qualityOf(const Placement& p, const Graph::Matrix& d, const std::vector<std::pair<std::size_t, std::size_t>>& bonds,
                  double bondLength) {
    Quality q;
    const std::size_t n = p.x.size();
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j) {
            const double dx = p.x[i] - p.x[j], dy = p.y[i] - p.y[j];
            const double distance = std::sqrt(dx * dx + dy * dy);
            if (!std::isfinite(distance)) return {std::numeric_limits<std::int64_t>::max(), 0, 0};
            if (distance < 0.5 * bondLength) ++q.crowded;
            const double wanted = bondLength * static_cast<double>(d[i][j]);
            if (d[i][j] < Graph::unlimitedDepth) q.stress += (distance - wanted) * (distance - wanted) / (wanted * wanted);
        }
    for (std::size_t k = 0; k < bonds.size(); ++k)
        for (std::size_t m = k + 1; m < bonds.size(); ++m)
            q.crossings += bondsCross(p, bonds[k].first, bonds[k].second, bonds[m].first, bonds[m].second);
    return q;
}

/// Bonds that cross and atoms on top of one another, as counted by `qualityOf`.
std::int64_t crowding(const Placement& p, [[maybe_unused]] const Graph::Matrix& d,
                      const std::vector<std::pair<std::size_t, std::size_t>>& bonds, double bondLength) {
    // `qualityOf` without the stress, which this count does not use. The square root is taken
    // only for a squared distance within a millionth of the limit's square: beyond that margin,
    // far wider than its rounding, the squares tell the same.
    std::int64_t crowded = 0;
    const std::size_t n = p.x.size();
    const double limit = 0.5 * bondLength;
    const bool squares = limit > 0 && std::isfinite(limit * limit);
    const double surelyNear = squares ? limit * limit * (1 - 1e-6) : -1;
    const double surelyFar = squares ? limit * limit * (1 + 1e-6) : std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j) {
            const double dx = p.x[i] - p.x[j], dy = p.y[i] - p.y[j];
            const double square = dx * dx + dy * dy;
            // A square that is a number has a root that is one.
            if (!std::isfinite(square)) return std::numeric_limits<std::int64_t>::max();
            if (square < surelyNear || (square <= surelyFar && std::sqrt(square) < limit)) ++crowded;
        }
    std::int64_t crossings = 0;
    for (std::size_t k = 0; k < bonds.size(); ++k)
        for (std::size_t m = k + 1; m < bonds.size(); ++m)
            crossings += bondsCross(p, bonds[k].first, bonds[k].second, bonds[m].first, bonds[m].second);
    return crossings + crowded;
}

/// Whether the distance of some two vertices is no number, where `crowding` counts the most.
/// Places that are numbers within a modest span have every distance a number: only others are
/// looked at pair by pair.
bool someDistanceUnbounded(const Placement& p) {
    const std::size_t n = p.x.size();
    double minX = std::numeric_limits<double>::infinity(), minY = minX, maxX = -minX, maxY = -minX;
    bool finite = true;
    for (std::size_t i = 0; i < n && finite; ++i) {
        finite = std::isfinite(p.x[i]) && std::isfinite(p.y[i]);
        minX = std::min(minX, p.x[i]), maxX = std::max(maxX, p.x[i]);
        minY = std::min(minY, p.y[i]), maxY = std::max(maxY, p.y[i]);
    }
    if (finite && (n < 2 || (maxX - minX < 1e150 && maxY - minY < 1e150))) return false;
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j) {
            const double dx = p.x[i] - p.x[j], dy = p.y[i] - p.y[j];
            if (!std::isfinite(std::sqrt(dx * dx + dy * dy))) return true;
        }
    return false;
}

/// Whether two settled layouts are one drawing: the same faults and the same stress but for
/// the rounding of where the springs stopped.
bool sameDrawing(const Quality& a, const Quality& b, double tolerance) {
    return a.crossings == b.crossings && a.crowded == b.crowded && std::abs(a.stress - b.stress) <= tolerance * b.stress;
}

/// A start in which nothing crosses wherever the system can be drawn so: the outline on a
/// regular polygon and every other vertex at the mean of its neighbours (Tutte's barycentric
/// drawing), which is free of crossings whenever the outline bounds a face of a planar drawing.
std::optional<Placement> barycentricStart(const std::vector<std::size_t>& outline, const Graph::Matrix& adjacency,
                                          const Vector2& center, double bondLength) {
    const std::size_t n = adjacency.size();
    const std::size_t m = outline.size();
    std::vector<bool> onOutline(n, false);
    Placement p{std::vector<double>(n, center.x), std::vector<double>(n, center.y)};
    const double radius = bondLength / (2 * std::sin(std::numbers::pi / static_cast<double>(m)));
    for (std::size_t k = 0; k < m; ++k) {
        const double angle = 2 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(m);
        p.x[outline[k]] = center.x + radius * std::cos(angle);
        p.y[outline[k]] = center.y + radius * std::sin(angle);
        onOutline[outline[k]] = true;
    }
    // The inner vertices solve a small linear system: degree times position minus the inner
    // neighbours' positions equals the sum over the outline neighbours. Gaussian elimination
    // with partial pivoting on the dense matrix; the systems are a few dozen atoms.
    std::vector<std::size_t> inner;
    std::vector<std::size_t> slot(n, 0);
    for (std::size_t i = 0; i < n; ++i)
        if (!onOutline[i]) {
            slot[i] = inner.size();
            inner.push_back(i);
        }
    const std::size_t k = inner.size();
    if (k == 0) return p;
    // Row r of the augmented matrix at a[r · width]: one table, rows swapped in place.
    const std::size_t width = k + 2;
    std::vector<double> table(k * width, 0);
    const auto a = [&](std::size_t r) { return table.data() + r * width; };
    for (std::size_t r = 0; r < k; ++r) {
        const std::size_t i = inner[r];
        double* row = a(r);
        for (std::size_t j = 0; j < n; ++j) {
            if (adjacency[i][j] != 1) continue;
            row[r] += 1;
            if (onOutline[j]) {
                row[k] += p.x[j];
                row[k + 1] += p.y[j];
            } else {
                row[slot[j]] -= 1;
            }
        }
        // A vertex joined to nothing of the system (cannot happen in a ring system) stays put.
        if (row[r] == 0) {
            row[r] = 1;
            row[k] = center.x;
            row[k + 1] = center.y;
        }
    }
    for (std::size_t c = 0; c < k; ++c) {
        std::size_t pivot = c;
        for (std::size_t r = c + 1; r < k; ++r)
            if (std::abs(a(r)[c]) > std::abs(a(pivot)[c])) pivot = r;
        if (std::abs(a(pivot)[c]) < 1e-12) return std::nullopt;
        if (pivot != c) std::swap_ranges(a(c), a(c) + width, a(pivot));
        const double* top = a(c);
        for (std::size_t r = 0; r < k; ++r) {
            double* row = a(r);
            if (r == c || row[c] == 0) continue;
            const double factor = row[c] / top[c];
            for (std::size_t col = c; col < width; ++col) row[col] -= factor * top[col];
        }
    }
    for (std::size_t r = 0; r < k; ++r) {
        p.x[inner[r]] = a(r)[k] / a(r)[r];
        p.y[inner[r]] = a(r)[k + 1] / a(r)[r];
    }
    return p;
}

/// Moves a start onto the vertices placed before: the rotation, mirror image and shift that
/// bring its fixed vertices nearest to where they are, then the fixed ones exactly there.
void fitToFixed(Placement& p, const Placement& placed, const std::vector<bool>& fixed, const Vector2& center) {
    const std::size_t n = fixed.size();
    std::vector<std::size_t> anchors;
    for (std::size_t i = 0; i < n; ++i)
        if (fixed[i]) anchors.push_back(i);
    double mx = 0, my = 0;
    for (std::size_t i = 0; i < n; ++i) {
        mx += p.x[i] / static_cast<double>(n);
        my += p.y[i] / static_cast<double>(n);
    }
    // Reference points: the anchors, and with a single anchor the centre the caller chose, so
    // that the system turns away from what it hangs on.
    std::vector<std::pair<Vector2, Vector2>> pairs; // (start, target)
    for (const auto i : anchors) pairs.push_back({Vector2(p.x[i], p.y[i]), Vector2(placed.x[i], placed.y[i])});
    if (anchors.size() == 1) pairs.push_back({Vector2(mx, my), center});
    if (pairs.empty()) {
        for (std::size_t i = 0; i < n; ++i) {
            p.x[i] += center.x - mx;
            p.y[i] += center.y - my;
        }
        return;
    }
    Vector2 from, to;
    for (const auto& [a, b] : pairs) {
        from += a / static_cast<double>(pairs.size());
        to += b / static_cast<double>(pairs.size());
    }
    Placement best;
    double bestError = std::numeric_limits<double>::infinity();
    for (const double mirror : {1.0, -1.0}) {
        double sxx = 0, sxy = 0;
        for (const auto& [a, b] : pairs) {
            const Vector2 u(a.x - from.x, mirror * (a.y - from.y));
            const Vector2 v = b - to;
            sxx += u.x * v.x + u.y * v.y;
            sxy += u.x * v.y - u.y * v.x;
        }
        const double angle = std::atan2(sxy, sxx);
        const double c = std::cos(angle), s = std::sin(angle);
        Placement moved = p;
        for (std::size_t i = 0; i < n; ++i) {
            const double ux = p.x[i] - from.x, uy = mirror * (p.y[i] - from.y);
            moved.x[i] = to.x + c * ux - s * uy;
            moved.y[i] = to.y + s * ux + c * uy;
        }
        double error = 0;
        for (const auto i : anchors) error += std::hypot(moved.x[i] - placed.x[i], moved.y[i] - placed.y[i]);
        if (error < bestError) {
            bestError = error;
            best = std::move(moved);
        }
    }
    // Where no fit has a measurable error (a point that is no number), the start stays as it is.
    if (!best.x.empty()) p = std::move(best);
    for (const auto i : anchors) {
        p.x[i] = placed.x[i];
        p.y[i] = placed.y[i];
    }
}

/// The springs can leave two vertices on one point (a bond of length 0), where nothing after
/// the layout can tell which way a ring fused to that bond or a substituent lies. A free vertex
/// that stands within a tenth of a bond of another steps half a bond aside, away from the
/// vertices it is bonded to, and again, turned a little further, while it still stands on one.
void partCoincidingVertices(Placement& p, const std::vector<bool>& fixed,
                            const std::vector<std::pair<std::size_t, std::size_t>>& bonds, double bondLength) {
    const std::size_t n = p.x.size();
    const double near = bondLength / 10;
    const auto standsOnAnother = [&](std::size_t k) {
        for (std::size_t i = 0; i < n; ++i)
            if (i != k && std::hypot(p.x[i] - p.x[k], p.y[i] - p.y[k]) < near) return true;
        return false;
    };
    std::int64_t moves = 0;
    for (std::size_t k = 0; k < n; ++k) {
        if (fixed[k]) continue;
        for (int attempt = 0; attempt < 8 && standsOnAnother(k); ++attempt) {
            double ax = 0, ay = 0;
            for (const auto& [i, j] : bonds) {
                if (i != k && j != k) continue;
                const std::size_t other = i == k ? j : i;
                const double dx = p.x[k] - p.x[other], dy = p.y[k] - p.y[other];
                if (const double d = std::hypot(dx, dy); d >= near) {
                    ax += dx / d;
                    ay += dy / d;
                }
            }
            double angle = std::atan2(ay, ax) + 0.4 * attempt;
            // The golden angle spreads vertices that have no way away.
            if (std::hypot(ax, ay) < 1e-6) angle = 2.399963229728653 * static_cast<double>(moves);
            ++moves;
            p.x[k] += 0.5 * bondLength * std::cos(angle);
            p.y[k] += 0.5 * bondLength * std::sin(angle);
        }
    }
}

/// Bows the bridge across a polygon: where the vertices off the outline of `p` form one chain
/// between two outline vertices (the barycentric drawing lays it straight along their chord,
/// its atoms in one line), they go evenly along an arc through the two ends that bulges towards
/// the polygon's middle `center`, at least a third of the chord deep. False where the
/// vertices within are no such chain.
bool bowBridge(Placement& p, const std::vector<std::size_t>& outline, const Graph::Matrix& adjacency,
               const Vector2& center) {
    const std::size_t n = adjacency.size();
    std::vector<bool> onOutline(n, false);
    for (const auto k : outline) onOutline[k] = true;
    std::vector<std::size_t> inner;
    for (std::size_t i = 0; i < n; ++i)
        if (!onOutline[i]) inner.push_back(i);
    if (inner.empty()) return false;
    const auto bondedTo = [&](std::size_t i) {
        std::vector<std::size_t> out;
        for (std::size_t j = 0; j < n; ++j)
            if (adjacency[i][j] == 1) out.push_back(j);
        return out;
    };
    // The chain from one end: each inner vertex has two bonds, the first bonded to an outline vertex.
    std::vector<std::size_t> chain;
    std::size_t from = n, to = n;
    for (const auto i : inner) {
        const auto bonded = bondedTo(i);
        if (bonded.size() != 2) return false;
        if (from == n && (onOutline[bonded[0]] || onOutline[bonded[1]])) {
            from = onOutline[bonded[0]] ? bonded[0] : bonded[1];
            chain.push_back(i);
        }
    }
    if (chain.empty()) return false;
    for (std::size_t previous = from; chain.size() <= inner.size();) {
        const auto bonded = bondedTo(chain.back());
        const std::size_t next = bonded[0] == previous ? bonded[1] : bonded[0];
        previous = chain.back();
        if (onOutline[next]) {
            to = next;
            break;
        }
        chain.push_back(next);
    }
    if (to == n || to == from || chain.size() != inner.size()) return false;
    const Vector2 a(p.x[from], p.y[from]), b(p.x[to], p.y[to]);
    const Vector2 middle = (a + b) * 0.5;
    const double chord = a.distance(b);
    if (!(chord > 0)) return false;
    Vector2 inward = center - middle;
    if (inward.length() < 1e-6 * chord) inward = Vector2(a.y - b.y, b.x - a.x);
    inward = inward.normalized();
    const double depth = std::max(center.distance(middle), chord / 3);
    // The circle through a, b and the apex: its radius from the chord and the depth.
    const double radius = (chord * chord / 4 + depth * depth) / (2 * depth);
    const Vector2 circleCentre = middle + inward * (depth - radius);
    const double start = std::atan2(a.y - circleCentre.y, a.x - circleCentre.x);
    double sweep = std::atan2(b.y - circleCentre.y, b.x - circleCentre.x) - start;
    // The way round that passes the apex.
    const Vector2 apex = middle + inward * depth;
    const double toApex = std::atan2(apex.y - circleCentre.y, apex.x - circleCentre.x) - start;
    const auto wrapped = [](double angle) { return std::remainder(angle, 2 * std::numbers::pi); };
    sweep = wrapped(sweep);
    if (std::abs(wrapped(toApex)) > std::abs(sweep) || wrapped(toApex) * sweep < 0)
        sweep = sweep > 0 ? sweep - 2 * std::numbers::pi : sweep + 2 * std::numbers::pi;
    for (std::size_t k = 0; k < chain.size(); ++k) {
        const double angle = start + sweep * static_cast<double>(k + 1) / static_cast<double>(chain.size() + 1);
        p.x[chain[k]] = circleCentre.x + radius * std::cos(angle);
        p.y[chain[k]] = circleCentre.y + radius * std::sin(angle);
    }
    return true;
}

/// Turns, mirrors and shifts `p` as a whole onto `target` (least squares over every vertex):
/// a system drawn anew keeps the place and the way round the springs gave it.
void fitOnto(Placement& p, const Placement& target) {
    const std::size_t n = p.x.size();
    if (n == 0) return;
    Vector2 from, to;
    for (std::size_t i = 0; i < n; ++i) {
        from += Vector2(p.x[i], p.y[i]) / static_cast<double>(n);
        to += Vector2(target.x[i], target.y[i]) / static_cast<double>(n);
    }
    Placement best;
    double bestError = std::numeric_limits<double>::infinity();
    for (const double mirror : {1.0, -1.0}) {
        double sxx = 0, sxy = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const double ux = p.x[i] - from.x, uy = mirror * (p.y[i] - from.y);
            const double vx = target.x[i] - to.x, vy = target.y[i] - to.y;
            sxx += ux * vx + uy * vy;
            sxy += ux * vy - uy * vx;
        }
        const double angle = std::atan2(sxy, sxx);
        const double c = std::cos(angle), s = std::sin(angle);
        Placement moved = p;
        double error = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const double ux = p.x[i] - from.x, uy = mirror * (p.y[i] - from.y);
            moved.x[i] = to.x + c * ux - s * uy;
            moved.y[i] = to.y + s * ux + c * uy;
            error += std::hypot(moved.x[i] - target.x[i], moved.y[i] - target.y[i]);
        }
        if (error < bestError) {
            bestError = error;
            best = std::move(moved);
        }
    }
    if (!best.x.empty()) p = std::move(best);
}

/// How many vertices stand within a fifth of a bond of a bond not their own.
std::int64_t verticesOnBonds(const Placement& p, const std::vector<std::pair<std::size_t, std::size_t>>& bonds,
                             double bondLength) {
    const double near = 0.2 * bondLength;
    // A vertex outside a bond's box widened by twice `near` is farther than `near` from it
    // whatever the rounding: only places of a size a drawing has are tested so, the rest (and
    // any that is not a number) go the whole way.
    const auto modest = [](double v) { return std::abs(v) < 1e9; };
    struct Box {
        double left, right, bottom, top;
        bool finite;
    };
    std::vector<Box> boxes;
    boxes.reserve(bonds.size());
    const double margin = 2 * near;
    for (const auto& [i, j] : bonds) {
        const Box box{std::min(p.x[i], p.x[j]) - margin, std::max(p.x[i], p.x[j]) + margin,
                      std::min(p.y[i], p.y[j]) - margin, std::max(p.y[i], p.y[j]) + margin, false};
        boxes.push_back(box);
        boxes.back().finite = modest(p.x[i]) && modest(p.x[j]) && modest(p.y[i]) && modest(p.y[j]) &&
                              margin > 1e-3 && margin < 1e9;
    }
    std::int64_t found = 0;
    for (std::size_t k = 0; k < p.x.size(); ++k) {
        const bool finite = modest(p.x[k]) && modest(p.y[k]);
        for (std::size_t b = 0; b < bonds.size(); ++b) {
            const auto [i, j] = bonds[b];
            if (i == k || j == k) continue;
            const Box& box = boxes[b];
            if (finite && box.finite &&
                (p.x[k] < box.left || p.x[k] > box.right || p.y[k] < box.bottom || p.y[k] > box.top))
                continue;
            const double ax = p.x[j] - p.x[i], ay = p.y[j] - p.y[i];
            const double length2 = ax * ax + ay * ay;
            if (!(length2 > 0)) continue;
            const double t = std::clamp(((p.x[k] - p.x[i]) * ax + (p.y[k] - p.y[i]) * ay) / length2, 0.0, 1.0);
            if (std::hypot(p.x[k] - p.x[i] - t * ax, p.y[k] - p.y[i] - t * ay) < near) {
                ++found;
                break;
            }
        }
    }
    return found;
}

/// Whether vertex m stands within a fifth of a bond of the bond i–j, not its own, as
/// `verticesOnBonds` tests it (its box first).
bool vertexOnBond(const Placement& p, std::size_t m, std::size_t i, std::size_t j, double bondLength) {
    if (i == m || j == m) return false;
    const double near = 0.2 * bondLength, margin = 2 * near;
    const auto modest = [](double v) { return std::abs(v) < 1e9; };
    const bool finite = modest(p.x[m]) && modest(p.y[m]) && modest(p.x[i]) && modest(p.x[j]) && modest(p.y[i]) &&
                        modest(p.y[j]) && margin > 1e-3 && margin < 1e9;
    if (finite && (p.x[m] < std::min(p.x[i], p.x[j]) - margin || p.x[m] > std::max(p.x[i], p.x[j]) + margin ||
                   p.y[m] < std::min(p.y[i], p.y[j]) - margin || p.y[m] > std::max(p.y[i], p.y[j]) + margin))
        return false;
    const double ax = p.x[j] - p.x[i], ay = p.y[j] - p.y[i];
    const double length2 = ax * ax + ay * ay;
    if (!(length2 > 0)) return false;
    const double t = std::clamp(((p.x[m] - p.x[i]) * ax + (p.y[m] - p.y[i]) * ay) / length2, 0.0, 1.0);
    return std::hypot(p.x[m] - p.x[i] - t * ax, p.y[m] - p.y[i] - t * ay) < near;
}

/// Which vertices stand between two of their bonds in a straight line (within 10 degrees): drawn
/// so, the atom reads as the middle of one longer bond and is not seen. A vertex of `carriers`
/// has its substituent's bond counted too, where it will go: away from the vertex's bonds.
/// Tested one vertex at a time: each reads only its own bonds (found once), its own place and
/// theirs, so a step of one vertex is tested again at it and the vertices bonded to it alone.
class StraightLines {
public:
    StraightLines(std::size_t n, const std::vector<std::pair<std::size_t, std::size_t>>& bonds,
                  const std::vector<std::size_t>& carriers)
        : bonds_(bonds), first_(n + 1, 0), bondsAt_(2 * bonds.size()), carried_(n, 0) {
        // The bonds of each vertex in their order, one run per vertex.
        for (const auto& [i, j] : bonds) {
            ++first_[i + 1];
            ++first_[j + 1];
        }
        for (std::size_t k = 0; k < n; ++k) first_[k + 1] += first_[k];
        std::vector<std::size_t> filled(first_.begin(), first_.end() - 1);
        for (std::size_t b = 0; b < bonds.size(); ++b) {
            bondsAt_[filled[bonds[b].first]++] = b;
            bondsAt_[filled[bonds[b].second]++] = b;
        }
        for (const auto k : carriers) ++carried_[k];
    }

    /// How many bonds the vertex has, and the vertex at the other end of its m-th.
    std::size_t degree(std::size_t k) const { return first_[k + 1] - first_[k]; }
    std::size_t partner(std::size_t k, std::size_t m) const {
        const auto [i, j] = bonds_[bondsAt_[first_[k] + m]];
        return i == k ? j : i;
    }

    bool at(const Placement& p, std::size_t k) const {
        const double least = std::cos(170 * std::numbers::pi / 180);
        ways_.clear();
        for (std::size_t slot = first_[k]; slot < first_[k + 1]; ++slot) {
            const auto [i, j] = bonds_[bondsAt_[slot]];
            const Vector2 u(p.x[j] - p.x[i], p.y[j] - p.y[i]);
            if (!(u.length() > 0)) continue;
            ways_.push_back(i == k ? u.normalized() : u.normalized() * -1.0);
        }
        for (std::size_t c = 0; c < carried_[k]; ++c) {
            Vector2 sum;
            for (const auto& u : ways_) sum += u;
            if (sum.length() > 1e-6) ways_.push_back(sum.normalized() * -1.0);
        }
        for (std::size_t a = 0; a < ways_.size(); ++a)
            for (std::size_t b = a + 1; b < ways_.size(); ++b)
                if (ways_[a].x * ways_[b].x + ways_[a].y * ways_[b].y <= least) return true;
        return false;
    }

    std::vector<bool> all(const Placement& p) const {
        std::vector<bool> straight(carried_.size(), false);
        for (std::size_t k = 0; k < carried_.size(); ++k) straight[k] = at(p, k);
        return straight;
    }

private:
    const std::vector<std::pair<std::size_t, std::size_t>>& bonds_;
    std::vector<std::size_t> first_, bondsAt_;
    std::vector<std::size_t> carried_;
    mutable std::vector<Vector2> ways_;
};

/// Steps each vertex with just two bonds in one line aside to a corner of 130 degrees, to the
/// side with more room, where that adds no crossing, crowded vertex, vertex on a bond or other
/// vertex in a line.
void stepAsideFromLines(Placement& p,
                        const std::vector<std::pair<std::size_t, std::size_t>>& bonds,
                        const StraightLines& lines, const std::vector<bool>& fixed, double bondLength) {
    const std::size_t n = p.x.size();
    std::vector<bool> straight = lines.all(p);
    // Whether some distance of the drawing is no number, where `crowding` counts the most.
    bool counted = false, unbounded = false;
    for (std::size_t k = 0; k < n; ++k) {
        if (!straight[k] || fixed[k] || lines.degree(k) != 2) continue;
        const std::size_t first = lines.partner(k, 0), second = lines.partner(k, 1);
        // A step of the vertex changes the crowding and the vertices on bonds only by its own
        // pairs and bonds: those are counted where it stands and where it steps, the rest not.
        std::vector<std::size_t> own;
        for (std::size_t b = 0; b < bonds.size(); ++b)
            if (bonds[b].first == k || bonds[b].second == k) own.push_back(b);
        const auto isOwn = [&](std::size_t b) { return bonds[b].first == k || bonds[b].second == k; };
        // The crowded pairs and crossing bonds with the vertex or one of its bonds in them, as
        // `crowding` counts them; none where a distance of the vertex is no number.
        const auto crowdingOfVertex = [&]() -> std::optional<std::int64_t> {
            std::int64_t crowded = 0;
            for (std::size_t m = 0; m < n; ++m) {
                if (m == k) continue;
                const std::size_t i = std::min(k, m), j = std::max(k, m);
                const double dx = p.x[i] - p.x[j], dy = p.y[i] - p.y[j];
                const double distance = std::sqrt(dx * dx + dy * dy);
                if (!std::isfinite(distance)) return std::nullopt;
                if (distance < 0.5 * bondLength) ++crowded;
            }
            for (const auto e : own)
                for (std::size_t f = 0; f < bonds.size(); ++f) {
                    if (isOwn(f)) continue;
                    const auto& [lower, upper] = e < f ? std::pair{bonds[e], bonds[f]} : std::pair{bonds[f], bonds[e]};
                    crowded += bondsCross(p, lower.first, lower.second, upper.first, upper.second);
                }
            return crowded;
        };
        const auto onOwnBond = [&](std::size_t m) {
            return std::any_of(own.begin(), own.end(),
                               [&](std::size_t b) { return vertexOnBond(p, m, bonds[b].first, bonds[b].second, bondLength); });
        };
        const auto onOtherBond = [&](std::size_t m) {
            for (std::size_t b = 0; b < bonds.size(); ++b)
                if (!isOwn(b) && vertexOnBond(p, m, bonds[b].first, bonds[b].second, bondLength)) return true;
            return false;
        };
        // Where the vertex stands, found once a step has passed the cheaper tests.
        bool known = false, onBefore = false;
        std::int64_t crowdingBefore = 0;
        std::vector<bool> nearOwnBefore;
        const Vector2 a(p.x[first], p.y[first]), b(p.x[second], p.y[second]);
        const Vector2 along = b - a;
        if (!(along.length() > 0)) continue;
        const Vector2 aside = Vector2(-along.y, along.x).normalized();
        const Vector2 middle = (a + b) * 0.5;
        const double offset = along.length() / 2 * std::tan(25 * std::numbers::pi / 180);
        // Each side is tried on the drawing itself, the vertex put back after.
        const double x = p.x[k], y = p.y[k];
        std::optional<Vector2> best;
        double bestRoom = 0;
        for (const double sign : {1.0, -1.0}) {
            const Vector2 tried(middle.x + sign * offset * aside.x, middle.y + sign * offset * aside.y);
            p.x[k] = tried.x;
            p.y[k] = tried.y;
            // The cheapest test first: a step that puts a vertex in a line is refused before the
            // drawing is counted. Only the vertex and those bonded to it can come to lie in one.
            bool worse = lines.at(p, k);
            worse = worse || (!straight[first] && lines.at(p, first)) || (!straight[second] && lines.at(p, second));
            // A side with no more room than the one found is not taken whatever it adds.
            double room = std::numeric_limits<double>::infinity();
            if (!worse) {
                for (std::size_t m = 0; m < n; ++m)
                    if (m != k) room = std::min(room, std::hypot(p.x[m] - p.x[k], p.y[m] - p.y[k]));
                worse = best && !(room > bestRoom);
            }
            // The drawing without the step is counted once for every vertex it stays the same
            // for, and only once a step has passed the line test.
            if (!worse && (!counted || !known)) {
                p.x[k] = x;
                p.y[k] = y;
                if (!counted) unbounded = someDistanceUnbounded(p);
                counted = true;
                if (!known) {
                    // Every distance is a number where the drawing's are.
                    if (!unbounded) crowdingBefore = *crowdingOfVertex();
                    onBefore = onOtherBond(k);
                    nearOwnBefore.assign(n, false);
                    for (std::size_t m = 0; m < n; ++m)
                        if (m != k) nearOwnBefore[m] = onOwnBond(m);
                    known = true;
                }
                p.x[k] = tried.x;
                p.y[k] = tried.y;
            }
            // More vertices on bonds: the vertex itself, or another that comes onto one of its
            // bonds or leaves it, and lies on no other.
            const auto moreOnBonds = [&] {
                std::int64_t more = std::int64_t{onOtherBond(k)} - std::int64_t{onBefore};
                for (std::size_t m = 0; m < n; ++m) {
                    if (m == k) continue;
                    const bool now = onOwnBond(m);
                    if (now != nearOwnBefore[m] && !onOtherBond(m)) more += now ? 1 : -1;
                }
                return more > 0;
            };
            // Where a distance of the drawing is no number it is counted the most already: no
            // step counts more.
            const auto moreCrowded = [&] {
                if (unbounded) return false;
                const auto now = crowdingOfVertex();
                return !now || *now > crowdingBefore;
            };
            if (!(worse || moreOnBonds() || moreCrowded())) {
                best = tried;
                bestRoom = room;
            }
            p.x[k] = x;
            p.y[k] = y;
        }
        if (best) {
            p.x[k] = best->x;
            p.y[k] = best->y;
            for (const auto m : {k, first, second}) straight[m] = lines.at(p, m);
            counted = false;
        }
    }
}

/// How many of `carriers` stand amid the drawing: no ray from the vertex, in any of 72
/// directions, leaves it without crossing a bond or passing by another vertex (within a fifth
/// of a bond), so that whatever hangs on the vertex is drawn over the system.
std::int64_t buriedVertices(const Placement& p, const std::vector<std::size_t>& carriers,
                            const std::vector<std::pair<std::size_t, std::size_t>>& bonds, double bondLength) {
    constexpr int directions = 72;
    const std::size_t n = p.x.size();
    const double graze = 0.2 * bondLength, far = 1000 * bondLength;
    static const auto rays = [] {
        std::array<std::pair<double, double>, directions> found{};
        for (int step = 0; step < directions; ++step) {
            const double angle = 2 * std::numbers::pi * step / directions;
            found[static_cast<std::size_t>(step)] = {std::cos(angle), std::sin(angle)};
        }
        return found;
    }();
    // Whether some ray leaves does not hang on the order they are tried in: from the one away
    // from the middle of the drawing, the likeliest way out, round both ways.
    double middleX = 0, middleY = 0;
    for (std::size_t i = 0; i < n; ++i) {
        middleX += p.x[i];
        middleY += p.y[i];
    }
    middleX /= static_cast<double>(std::max<std::size_t>(n, 1));
    middleY /= static_cast<double>(std::max<std::size_t>(n, 1));
    std::int64_t buried = 0;
    for (const auto k : carriers) {
        bool out = false;
        std::size_t lastAtom = n, lastBond = bonds.size();
        const double away = std::atan2(p.y[k] - middleY, p.x[k] - middleX);
        const int first = std::isfinite(away)
                              ? static_cast<int>(std::lround(away / (2 * std::numbers::pi) * directions))
                              : 0;
        for (int tried = 0; tried < directions && !out; ++tried) {
            const int turn = tried % 2 == 1 ? (tried + 1) / 2 : -(tried / 2);
            const int step = ((first + turn) % directions + directions) % directions;
            const auto [ux, uy] = rays[static_cast<std::size_t>(step)];
            const double qx = p.x[k] + far * ux, qy = p.y[k] + far * uy;
            // Each test as one expression without early exits: which atom or bond blocks a ray
            // follows no pattern the processor could guess, and the few more sums cost less.
            const auto atomBlocks = [&](std::size_t i) {
                const double along = (p.x[i] - p.x[k]) * ux + (p.y[i] - p.y[k]) * uy;
                return (i != k) & (along > 0) & (std::abs((p.x[i] - p.x[k]) * uy - (p.y[i] - p.y[k]) * ux) < graze);
            };
            const auto bondBlocks = [&](std::size_t b) {
                const auto [i, j] = bonds[b];
                const double s1 = cross(p.x[k], p.y[k], qx, qy, p.x[i], p.y[i]);
                const double s2 = cross(p.x[k], p.y[k], qx, qy, p.x[j], p.y[j]);
                const double s3 = cross(p.x[i], p.y[i], p.x[j], p.y[j], p.x[k], p.y[k]);
                const double s4 = cross(p.x[i], p.y[i], p.x[j], p.y[j], qx, qy);
                return (i != k) & (j != k) & (s1 * s2 < 0) & (s3 * s4 < 0);
            };
            // The next ray round is most often blocked by what blocked this one: that is tried first.
            bool blocked = (lastAtom < n && atomBlocks(lastAtom)) || (lastBond < bonds.size() && bondBlocks(lastBond));
            if (!blocked) {
                for (std::size_t i = 0; i < n; ++i) {
                    const bool blocks = atomBlocks(i);
                    blocked |= blocks;
                    lastAtom = blocks ? i : lastAtom;
                }
            }
            if (!blocked) {
                for (std::size_t b = 0; b < bonds.size(); ++b) {
                    const bool blocks = bondBlocks(b);
                    blocked |= blocks;
                    lastBond = blocks ? b : lastBond;
                }
            }
            out = !blocked;
        }
        buried += !out;
    }
    return buried;
}

/// The rings of a system given by vertex ids, as positions in `vertexIds`, in their order round
/// each ring; rings with a vertex outside the system are left out.
std::vector<std::vector<std::size_t>> ringsByPosition(const std::vector<std::int64_t>& vertexIds,
                                                      const std::vector<std::vector<std::int64_t>>& outlines) {
    std::vector<std::vector<std::size_t>> rings;
    for (const auto& outline : outlines) {
        std::vector<std::size_t> ring;
        for (const auto id : outline) {
            const auto found = std::find(vertexIds.begin(), vertexIds.end(), id);
            if (found == vertexIds.end()) break;
            ring.push_back(static_cast<std::size_t>(found - vertexIds.begin()));
        }
        if (ring.size() == outline.size() && ring.size() >= 3) rings.push_back(std::move(ring));
    }
    return rings;
}

/// A ring fused to the rest of its system on one bond: its two ends are the only vertices it
/// shares with the other rings, and its other vertices, in order from `from` to `to`, are its own.
struct FusedRing {
    std::size_t from, to;
    std::vector<std::size_t> own;
};

/// The rings of `rings` fused on one bond to the rest of the system (an anhydride on a bridge of
/// a bicyclo[2.2.2]octene), where the rest still has a ring of its own.
std::vector<FusedRing> ringsFusedOnABond(const std::vector<std::vector<std::size_t>>& rings,
                                         const Graph::Matrix& adjacency, std::vector<bool>& isFused) {
    const std::size_t n = adjacency.size();
    std::vector<int> memberships(n, 0);
    for (const auto& ring : rings)
        for (const auto k : ring) ++memberships[k];
    std::vector<FusedRing> fused;
    isFused.assign(rings.size(), false);
    for (std::size_t r = 0; r < rings.size(); ++r) {
        const auto& ring = rings[r];
        const std::size_t m = ring.size();
        std::vector<std::size_t> shared;
        for (std::size_t i = 0; i < m; ++i)
            if (memberships[ring[i]] > 1) shared.push_back(i);
        if (shared.size() != 2) continue;
        // The two shared vertices follow one another round the ring and are bonded.
        std::size_t first = shared[0], second = shared[1];
        if (second == first + 1) std::swap(first, second);
        else if (!(first == 0 && second == m - 1)) continue;
        // Round the ring from `first` away from `second`: its own vertices, then `second`.
        if (adjacency[ring[first]][ring[second]] != 1) continue;
        FusedRing f{ring[first], ring[second], {}};
        for (std::size_t step = 1; step + 1 < m; ++step) f.own.push_back(ring[(first + step) % m]);
        fused.push_back(std::move(f));
        isFused[r] = true;
    }
    if (std::count(isFused.begin(), isFused.end(), false) < 2) return {};
    return fused;
}

/// Puts the own vertices of `f` on the regular polygon on its bond, on the side away from `middle`.
void placeOnBond(Placement& p, const FusedRing& f, const Vector2& middle) {
    const std::size_t size = f.own.size() + 2;
    const Vector2 a(p.x[f.from], p.y[f.from]), b(p.x[f.to], p.y[f.to]);
    const Vector2 halfway = (a + b) * 0.5;
    const double side = a.distance(b);
    Vector2 away = halfway - middle;
    if (!(away.length() > 1e-9 * side)) away = Vector2(a.y - b.y, b.x - a.x);
    if (!(away.length() > 0)) return;
    away = away.normalized();
    const double turn = std::numbers::pi / static_cast<double>(size);
    const double radius = side / (2 * std::sin(turn));
    const Vector2 centre = halfway + away * (radius * std::cos(turn));
    const double angleOfA = std::atan2(a.y - centre.y, a.x - centre.x);
    const double angleOfB = std::atan2(b.y - centre.y, b.x - centre.x);
    // From `from` the way round that reaches `to` last.
    const double step = std::remainder(angleOfA - angleOfB, 2 * std::numbers::pi);
    for (std::size_t k = 0; k < f.own.size(); ++k) {
        const double angle = angleOfA + step * static_cast<double>(k + 1);
        p.x[f.own[k]] = centre.x + radius * std::cos(angle);
        p.y[f.own[k]] = centre.y + radius * std::sin(angle);
    }
}

/// Starts in which each ring fused on a bond of a bridged system lies outside it, and the
/// rest is drawn within one of its rings that holds every such bond on its outline: that ring
/// as a regular polygon, the vertices within at the mean of their neighbours (a single bridge
/// bowed across), and each fused ring a regular polygon on its bond, on the far side from the
/// middle. From the circle and the starts round single rings the springs may fold such a
/// system so that one bridge crosses another.
std::vector<Placement> fusedRingsOutsideStarts(const std::vector<std::vector<std::size_t>>& rings,
                                               const Graph::Matrix& adjacency, const Vector2& center,
                                               double bondLength, std::size_t largest) {
    std::vector<bool> isFused;
    const std::vector<FusedRing> fused = ringsFusedOnABond(rings, adjacency, isFused);
    if (fused.empty()) return {};
    std::vector<Placement> starts;
    std::size_t tried = 0;
    for (std::size_t r = 0; r < rings.size() && tried < largest; ++r) {
        if (isFused[r]) continue;
        const auto& outline = rings[r];
        const std::size_t m = outline.size();
        const auto onOutline = [&](std::size_t a, std::size_t b) {
            for (std::size_t i = 0; i < m; ++i) {
                const std::size_t j = (i + 1) % m;
                if ((outline[i] == a && outline[j] == b) || (outline[i] == b && outline[j] == a)) return true;
            }
            return false;
        };
        if (!std::all_of(fused.begin(), fused.end(), [&](const FusedRing& f) { return onOutline(f.from, f.to); }))
            continue;
        const auto flat = barycentricStart(outline, adjacency, center, bondLength);
        if (!flat) continue;
        ++tried;
        // The fused rings' own vertices count as placed for the bowing: they go outside.
        std::vector<std::size_t> around = outline;
        for (const auto& f : fused) around.insert(around.end(), f.own.begin(), f.own.end());
        Placement bowed = *flat;
        const bool bows = bowBridge(bowed, around, adjacency, center);
        // A bridge bowed deep comes near the outline's vertices across from its ends: shallower
        // bows too, the springs' measure choosing.
        for (const double depth : {1.0, 0.6, 0.35}) {
            if (!bows && depth != 1.0) break;
            Placement start = bowed;
            for (std::size_t k = 0; k < start.x.size(); ++k) {
                start.x[k] = flat->x[k] + depth * (bowed.x[k] - flat->x[k]);
                start.y[k] = flat->y[k] + depth * (bowed.y[k] - flat->y[k]);
            }
            for (const auto& f : fused) placeOnBond(start, f, center);
            starts.push_back(std::move(start));
        }
    }
    return starts;
}

/// Where bonds of a system with a ring fused on a bond cross, the drawings with the fused rings
/// outside (`fusedRingsOutsideStarts`), as they start and as the springs leave them, take its
/// place: one with fewer crossings and no more crowded vertices, vertices on bonds, buried
/// carriers or vertices in a line, the best of them by `qualityOf`.
template <typename Rings, typename Adjacency, typename Normalise, typename Settle>
void drawFusedRingsOutside(Placement& chosen, const Rings& ringsOf, const Adjacency& adjacencyOf,
                           const Graph::Matrix& d, const std::vector<std::pair<std::size_t, std::size_t>>& bonds,
                           const std::vector<std::size_t>& carriers, const Placement& circle,
                           const std::vector<bool>& fixed, const Vector2& center, double bondLength,
                           std::size_t largest, const Normalise& normalise, const Settle& settle,
                           const std::stop_token& stop) {
    // Most systems end with no bonds crossing: for them this is the whole cost.
    bool crossed = false;
    for (std::size_t k = 0; k < bonds.size() && !crossed; ++k)
        for (std::size_t m = k + 1; m < bonds.size() && !crossed; ++m)
            crossed = bondsCross(chosen, bonds[k].first, bonds[k].second, bonds[m].first, bonds[m].second);
    if (!crossed) return;
    std::vector<Placement> starts =
        fusedRingsOutsideStarts(ringsOf(), adjacencyOf(), center, bondLength, largest);
    if (starts.empty()) return;
    const Quality before = qualityOf(chosen, d, bonds, bondLength);
    const std::int64_t onBonds = verticesOnBonds(chosen, bonds, bondLength);
    const std::int64_t buried = buriedVertices(chosen, carriers, bonds, bondLength);
    const std::size_t n = chosen.x.size();
    const StraightLines lines(n, bonds, carriers);
    const std::vector<bool> straightBefore = lines.all(chosen);
    const Placement sprung = chosen;
    const bool anchored = std::any_of(fixed.begin(), fixed.end(), [](bool f) { return f; });
    std::optional<Quality> best;
    const auto consider = [&](const Placement& p, const Quality& quality) {
        if (!(quality.crossings < before.crossings) || quality.crowded > before.crowded) return;
        if (best && !(quality < *best)) return;
        if (verticesOnBonds(p, bonds, bondLength) > onBonds || buriedVertices(p, carriers, bonds, bondLength) > buried)
            return;
        const std::vector<bool> straight = lines.all(p);
        for (std::size_t k = 0; k < n; ++k)
            if (straight[k] && !straightBefore[k]) return;
        best = quality;
        chosen = p;
    };
    // The springs go on from the start that ends best alone, and only where no start is free of
    // crossings: they mostly fold the fused ring back over the bicycle, and a settling costs as
    // much as the rest of this.
    std::optional<std::size_t> springsFrom;
    Quality least;
    for (std::size_t s = 0; s < starts.size(); ++s) {
        Placement& start = starts[s];
        fitToFixed(start, circle, fixed, center);
        normalise(start);
        if (!anchored) fitOnto(start, sprung);
        const Quality quality = qualityOf(start, d, bonds, bondLength);
        consider(start, quality);
        if (!springsFrom || quality < least) {
            springsFrom = s;
            least = quality;
        }
    }
    if (!springsFrom || (best && best->crossings == 0) || stop.stop_requested()) return;
    Placement relaxed = starts[*springsFrom];
    settle(relaxed);
    normalise(relaxed);
    if (!stop.stop_requested()) consider(relaxed, qualityOf(relaxed, d, bonds, bondLength));
}

} // namespace

void Graph::forceDirectedLayout(const std::vector<std::int64_t>& vertexIds, const Vector2& center, double bondLength,
                                double threshold, double innerThreshold, std::int64_t maximumIterations,
                                std::int64_t maximumInnerIterations, double maximumEnergy) {
    layOutBridgedSystem(vertexIds, {}, center, bondLength, threshold, innerThreshold, maximumIterations,
                        maximumInnerIterations, maximumEnergy);
}

void Graph::layOutBridgedSystem(const std::vector<std::int64_t>& vertexIds,
                                const std::vector<std::vector<std::int64_t>>& outlines, const Vector2& center,
                                double bondLength, double threshold, double innerThreshold,
                                std::int64_t maximumIterations, std::int64_t maximumInnerIterations,
                                double maximumEnergy, std::stop_token stop,
                                const std::vector<std::int64_t>& outward) {
    const std::size_t n = vertexIds.size();
    if (n == 0) return;
    // From a wide circle the springs unfold a small cage one vertex at a time; a large system
    // would only spend its steps drawing the circle in, and starts with its atoms two bonds apart.
    constexpr std::size_t largestWideStart = 24;
    const double sine = std::sin(std::numbers::pi / static_cast<double>(n));
    const double radius = n <= largestWideStart ? 250.0 / sine : bondLength / sine;

    Placement circle{std::vector<double>(n), std::vector<double>(n)};
    std::vector<bool> fixed(n, false);
    double theta = 0;
    for (std::size_t k = n; k-- > 0;) {
        const Vertex& vertex = *vertexWithId(vertexIds[k], vertices);
        if (vertex.isPositioned) {
            circle.x[k] = vertex.position->x;
            circle.y[k] = vertex.position->y;
            fixed[k] = true;
        } else {
            circle.x[k] = center.x + radius * std::cos(theta);
            circle.y[k] = center.y + radius * std::sin(theta);
        }
        theta += 2 * std::numbers::pi / static_cast<double>(n);
    }

    const Matrix d = subgraphDistanceMatrix(vertexIds);
    std::vector<std::pair<std::size_t, std::size_t>> bonds;
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j)
            if (d[i][j] == 1) bonds.emplace_back(i, j);
    // Moving one vertex at a time finds the drawing, in a few hundred steps; the last stretch to
    // the minimum, where it crawls, is left to `polish`. Where the minimum next to the drawing
    // found has more bonds crossing or atoms crowded, the springs alone go on instead: moving
    // one vertex at a time they keep apart what the joint steps may let pass.
    const double handOver = (bondLength * bondLength / 10) * (bondLength * bondLength / 10);
    constexpr std::size_t largestSystemTried = 48;
    const Springs springs(d, bondLength);
    // A system larger than those that try several starts is left to stress majorization alone:
    // moving one vertex at a time it would spend thousands of steps, and the joint Newton steps
    // a cube of its atoms each, seconds for a few hundred atoms.
    const bool springsRun = threshold < maximumEnergy && maximumIterations >= 1 && maximumInnerIterations >= 1;
    // The springs one vertex at a time, as far as the hand-over to `polish`.
    const auto coarse = [&](Placement& p) {
        relax(p, fixed, springs, threshold, innerThreshold, maximumIterations, maximumInnerIterations, maximumEnergy,
              handOver, stop);
    };
    // The rest of the way from `coarse`: the joint steps, or the springs alone where those crowd it.
    const auto finish = [&](Placement& p) {
        if (!springsRun || stop.stop_requested()) return;
        Placement found = p;
        polish(p, fixed, springs, bondLength, innerThreshold, stop);
        const std::int64_t before = crowding(found, d, bonds, bondLength), polished = crowding(p, d, bonds, bondLength);
        if (!stop.stop_requested() && before < polished) {
            // Once the springs let as many bonds cross or atoms meet as the joint steps did, they
            // keep them so and end at about the same minimum: the joint steps' drawing is kept.
            FaultWatch watch{bonds, bondLength, polished};
            Placement joint = std::move(p);
            p = std::move(found);
            if (relax(p, fixed, springs, threshold, innerThreshold, maximumIterations, maximumInnerIterations,
                      maximumEnergy, 0, stop, &watch))
                p = std::move(joint);
        }
    };
    const auto settle = [&](Placement& p) {
        if (n > largestSystemTried) {
            if (springsRun) majorize(p, fixed, springs, innerThreshold, stop);
            return;
        }
        coarse(p);
        finish(p);
    };
    // Springs stretch the bonds of a cage (cubane's come out a sixth long): its bonds are
    // brought back to the length the rest of the drawing has, about the one atom it hangs on,
    // so that a small cage is drawn at the scale of any other molecule.
    std::size_t anchors = 0, anchor = 0;
    for (std::size_t k = 0; k < n; ++k)
        if (fixed[k]) {
            ++anchors;
            anchor = k;
        }
    const auto normalise = [&](Placement& p) {
        if (anchors > 1) return;
        double total = 0;
        for (const auto& [i, j] : bonds) total += std::hypot(p.x[i] - p.x[j], p.y[i] - p.y[j]);
        const double mean = bonds.empty() ? 0 : total / static_cast<double>(bonds.size());
        if (!(mean > 0) || !std::isfinite(mean)) return;
        double ox = 0, oy = 0;
        if (anchors == 1) {
            ox = p.x[anchor];
            oy = p.y[anchor];
        } else {
            for (std::size_t k = 0; k < n; ++k) {
                ox += p.x[k] / static_cast<double>(n);
                oy += p.y[k] / static_cast<double>(n);
            }
        }
        const double factor = bondLength / mean;
        for (std::size_t k = 0; k < n; ++k) {
            p.x[k] = ox + (p.x[k] - ox) * factor;
            p.y[k] = oy + (p.y[k] - oy) * factor;
        }
    };
    // Springs alone fold a cage such as cubane or bicyclo[2.2.2]octane onto itself from the
    // circle; starting also from a drawing free of crossings around each ring of the system, and
    // keeping the start that ends best, draws them flat. Only small systems try the others: the
    // cost grows with the square of the atoms for every start.
    const bool startsTried = !outlines.empty() && n <= largestSystemTried;
    constexpr std::size_t outlinesTried = 6;
    struct Start {
        std::size_t ringSize;
        std::int64_t tangle;
        Placement placement;
    };
    // The starts around the rings of the system: the largest rings first, as an outline that
    // encloses more gives the roomier drawing; among rings of one size, the start that is itself
    // the least tangled. With `largestOnly`, those around the largest rings alone, the first of
    // them the first of all.
    // The bonds of the system as a matrix, for the starts: found once, when first wanted.
    std::optional<Matrix> adjacencyFound;
    const auto adjacencyOf = [&]() -> const Matrix& {
        // The bonded vertices are those one step apart.
        if (!adjacencyFound) {
            adjacencyFound.emplace(n, std::vector<std::int64_t>(n, 0));
            for (std::size_t i = 0; i < n; ++i)
                for (std::size_t j = 0; j < n; ++j) (*adjacencyFound)[i][j] = d[i][j] == 1;
        }
        return *adjacencyFound;
    };
    // The rings as positions in the system, found once, when first wanted.
    std::optional<std::vector<std::vector<std::size_t>>> ringsFound;
    const auto ringsOf = [&]() -> const std::vector<std::vector<std::size_t>>& {
        if (!ringsFound) ringsFound = ringsByPosition(vertexIds, outlines);
        return *ringsFound;
    };
    const auto makeStarts = [&](bool largestOnly) {
        const Matrix& adjacency = adjacencyOf();
        std::vector<std::vector<std::size_t>> tried = ringsOf();
        std::stable_sort(tried.begin(), tried.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
        if (tried.size() > outlinesTried) tried.resize(outlinesTried);
        if (largestOnly && !tried.empty()) {
            const std::size_t largest = tried.front().size();
            tried.erase(std::find_if(tried.begin(), tried.end(), [&](const auto& ring) { return ring.size() < largest; }),
                        tried.end());
        }
        std::vector<Start> starts;
        for (const auto& ring : tried) {
            auto start = barycentricStart(ring, adjacency, center, bondLength);
            if (!start) continue;
            fitToFixed(*start, circle, fixed, center);
            Placement scaled = *start;
            normalise(scaled);
            starts.push_back({ring.size(), crowding(scaled, d, bonds, bondLength), std::move(*start)});
        }
        std::stable_sort(starts.begin(), starts.end(), [](const Start& a, const Start& b) {
            return a.ringSize != b.ringSize ? a.ringSize > b.ringSize : a.tangle < b.tangle;
        });
        return starts;
    };
    // Every start around the rings, as drawn the first time they are wanted: the same each time,
    // each user working on its own copy of a start.
    std::optional<std::vector<Start>> everyStart;
    const auto everyStartOf = [&]() -> const std::vector<Start>& {
        if (!everyStart) everyStart = makeStarts(false);
        return *everyStart;
    };
    const auto shownQuality = [&](const Placement& p, bool normalised) {
        if (normalised) return qualityOf(p, d, bonds, bondLength);
        Placement shown = p;
        normalise(shown);
        return qualityOf(shown, d, bonds, bondLength);
    };
    Placement chosen = circle;
    // Whether `chosen` still waits for `finish` (and is not yet brought to the bond length).
    bool pending = false;
    // A system too large for the wide circle, a cage macrocycle such as a cryptand, spends
    // hundreds of steps drawing the narrow one in, and ends in crossings that a start around
    // its largest ring does not have: where that start is itself free of crossings and crowded
    // atoms, it is taken, or what the springs make of it if that is better, and the circle is
    // not tried.
    bool decided = false;
    if (startsTried && n > largestWideStart && springsRun) {
        std::vector<Start> largest = makeStarts(true);
        if (!largest.empty() && largest.front().tangle == 0) {
            Start& first = largest.front();
            Placement relaxed = first.placement;
            coarse(relaxed);
            const Quality relaxedQuality = shownQuality(relaxed, false);
            normalise(first.placement);
            if (relaxedQuality < qualityOf(first.placement, d, bonds, bondLength)) {
                chosen = std::move(relaxed);
                pending = true;
            } else {
                chosen = first.placement;
            }
            decided = !stop.stop_requested();
        }
    }
    // Where the circle's drawing has crossings or crowded atoms once the springs have found it,
    // the other starts are compared before the last stretch to the minimum, which moves atoms by
    // fractions of a pixel and leaves the crossings as they are: only the drawing kept goes the
    // rest of the way. The joint steps are most of the cost of a cage of a few dozen atoms.
    bool deferred = false;
    if (!decided) {
        if (startsTried) {
            coarse(chosen);
            Placement probe = chosen;
            normalise(probe);
            const Quality coarseQuality = qualityOf(probe, d, bonds, bondLength);
            deferred = springsRun && (coarseQuality.crossings != 0 || coarseQuality.crowded != 0);
            if (!deferred) finish(chosen);
            pending = deferred;
        } else {
            settle(chosen);
        }
        if (!outlines.empty() && !pending) normalise(chosen);
    }

    if (startsTried && !decided && !stop.stop_requested()) {
        Quality best = shownQuality(chosen, !pending);
        // The drawings the springs settled in so far, from the circle and each start.
        std::vector<Quality> found{best};
        static const std::vector<Start> none;
        const std::vector<Start>& starts = best.crossings != 0 || best.crowded != 0 ? everyStartOf() : none;
        for (const auto& start : starts) {
            if ((best.crossings == 0 && best.crowded == 0) || stop.stop_requested()) break;
            // The start itself is a candidate too: a cube has no drawing without crossings in
            // which its bonds are all alike, and springs trade the crossings for evener bonds.
            Placement relaxed = start.placement;
            if (deferred) coarse(relaxed);
            else settle(relaxed);
            const Quality settledQuality = shownQuality(relaxed, false);
            if (settledQuality < best) {
                best = settledQuality;
                chosen = relaxed;
                pending = deferred;
                if (!pending) normalise(chosen);
            }
            Placement shown = start.placement;
            normalise(shown);
            const Quality startQuality = qualityOf(shown, d, bonds, bondLength);
            if (startQuality < best) {
                best = startQuality;
                chosen = std::move(shown);
                pending = false;
            }
            // A start that the springs carry to a drawing found before shows it as one they keep
            // finding: the other starts would end there as well. Short of the minimum, the
            // stress of one drawing differs by where the springs stopped.
            const double tolerance = deferred ? 1e-2 : 1e-4;
            if (std::any_of(found.begin(), found.end(),
                            [&](const Quality& earlier) { return sameDrawing(settledQuality, earlier, tolerance); }))
                break;
            found.push_back(settledQuality);
        }
    }
    if (pending) {
        finish(chosen);
        if (!outlines.empty()) normalise(chosen);
    }

    // The places in the system of the vertices that carry a substituent.
    std::vector<std::size_t> carriers;
    for (const auto id : outward)
        if (const auto found = std::find(vertexIds.begin(), vertexIds.end(), id); found != vertexIds.end())
            carriers.push_back(static_cast<std::size_t>(found - vertexIds.begin()));

    // A vertex that carries a substituent and ends amid the system (the one-atom bridge of a
    // bicyclo[3.3.1]nonane drawn like a decalin, in the middle of the shared side) has no way out
    // that does not cross a bond or run into a ring. The drawings around the outlines through
    // such a vertex put it on the outside; one with fewer such vertices, no more crossings and
    // crowded atoms and no more atoms on bonds is kept, the stress of the springs only then
    // compared.
    if (!outward.empty() && n <= largestSystemTried && !outlines.empty() && springsRun && !stop.stop_requested()) {
        std::int64_t inside = buriedVertices(chosen, carriers, bonds, bondLength);
        if (inside > 0) {
            const Matrix& adjacency = adjacencyOf();
            Quality best = qualityOf(chosen, d, bonds, bondLength);
            std::size_t tried = 0;
            bool outside = false;
            const std::int64_t onBonds = verticesOnBonds(chosen, bonds, bondLength);
            // An atom the springs drew clear of a straight line stays so: one between two bonds
            // in line (the middle of a bridge laid along a chord) is hidden as much as a buried one.
            const StraightLines lines(n, bonds, carriers);
            const std::vector<bool> straightBefore = lines.all(chosen);
            const auto noNewStraight = [&](const Placement& p) {
                for (std::size_t k = 0; k < n; ++k)
                    if (!straightBefore[k] && lines.at(p, k)) return false;
                return true;
            };
            // A system hung on nothing keeps the place and the way round the springs gave it.
            const Placement sprung = chosen;
            const bool anchored = anchors > 0;
            // A bridge bowed onto a side of the outline hides its atoms as much as the vertex
            // inside did.
            const auto better = [&](const Placement& p, const Quality& quality, std::int64_t left) {
                return left < inside && quality.crossings + quality.crowded <= best.crossings + best.crowded &&
                       verticesOnBonds(p, bonds, bondLength) <= onBonds && noNewStraight(p);
            };
            for (const auto& ring : ringsOf()) {
                if (tried >= outlinesTried || stop.stop_requested()) break;
                if (std::none_of(ring.begin(), ring.end(), [&](std::size_t k) {
                        return std::find(carriers.begin(), carriers.end(), k) != carriers.end();
                    }))
                    continue;
                // The springs would draw the vertex back amid the system: the drawing is the
                // outline as a regular polygon and the bridge within it bowed across, as a
                // chemist draws a bridge over a ring.
                auto start = barycentricStart(ring, adjacency, center, bondLength);
                if (!start || !bowBridge(*start, ring, adjacency, center)) continue;
                ++tried;
                fitToFixed(*start, circle, fixed, center);
                normalise(*start);
                if (!anchored) fitOnto(*start, sprung);
                stepAsideFromLines(*start, bonds, lines, fixed, bondLength);
                const std::int64_t left = buriedVertices(*start, carriers, bonds, bondLength);
                // A drawing with more buried vertices than the one kept is refused uncounted.
                if (left > inside || (left == inside && !outside)) continue;
                const Quality quality = qualityOf(*start, d, bonds, bondLength);
                if (better(*start, quality, left)) {
                    chosen = std::move(*start);
                    best = quality;
                    inside = left;
                    outside = true;
                } else if (outside && left == inside && quality < best &&
                           verticesOnBonds(*start, bonds, bondLength) <= onBonds && noNewStraight(*start)) {
                    chosen = std::move(*start);
                    best = quality;
                }
            }
            // Where no bridge bows across (adamantane hung on one of its atoms, crumpled by the
            // springs round it), the barycentric drawings around the rings themselves: free of
            // crossings, and left as they are, as the springs would crumple them again.
            if (inside > 0 && !stop.stop_requested())
                for (const auto& start : everyStartOf()) {
                    if (inside == 0) break;
                    Placement placement = start.placement;
                    normalise(placement);
                    if (!anchored) fitOnto(placement, sprung);
                    stepAsideFromLines(placement, bonds, lines, fixed, bondLength);
                    const std::int64_t left = buriedVertices(placement, carriers, bonds, bondLength);
                    if (left >= inside) continue;
                    const Quality quality = qualityOf(placement, d, bonds, bondLength);
                    if (better(placement, quality, left)) {
                        chosen = std::move(placement);
                        best = quality;
                        inside = left;
                    }
                }
        }
    }

    if (n <= largestSystemTried && !outlines.empty() && !stop.stop_requested())
        drawFusedRingsOutside(chosen, ringsOf, adjacencyOf, d, bonds, carriers, circle, fixed, center, bondLength,
                              outlinesTried, normalise, settle, stop);

    partCoincidingVertices(chosen, fixed, bonds, bondLength);

    for (std::size_t k = 0; k < n; ++k) {
        Vertex& vertex = *vertexWithId(vertexIds[k], vertices);
        vertex.position = std::make_shared<Vector2>(chosen.x[k], chosen.y[k]);
        vertex.isPositioned = true;
        vertex.forcePositioned = true;
    }
}

} // namespace smilesdrawer
