// The Kamada–Kawai style spring layout of bridged ring systems.

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <numbers>

#include "SmilesDrawer/Graph/Graph.hpp"

namespace smilesdrawer {

namespace {

constexpr std::int64_t stepsPerVertex = 40;

struct Gradient {
    double ex = 0;
    double ey = 0;
};

} // namespace

Graph::Matrix Graph::subgraphAdjacencyMatrix(const std::vector<std::int64_t>& vertexIds) const {
    const std::size_t n = vertexIds.size();
    Matrix matrix(n);
    for (std::size_t i = 0; i < n; ++i) {
        matrix[i].assign(n, 0);
        for (std::size_t j = 0; j < n; ++j)
            if (i != j && vertexIDsToEdgeID.count(key(vertexIds[i], vertexIds[j]))) matrix[i][j] = 1;
    }
    return matrix;
}

Graph::Matrix Graph::subgraphDistanceMatrix(const std::vector<std::int64_t>& vertexIds) const {
    Matrix d = subgraphAdjacencyMatrix(vertexIds);
    const std::size_t n = d.size();
    for (auto& row : d)
        for (auto& entry : row)
            if (entry != 1) entry = unlimitedDepth;
    for (std::size_t k = 0; k < n; ++k)
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = 0; j < n; ++j)
                if (d[i][k] + d[k][j] < d[i][j]) d[i][j] = d[i][k] + d[k][j];
    return d;
}

namespace {

/// Positions of the listed vertices while the layout works on them.
struct Placement {
    std::vector<double> x, y;
};

/// The spring layout proper: moves the free vertices of `p` towards distances of `bondLength`
/// times their path lengths `d`, the vertex under the largest force first.
void relax(Placement& p, const std::vector<bool>& fixed, const Graph::Matrix& d, double bondLength, double threshold,
           double innerThreshold, std::int64_t maximumIterations, std::int64_t maximumInnerIterations,
           double maximumEnergy) {
    const std::size_t n = fixed.size();
    auto& x = p.x;
    auto& y = p.y;
    // Row-major n × n tables in one block each: the steps walk a row at a time.
    std::vector<double> lengths(n * n), strengths(n * n);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j) {
            const auto distance = static_cast<double>(d[i][j]);
            lengths[i * n + j] = bondLength * distance;
            strengths[i * n + j] = bondLength * std::pow(distance, -2.0);
        }
    const auto l = [&](std::size_t i, std::size_t j) { return lengths[i * n + j]; };
    const auto kk = [&](std::size_t i, std::size_t j) { return strengths[i * n + j]; };

    const auto gradient = [&](std::size_t i, std::size_t j) {
        const double dx = x[i] - x[j];
        const double dy = y[i] - y[j];
        const double distance = std::sqrt(dx * dx + dy * dy);
        return Gradient{kk(i, j) * (dx - l(i, j) * dx / distance), kk(i, j) * (dy - l(i, j) * dy / distance)};
    };
    std::vector<Gradient> gradients(n * n);
    const auto e = [&](std::size_t i, std::size_t j) -> Gradient& { return gradients[i * n + j]; };
    std::vector<double> sx(n, 0), sy(n, 0);
    for (std::size_t i = n; i-- > 0;)
        for (std::size_t j = n; j-- > 0;) {
            if (i == j) continue;
            e(i, j) = gradient(i, j);
            sx[i] += e(i, j).ex;
            sy[i] += e(i, j).ey;
        }

    const auto innerStep = [&](std::size_t m) {
        const double gx = sx[m];
        const double gy = sy[m];
        double dxx = 0, dyy = 0, dxy = 0;
        for (std::size_t j = 0; j < n; ++j) {
            if (j == m) continue;
            const double dx = x[m] - x[j];
            const double dy = y[m] - y[j];
            const double r2 = dx * dx + dy * dy;
            const double q = r2 * std::sqrt(r2); // r³, without the cost of pow
            dxx += kk(m, j) * (1 - l(m, j) * dy * dy / q);
            dyy += kk(m, j) * (1 - l(m, j) * dx * dx / q);
            dxy += kk(m, j) * l(m, j) * dx * dy / q;
        }
        if (dxx == 0) dxx = 0.1;
        if (dyy == 0) dyy = 0.1;
        if (dxy == 0) dxy = 0.1;
        const double deltaY = (gx / dxx + gy / dxy) / (dxy / dxx - dyy / dxy);
        x[m] -= (gx + dxy * deltaY) / dxx;
        y[m] += deltaY;

        double sumX = 0, sumY = 0;
        for (std::size_t j = 0; j < n; ++j) {
            if (j == m) continue;
            const Gradient updated = gradient(m, j);
            sx[j] += updated.ex - e(m, j).ex;
            sy[j] += updated.ey - e(m, j).ey;
            e(m, j) = updated;
            sumX += updated.ex;
            sumY += updated.ey;
        }
        sx[m] = sumX;
        sy[m] = sumY;
    };

