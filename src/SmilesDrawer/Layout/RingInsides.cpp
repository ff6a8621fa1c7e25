// Substituents drawn inside a ring not their own, large rings included: a macrocycle's methyls
// and hydroxyls, or a ring-fusion hydrogen pushed into the next ring by a bent ring, read as
// atoms of that ring. Each such side is turned about its ring atom to a way out of every ring,
// where that brings no clash.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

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
// The largest side that turns along with one turned out of a ring, to make room for it.
constexpr std::size_t maximumOtherSide = 4;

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
    struct Side {
        std::int64_t ringAtom, first;
        std::vector<bool> atoms;
        std::size_t size;
    };
    // The side off a ring atom across the acyclic bond to `first`; none where the bond lies in
    // a cycle or the side is the larger part (the ring is never turned about its substituent).
    const auto sideOf = [&](std::int64_t ringAtom, std::int64_t first) -> std::optional<Side> {
        if (vertex(ringAtom).value->rings.empty() || !vertex(first).value->isDrawn || !vertex(ringAtom).value->isDrawn)
            return std::nullopt;
        auto atoms = sideOfBond(first, ringAtom);
        if (atoms.empty()) return std::nullopt;
        const auto size = static_cast<std::size_t>(std::count(atoms.begin(), atoms.end(), true));
        if (2 * size > graph->vertices.size()) return std::nullopt;
        return Side{ringAtom, first, std::move(atoms), size};
    };
    // The turns that take a side's bond to the ways between its ring atom's other bonds: each
    // gap's middle, and its thirds and quarters where the gap is wide.
    const auto turnsOf = [&](const Side& side) {
        std::vector<double> turns;
        const Vector2 pivot = *vertex(side.ringAtom).position;
        const Vector2 toFirst = *vertex(side.first).position - pivot;
        if (!(toFirst.length() > 1e-9)) return turns;
        const double from = std::atan2(toFirst.y, toFirst.x);
        std::vector<double> ways;
        for (const auto id : bondedNeighbours(vertex(side.ringAtom))) {
            if (id == side.first || !vertex(id).value->isDrawn) continue;
            const Vector2 d = *vertex(id).position - pivot;
            if (d.length() > 1e-9) ways.push_back(std::atan2(d.y, d.x));
        }
        std::sort(ways.begin(), ways.end());
        for (std::size_t k = 0; k < ways.size(); ++k) {
            const double a = ways[k], b = k + 1 < ways.size() ? ways[k + 1] : ways.front() + 2 * pi;
            const double gap = b - a;
            std::vector<double> shares{0.5};
            if (gap > pi / 2) shares.insert(shares.end(), {1.0 / 3, 2.0 / 3, 1.0 / 4, 3.0 / 4});
            for (const double share : shares)
                if (const double turn = std::remainder(a + share * gap - from, 2 * pi); std::abs(turn) > 1e-6)
                    turns.push_back(turn);
        }
        return turns;
    };
    const auto turn = [&](const Side& side, double angle) {
        const Vector2 pivot = *vertex(side.ringAtom).position;
        moveSide(side.atoms, [&](Vector2& p) { p.rotateAround(pivot, angle); });
    };
    // Never more clashes, crossings or atoms beside bonds than before, nor a double bond against
    // the text.
    const auto harmless = [&](const ClashScore& score) {
        return score.count <= clashes.count && score.crossings <= clashes.crossings &&
               atomsBesideBonds(*graph, options.bondLength) <= beside && keepsDoubleBondsAsWritten(written);
    };
    for (int round = 0; round < turnRounds && now > 0; ++round) {
        // Each side that holds an atom inside a ring, the smallest first.
        std::vector<Side> sides;
        for (const auto& e : graph->edges) {
            if (e->bondType == Bond::noBond) continue;
            for (const auto& [r, f] : {std::pair{e->sourceID, e->targetID}, std::pair{e->targetID, e->sourceID}}) {
                auto side = sideOf(r, f);
                if (!side) continue;
                bool holds = false;
                for (std::size_t i = 0; i < side->atoms.size() && !holds; ++i) holds = side->atoms[i] && in[i];
                if (holds) sides.push_back(std::move(*side));
            }
        }
        std::stable_sort(sides.begin(), sides.end(), [](const Side& a, const Side& b) { return a.size < b.size; });
        bool mended = false;
        for (const auto& side : sides) {
            const auto places = this->places();
            // The best turn of the side, with the turn of a small side it came too close to
            // where it needs one: fewer atoms inside rings first, then fewer clashes.
            struct Best {
                double angle = 0;
                std::optional<Side> other;
                double otherAngle = 0;
                std::int64_t inside;
                ClashScore score;
            } best{0, std::nullopt, 0, now, clashes};
            const auto consider = [&](double angle, const std::optional<Side>& other, double otherAngle) {
                const auto inside = substituentsInsideRings();
                if (inside >= now || inside > best.inside) return false;
                const auto score = clashScore();
                const bool before = inside < best.inside || score.count < best.score.count ||
                                    (score.count == best.score.count && score.depth + 1e-9 < best.score.depth);
                if (!before || !harmless(score)) return false;
                best = Best{angle, other, otherAngle, inside, score};
                return true;
            };
            for (const double angle : turnsOf(side)) {
                turn(side, angle);
                if (!consider(angle, std::nullopt, 0) && substituentsInsideRings() < now) {
                    // Out of the ring but beside an atom of a small side of another ring atom:
                    // that side may turn too.
                    const auto score = clashScore();
                    std::vector<std::int64_t> partners;
                    for (const auto& [a, b] : score.pairs)
                        for (const auto& [mine, theirs] : {std::pair{a, b}, std::pair{b, a}})
                            if (side.atoms[static_cast<std::size_t>(mine)] && !side.atoms[static_cast<std::size_t>(theirs)] &&
                                std::find(partners.begin(), partners.end(), theirs) == partners.end())
                                partners.push_back(theirs);
                    for (const auto partner : partners)
                        for (const auto r : bondedNeighbours(vertex(partner))) {
                            const auto other = sideOf(r, partner);
                            if (!other || other->size > maximumOtherSide || other->atoms[static_cast<std::size_t>(side.ringAtom)])
                                continue;
                            const auto moved = this->places();
                            for (const double otherAngle : turnsOf(*other)) {
                                turn(*other, otherAngle);
                                consider(angle, other, otherAngle);
                                restorePlaces(moved);
                            }
                        }
                }
                restorePlaces(places);
            }
            if (best.angle == 0) continue;
            turn(side, best.angle);
            if (best.other) turn(*best.other, best.otherAngle);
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
