#include "SmilesDrawer/Rings/SSSR.hpp"

#include <algorithm>
#include <span>
#include <tuple>

namespace smilesdrawer {

namespace {

using Bits = std::vector<std::uint64_t>;

void setBit(Bits& bits, std::size_t i) { bits[i / 64] |= std::uint64_t(1) << (i % 64); }
bool hasBit(const Bits& bits, std::size_t i) { return (bits[i / 64] >> (i % 64)) & 1; }

std::optional<std::size_t> lowestBit(const Bits& bits) {
    for (std::size_t w = 0; w < bits.size(); ++w)
        if (bits[w]) return w * 64 + static_cast<std::size_t>(__builtin_ctzll(bits[w]));
    return std::nullopt;
}

/// One ring system in local indices: neighbours in ascending order, bonds numbered. The
/// neighbours of all atoms lie in one list, each atom's from its start.
struct RingSystem {
    std::vector<std::size_t> start;
    std::vector<std::size_t> adjacent;
    /// Beside `adjacent`: the number of the bond to that neighbour.
    std::vector<std::size_t> bondOf;
    std::vector<std::pair<std::size_t, std::size_t>> bonds;

    std::size_t size() const { return start.size() - 1; }
    std::span<const std::size_t> neighbours(std::size_t u) const {
        return {adjacent.data() + start[u], start[u + 1] - start[u]};
    }
    std::size_t bondBetween(std::size_t u, std::size_t w) const {
        const auto row = neighbours(u);
        const auto k = static_cast<std::size_t>(std::lower_bound(row.begin(), row.end(), w) - row.begin());
        return bondOf[start[u] + k];
    }
};

/// Breadth-first trees from every atom: distance, parent, and the first atom after the root.
struct ShortestPaths {
    std::size_t m;
    std::vector<std::size_t> distance, parent, branch;

