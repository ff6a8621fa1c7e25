// The Kamada–Kawai style spring layout of bridged ring systems.

#include <algorithm>
#include <cmath>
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

void Graph::forceDirectedLayout(const std::vector<std::int64_t>& vertexIds, const Vector2& center, double bondLength,
                                double threshold, double innerThreshold, std::int64_t maximumIterations,
                                std::int64_t maximumInnerIterations, double maximumEnergy) {
    const std::size_t n = vertexIds.size();
    if (n == 0) return;
    const double radius = 250.0 / std::sin(std::numbers::pi / static_cast<double>(n));

    std::vector<double> x(n), y(n);
    std::vector<bool> fixed(n, false);
    double theta = 0;
    for (std::size_t k = n; k-- > 0;) {
        const Vertex& vertex = *vertexWithId(vertexIds[k], vertices);
        if (vertex.isPositioned) {
            x[k] = vertex.position->x;
            y[k] = vertex.position->y;
            fixed[k] = true;
        } else {
            x[k] = center.x + radius * std::cos(theta);
            y[k] = center.y + radius * std::sin(theta);
        }
        theta += 2 * std::numbers::pi / static_cast<double>(n);
    }

    const Matrix d = subgraphDistanceMatrix(vertexIds);
    std::vector<std::vector<double>> l(n, std::vector<double>(n)), kk(n, std::vector<double>(n));
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j) {
            const auto distance = static_cast<double>(d[i][j]);
            l[i][j] = bondLength * distance;
            kk[i][j] = bondLength * std::pow(distance, -2.0);
        }

    const auto gradient = [&](std::size_t i, std::size_t j) {
        const double dx = x[i] - x[j];
        const double dy = y[i] - y[j];
        const double distance = std::sqrt(dx * dx + dy * dy);
        return Gradient{kk[i][j] * (dx - l[i][j] * dx / distance), kk[i][j] * (dy - l[i][j] * dy / distance)};
    };
    std::vector<std::vector<Gradient>> e(n, std::vector<Gradient>(n));
    std::vector<double> sx(n, 0), sy(n, 0);
    for (std::size_t i = n; i-- > 0;)
        for (std::size_t j = n; j-- > 0;) {
            if (i == j) continue;
            e[i][j] = gradient(i, j);
            sx[i] += e[i][j].ex;
            sy[i] += e[i][j].ey;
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
            dxx += kk[m][j] * (1 - l[m][j] * dy * dy / q);
            dyy += kk[m][j] * (1 - l[m][j] * dx * dx / q);
            dxy += kk[m][j] * l[m][j] * dx * dy / q;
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
            sx[j] += updated.ex - e[m][j].ex;
            sy[j] += updated.ey - e[m][j].ey;
            e[m][j] = updated;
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

    for (std::size_t k = 0; k < n; ++k) {
        Vertex& vertex = *vertexWithId(vertexIds[k], vertices);
        vertex.position = std::make_shared<Vector2>(x[k], y[k]);
        vertex.isPositioned = true;
        vertex.forcePositioned = true;
    }
}

} // namespace smilesdrawer
