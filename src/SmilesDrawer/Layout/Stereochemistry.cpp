// Stereocentres: a simplified CIP ranking of the neighbours (atomic numbers level by level to a
// fixed depth, ties by vertex id), R or S from the chirality mark and the neighbour order, and
// the wedges that show the configuration in the drawing.

#include <algorithm>
#include <string>

#include "Platform/Foundation/StringFormat.hpp"
#include "SmilesDrawer/Drawing/DrawerLog.hpp"
#include "SmilesDrawer/Drawing/DrawerModel.hpp"
#include "SmilesDrawer/Geometry/Permutation.hpp"

namespace smilesdrawer {

namespace {

constexpr std::int64_t maximumPriorityDepth = 10;

bool sharesRing(const Atom& a, const Atom& b) {
    return std::any_of(a.rings.begin(), a.rings.end(),
                       [&](auto id) { return std::find(b.rings.begin(), b.rings.end(), id) != b.rings.end(); });
}

Edge::WedgeDirection other(Edge::WedgeDirection direction, Edge::WedgeDirection a, Edge::WedgeDirection b) {
    return direction == a ? b : a;
}

} // namespace

bool priorityRanksHigher(const NeighbourPriority& a, const NeighbourPriority& b) {
    const auto levels = std::min(a.levels.size(), b.levels.size());
    for (std::size_t l = 0; l < levels; ++l) {
        const auto entries = std::min(a.levels[l].size(), b.levels[l].size());
        for (std::size_t e = 0; e < entries; ++e)
            if (a.levels[l][e] != b.levels[l][e]) return a.levels[l][e] > b.levels[l][e];
    }
    return false;
}

void DrawerModel::collectPriorityLevels(std::int64_t vertexId, std::int64_t fromId, std::vector<bool> visited,
                                        std::vector<std::vector<std::int64_t>>& levels, std::int64_t maxDepth,
                                        std::int64_t depth, std::int64_t parentAtomicNumber) const {
    const Vertex& v = vertex(vertexId);
    visited[static_cast<std::size_t>(vertexId)] = true;
    const std::int64_t number = atomicNumber(v.value->effectiveElement());
    const auto level = static_cast<std::size_t>(depth);
    while (levels.size() <= level) levels.emplace_back();
    if (const auto edge = graph->edgeBetween(fromId, vertexId))
        levels[level].insert(levels[level].end(), static_cast<std::size_t>(std::max<std::int64_t>(0, edge->weight)),
                             parentAtomicNumber * 1000 + number);
    for (const auto u : v.neighbours)
        if (!visited[static_cast<std::size_t>(u)] && depth < maxDepth - 1)
            collectPriorityLevels(u, vertexId, visited, levels, maxDepth, depth + 1, number);
    if (depth < maxDepth - 1) {
        std::int64_t bonds = 0;
        for (const auto u : v.neighbours)
            if (const auto edge = graph->edgeBetween(vertexId, u)) bonds += edge->weight;
        const auto valence = defaultValence(v.value->effectiveElement());
        const std::int64_t maximum = valence ? *valence : defaultValence(v.value->element).value_or(0);
        const std::int64_t hydrogens = maximum - bonds;
        if (hydrogens > 0) {
            while (levels.size() <= level + 1) levels.emplace_back();
            levels[level + 1].insert(levels[level + 1].end(), static_cast<std::size_t>(hydrogens), number * 1000 + 1);
        }
    }
}

void DrawerModel::orientStereoCenters(bool debug) {
    const auto count = graph->vertices.size();
    for (const auto& centre : graph->vertices) {
        Atom& atom = *centre->value;
        if (!atom.isStereoCenter) continue;
        const auto& neighbours = centre->neighbours;
        const auto n = neighbours.size();
        // Fewer than two neighbours cannot be oriented: the centre is left as written.
        if (n < 2) continue;

        std::vector<NeighbourPriority> priorities;
        std::size_t levelCount = 0;
        std::size_t entryCount = 0;
        for (std::size_t j = 0; j < n; ++j) {
            std::vector<bool> visited(count, false);
            visited[static_cast<std::size_t>(centre->id)] = true;
            NeighbourPriority priority{static_cast<std::int64_t>(j), {}};
            collectPriorityLevels(neighbours[j], centre->id, std::move(visited), priority.levels, maximumPriorityDepth, 0,
                                  0);
            for (auto& level : priority.levels) {
                std::sort(level.begin(), level.end(), std::greater<>());
                entryCount = std::max(entryCount, level.size());
            }
            levelCount = std::max(levelCount, priority.levels.size());
            priorities.push_back(std::move(priority));
        }
        // No entry anywhere (only bonds of weight 0 and no hydrogens): nothing to rank by.
        if (entryCount == 0) continue;
        for (auto& priority : priorities) {
            priority.levels.resize(levelCount);
            priority.levels.push_back({neighbours[static_cast<std::size_t>(priority.index)]});
            for (auto& level : priority.levels) level.resize(std::max(level.size(), entryCount), 0);
        }
        std::stable_sort(priorities.begin(), priorities.end(), priorityRanksHigher);
        std::vector<std::int64_t> order;
        for (const auto& priority : priorities) order.push_back(priority.index);
        atom.priority = static_cast<std::int64_t>(n) - 1;
        const auto ranked = [&](std::size_t rank) { return neighbours[static_cast<std::size_t>(order[rank])]; };
        if (debug) {
            std::string text;
            for (const auto index : order) text += " " + std::to_string(index);
            drawerLog().debug(platform::stringWithFormat("vertex %ld order: %s", static_cast<long>(centre->id), text.c_str()));
        }

        const Vector2& a = *vertex(ranked(0)).position;
        const Vector2& b = *vertex(ranked(1)).position;
        const Vector2& c = *centre->position;
        const bool clockwise = (a.x - b.x) * (c.y - b.y) < (a.y - b.y) * (c.x - b.x);
        const int rotation = atom.bracket && atom.bracket->chirality == std::string("@") ? -1 : 1;
        const bool isR = permutationParity(order) * rotation == 1;
        auto hydrogenWedge = Edge::WedgeDirection::down;
        auto substituentWedge = Edge::WedgeDirection::up;
        if ((clockwise && !isR) || (!clockwise && isR)) {
            hydrogenWedge = Edge::WedgeDirection::up;
            substituentWedge = Edge::WedgeDirection::down;
            atom.hydrogenDirection = Edge::WedgeDirection::up;
        }
        const auto setWedge = [&](Edge& edge, Edge::WedgeDirection direction) {
            edge.wedge = direction;
            if (debug)
                drawerLog().debug(platform::stringWithFormat("edge %ld set to %s", static_cast<long>(edge.id),
                                                         std::string(description(direction)).c_str()));
        };
        if (atom.hasHydrogen)
            if (const auto edge = graph->edgeBetween(centre->id, ranked(n - 1))) setWedge(*edge, hydrogenWedge);

        std::vector<WedgeCandidate> candidates;
        const auto ranks = atom.hasHydrogen ? n - 1 : n;
        for (std::size_t k = 0; k < ranks; ++k) {
            const Vertex& x = vertex(ranked(k));
            const Atom& xAtom = *x.value;
            const auto element = xAtom.effectiveElement();
            std::int64_t score = 1000 - xAtom.subtreeDepth;
            if (!xAtom.isStereoCenter) score += 100000;
            if (!sharesRing(xAtom, atom)) score += 10000;
            if (element != Element::C && element != Element::c && element != Element::H) score += 1000;
            if (xAtom.subtreeDepth == 0) score -= 1000;
            candidates.push_back({score, x.id});
        }
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const auto& l, const auto& r) { return l.score > r.score; });
        if (debug)
            for (const auto& candidate : candidates)
                drawerLog().debug(platform::stringWithFormat("wedge order: score: %ld wedgeID: %ld",
                                                         static_cast<long>(candidate.score),
                                                         static_cast<long>(candidate.vertexId)));

        if (!(atom.rings.size() > 1 && atom.hasHydrogen) && !candidates.empty()) {
            const auto w = candidates.front().vertexId;
            if (const auto edge = graph->edgeBetween(centre->id, w)) {
                auto direction = substituentWedge;
                if (!atom.hasHydrogen)
                    for (std::size_t k = n; k-- > 0;) {
                        direction = other(direction, hydrogenWedge, substituentWedge);
                        if (ranked(k) == w) break;
                    }
                setWedge(*edge, direction);
            }
        }
        atom.chirality = isR ? Chirality::R : Chirality::S;
        if (debug)
            drawerLog().debug(platform::stringWithFormat("vertex %ld chirality set to %s", static_cast<long>(centre->id),
                                                     isR ? "R" : "S"));
    }
}

} // namespace smilesdrawer