    explicit ShortestPaths(const RingSystem& system)
        : m(system.size()), distance(m * m, SIZE_MAX), parent(m * m, SIZE_MAX), branch(m * m, SIZE_MAX) {
        // Each atom enters the queue once per tree: a list read from its head is the queue.
        std::vector<std::size_t> queue;
        queue.reserve(m);
        for (std::size_t root = 0; root < m; ++root) {
            const std::size_t row = root * m;
            distance[row + root] = 0;
            queue.assign({root});
            for (std::size_t head = 0; head < queue.size(); ++head) {
                const auto u = queue[head];
                for (const auto w : system.neighbours(u)) {
                    if (distance[row + w] != SIZE_MAX) continue;
                    distance[row + w] = distance[row + u] + 1;
                    parent[row + w] = u;
                    branch[row + w] = u == root ? w : branch[row + u];
                    queue.push_back(w);
                }
            }
        }
    }
};

struct Candidate {
    std::size_t length, root, bond;
};

struct Ring {
    std::vector<std::size_t> vertices;
    Bits vertexBits, bondBits;
};

/// Makes `ring` the cycle of the candidate, in the buffers it has: most candidates are looked
/// at and dropped.
void ringOf(const Candidate& candidate, const RingSystem& system, const ShortestPaths& paths, Ring& ring) {
    const std::size_t m = system.size();
    const std::size_t row = candidate.root * m;
    const auto [x, y] = system.bonds[candidate.bond];
    ring.vertices.clear();
    ring.vertexBits.assign((m + 63) / 64, 0);
    ring.bondBits.assign((system.bonds.size() + 63) / 64, 0);
    setBit(ring.bondBits, candidate.bond);
    // Root to x, then y back towards the root: the order around the ring.
    for (std::size_t v = x; v != candidate.root; v = paths.parent[row + v]) {
        ring.vertices.push_back(v);
        setBit(ring.bondBits, system.bondBetween(v, paths.parent[row + v]));
    }
    ring.vertices.push_back(candidate.root);
    std::reverse(ring.vertices.begin(), ring.vertices.end());
    for (std::size_t v = y; v != candidate.root; v = paths.parent[row + v]) {
        ring.vertices.push_back(v);
        setBit(ring.bondBits, system.bondBetween(v, paths.parent[row + v]));
    }
    for (const auto v : ring.vertices) setBit(ring.vertexBits, v);
}

/// Whether a bond joins two atoms of the ring that are not neighbours along it.
bool hasChord(const Ring& ring, const RingSystem& system) {
    std::size_t bonds = 0;
    for (const auto v : ring.vertices)
        for (const auto w : system.neighbours(v)) bonds += hasBit(ring.vertexBits, w);
    return bonds / 2 != ring.vertices.size();
}

bool holdsWhole(const Ring& outer, const Ring& inner) {
    if (outer.vertices.size() < inner.vertices.size()) return false;
    for (std::size_t w = 0; w < inner.vertexBits.size(); ++w)
        if (inner.vertexBits[w] & ~outer.vertexBits[w]) return false;
    return true;
}

std::vector<std::vector<std::size_t>> systemRings(const RingSystem& system, bool experimental) {
    const std::size_t m = system.size();
    const std::size_t bonds = system.bonds.size();
    bool allThree = true;
    for (std::size_t u = 0; u < m; ++u) allThree = allThree && system.neighbours(u).size() == 3;
    const std::size_t rank = bonds - m + 1;
    // The drawer's ring count, and the rings it may take: one more, for the envelope of a
    // bridged system.
    const std::size_t ringCount = rank + (allThree ? 1 : 0);
    const std::size_t limit = ringCount + 1;

    const ShortestPaths paths(system);
    std::vector<Candidate> candidates;
    for (std::size_t root = 0; root < m; ++root) {
        const std::size_t row = root * m;
        for (std::size_t b = 0; b < bonds; ++b) {
            const auto [x, y] = system.bonds[b];
            // Bonds at the root and bonds of the tree close no cycle; paths that share their
            // first step share an atom besides the root.
            if (x == root || y == root || paths.parent[row + x] == y || paths.parent[row + y] == x) continue;
            if (paths.branch[row + x] == paths.branch[row + y]) continue;
            candidates.push_back({paths.distance[row + x] + paths.distance[row + y] + 1, root, b});
        }
    }
    // Shortest first, in the order found among equal lengths: a counting sort, a cycle being no
    // longer than twice the atoms.
    {
        std::vector<std::size_t> next(2 * m + 2, 0);
        for (const auto& candidate : candidates) ++next[candidate.length + 1];
        for (std::size_t k = 1; k < next.size(); ++k) next[k] += next[k - 1];
        std::vector<Candidate> sorted(candidates.size());
        for (const auto& candidate : candidates) sorted[next[candidate.length]++] = candidate;
        candidates.swap(sorted);
    }

    std::vector<Ring> chosen;
    chosen.reserve(limit);
    std::vector<std::pair<std::size_t, Bits>> basis; // (pivot bond, reduced bonds)
    std::vector<std::size_t> ringCounts(m, 0);
    Bits coveredBonds((bonds + 63) / 64, 0);
    const auto accept = [&](const Ring& ring) {
        for (const auto v : ring.vertices) ++ringCounts[v];
        for (std::size_t w = 0; w < coveredBonds.size(); ++w) coveredBonds[w] |= ring.bondBits[w];
        chosen.push_back(ring);
    };
    Ring ring;
    Bits reduced;
    for (const auto& candidate : candidates) {
        if (basis.size() == rank && !experimental && chosen.size() >= limit) break;
        ringOf(candidate, system, paths, ring);
        if (basis.size() < rank) {
            reduced = ring.bondBits;
            for (const auto& [pivot, vector] : basis)
                if (hasBit(reduced, pivot))
                    for (std::size_t w = 0; w < reduced.size(); ++w) reduced[w] ^= vector[w];
            if (const auto pivot = lowestBit(reduced)) {
                basis.emplace_back(*pivot, reduced);
                accept(ring);
                continue;
            }
        }
        // A dependent cycle: an envelope only where it still brings something.
        if (!experimental && chosen.size() >= limit) continue;
        bool brings = false;
        for (const auto v : ring.vertices) brings = brings || ringCounts[v] < system.neighbours(v).size();
        for (std::size_t w = 0; w < coveredBonds.size(); ++w) brings = brings || (ring.bondBits[w] & ~coveredBonds[w]);
        if (!brings || hasChord(ring, system)) continue;
        if (std::any_of(chosen.begin(), chosen.end(), [&](const Ring& other) { return holdsWhole(ring, other); }))
            continue;
        accept(ring);
    }
    std::vector<std::vector<std::size_t>> result;
    for (auto& ring : chosen) result.push_back(std::move(ring.vertices));
    return result;
}

} // namespace

std::optional<std::vector<std::vector<std::int64_t>>> SSSR::rings(Graph& graph, bool experimental) {
    if (graph.vertices.empty()) return std::nullopt;
    const auto ringBonds = graph.bridgelessAdjacencyList();
    std::vector<std::vector<std::int64_t>> result;
    std::vector<std::size_t> local(ringBonds.size(), SIZE_MAX);

    for (const auto& component : Graph::connectedComponentsOfList(ringBonds)) {
        const std::size_t m = component.size();
        for (std::size_t u = 0; u < m; ++u) local[static_cast<std::size_t>(component[u])] = u;
        // Every ring bond joins two atoms of one component, so half the neighbours counted are
        // its bonds; as many as atoms make one ring, the component itself, which its depth-first
        // order walks around.
        std::size_t ends = 0;
        for (const auto id : component) ends += ringBonds[static_cast<std::size_t>(id)].size();
        if (ends / 2 == m) {
            result.push_back(component);
        } else {
            RingSystem system;
            system.start.assign(m + 1, 0);
            system.adjacent.reserve(ends);
            for (std::size_t u = 0; u < m; ++u) {
                for (const auto g : ringBonds[static_cast<std::size_t>(component[u])])
                    if (const auto w = local[static_cast<std::size_t>(g)]; w != SIZE_MAX && w != u)
                        system.adjacent.push_back(w);
                system.start[u + 1] = system.adjacent.size();
                std::sort(system.adjacent.begin() + static_cast<std::ptrdiff_t>(system.start[u]), system.adjacent.end());
            }
            system.bondOf.assign(system.adjacent.size(), 0);
            for (std::size_t u = 0; u < m; ++u)
                for (const auto w : system.neighbours(u))
                    if (u < w) system.bonds.emplace_back(u, w);
            for (std::size_t b = 0; b < system.bonds.size(); ++b) {
                const auto [u, w] = system.bonds[b];
                for (const auto& [from, to] : {std::pair{u, w}, std::pair{w, u}}) {
                    const auto row = system.neighbours(from);
                    system.bondOf[system.start[from] +
                                  static_cast<std::size_t>(std::lower_bound(row.begin(), row.end(), to) - row.begin())] = b;
                }
            }
            for (const auto& ring : systemRings(system, experimental)) {
                std::vector<std::int64_t> ids;
                ids.reserve(ring.size());
                for (const auto v : ring) ids.push_back(component[v]);
                result.push_back(std::move(ids));
            }
        }
        for (const auto id : component) local[static_cast<std::size_t>(id)] = SIZE_MAX;
    }
    return result;
}

} // namespace smilesdrawer