    if (threshold < maximumEnergy && maximumIterations >= 1) {
        // A system that has not settled after moving each vertex some dozens of times only
        // swaps between near-equal states: bounding the steps by the size keeps the cost of a
        // stubborn system near that of an easy one.
        const auto steps = std::min<std::int64_t>(maximumIterations, stepsPerVertex * static_cast<std::int64_t>(n));
        for (std::int64_t iteration = 0; iteration < steps; ++iteration) {
            std::size_t highest = 0;
            double highestEnergy = 0;
            for (std::size_t k = n; k-- > 0;) {
                if (fixed[k]) continue;
                const double delta = sx[k] * sx[k] + sy[k] * sy[k];
                if (delta > highestEnergy) {
                    highest = k;
                    highestEnergy = delta;
                }
            }
            // Nothing moves once every free vertex is below the threshold: the remaining
            // iterations would find the same state again.
            if (!(highestEnergy > innerThreshold) || maximumInnerIterations < 1) break;
            for (std::int64_t count = 0; count < maximumInnerIterations;) {
                innerStep(highest);
                ++count;
                if (sx[highest] * sx[highest] + sy[highest] * sy[highest] <= innerThreshold) break;
            }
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

double cross(double ax, double ay, double bx, double by, double px, double py) {
    return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}

Quality qualityOf(const Placement& p, const Graph::Matrix& d, const std::vector<std::pair<std::size_t, std::size_t>>& bonds,
                  double bondLength) {
    Quality q;
    const std::size_t n = p.x.size();
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j) {
            const double distance = std::hypot(p.x[i] - p.x[j], p.y[i] - p.y[j]);
            if (!std::isfinite(distance)) return {std::numeric_limits<std::int64_t>::max(), 0, 0};
            if (distance < 0.5 * bondLength) ++q.crowded;
            const double wanted = bondLength * static_cast<double>(d[i][j]);
            if (d[i][j] < Graph::unlimitedDepth) q.stress += (distance - wanted) * (distance - wanted) / (wanted * wanted);
        }
    for (std::size_t k = 0; k < bonds.size(); ++k)
        for (std::size_t m = k + 1; m < bonds.size(); ++m) {
            const auto [a, b] = bonds[k];
            const auto [c, e] = bonds[m];
            if (a == c || a == e || b == c || b == e) continue;
            const double s1 = cross(p.x[a], p.y[a], p.x[b], p.y[b], p.x[c], p.y[c]);
            const double s2 = cross(p.x[a], p.y[a], p.x[b], p.y[b], p.x[e], p.y[e]);
            const double s3 = cross(p.x[c], p.y[c], p.x[e], p.y[e], p.x[a], p.y[a]);
            const double s4 = cross(p.x[c], p.y[c], p.x[e], p.y[e], p.x[b], p.y[b]);
            if (s1 * s2 < 0 && s3 * s4 < 0) ++q.crossings;
        }
    return q;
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
    std::vector<std::vector<double>> a(k, std::vector<double>(k + 2, 0));
    for (std::size_t r = 0; r < k; ++r) {
        const std::size_t i = inner[r];
        for (std::size_t j = 0; j < n; ++j) {
            if (adjacency[i][j] != 1) continue;
            a[r][r] += 1;
            if (onOutline[j]) {
                a[r][k] += p.x[j];
                a[r][k + 1] += p.y[j];
            } else {
                a[r][slot[j]] -= 1;
            }
        }
        // A vertex joined to nothing of the system (cannot happen in a ring system) stays put.
        if (a[r][r] == 0) {
            a[r][r] = 1;
            a[r][k] = center.x;
            a[r][k + 1] = center.y;
        }
    }
    for (std::size_t c = 0; c < k; ++c) {
        std::size_t pivot = c;
        for (std::size_t r = c + 1; r < k; ++r)
            if (std::abs(a[r][c]) > std::abs(a[pivot][c])) pivot = r;
        if (std::abs(a[pivot][c]) < 1e-12) return std::nullopt;
        std::swap(a[c], a[pivot]);
        for (std::size_t r = 0; r < k; ++r) {
            if (r == c || a[r][c] == 0) continue;
            const double factor = a[r][c] / a[c][c];
            for (std::size_t col = c; col < k + 2; ++col) a[r][col] -= factor * a[c][col];
        }
    }
    for (std::size_t r = 0; r < k; ++r) {
        p.x[inner[r]] = a[r][k] / a[r][r];
        p.y[inner[r]] = a[r][k + 1] / a[r][r];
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
    p = std::move(best);
    for (const auto i : anchors) {
        p.x[i] = placed.x[i];
        p.y[i] = placed.y[i];
    }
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
                                double maximumEnergy) {
    const std::size_t n = vertexIds.size();
    if (n == 0) return;
    const double radius = 250.0 / std::sin(std::numbers::pi / static_cast<double>(n));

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
    const auto settle = [&](Placement& p) {
        relax(p, fixed, d, bondLength, threshold, innerThreshold, maximumIterations, maximumInnerIterations,
              maximumEnergy);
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
        std::size_t count = 0;
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = i + 1; j < n; ++j)
                if (d[i][j] == 1) {
                    total += std::hypot(p.x[i] - p.x[j], p.y[i] - p.y[j]);
                    ++count;
                }
        const double mean = count ? total / static_cast<double>(count) : 0;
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
    Placement chosen = circle;
    settle(chosen);
    if (!outlines.empty()) normalise(chosen);

    // Springs alone fold a cage such as cubane or bicyclo[2.2.2]octane onto itself from the
    // circle; starting also from a drawing free of crossings around each ring of the system, and
    // keeping the start that ends best, draws them flat. Only small systems try the others: the
    // cost grows with the square of the atoms for every start.
    constexpr std::size_t largestSystemTried = 48;
    constexpr std::size_t outlinesTried = 6;
    if (!outlines.empty() && n <= largestSystemTried) {
        const Matrix adjacency = subgraphAdjacencyMatrix(vertexIds);
        std::vector<std::pair<std::size_t, std::size_t>> bonds;
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = i + 1; j < n; ++j)
                if (adjacency[i][j] == 1) bonds.emplace_back(i, j);
        Quality best = qualityOf(chosen, d, bonds, bondLength);
        std::vector<std::vector<std::size_t>> tried;
        for (const auto& outline : outlines) {
            std::vector<std::size_t> ring;
            for (const auto id : outline) {
                const auto found = std::find(vertexIds.begin(), vertexIds.end(), id);
                if (found == vertexIds.end()) break;
                ring.push_back(static_cast<std::size_t>(found - vertexIds.begin()));
            }
            if (ring.size() != outline.size() || ring.size() < 3) continue;
            tried.push_back(std::move(ring));
        }
        // The largest rings first: an outline that encloses more gives the roomier drawing.
        std::stable_sort(tried.begin(), tried.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
        if (tried.size() > outlinesTried) tried.resize(outlinesTried);
        for (const auto& ring : tried) {
            if (best.crossings == 0 && best.crowded == 0) break;
            auto start = barycentricStart(ring, adjacency, center, bondLength);
            if (!start) continue;
            fitToFixed(*start, circle, fixed, center);
            // The start itself is a candidate too: a cube has no drawing without crossings in
            // which its bonds are all alike, and springs trade the crossings for evener bonds.
            Placement relaxed = *start;
            settle(relaxed);
            for (Placement* candidate : {&relaxed, &*start}) {
                normalise(*candidate);
                const Quality quality = qualityOf(*candidate, d, bonds, bondLength);
                if (quality < best) {
                    best = quality;
                    chosen = *candidate;
                }
            }
        }
    }

    for (std::size_t k = 0; k < n; ++k) {
        Vertex& vertex = *vertexWithId(vertexIds[k], vertices);
        vertex.position = std::make_shared<Vector2>(chosen.x[k], chosen.y[k]);
        vertex.isPositioned = true;
        vertex.forcePositioned = true;
    }
}

} // namespace smilesdrawer
