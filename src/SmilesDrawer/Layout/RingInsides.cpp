// Substituents drawn inside a ring not their own, large rings included: a macrocycle's methyls
// and hydroxyls, or a ring-fusion hydrogen pushed into the next ring by a bent ring, read as
// atoms of that ring. Each such side is turned about its ring atom to a way out of every ring,
// where that brings no clash.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "SmilesDrawer/Drawing/DrawerModel.hpp"

namespace smilesdrawer {

namespace {

constexpr double pi = std::numbers::pi;
// Within this share of a bond an atom reads as lying on it.
constexpr double besideBondShare = 0.15;
// A cycle walk gives up after this many steps (rings with many chords).
constexpr std::int64_t cycleWalkSteps = 20000;
// At most this many rounds of turns; each round mends at least one atom.
constexpr int turnRounds = 8;

/// A ring's atoms in their order round it, and the atoms that may stand inside it without fault:
/// its own and, in a bridged system (a flat cage has its atoms inside its rings by its nature),
/// the system's.
struct Outline {
    std::vector<std::int64_t> cycle;
    std::vector<bool> own;
};

bool walkCycle(const Graph& graph, const std::vector<bool>& member, std::vector<std::int64_t>& cycle,
               std::vector<bool>& used, std::size_t size, std::int64_t& steps) {
    if (++steps > cycleWalkSteps) return false;
    const auto last = cycle.back();
    if (cycle.size() == size) return graph.edgeBetween(last, cycle.front()) != nullptr;
    for (const auto next : graph.vertices[static_cast<std::size_t>(last)]->neighbours) {
        const auto n = static_cast<std::size_t>(next);
        if (!member[n] || used[n]) continue;
        const auto edge = graph.edgeBetween(last, next);
        if (!edge || edge->bondType == Bond::noBond) continue;
        used[n] = true;
        cycle.push_back(next);
        if (walkCycle(graph, member, cycle, used, size, steps)) return true;
        cycle.pop_back();
        used[n] = false;
    }
    return false;
}

bool inside(const Graph& graph, const std::vector<std::int64_t>& cycle, const Vector2& p) {
    bool in = false;
    for (std::size_t k = 0, l = cycle.size() - 1; k < cycle.size(); l = k++) {
        const Vector2& a = *graph.vertices[static_cast<std::size_t>(cycle[k])]->position;
        const Vector2& b = *graph.vertices[static_cast<std::size_t>(cycle[l])]->position;
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

/// Drawn atoms within besideBondShare of a bond not their own.
std::int64_t atomsBesideBonds(const Graph& graph, double bondLength) {
    const double limit = besideBondShare * bondLength;
    std::int64_t count = 0;
    for (const auto& e : graph.edges) {
        if (e->bondType == Bond::noBond) continue;
        const Vertex &s = *graph.vertices[static_cast<std::size_t>(e->sourceID)],
                     &t = *graph.vertices[static_cast<std::size_t>(e->targetID)];
        if (!s.value->isDrawn || !t.value->isDrawn) continue;
        const Vector2 a = *s.position, d = *t.position - a;
        const double length2 = d.lengthSquared();
        if (!(length2 > 0)) continue;
        for (const auto& v : graph.vertices) {
            if (!v->value->isDrawn || v->id == s.id || v->id == t.id) continue;
            const Vector2 p = *v->position;
            const double u = (p - a).dot(d) / length2;
            if (u <= 0 || u >= 1) continue;
            count += (a + d * u).distanceSquared(p) < limit * limit;
        }
    }
    return count;
}

} // namespace

std::int64_t DrawerModel::substituentsInsideRings(std::vector<bool>* found, bool ofTheRing) const {
    if (rings.empty()) return 0;
    // Rings joined by atoms form systems; a system is bridged where two rings share more than a
    // bond or an atom lies in three rings.
    const auto ringCount = rings.size();
    std::vector<std::vector<bool>> members(ringCount, std::vector<bool>(graph->vertices.size(), false));
    std::vector<std::int64_t> ringsOfAtom(graph->vertices.size(), 0);
    for (std::size_t r = 0; r < ringCount; ++r)
        for (const auto id : rings[r]->members) {
            members[r][static_cast<std::size_t>(id)] = true;
            ++ringsOfAtom[static_cast<std::size_t>(id)];
        }
    std::vector<std::size_t> system(ringCount);
    for (std::size_t r = 0; r < ringCount; ++r) system[r] = r;
    const auto root = [&](std::size_t r) {
        while (system[r] != r) r = system[r];
        return r;
    };
    std::vector<bool> bridged(ringCount, false);
    for (std::size_t i = 0; i < ringCount; ++i) {
        for (std::size_t j = i + 1; j < ringCount; ++j) {
            std::size_t shared = 0;
            for (const auto id : rings[i]->members) shared += members[j][static_cast<std::size_t>(id)];
            if (shared > 0) system[root(j)] = root(i);
            if (shared > 2) bridged[i] = true;
        }
        for (const auto id : rings[i]->members) bridged[i] = bridged[i] || ringsOfAtom[static_cast<std::size_t>(id)] > 2;
    }
    std::vector<bool> bridgedSystem(ringCount, false);
    for (std::size_t r = 0; r < ringCount; ++r)
        if (bridged[r]) bridgedSystem[root(r)] = true;

    std::int64_t count = 0;
    for (std::size_t r = 0; r < ringCount; ++r) {
        const auto& ring = *rings[r];
        if (ring.members.size() < 3) continue;
        double minX = std::numeric_limits<double>::infinity(), minY = minX, maxX = -minX, maxY = -minX;
        for (const auto id : ring.members) {
            const Vector2& p = *vertex(id).position;
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        }
        std::vector<std::int64_t> cycle;
        std::vector<bool> own = members[r];
        if (bridgedSystem[root(r)])
            for (std::size_t q = 0; q < ringCount; ++q)
                if (root(q) == root(r))
                    for (const auto id : rings[q]->members) own[static_cast<std::size_t>(id)] = true;
        for (const auto& v : graph->vertices) {
            const Vector2 p = *v->position;
            if (!(p.x > minX && p.x < maxX && p.y > minY && p.y < maxY) || !v->value->isDrawn ||
                own[static_cast<std::size_t>(v->id)])
                continue;
            if (cycle.empty()) {
                // The ring's order round it, found once an atom stands in its box.
                std::vector<bool> used(graph->vertices.size(), false);
                cycle.push_back(ring.members.front());
                used[static_cast<std::size_t>(cycle.front())] = true;
                std::int64_t steps = 0;
                if (!walkCycle(*graph, members[r], cycle, used, ring.members.size(), steps)) break;
            }
            if (ofTheRing) {
                const auto bonded = bondedNeighbours(*v);
                if (std::none_of(bonded.begin(), bonded.end(), [&](auto id) { return members[r][static_cast<std::size_t>(id)]; }))
                    continue;
            }
            if (!inside(*graph, cycle, p)) continue;
            ++count;
            if (found) (*found)[static_cast<std::size_t>(v->id)] = true;
        }
    }
    return count;
}

void DrawerModel::turnSubstituentsOutOfRings() {
    std::vector<bool> in(graph->vertices.size(), false);
    auto now = substituentsInsideRings(&in);
    if (now == 0) return;
    auto clashes = clashScore();
    auto beside = atomsBesideBonds(*graph, options.bondLength);
    const auto written = doubleBondsAsWritten();
    for (int round = 0; round < turnRounds && now > 0; ++round) {
        // Each side off a ring atom across an acyclic bond that holds an atom inside a ring, the
        // smallest first.
        struct Side {
            std::int64_t ringAtom, first;
            std::vector<bool> atoms;
            std::size_t size;
        };
        std::vector<Side> sides;
        for (const auto& e : graph->edges) {
            if (e->bondType == Bond::noBond) continue;
            for (const auto& [r, s] : {std::pair{e->sourceID, e->targetID}, std::pair{e->targetID, e->sourceID}}) {
                if (vertex(r).value->rings.empty() || !vertex(s).value->isDrawn || !vertex(r).value->isDrawn) continue;
                auto side = sideOfBond(s, r);
                if (side.empty()) continue;
                bool holds = false;
                for (std::size_t i = 0; i < side.size() && !holds; ++i) holds = side[i] && in[i];
                if (!holds) continue;
                const auto size = static_cast<std::size_t>(std::count(side.begin(), side.end(), true));
                // The side must be the smaller part: never the ring turned about its substituent.
                if (2 * size > graph->vertices.size()) continue;
                sides.push_back({r, s, std::move(side), size});
            }
        }
        std::stable_sort(sides.begin(), sides.end(), [](const Side& a, const Side& b) { return a.size < b.size; });
        bool mended = false;
        for (const auto& side : sides) {
            const Vector2 pivot = *vertex(side.ringAtom).position;
            const Vector2 toFirst = *vertex(side.first).position - pivot;
            if (!(toFirst.length() > 1e-9)) continue;
            const double from = std::atan2(toFirst.y, toFirst.x);
            // The ways between the ring atom's other bonds: each gap's middle, and its quarters
            // where the gap is wide.
            std::vector<double> ways;
            for (const auto id : bondedNeighbours(vertex(side.ringAtom))) {
                if (id == side.first || !vertex(id).value->isDrawn) continue;
                const Vector2 d = *vertex(id).position - pivot;
                if (d.length() > 1e-9) ways.push_back(std::atan2(d.y, d.x));
            }
            if (ways.empty()) continue;
            std::sort(ways.begin(), ways.end());
            std::vector<double> tries;
            for (std::size_t k = 0; k < ways.size(); ++k) {
                const double a = ways[k], b = k + 1 < ways.size() ? ways[k + 1] : ways.front() + 2 * pi;
                const double gap = b - a;
                tries.push_back(a + gap / 2);
                if (gap > 2 * pi / 3)
                    for (const double share : {1.0 / 3, 2.0 / 3, 1.0 / 4, 3.0 / 4}) tries.push_back(a + share * gap);
            }
            const auto places = this->places();
            double bestTurn = 0;
            auto bestInside = now;
            ClashScore bestClashes = clashes;
            for (const double way : tries) {
                const double turn = std::remainder(way - from, 2 * pi);
                if (std::abs(turn) < 1e-6) continue;
                moveSide(side.atoms, [&](Vector2& p) { p.rotateAround(pivot, turn); });
                const auto inside = substituentsInsideRings();
                // Fewer atoms inside rings first, then fewer clashes; never more clashes, crossings
                // or atoms beside bonds than before, nor a double bond against the text.
                if (inside < now && (inside < bestInside || (inside == bestInside && bestTurn != 0))) {
                    const auto score = clashScore();
                    const bool before = inside < bestInside || score.count < bestClashes.count ||
                                        (score.count == bestClashes.count && score.depth + 1e-9 < bestClashes.depth);
                    if (before && score.count <= clashes.count && score.crossings <= clashes.crossings &&
                        atomsBesideBonds(*graph, options.bondLength) <= beside && keepsDoubleBondsAsWritten(written)) {
                        bestInside = inside;
                        bestTurn = turn;
                        bestClashes = score;
                    }
                }
                restorePlaces(places);
            }
            if (bestTurn == 0) continue;
            moveSide(side.atoms, [&](Vector2& p) { p.rotateAround(pivot, bestTurn); });
            std::fill(in.begin(), in.end(), false);
            now = substituentsInsideRings(&in);
            clashes = clashScore();
            beside = atomsBesideBonds(*graph, options.bondLength);
            mended = true;
            break;
        }
        if (!mended) break;
    }
}

} // namespace smilesdrawer
