#include "SmilesDrawer/Rings/SSSR.hpp"

#include <algorithm>
#include <functional>
#include <iterator>
#include <optional>

#include <fmt/format.h>

#include "SmilesDrawer/Rings/RemovingRepeats.hpp"

namespace smilesdrawer {

namespace {

std::size_t at(std::int64_t index) { return static_cast<std::size_t>(index); }

using Path = SSSR::Path;
using PathSteps = SSSR::PathSteps;

Path firstOccurrences(const Path& steps) {
    // Most paths are short: a scan beats hashing there.
    if (steps.size() > 24)
        return removingRepeats(steps, [](const SSSR::VertexIndex& step) { return step; }, SSSR::VertexIndexHash{});
    Path distinct;
    distinct.reserve(steps.size());
    for (const auto& step : steps)
        if (std::find(distinct.begin(), distinct.end(), step) == distinct.end()) distinct.push_back(step);
    return distinct;
}

Path lastOccurrences(Path steps) {
    std::reverse(steps.begin(), steps.end());
    steps = firstOccurrences(steps);
    std::reverse(steps.begin(), steps.end());
    return steps;
}

Path concatenated(const Path& a, const Path& b) {
    Path steps = a;
    steps.insert(steps.end(), b.begin(), b.end());
    return steps;
}

// All paths of an entry one after the other, the whole step list then reversed: the first
// occurrences of the reversed list are the last ones of the list, reversed, and the other way.
PathSteps reversedConcatenation(const std::vector<PathSteps>& paths) {
    Path first, last;
    for (const auto& path : paths) {
        first.insert(first.end(), path.firstOrder.begin(), path.firstOrder.end());
        last.insert(last.end(), path.lastOrder.begin(), path.lastOrder.end());
    }
    PathSteps reversed{lastOccurrences(std::move(last)), firstOccurrences(first)};
    std::reverse(reversed.firstOrder.begin(), reversed.firstOrder.end());
    std::reverse(reversed.lastOrder.begin(), reversed.lastOrder.end());
    return reversed;
}

PathSteps joined(const PathSteps& a, const PathSteps& b) {
    return {firstOccurrences(concatenated(a.firstOrder, b.firstOrder)),
            lastOccurrences(concatenated(a.lastOrder, b.lastOrder))};
}

} // namespace

SSSR::PathSteps SSSR::PathSteps::step(std::int64_t source, std::int64_t target) {
    return {{{source, target}}, {{source, target}}};
}

std::string SSSR::VertexIndex::description() const { return fmt::format("({}, {})", sourceIndex, targetIndex); }

std::size_t SSSR::VertexIndexHash::operator()(const VertexIndex& step) const noexcept {
    const std::hash<std::int64_t> hash;
    return hash(step.sourceIndex) * 31 + hash(step.targetIndex);
}

std::optional<std::vector<std::vector<std::int64_t>>> SSSR::rings(Graph& graph, bool experimental) {
    const Matrix ringBonds = graph.bridgelessAdjacencyMatrix();
    if (ringBonds.empty()) return std::nullopt;
    const auto components = Graph::connectedComponents(ringBonds);
    std::vector<std::vector<std::int64_t>> result;

    for (const auto& component : components) {
        const std::size_t m = component.size();
        Matrix adjacency(m);
        for (auto& row : adjacency) row.assign(m, 0);
        for (std::size_t u = 0; u < m; ++u)
            for (std::size_t w = 0; w < m; ++w)
                if (u != w && graph.vertexIDsToEdgeID.count(fmt::format("{}_{}", component[u], component[w])))
                    adjacency[u][w] = 1;

        std::vector<std::int64_t> bondCounts(m, 0);
        std::int64_t bonds = 0;
        for (std::size_t u = 0; u < m; ++u)
            for (std::size_t w = 0; w < m; ++w) {
                bondCounts[u] += adjacency[u][w];
                if (u < w) bonds += adjacency[u][w];
            }
        const bool allThree = std::all_of(bondCounts.begin(), bondCounts.end(), [](auto c) { return c == 3; });
        const std::int64_t ringCount = bonds - static_cast<std::int64_t>(m) + (allThree ? 2 : 1);

        if (ringCount == 1) {
            result.push_back(component);
            continue;
        }
        const std::int64_t limit = experimental ? 999 : ringCount;
        const auto matrices = pathIncludedMatrices(adjacency);
        const auto candidates = ringCandidates(matrices.d, matrices.p, matrices.pPrime);

        std::vector<platform::OrderedSet<std::int64_t>> chosen;
        Path allBonds;
        std::vector<std::int64_t> ringCounts(m, 0);
        // Tries the ring of the two paths one after the other; returns whether the walk is to stop.
        const auto tryRing = [&](const PathSteps& a, const PathSteps& b) {
            const Path steps = firstOccurrences(concatenated(a.firstOrder, b.firstOrder));
            auto ring = ringVertices(steps);
            const std::int64_t count = bondCount(ring, adjacency);
            const bool covered = isCovered(ring, chosen, steps, allBonds, bondCounts, ringCounts);
            if (count == static_cast<std::int64_t>(ring.size()) && !covered) {
                chosen.push_back(std::move(ring));
                allBonds.insert(allBonds.end(), steps.begin(), steps.end());
            }
            return static_cast<std::int64_t>(chosen.size()) > limit;
        };

        bool stop = false;
        for (const auto& candidate : candidates) {
            if (candidate.size % 2 == 1) {
                for (const auto& q : candidate.pPrime)
                    if ((stop = tryRing(candidate.p.front(), q))) break;
            } else if (candidate.p.size() > 1) {
                for (std::size_t k = 0; k + 1 < candidate.p.size(); ++k)
                    if ((stop = tryRing(candidate.p[k], candidate.p[k + 1]))) break;
            }
            if (stop) break;
        }
        for (const auto& ring : chosen) {
            std::vector<std::int64_t> ids;
            ids.reserve(ring.size());
            for (const auto local : ring) ids.push_back(component[at(local)]);
            result.push_back(std::move(ids));
        }
    }
    return result;
}

SSSR::PathIncludedMatrices SSSR::pathIncludedMatrices(const Matrix& adjacency) {
    const std::size_t m = adjacency.size();
    PathIncludedMatrices result{Matrix(m, std::vector<std::int64_t>(m, 0)),
                                PathMatrix(m, std::vector<std::vector<PathSteps>>(m)),
                                PathMatrix(m, std::vector<std::vector<PathSteps>>(m))};
    auto& d = result.d;
    auto& p = result.p;
    auto& pPrime = result.pPrime;
    for (std::size_t i = 0; i < m; ++i)
        for (std::size_t j = 0; j < m; ++j) {
            if (i == j) d[i][j] = adjacency[i][i];
            else d[i][j] = adjacency[i][j] == 1 ? 1 : infinity;
            if (d[i][j] == 1) p[i][j] = {PathSteps::step(static_cast<std::int64_t>(i), static_cast<std::int64_t>(j))};
        }

    // Row and column k do not change while k is the intermediate vertex (the diagonal stays 0),
    // so their reversed concatenations are made once per k, when first needed.
    std::vector<std::optional<PathSteps>> viaRow(m), viaColumn(m);
    for (std::size_t k = m; k-- > 0;) {
        std::fill(viaRow.begin(), viaRow.end(), std::nullopt);
        std::fill(viaColumn.begin(), viaColumn.end(), std::nullopt);
        for (std::size_t i = m; i-- > 0;)
            for (std::size_t j = m; j-- > 0;) {
                const std::int64_t newDistance = d[i][k] + d[k][j];
                const std::int64_t oldDistance = d[i][j];
                const auto joinedPath = [&] {
                    if (!viaRow[i]) viaRow[i] = reversedConcatenation(p[i][k]);
                    if (!viaColumn[j]) viaColumn[j] = reversedConcatenation(p[k][j]);
                    return joined(*viaRow[i], *viaColumn[j]);
                };
                if (newDistance < oldDistance) {
                    if (oldDistance == newDistance + 1) pPrime[i][j] = p[i][j];
                    else pPrime[i][j].clear();
                    d[i][j] = newDistance;
                    p[i][j] = {joinedPath()};
                } else if (newDistance == oldDistance) {
                    if (!p[i][k].empty() && !p[k][j].empty()) p[i][j].push_back(joinedPath());
                } else if (newDistance == oldDistance + 1) {
                    pPrime[i][j].push_back(joinedPath());
                }
            }
    }
    return result;
}

std::vector<SSSR::RingCandidate> SSSR::ringCandidates(const Matrix& d, const PathMatrix& p, const PathMatrix& pPrime) {
    std::vector<RingCandidate> candidates;
    const std::size_t m = d.size();
    for (std::size_t i = 0; i < m; ++i)
        for (std::size_t j = 0; j < m; ++j) {
            if (d[i][j] == 0) continue;
            const std::int64_t size = 2 * d[i][j] + (pPrime[i][j].empty() ? 0 : 1);
            if (size > infinity - 1) continue;
            candidates.push_back({size, p[i][j], pPrime[i][j]});
        }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const RingCandidate& a, const RingCandidate& b) { return a.size < b.size; });
    return candidates;
}

