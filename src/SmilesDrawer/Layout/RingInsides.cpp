// Substituents drawn inside a ring not their own, large rings included: a macrocycle's methyls
// and hydroxyls, or a ring-fusion hydrogen pushed into the next ring by a bent ring, read as
// atoms of that ring. Each such side is turned about its ring atom to a way out of every ring,
// where that brings no clash. Where no turn reaches them, a macrocycle is redrawn: of two
// sharing a path, the barer path through the middle; a fused core it runs through, mirrored.

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

#include "SmilesDrawer/Drawing/DrawerModel.hpp"
#include "SmilesDrawer/Geometry/Box.hpp"

namespace smilesdrawer {

namespace {

constexpr double pi = std::numbers::pi;
// A cycle walk gives up after this many steps (rings with many chords).
constexpr std::int64_t cycleWalkSteps = 20000;
// At most this many rounds of turns; each round mends at least one atom.
constexpr int turnRounds = 8;
// The largest side that turns along with one turned out of a ring, to make room for it.
constexpr std::size_t maximumOtherSide = 4;

/// Finds the ring's atoms in their order round it, from `cycle`'s first atom.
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

/// The `size` atoms marked in `member` in their order round the ring, from `first`, into
/// `cycle`; false where the walk finds no such cycle.
bool walkRing(const Graph& graph, const std::vector<bool>& member, std::int64_t first, std::size_t size,
              std::vector<std::int64_t>& cycle) {
    std::vector<bool> used(graph.vertices.size(), false);
    used[static_cast<std::size_t>(first)] = true;
    cycle.assign(1, first);
    std::int64_t steps = 0;
    return walkCycle(graph, member, cycle, used, size, steps);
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

bool DrawerModel::someAtomInsideARing() const {
    // Most drawings have none: told at the cost of a box test per atom and ring, the few atoms in
    // a ring's box tested against its bonds (the crossing count needs no order round the ring).
    // A ring with a bond across it is left to the full count.
    for (const auto& ring : rings) {
        const auto& members = ring->members;
        if (members.size() < 3) continue;
        const auto member = [&](std::int64_t id) { return std::find(members.begin(), members.end(), id) != members.end(); };
        Box box;
        for (const auto id : members) box.include(*vertex(id).position);
        for (const auto& v : graph->vertices) {
            const Vector2 p = *v->position;
            if (!box.holds(p) || !v->value->isDrawn || member(v->id)) continue;
            bool in = false;
            std::size_t bonds = 0;
            for (const auto a : members)
                for (const auto b : vertex(a).neighbours) {
                    if (b < a || !member(b)) continue;
                    const auto edge = graph->edgeBetween(a, b);
                    if (!edge || edge->bondType == Bond::noBond) continue;
                    ++bonds;
                    const Vector2 &u = *vertex(a).position, &w = *vertex(b).position;
                    if (rayCrossesBond(p, u, w)) in = !in;
                }
            if (in || bonds != members.size()) return true;
        }
    }
    return false;
}

namespace {

/// A ring's atoms in their order round it, its members, and the atoms that may stand inside it
/// without fault: its own and, in a bridged system (a flat cage has its atoms inside its rings
/// by its nature), the system's.
struct RingOutline {
    std::vector<std::int64_t> cycle;
    std::vector<bool> members, own;
};

/// The systems of the rings, rings joined by atoms: each ring's system, the system of each
/// atom's rings (`none` for an atom in no ring), and whether a system is bridged (two of its
/// rings share more than a bond or an atom lies in three rings).
struct RingSystems {
    std::vector<std::size_t> of, ofAtom;
    std::vector<bool> bridged;
    static constexpr std::size_t none = std::numeric_limits<std::size_t>::max();
};

RingSystems ringSystemsOf(const Graph& graph, const std::vector<std::shared_ptr<Ring>>& rings) {
    const auto ringCount = rings.size();
    const auto count = graph.vertices.size();
    // Rings that share an atom are one system: the atoms of each ring are joined, and a ring's
    // system is that of its atoms (a ring without atoms is one of its own, after the atoms).
    std::vector<std::size_t> parent(count);
    for (std::size_t k = 0; k < count; ++k) parent[k] = k;
    const auto root = [&](std::size_t k) {
        while (parent[k] != k) k = parent[k] = parent[parent[k]];
        return k;
    };
    std::vector<std::int64_t> ringsOfAtom(count, 0);
    for (const auto& ring : rings) {
        for (const auto id : ring->members) ++ringsOfAtom[static_cast<std::size_t>(id)];
        for (std::size_t k = 1; k < ring->members.size(); ++k)
            parent[root(static_cast<std::size_t>(ring->members[k]))] = root(static_cast<std::size_t>(ring->members[0]));
    }
    RingSystems systems{std::vector<std::size_t>(ringCount), std::vector<std::size_t>(count, RingSystems::none),
                        std::vector<bool>(count + ringCount, false)};
    for (std::size_t r = 0; r < ringCount; ++r) {
        const auto& members = rings[r]->members;
        systems.of[r] = members.empty() ? count + r : root(static_cast<std::size_t>(members.front()));
        for (const auto id : members) systems.ofAtom[static_cast<std::size_t>(id)] = systems.of[r];
    }
    // The atoms of ring i marked i + 1, for the atoms each ring after it shares with it.
    std::vector<std::size_t> mark(count, 0);
    for (std::size_t i = 0; i < ringCount; ++i) {
        bool bridged = false;
        for (const auto id : rings[i]->members) {
            mark[static_cast<std::size_t>(id)] = i + 1;
            bridged = bridged || ringsOfAtom[static_cast<std::size_t>(id)] > 2;
        }
        for (std::size_t j = i + 1; j < ringCount && !bridged; ++j) {
            std::size_t shared = 0;
            for (const auto id : rings[j]->members) shared += mark[static_cast<std::size_t>(id)] == i + 1;
            bridged = shared > 2;
        }
        if (bridged) systems.bridged[systems.of[i]] = true;
    }
    return systems;
}

/// The outlines of the rings, which stay while atoms move.
std::vector<RingOutline> outlinesOf(const Graph& graph, const std::vector<std::shared_ptr<Ring>>& rings) {
    const auto ringCount = rings.size();
    const auto count = graph.vertices.size();
    const RingSystems systems = ringSystemsOf(graph, rings);
    std::vector<RingOutline> outlines;
    std::vector<bool> members;
    for (std::size_t r = 0; r < ringCount; ++r) {
        const auto& ring = *rings[r];
        if (ring.members.size() < 3) continue;
        members.assign(count, false);
        for (const auto id : ring.members) members[static_cast<std::size_t>(id)] = true;
        RingOutline outline{{}, members, members};
        if (!walkRing(graph, outline.members, ring.members.front(), ring.members.size(), outline.cycle)) continue;
        if (systems.bridged[systems.of[r]])
            for (std::size_t q = 0; q < ringCount; ++q)
                if (systems.of[q] == systems.of[r])
                    for (const auto id : rings[q]->members) outline.own[static_cast<std::size_t>(id)] = true;
        outlines.push_back(std::move(outline));
    }
    return outlines;
}

/// Whether some drawn atom stands strictly within the box of a ring's atoms other than those its
/// outline lets stand inside it (`outlinesOf`'s own): where none does, none is inside an
/// outline. Most drawings, flat cages among them, are told so without walking any ring.
bool someAtomInARingsBox(const Graph& graph, const std::vector<std::shared_ptr<Ring>>& rings) {
    // The systems are found only once an atom not of a ring stands in its box.
    std::optional<RingSystems> systems;
    for (std::size_t r = 0; r < rings.size(); ++r) {
        const auto& members = rings[r]->members;
        if (members.size() < 3) continue;
        Box box;
        for (const auto id : members) box.include(*graph.vertices[static_cast<std::size_t>(id)]->position);
        for (const auto& v : graph.vertices) {
            const Vector2 p = *v->position;
            const auto k = static_cast<std::size_t>(v->id);
            if (!box.holds(p) || !v->value->isDrawn ||
                std::find(members.begin(), members.end(), v->id) != members.end())
                continue;
            if (!systems) systems = ringSystemsOf(graph, rings);
            if (!(systems->bridged[systems->of[r]] && systems->ofAtom[k] == systems->of[r])) return true;
        }
    }
    return false;
}

/// The drawn atoms inside the outlines not their own, marked in `found` where it is given; with
/// `ofTheRing`, only those bonded to an atom of the ring they stand in.
std::int64_t insideOutlines(const DrawerModel& model, const std::vector<RingOutline>& outlines, std::vector<bool>* found,
                            bool ofTheRing) {
    const auto& graph = *model.graph;
    std::int64_t count = 0;
    for (const auto& outline : outlines) {
        Box box;
        for (const auto id : outline.cycle) box.include(*graph.vertices[static_cast<std::size_t>(id)]->position);
        for (const auto& v : graph.vertices) {
            const Vector2 p = *v->position;
            if (!box.holds(p) || !v->value->isDrawn ||
                outline.own[static_cast<std::size_t>(v->id)])
                continue;
            if (ofTheRing) {
                const auto bonded = model.bondedNeighbours(*v);
                if (std::none_of(bonded.begin(), bonded.end(), [&](auto id) { return outline.members[static_cast<std::size_t>(id)]; }))
                    continue;
            }
            if (!model.insideOutline(outline.cycle, p)) continue;
            ++count;
            if (found) (*found)[static_cast<std::size_t>(v->id)] = true;
        }
    }
    return count;
}

/// The quick tests before any outline is walked: where they find no atom in a ring's box, or
/// none within a ring's bonds, no atom stands inside a ring not its own.
bool noAtomInsideARing(const DrawerModel& model) {
    return model.rings.empty() || !someAtomInARingsBox(*model.graph, model.rings) || !model.someAtomInsideARing();
}

} // namespace

std::int64_t DrawerModel::substituentsInsideRings(std::vector<bool>* found, bool ofTheRing) const {
    if (noAtomInsideARing(*this)) return 0;
    return insideOutlines(*this, outlinesOf(*graph, rings), found, ofTheRing);
}

void DrawerModel::turnSubstituentsOutOfRings() {
    if (noAtomInsideARing(*this)) return;
    std::vector<bool> in(graph->vertices.size(), false);
    // The outlines stay while the atoms move: found once.
    const auto outlines = outlinesOf(*graph, rings);
    const auto substituentsInside = [&](std::vector<bool>* found = nullptr) { return insideOutlines(*this, outlines, found, false); };
    auto now = substituentsInside(&in);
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
    const auto turnOut = [&] {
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
                // The side turns rigidly about its ring atom: only its clashes with the rest change.
                const auto turning = clashesWhileTurning(side.atoms, clashes);
                const auto consider = [&](std::int64_t inside, double angle, const std::optional<Side>& other, double otherAngle) {
                    if (inside >= now || inside > best.inside) return false;
                    const auto score = other ? clashScore() : turning();
                    const bool before = inside < best.inside || score.count < best.score.count ||
                                        (score.count == best.score.count && score.depth + 1e-9 < best.score.depth);
                    if (!before || !harmless(score)) return false;
                    best = Best{angle, other, otherAngle, inside, score};
                    return true;
                };
                for (const double angle : turnsOf(side)) {
                    turn(side, angle);
                    if (const auto inside = substituentsInside(); !consider(inside, angle, std::nullopt, 0) && inside < now) {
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
                                    consider(substituentsInside(), angle, other, otherAngle);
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
                now = substituentsInside(&in);
                clashes = clashScore();
                beside = atomsBesideBonds(*graph, options.bondLength);
                mended = true;
                break;
            }
            if (!mended) break;
        }
    };
    turnOut();
    if (now == 0) return;
    // Macrocycles redrawn where the turns cannot reach: each redrawing with the sides turned out
    // again is kept where it leaves fewer atoms inside rings than before and brings no clash.
    const auto turned = places();
    const auto turnedClashes = clashes;
    const auto turnedBeside = beside;
    std::optional<Places> kept;
    auto fewest = now;
    const auto redrawn = [&](const std::function<bool()>& redraw) {
        restorePlaces(turned);
        if (!redraw()) return false;
        std::fill(in.begin(), in.end(), false);
        now = substituentsInside(&in);
        clashes = clashScore();
        beside = atomsBesideBonds(*graph, options.bondLength);
        turnOut();
        const auto score = clashScore();
        if (now < fewest && score.count <= turnedClashes.count && score.crossings <= turnedClashes.crossings &&
            atomsBesideBonds(*graph, options.bondLength) <= turnedBeside && keepsDoubleBondsAsWritten(written)) {
            fewest = now;
            kept = places();
        }
        return true;
    };
    // Two large rings sharing a path, drawn with a substituted path through the middle: the bare
    // path takes the middle instead.
    for (const double zigzag : {1.0, -1.0})
        if (!redrawn([&] { return drawBarePathThroughTheMiddle(zigzag); })) break;
    // A macrocycle run through a fused core, the core's substituted side facing its loop: the
    // core mirrored across the line of the two atoms the chain joins.
    if (!kept) redrawn([&] { return mirrorCoreOfMacrocycle(); });
    restorePlaces(kept ? *kept : turned);
}

bool DrawerModel::mirrorCoreOfMacrocycle() {
    const auto count = graph->vertices.size();
    // The atoms of small rings, and the chain atoms of macrocycles: in rings, none small.
    std::vector<bool> small(count, false), chain(count, false);
    for (const auto& ring : rings)
        if (ring->members.size() <= largestClosedRing)
            for (const auto id : ring->members) small[static_cast<std::size_t>(id)] = true;
    for (const auto& ring : rings)
        if (ring->members.size() > largestClosedRing)
            for (const auto id : ring->members) chain[static_cast<std::size_t>(id)] = !small[static_cast<std::size_t>(id)];
    for (const auto& ring : rings) {
        if (ring->members.size() <= largestClosedRing) continue;
        std::vector<bool> member(count, false);
        for (const auto id : ring->members) member[static_cast<std::size_t>(id)] = true;
        std::vector<std::int64_t> cycle;
        if (!walkRing(*graph, member, ring->members.front(), ring->members.size(), cycle)) continue;
        // One run of core atoms round the ring, whose two ends the chain joins.
        std::vector<std::int64_t> ends;
        const auto n = cycle.size();
        for (std::size_t k = 0; k < n; ++k) {
            const auto id = cycle[k];
            if (!small[static_cast<std::size_t>(id)]) continue;
            for (const auto next : {cycle[(k + 1) % n], cycle[(k + n - 1) % n]})
                if (chain[static_cast<std::size_t>(next)]) ends.push_back(id);
        }
        if (ends.size() != 2 || ends[0] == ends[1]) continue;
        // The core with all it carries: reached from the ends without the chain.
        std::vector<bool> core(count, false);
        std::vector<std::int64_t> pending;
        for (const auto end : ends)
            for (const auto id : bondedNeighbours(vertex(end)))
                if (!chain[static_cast<std::size_t>(id)] && id != ends[0] && id != ends[1] && !core[static_cast<std::size_t>(id)]) {
                    core[static_cast<std::size_t>(id)] = true;
                    pending.push_back(id);
                }
        bool apart = true;
        while (!pending.empty() && apart) {
            const auto at = pending.back();
            pending.pop_back();
            for (const auto id : bondedNeighbours(vertex(at))) {
                if (id == ends[0] || id == ends[1] || core[static_cast<std::size_t>(id)]) continue;
                if (chain[static_cast<std::size_t>(id)]) apart = false;
                core[static_cast<std::size_t>(id)] = true;
                pending.push_back(id);
            }
        }
        if (!apart) continue;
        const Vector2 from = *vertex(ends[0]).position, to = *vertex(ends[1]).position;
        if (!(from.distance(to) > 1e-9)) continue;
        const Vector2 axis = (to - from).normalized();
        moveSide(core, [&](Vector2& p) { p.mirrorAcross(from, axis); });
        return true;
    }
    return false;
}

bool DrawerModel::drawBarePathThroughTheMiddle(double zigzag) {
    const auto ringCount = rings.size();
    const auto count = graph->vertices.size();
    for (std::size_t i = 0; i < ringCount; ++i)
        for (std::size_t j = i + 1; j < ringCount; ++j) {
            const Ring &first = *rings[i], &second = *rings[j];
            if (first.members.size() <= largestClosedRing || second.members.size() <= largestClosedRing) continue;
            std::vector<bool> inFirst(count, false), inSecond(count, false);
            for (const auto id : first.members) inFirst[static_cast<std::size_t>(id)] = true;
            for (const auto id : second.members) inSecond[static_cast<std::size_t>(id)] = true;
            std::size_t shared = 0;
            for (const auto id : second.members) shared += inFirst[static_cast<std::size_t>(id)];
            if (shared < 3) continue;
            // Each ring in its order round it, turned to start where the shared run starts.
            std::vector<std::int64_t> cycles[2];
            bool ordered = true;
            for (const int k : {0, 1}) {
                const auto& ring = k == 0 ? first : second;
                ordered = ordered && walkRing(*graph, k == 0 ? inFirst : inSecond, ring.members.front(), ring.members.size(), cycles[k]);
            }
            if (!ordered) continue;
            // The three paths between the two ends of the shared run, each from the same end.
            const auto isShared = [&](std::int64_t id) { return inFirst[static_cast<std::size_t>(id)] && inSecond[static_cast<std::size_t>(id)]; };
            auto& a = cycles[0];
            const auto n = a.size();
            std::size_t start = n;
            for (std::size_t k = 0; k < n; ++k)
                if (isShared(a[k]) && !isShared(a[(k + n - 1) % n])) start = k;
            if (start == n) continue;
            std::rotate(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(start), a.end());
            std::size_t run = 0;
            while (run < n && isShared(a[run])) ++run;
            if (run != shared) continue; // the shared atoms are no one run
            const auto endOne = a.front(), endTwo = a[run - 1];
            std::vector<std::int64_t> middle(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(run));
            std::vector<std::int64_t> outerOne{endOne};
            for (std::size_t k = n; k-- > run;) outerOne.push_back(a[k]);
            outerOne.push_back(endTwo);
            auto& b = cycles[1];
            const auto at = static_cast<std::size_t>(std::find(b.begin(), b.end(), endOne) - b.begin());
            const auto m = b.size();
            const int way = isShared(b[(at + 1) % m]) ? -1 : 1;
            std::vector<std::int64_t> outerTwo{endOne};
            for (std::size_t k = 1; k < m; ++k) {
                const auto id = b[way > 0 ? (at + k) % m : (at + m - k) % m];
                outerTwo.push_back(id);
                if (id == endTwo) break;
            }
            if (outerTwo.back() != endTwo || outerTwo.size() + run != m + 2) continue;
            std::vector<std::vector<std::int64_t>> paths{middle, outerOne, outerTwo};
            // Which path runs between the other two, and how many substituents each carries.
            const auto pathOf = [&](std::size_t p, std::int64_t id) {
                return std::find(paths[p].begin(), paths[p].end(), id) != paths[p].end();
            };
            std::vector<std::int64_t> carried(3, 0);
            std::vector<bool> movable(3, true);
            for (std::size_t p = 0; p < 3; ++p)
                for (std::size_t k = 1; k + 1 < paths[p].size(); ++k) {
                    const auto& atom = vertex(paths[p][k]);
                    movable[p] = movable[p] && atom.value->rings.size() <= 2;
                    for (const auto id : bondedNeighbours(atom))
                        if (!pathOf(p, id) && vertex(id).value->isDrawn) ++carried[p];
                }
            std::optional<std::size_t> between;
            for (std::size_t p = 0; p < 3; ++p) {
                if (paths[p].size() < 3) continue;
                std::vector<std::int64_t> outline;
                for (std::size_t q = 0; q < 3; ++q)
                    if (q != p) {
                        if (outline.empty()) outline = paths[q];
                        else for (std::size_t k = paths[q].size() - 1; k-- > 1;) outline.push_back(paths[q][k]);
                    }
                if (insideOutline(outline, *vertex(paths[p][paths[p].size() / 2]).position)) between = p;
            }
            if (!between || !movable[*between]) continue;
            std::optional<std::size_t> bare;
            for (std::size_t p = 0; p < 3; ++p)
                if (p != *between && movable[p] && paths[p].size() > 2 && carried[p] < carried[*between] &&
                    (!bare || carried[p] < carried[*bare]))
                    bare = p;
            if (!bare) continue;
            // The sides on the atoms of the two paths, each to follow its atom.
            struct Hanging {
                std::int64_t atom;
                std::vector<bool> side;
                Vector2 was, outward;
            };
            const auto outwardAt = [&](std::int64_t id, const std::vector<std::int64_t>& path, std::size_t k) {
                const Vector2 p = *vertex(id).position, before = *vertex(path[k - 1]).position, after = *vertex(path[k + 1]).position;
                Vector2 d = (before - p).normalized() + (after - p).normalized();
                if (d.length() < 1e-6) d = Vector2(-(after - before).y, (after - before).x);
                return d * -1.0;
            };
            std::vector<Hanging> hanging;
            bool free = true;
            for (const auto p : {*between, *bare})
                for (std::size_t k = 1; k + 1 < paths[p].size(); ++k)
                    for (const auto id : bondedNeighbours(vertex(paths[p][k]))) {
                        if (pathOf(p, id)) continue;
                        auto side = sideOfBond(id, paths[p][k]);
                        if (side.empty()) free = false;
                        hanging.push_back({paths[p][k], std::move(side), *vertex(paths[p][k]).position, Vector2()});
                    }
            if (!free) continue;
            // Each atom's sides turn together, their mean way onto the atom's way out of its
            // new line.
            for (auto& h : hanging) {
                Vector2 mean;
                for (const auto id : bondedNeighbours(vertex(h.atom)))
                    if (const Vector2 d = *vertex(id).position - h.was; std::find_if(hanging.begin(), hanging.end(), [&](const Hanging& o) {
                            return o.atom == h.atom && o.side[static_cast<std::size_t>(id)];
                        }) != hanging.end() && d.length() > 1e-9)
                        mean += d.normalized();
                const auto p = std::find(paths[*between].begin(), paths[*between].end(), h.atom) != paths[*between].end() ? *between : *bare;
                const auto k = static_cast<std::size_t>(std::find(paths[p].begin(), paths[p].end(), h.atom) - paths[p].begin());
                h.outward = mean.length() > 1e-6 ? mean : outwardAt(h.atom, paths[p], k);
            }
            // Each path's atoms along the other's line, evenly by its length.
            const auto along = [&](const std::vector<std::int64_t>& line) {
                std::vector<Vector2> points;
                for (const auto id : line) points.push_back(*vertex(id).position);
                return points;
            };
            const auto lineOfBetween = along(paths[*between]), lineOfBare = along(paths[*bare]);
            // With `zigzag`, each atom stands off the line by a quarter bond, to one side and the
            // other in turn, as a chain is drawn: its double bonds then show their geometry.
            const auto placeOn = [&](const std::vector<std::int64_t>& path, const std::vector<Vector2>& line, double zigzag) {
                double length = 0;
                for (std::size_t k = 1; k < line.size(); ++k) length += line[k].distance(line[k - 1]);
                const auto steps = path.size() - 1;
                std::size_t segment = 1;
                double passed = 0;
                for (std::size_t k = 1; k < steps; ++k) {
                    const double wanted = length * static_cast<double>(k) / static_cast<double>(steps);
                    while (segment + 1 < line.size() && passed + line[segment].distance(line[segment - 1]) < wanted)
                        passed += line[segment].distance(line[segment - 1]), ++segment;
                    const double piece = line[segment].distance(line[segment - 1]);
                    const double t = piece > 0 ? (wanted - passed) / piece : 0;
                    const Vector2 direction = line[segment] - line[segment - 1];
                    Vector2 off;
                    if (zigzag != 0 && piece > 0)
                        off = Vector2(-direction.y, direction.x) / piece * (zigzag * (k % 2 == 1 ? 1.0 : -1.0) * options.bondLength / 4);
                    *vertex(path[k]).position = line[segment - 1] + direction * std::clamp(t, 0.0, 1.0) + off;
                }
            };
            placeOn(paths[*between], lineOfBare, 0);
            placeOn(paths[*bare], lineOfBetween, zigzag);
            for (const auto& h : hanging) {
                const auto p = pathOf(*between, h.atom) ? *between : *bare;
                const auto k = static_cast<std::size_t>(std::find(paths[p].begin(), paths[p].end(), h.atom) - paths[p].begin());
                const Vector2 now = *vertex(h.atom).position, outward = outwardAt(h.atom, paths[p], k);
                const double spin = std::atan2(outward.y, outward.x) - std::atan2(h.outward.y, h.outward.x);
                moveSide(h.side, [&](Vector2& q) {
                    q = q - h.was + now;
                    q.rotateAround(now, spin);
                });
            }
            for (const auto* ring : {&first, &second}) {
                Vector2 sum;
                for (const auto id : ring->members) sum += *vertex(id).position;
                *ring->center = sum / static_cast<double>(ring->members.size());
            }
            return true;
        }
    return false;
}

} // namespace smilesdrawer