bool SSSR::isCovered(const platform::OrderedSet<std::int64_t>& ring,
                     const std::vector<platform::OrderedSet<std::int64_t>>& chosen, const Path& bonds,
                     const Path& allBonds, const std::vector<std::int64_t>& bondCounts,
                     std::vector<std::int64_t>& ringCounts) {
    for (const auto& other : chosen)
        if (ring.size() >= other.size() &&
            std::all_of(other.begin(), other.end(), [&](auto vertex) { return ring.contains(vertex); }))
            return true;

    std::size_t count = 0;
    bool allContained = false;
    for (auto s = bonds.rbegin(); s != bonds.rend(); ++s)
        for (auto a = allBonds.rbegin(); a != allBonds.rend(); ++a) {
            if ((s->sourceIndex == a->sourceIndex && s->targetIndex == a->targetIndex) ||
                (s->sourceIndex == a->targetIndex && s->targetIndex == a->sourceIndex))
                ++count;
            if (count == bonds.size()) allContained = true;
        }
    if (allContained &&
        std::all_of(ring.begin(), ring.end(), [&](auto x) { return ringCounts[at(x)] >= bondCounts[at(x)]; }))
        return true;
    for (const auto x : ring) ++ringCounts[at(x)];
    return false;
}

std::int64_t SSSR::bondCount(const platform::OrderedSet<std::int64_t>& vertices, const Matrix& adjacency) {
    std::int64_t sum = 0;
    for (const auto u : vertices)
        for (const auto w : vertices)
            if (u != w) sum += adjacency[at(u)][at(w)];
    return sum / 2;
}

platform::OrderedSet<std::int64_t> SSSR::ringVertices(const Path& steps) {
    platform::OrderedSet<std::int64_t> vertices;
    for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
        vertices.append(step->sourceIndex);
        vertices.append(step->targetIndex);
    }
    return vertices;
}

} // namespace smilesdrawer
