// Placing the atoms of the drawer model: hiding implicit hydrogens, choosing the start atom and
// laying out chains and branches bond by bond from it; rings go to the ring placement.

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <numbers>
#include <optional>
#include <span>
#include <tuple>

#include "SmilesDrawer/Drawing/DrawerLog.hpp"
#include "SmilesDrawer/Drawing/DrawerModel.hpp"
#include "SmilesDrawer/Geometry/Box.hpp"

namespace smilesdrawer {

namespace {

constexpr double pi = std::numbers::pi;
// The turn of a branch pair whose atom has no angle yet, and the clamp of chains behind crowded
// atoms; this decimal value, not π/3, keeps drawings as they always were.
constexpr double fallbackTurn = 1.0472;

bool isCarbon(const Atom& atom) {
    const auto e = atom.effectiveElement();
    return e == Element::C || e == Element::c;
}

} // namespace

void DrawerModel::hideHydrogens() {
    // The model's own setting: the view's hydrogen switch, copied at every reload.
    if (explicitHydrogens) return;
    for (const auto& h : graph->vertices) {
        const Atom& hydrogen = *h->value;
        if (hydrogen.effectiveElement() != Element::H) continue;
        // Only a hydrogen bonded to one atom other than hydrogen folds into that atom's label;
        // one across a dot, a bridging, a charged one and H2 stay drawn.
        const auto bonded = bondedNeighbours(*h);
        if (bonded.size() != 1 || (hydrogen.bracket && hydrogen.bracket->charge.value_or(0) != 0)) continue;
        Vertex& carrier = vertex(bonded.front());
        Atom& a = *carrier.value;
        if (a.effectiveElement() == Element::H) continue;
        a.hasHydrogen = true;
        const bool keep = a.isStereoCenter && ((!a.bridgedRing && a.rings.size() > 1) ||
                                                (a.bridgedRing && a.originalRings.size() > 1));
        if (keep || carriesConfiguration(*h, carrier)) continue;
        h->value->isDrawn = false;
        // The label shows the hidden atom: one added for a bracket's count is no longer in that
        // count's share (Atom::impliedHydrogens), and a written one carries its own.
        const auto massNumber = hydrogen.bracket ? hydrogen.bracket->isotope.value_or(0) : 0;
        if (hydrogen.bracket) a.hiddenHydrogens += std::max<std::int64_t>(0, hydrogen.bracket->hcount.value_or(0));
        if (massNumber > 0) ++a.hiddenIsotopicHydrogens[massNumber];
        else ++a.hiddenHydrogens;
    }
}

bool DrawerModel::carriesConfiguration(const Vertex& hydrogen, const Vertex& carrier) const {
    // A stereocentre told apart by a hydrogen isotope (CHD) loses its configuration when its
    // "2H" folds into the label beside its "H": the one hydrogen of its mass number stays drawn.
    const auto massOf = [](const Atom& atom) { return atom.bracket ? atom.bracket->isotope.value_or(0) : 0; };
    const auto mass = massOf(*hydrogen.value);
    if (!options.isomeric || !carrier.value->isStereoCenter || mass <= 0) return false;
    const auto bonded = bondedNeighbours(carrier);
    return std::count_if(bonded.begin(), bonded.end(), [&](auto id) {
               const Atom& other = *vertex(id).value;
               return other.effectiveElement() == Element::H && massOf(other) == mass;
           }) == 1;
}

std::vector<std::int64_t> DrawerModel::bondedNeighbours(const Vertex& v) const {
    std::vector<std::int64_t> bonded;
    bonded.reserve(v.neighbours.size()); // one allocation, not one per doubling
    forEachBondedNeighbour(v, [&](std::int64_t id) { bonded.push_back(id); });
    return bonded;
}

void DrawerModel::placeAtoms() {
    Vertex* start = nullptr;
    for (const auto& v : graph->vertices)
        if (v->value->bridgedRing) {
            start = v.get();
            break;
        }
    for (const auto& ring : rings)
        if (ring->isBridged) start = &vertex(ring->members.front());
    if (!start) start = !rings.empty() && !rings.front()->members.empty() ? &vertex(rings.front()->members.front())
                                                                          : graph->vertices.front().get();
    placeVertex(*start, nullptr, false, 0);
    // The walk goes through drawn atoms only: a part behind a hidden one (a text that starts with
    // hidden hydrogens) starts a walk of its own, and hidden atoms stand on their bonded atom.
    for (const auto& v : graph->vertices)
        if (v->value->isDrawn && !v->isPositioned) placeVertex(*v, nullptr, false, 0);
    for (const auto& v : graph->vertices) {
        // A hidden atom that started a walk ("[H][C@@](F)(Cl)Br") stands on its bonded atom too,
        // as the stereocentres expect of their hidden hydrogens.
        if (v->isPositioned && v->value->isDrawn) continue;
        const auto bonded = bondedNeighbours(*v);
        if (!bonded.empty() && (!v->isPositioned || bonded.size() == 1)) *v->position = *vertex(bonded.front()).position;
        v->isPositioned = true;
    }
    settleUnplacedAtoms();
    // Ligands crowded round their metal stand apart before any overlap is resolved.
    arrangeLigandsRoundMetals();
    // Atoms of a cage on one point now, before the turns of its substituents divide by their
    // distance; others (the two methyls of a gem-dimethyl ring atom) are the overlap
    // resolution's to spread, and what it leaves on one point is parted at the end.
    separateCoincidingAtoms(true);
    // Parts joined by the dot are placed as if bonded: set them apart before the overlaps are
    // resolved, so that no part is bent to make room for another.
    if (const auto parts = fragments(); parts.size() > 1) placeFragmentsSideBySide(parts);
}

void DrawerModel::settleUnplacedAtoms() {
    // A place that is no number (arithmetic on points that coincide) would leave the atom and
    // its bonds out of the drawing: such an atom stands a bond away from a bonded atom that has
    // a place, away from that atom's other bonds, or else at the start.
    const double bondLength = options.bondLength;
    const auto finite = [](const Vector2& p) { return std::isfinite(p.x) && std::isfinite(p.y); };
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& v : graph->vertices) {
            if (finite(*v->position)) continue;
            std::optional<Vector2> place;
            for (const auto id : bondedNeighbours(*v)) {
                const Vertex& anchor = vertex(id);
                if (!finite(*anchor.position)) continue;
                Vector2 away;
                for (const auto other : bondedNeighbours(anchor))
                    if (const Vector2 d = *anchor.position - *vertex(other).position; finite(d) && d.length() > 0)
                        away += d / d.length();
                if (!(away.length() > 1e-9)) away = Vector2(1, 0);
                place = *anchor.position + away.normalized() * bondLength;
                break;
            }
            if (!place && pass == 1) place = Vector2(bondLength, 0);
            if (place) *v->position = *place;
        }
    for (const auto& ring : rings)
        if (!finite(*ring->center)) updateRingCenter(*ring);
}

std::vector<std::vector<std::int64_t>> DrawerModel::ringOutlines() const {
    std::vector<std::vector<std::int64_t>> outlines;
    for (const auto& ring : rings) {
        // A cage drawn flat has atoms inside its outline by its nature, and a macrocycle may
        // hold its substituents (the hydroxyls of a cyclodextrin).
        if (ring->isBridged || ring->members.size() < 3 || ring->members.size() > largestClosedRing) continue;
        const auto member = [&](std::int64_t id) {
            return std::find(ring->members.begin(), ring->members.end(), id) != ring->members.end();
        };
        std::vector<std::int64_t> cycle;
        cycle.reserve(ring->members.size());
        cycle.push_back(ring->members.front());
        while (cycle.size() < ring->members.size()) {
            // The first bonded member not yet on the way (its bond looked up last).
            std::optional<std::int64_t> next;
            const Vertex& last = vertex(cycle.back());
            for (const auto id : last.neighbours)
                if (member(id) && std::find(cycle.begin(), cycle.end(), id) == cycle.end())
                    if (const auto edge = graph->edgeBetween(last.id, id); edge && edge->bondType != Bond::noBond) {
                        next = id;
                        break;
                    }
            if (!next) break;
            cycle.push_back(*next);
        }
        if (cycle.size() == ring->members.size()) outlines.push_back(std::move(cycle));
    }
    return outlines;
}

bool DrawerModel::insideOutline(const std::vector<std::int64_t>& cycle, const Vector2& p) const {
    bool in = false;
    for (std::size_t k = 0, l = cycle.size() - 1; k < cycle.size(); l = k++) {
        const Vector2 &a = *vertex(cycle[k]).position, &b = *vertex(cycle[l]).position;
        if (rayCrossesBond(p, a, b)) in = !in;
    }
    return in;
}

std::int64_t DrawerModel::atomsInsideRings(const std::vector<std::vector<std::int64_t>>& outlines,
                                           std::vector<std::pair<std::int64_t, std::int64_t>>* found,
                                           const std::vector<bool>* moving) const {
    std::int64_t inside = 0;
    const auto marked = [&](std::int64_t id) { return !moving || (*moving)[static_cast<std::size_t>(id)]; };
    // A ring none of whose atoms is marked is looked at for the marked atoms alone.
    std::vector<std::size_t> markedAtoms;
    if (moving)
        for (std::size_t i = 0; i < moving->size(); ++i)
            if ((*moving)[i]) markedAtoms.push_back(i);
    for (const auto& cycle : outlines) {
        const bool ringMarked = !moving || std::any_of(cycle.begin(), cycle.end(), marked);
        // Only what stands within the ring's box can be inside it.
        Box box;
        for (const auto id : cycle) box.include(*vertex(id).position);
        for (std::size_t n = 0, count = ringMarked ? graph->vertices.size() : markedAtoms.size(); n < count; ++n) {
            const auto& v = graph->vertices[ringMarked ? n : markedAtoms[n]];
            const Vector2 p = *v->position;
            if (!box.holds(p) ||
                !v->value->isDrawn || std::find(cycle.begin(), cycle.end(), v->id) != cycle.end())
                continue;
            const bool in = insideOutline(cycle, p);
            inside += in;
            if (in && found) found->emplace_back(v->id, cycle.front());
        }
    }
    return inside;
}

bool DrawerModel::separateCoincidingAtoms(bool cagesOnly, bool finely, bool besideBonds) {
    // No two drawn atoms may stand on one point (within a tenth of a bond), nor an atom on a
    // bond not its own: one would hide the other and its bonds. Of such a pair, one atom moves
    // with what hangs on it: the side behind a bond outside rings turns about that bond's other
    // atom, by the smallest turn that clears it; an atom with no such side (in a ring, in a cage)
    // steps half a bond aside. A move is taken only where it keeps every double bond drawn as
    // written and every wedge's hand, puts no atom inside a ring and adds no crossing, and of
    // those the one that takes the most crossings and atoms in rings away; the sides behind the
    // bonds between the pair are tried too, then the parts beyond each atom between them. Where
    // no move keeps all that, the least harmful one that flips no configuration and no wedge's
    // hand is taken: no atom is left hidden on another.
    const double bondLength = options.bondLength;
    const double near = stackedShare * bondLength;
    // Last of all, an atom beside a bond not its own is looked for as far as it misleads.
    const double nearBond = besideBonds ? besideBondShare * bondLength : near;
    const double clear = 0.4 * bondLength;
    const std::size_t count = graph->vertices.size();
    const auto drawnAt = [&](std::size_t i) -> const Vertex* {
        const Vertex& v = *graph->vertices[i];
        return v.value->isDrawn ? &v : nullptr;
    };
    if (cagesOnly && std::none_of(graph->vertices.begin(), graph->vertices.end(),
                                  [](const auto& v) { return v->forcePositioned; }))
        return false;
    // The drawn atoms with finite places sorted by x, made again after every move kept: a partner
    // within `near` lies within `near` in x, so only that stretch is searched, and of what is
    // found there the first by index is taken, as a walk over every atom would. An atom with a
    // place not finite is within `near` of none. While a move is tried the places differ from the
    // sorted ones and every atom is walked.
    std::vector<std::pair<double, std::size_t>> sortedByX;
    const auto sortByX = [&] {
        sortedByX.clear();
        sortedByX.reserve(count);
        for (std::size_t i = 0; i < count; ++i)
            if (const Vertex* u = drawnAt(i); u && std::isfinite(u->position->x) && std::isfinite(u->position->y))
                sortedByX.emplace_back(u->position->x, i);
        std::sort(sortedByX.begin(), sortedByX.end());
    };
    sortByX();
    bool sortedValid = true, trying = false;
    // The atoms on a bond not their own as the parting starts, found along the atoms sorted by x
    // within each bond's box: only they are looked for on bonds again. An atom whose place is no
    // number lies on no bond.
    // The parting before the last also looks as far as the last one does, for the caller to
    // know whether that one has anything to look at.
    std::vector<bool> onSomeBond(count, false);
    bool anyOnBond = false, anyBeside = false;
    if (!cagesOnly) {
        const double reach = finely ? std::max(nearBond, besideBondShare * bondLength) : nearBond;
        const auto& byX = sortedByX;
        for (const auto& e : graph->edges) {
            const Vertex *a = drawnAt(static_cast<std::size_t>(e->sourceID)), *b = drawnAt(static_cast<std::size_t>(e->targetID));
            if (e->bondType == Bond::noBond || !a || !b) continue;
            const Vector2 pa = *a->position, ab = *b->position - pa;
            const double length = ab.x * ab.x + ab.y * ab.y;
            if (!(length > 0)) continue;
            const double minX = std::min(pa.x, b->position->x), maxX = std::max(pa.x, b->position->x);
            const double lowX = minX - nearBond, highX = maxX + nearBond;
            // An atom beyond the bond's height by twice the reach is farther than the reach, however
            // the distance rounds.
            const double lowY = std::min(pa.y, b->position->y) - 2 * reach, highY = std::max(pa.y, b->position->y) + 2 * reach;
            auto it = std::lower_bound(byX.begin(), byX.end(), minX - reach, [](const auto& entry, double x) { return entry.first < x; });
            for (; it != byX.end() && it->first <= maxX + reach; ++it) {
                if (static_cast<std::int64_t>(it->second) == a->id || static_cast<std::int64_t>(it->second) == b->id) continue;
                const Vector2 p = *graph->vertices[it->second]->position;
                if (p.y < lowY || p.y > highY) continue;
                const double t = std::clamp(((p.x - pa.x) * ab.x + (p.y - pa.y) * ab.y) / length, 0.0, 1.0);
                const double d = p.distance(pa + ab * t);
                if (it->first >= lowX && it->first <= highX && d < nearBond) onSomeBond[it->second] = anyOnBond = true;
                if (d < reach) anyBeside = true;
            }
        }
    }
    // Atoms on one point were parted before atoms are looked for beside bonds: what is left of
    // them is left.
    if (besideBonds && !anyOnBond) return false;
    // Two drawn atoms on one point, where the parting looks for them.
    const auto stacked = [&](const Vertex& v, const Vertex& u) {
        return (!cagesOnly || u.forcePositioned || v.forcePositioned) && v.position->distance(*u.position) < near;
    };
    const auto stackedPartner = [&](const Vertex& v, std::size_t j) -> std::optional<std::size_t> {
        const auto partners = [&](std::size_t i) {
            const Vertex* u = drawnAt(i);
            return u && i != j && stacked(v, *u);
        };
        if (trying) {
            for (std::size_t i = 0; i < count; ++i)
                if (partners(i)) return i;
            return std::nullopt;
        }
        if (!sortedValid) {
            sortByX();
            sortedValid = true;
        }
        const Vector2 p = *v.position;
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return std::nullopt;
        // Twice the reach in x: rounding in the distance can never bring a farther atom within it.
        const double reach = 2 * near;
        std::optional<std::size_t> first;
        auto it = std::lower_bound(sortedByX.begin(), sortedByX.end(), std::pair{p.x - reach, std::size_t{0}});
        for (; it != sortedByX.end() && it->first <= p.x + reach; ++it)
            if ((!first || it->second < *first) && partners(it->second)) first = it->second;
        return first;
    };
    const auto coincidingWith = [&](std::size_t j) -> std::optional<std::size_t> {
        const Vertex& v = *graph->vertices[j];
        if (!besideBonds)
            if (const auto partner = stackedPartner(v, j)) return partner;
        // A bond through the atom hides it as well: the pair is the atom and the bond's nearer end.
        if (cagesOnly || !onSomeBond[j]) return std::nullopt;
        const Vector2 p = *v.position;
        for (const auto& e : graph->edges) {
            if (e->bondType == Bond::noBond || e->sourceID == v.id || e->targetID == v.id) continue;
            const Vertex *a = drawnAt(static_cast<std::size_t>(e->sourceID)), *b = drawnAt(static_cast<std::size_t>(e->targetID));
            if (!a || !b) continue;
            const Vector2 ab = *b->position - *a->position;
            const double length = ab.x * ab.x + ab.y * ab.y;
            if (!(length > 0)) continue;
            const double t = std::clamp(((p.x - a->position->x) * ab.x + (p.y - a->position->y) * ab.y) / length, 0.0, 1.0);
            if (!(p.distance(*a->position + ab * t) < nearBond)) continue;
            // Of the bond's ends, for an atom beside a bond, a terminal one (a drawn hydrogen, a
            // methyl) whose bond turns off the atom alone, else the nearer.
            const bool aEnds = bondedNeighbours(*a).size() == 1, bEnds = bondedNeighbours(*b).size() == 1;
            if (besideBonds && aEnds != bEnds) return static_cast<std::size_t>(aEnds ? a->id : b->id);
            return static_cast<std::size_t>(t < 0.5 ? a->id : b->id);
        }
        return std::nullopt;
    };
    // A drawing with no atom on a bond and no two atoms on one point has nothing to part: one
    // sweep along the sorted atoms over every pair the partner search could find says so.
    if (!anyOnBond) {
        bool anyStacked = false;
        if (!besideBonds)
            for (std::size_t a = 0; a < sortedByX.size() && !anyStacked; ++a) {
                const Vertex& v = *graph->vertices[sortedByX[a].second];
                for (std::size_t b = a + 1; b < sortedByX.size() && sortedByX[b].first - sortedByX[a].first <= 2 * near; ++b) {
                    const Vertex& u = *graph->vertices[sortedByX[b].second];
                    if (std::abs(u.position->y - v.position->y) > 2 * near) continue;
                    if (stacked(v, u)) {
                        anyStacked = true;
                        break;
                    }
                }
            }
        if (!anyStacked) return finely && !anyBeside;
    }
    // The atoms reached from `from` without crossing the bond from–across; none when the bond
    // lies in a cycle (the walk comes round to `across`).
    const auto walkSide = [&](std::int64_t from, std::int64_t across) {
        std::vector<bool> seen(count, false);
        std::vector<std::int64_t> side{from}, pending{from};
        seen[static_cast<std::size_t>(from)] = true;
        while (!pending.empty()) {
            const auto u = pending.back();
            pending.pop_back();
            bool round = false;
            forEachBondedNeighbour(vertex(u), [&](std::int64_t w) {
                if (round || (u == from && w == across)) return;
                if (w == across) {
                    round = true;
                    return;
                }
                if (seen[static_cast<std::size_t>(w)]) return;
                seen[static_cast<std::size_t>(w)] = true;
                side.push_back(w);
                pending.push_back(w);
            });
            if (round) return std::vector<std::int64_t>{};
        }
        return side;
    };
    // Which bonds lie in a cycle, found for the whole parting in one walk over the bonds, as no
    // move changes a bond. Behind a bond in a cycle the side is none, and only the other sides
    // are walked.
    std::optional<PartingBonds> parting;
    const auto inCycle = [&](std::int64_t a, std::int64_t b) {
        if (!parting) parting.emplace(*this);
        return !parting->parts(a, b);
    };
    const auto sideBehind = [&](std::int64_t from, std::int64_t across) {
        return inCycle(from, across) ? std::vector<std::int64_t>{} : walkSide(from, across);
    };
    struct Move {
        std::vector<std::int64_t> atoms;
        std::optional<Vector2> pivot; // a turn about it, else a shift
        double amount = 0;             // the angle, or the shift's direction
        // The turn's cosine and sine, or the shift's step: taken at the first atom moved.
        mutable std::optional<Vector2> step = std::nullopt;
    };
    const auto moved = [&](const Move& move, const Vector2& p) {
        Vector2 q = p;
        if (!move.pivot) {
            if (!move.step) move.step = Vector2(std::cos(move.amount), std::sin(move.amount)) * (0.5 * bondLength);
            return q += *move.step;
        }
        if (!move.step) move.step = Vector2(std::cos(move.amount), std::sin(move.amount));
        return q.rotateAround(*move.pivot, move.step->x, move.step->y);
    };
    // The atoms a move moves, marked in one list kept for every move tried: read by each test
    // of a move before the next is marked.
    std::vector<bool> movingMarks, besideMarks;
    const auto marked = [&](const Move& move) -> const std::vector<bool>& {
        movingMarks.assign(count, false);
        for (const auto id : move.atoms) movingMarks[static_cast<std::size_t>(id)] = true;
        return movingMarks;
    };
    // The drawn atoms' places while moves are tried, taken before each round of them: every
    // move tried is undone.
    std::vector<std::pair<Vector2, std::size_t>> drawnPlaces;
    const auto takeDrawnPlaces = [&] {
        drawnPlaces.clear();
        for (std::size_t i = 0; i < count; ++i)
            if (const Vertex* u = drawnAt(i)) drawnPlaces.emplace_back(*u->position, i);
    };
    // How far the moved drawn atoms would stand from every other drawn atom.
    const auto clearance = [&](const Move& move) {
        const auto& moving = marked(move);
        // The least square taken, then its root: the root keeps the order of the squares.
        double nearest = std::numeric_limits<double>::infinity();
        for (const auto id : move.atoms) {
            if (!drawnAt(static_cast<std::size_t>(id))) continue;
            const Vector2 q = moved(move, *vertex(id).position);
            for (const auto& [p, i] : drawnPlaces)
                if (!moving[i]) nearest = std::min(nearest, q.distanceSquared(p));
        }
        return std::sqrt(nearest);
    };
    // The rings' outlines and what a move must keep, taken as the parting starts: first wanted
    // when the first pair is found, before any move, and not at all in a drawing with none.
    std::optional<std::vector<std::vector<std::int64_t>>> outlinesAtStart;
    std::optional<std::vector<bool>> heldDoubleBondsAtStart;
    std::optional<std::vector<int>> heldHandsAtStart;
    const auto outlinesOf = [&]() -> const std::vector<std::vector<std::int64_t>>& {
        if (!outlinesAtStart) outlinesAtStart = ringOutlines();
        return *outlinesAtStart;
    };
    // What a move breaks, from worst: double bonds no longer drawn as written and wedges that
    // show the other hand, atoms brought inside rings, crossings and bonds through atoms added.
    using Harm = std::tuple<std::int64_t, std::int64_t, std::int64_t, std::int64_t>;
    using Inside = std::vector<std::pair<std::int64_t, std::int64_t>>;
    // The atoms inside rings where an atom or the ring moves: no other pair changes in a move.
    const auto insideWhere = [&](const std::vector<bool>& moving) {
        Inside inside;
        atomsInsideRings(outlinesOf(), &inside, &moving);
        std::sort(inside.begin(), inside.end());
        return inside;
    };
    std::int64_t mends = 0;
    // A move is rigid: only the clashes between what moves and the rest can change, and only
    // atoms or rings that move go into or out of rings.
    // What a side has where it stands before it moves: counted once for all the turns of one
    // side that one attempt tries, the drawing standing still between them.
    // The rest is filed once a side, and each turn only counts the clashes across again.
    struct Unmoved {
        std::vector<std::int64_t> atoms;
        std::int64_t crossings, stacked;
        Inside inside;
        std::function<ClashScore()> turned;
    };
    std::vector<Unmoved> unmoved;
    std::vector<std::pair<std::vector<std::int64_t>, std::pair<std::int64_t, std::int64_t>>> besideUnmoved;
    // Asked only whether the move harms at all, the weighing stops at the first harm found.
    const auto harmOf = [&](const Move& move, bool whetherOnly) {
        const auto& moving = marked(move);
        auto known = std::find_if(unmoved.begin(), unmoved.end(), [&](const Unmoved& u) { return u.atoms == move.atoms; });
        if (known == unmoved.end()) {
            auto turned = clashesAcrossWhileTurning(moving);
            const auto clashes = turned();
            unmoved.push_back({move.atoms, clashes.crossings, clashes.stacked, insideWhere(moving), std::move(turned)});
            known = std::prev(unmoved.end());
        }
        const struct {
            std::int64_t crossings, stacked;
        } clashesBefore{known->crossings, known->stacked};
        const auto& insideBefore = known->inside;
        std::vector<std::pair<std::int64_t, Vector2>> saved;
        saved.reserve(move.atoms.size());
        for (const auto id : move.atoms) saved.emplace_back(id, *vertex(id).position);
        for (const auto id : move.atoms) *vertex(id).position = moved(move, *vertex(id).position);
        const auto now = doubleBondsAsWritten();
        std::int64_t undone = 0;
        const auto& heldDoubleBonds = *heldDoubleBondsAtStart;
        const auto& heldHands = *heldHandsAtStart;
        for (std::size_t k = 0; k < now.size() && k < heldDoubleBonds.size(); ++k) undone += heldDoubleBonds[k] && !now[k];
        const auto hands = wedgedHands();
        for (std::size_t k = 0; k < hands.size() && k < heldHands.size(); ++k) undone += heldHands[k] != 0 && hands[k] != heldHands[k];
        const auto putBack = [&] {
            for (const auto& [id, p] : saved) *vertex(id).position = p;
        };
        if (whetherOnly && undone > 0) {
            putBack();
            return Harm{undone, 0, 0, 0};
        }
        // An atom brought into a ring counts even where another leaves one.
        const auto inside = insideWhere(moving);
        Inside added;
        std::set_difference(inside.begin(), inside.end(), insideBefore.begin(), insideBefore.end(), std::back_inserter(added));
        if (whetherOnly && !added.empty()) {
            putBack();
            return Harm{undone, static_cast<std::int64_t>(added.size()), 0, 0};
        }
        const ClashScore clashes = known->turned();
        const Harm harm{undone, static_cast<std::int64_t>(added.size()),
                        std::max<std::int64_t>(0, clashes.crossings - clashesBefore.crossings),
                        std::max<std::int64_t>(0, clashes.stacked - clashesBefore.stacked)};
        // What it mends besides: crossings taken away and atoms taken out of rings.
        mends = std::max<std::int64_t>(0, clashesBefore.crossings - clashes.crossings) +
                std::max<std::int64_t>(0, static_cast<std::int64_t>(insideBefore.size()) - static_cast<std::int64_t>(inside.size()));
        putBack();
        return harm;
    };
    std::int64_t steps = 0;
    for (std::size_t j = 0; j < count; ++j) {
        if (!drawnAt(j)) continue;
        for (int attempt = 0; attempt < 8; ++attempt) {
            const auto other = coincidingWith(j);
            if (!other) break;
            unmoved.clear();
            besideUnmoved.clear();
            // An atom on a bond is still seen beside it: it takes only a harmless turn of a
            // twelfth of a round, or a harmless step, at the first attempt; only two atoms on one
            // point take a further move, or one that harms.
            // Beside bonds, two atoms closer than that share of a bond (a ring's atom by the
            // bond of a ring on the next spiro atom) read as one point as well: they take the
            // turns of atoms on one point, rings turned about a spiro atom among them, but only
            // those within a tenth, one hidden on the other, a harmful move or a step aside.
            const double apart = graph->vertices[j]->position->distance(*graph->vertices[*other]->position);
            const bool hidden = apart < near, stacked = apart < (besideBonds ? nearBond : near);
            if (!stacked && attempt > 0) break;
            std::vector<std::pair<std::vector<std::int64_t>, Vector2>> sides; // (atoms, pivot)
            for (const auto& [mover, stays] : {std::pair{static_cast<std::int64_t>(j), static_cast<std::int64_t>(*other)},
                                              std::pair{static_cast<std::int64_t>(*other), static_cast<std::int64_t>(j)}})
                for (const auto w : bondedNeighbours(vertex(mover))) {
                    auto side = sideBehind(mover, w);
                    // The side must leave the other atom of the pair, and the larger part, behind.
                    if (!side.empty() && 2 * side.size() <= count &&
                        std::find(side.begin(), side.end(), stays) == side.end())
                        sides.emplace_back(std::move(side), *vertex(w).position);
                }
            // Further sides: those behind the bonds on the way from one atom of the pair to the
            // other, the smaller one of each, turning about the bond's other atom.
            for (const auto id : pathBonds(static_cast<std::int64_t>(j), static_cast<std::int64_t>(*other))) {
                const Edge& edge = *graph->edges[static_cast<std::size_t>(id)];
                for (const auto& [from, across] : {std::pair{edge.sourceID, edge.targetID}, std::pair{edge.targetID, edge.sourceID}}) {
                    auto side = sideBehind(from, across);
                    if (side.empty() || 2 * side.size() > count) continue;
                    const bool known = std::any_of(sides.begin(), sides.end(), [&](const auto& s) { return s.first == side; });
                    if (!known) sides.emplace_back(std::move(side), *vertex(across).position);
                }
            }
            // Turns of a twelfth to a third of a round each way, the smallest first; two atoms on
            // one point, and at the last parting an atom on a bond, try turns of 5° to 15°
            // before them: atoms a few pixels apart part by a small turn, which sweeps over
            // fewer bonds than a large one.
            const bool small = stacked || finely;
            const auto turnsOf = [&](const std::vector<std::pair<std::vector<std::int64_t>, Vector2>>& turned) {
                std::vector<Move> turns;
                for (const double turn : {1.0 / 6, 1.0 / 3, 0.5, 1.0, 2.0, 3.0, 4.0})
                    for (const auto& [atoms, pivot] : turned)
                        if (small || turn >= 1)
                            for (const double sign : {1.0, -1.0}) turns.push_back({atoms, pivot, sign * turn * std::numbers::pi / 6});
                return turns;
            };
            auto moves = turnsOf(sides);
            // An atom on a bond takes the turns up to a twelfth of a round alone.
            if (!stacked) moves.resize(std::min(moves.size(), (small ? 8 : 2) * sides.size()));
            // Tried after those: the parts beyond an atom on the way between the pair, turning
            // about it, which a ring joined at one atom has (the rings on the two spiro atoms of
            // a dispiro system, a ligand's ring on its metal) where no bond outside rings leads.
            const auto furtherMoves = [&] {
                std::vector<std::pair<std::vector<std::int64_t>, Vector2>> parts;
                std::vector<std::int64_t> way{static_cast<std::int64_t>(j)};
                for (const auto id : pathBonds(static_cast<std::int64_t>(j), static_cast<std::int64_t>(*other))) {
                    const Edge& edge = *graph->edges[static_cast<std::size_t>(id)];
                    way.push_back(edge.sourceID == way.back() ? edge.targetID : edge.sourceID);
                }
                for (const auto pivot : way)
                    for (const auto& [mover, stays] : {std::pair{static_cast<std::int64_t>(j), static_cast<std::int64_t>(*other)},
                                                      std::pair{static_cast<std::int64_t>(*other), static_cast<std::int64_t>(j)}}) {
                        if (pivot == mover || vertex(pivot).value->rings.empty()) continue;
                        const auto beyond = partBeyond(mover, pivot);
                        if (beyond[static_cast<std::size_t>(stays)] || ringTurnAbout(beyond, pivot) == 0) continue;
                        std::vector<std::int64_t> part;
                        for (std::size_t i = 0; i < count; ++i)
                            if (beyond[i]) part.push_back(static_cast<std::int64_t>(i));
                        if (2 * part.size() > count) continue;
                        const bool known = std::any_of(sides.begin(), sides.end(), [&](const auto& s) {
                                               auto sorted = s.first;
                                               std::sort(sorted.begin(), sorted.end());
                                               return sorted == part;
                                           }) ||
                                           std::any_of(parts.begin(), parts.end(), [&](const auto& s) { return s.first == part; });
                        if (!known) parts.emplace_back(std::move(part), *vertex(pivot).position);
                    }
                return turnsOf(parts);
            };
            // A shift of the atom alone, with the hidden atoms standing on it, away from its bonds.
            Vertex& v = *graph->vertices[j];
            Move shift{{v.id}, std::nullopt, 0};
            for (const auto id : bondedNeighbours(v))
                if (Vertex& hidden = vertex(id); !hidden.value->isDrawn && hidden.position->distance(*v.position) < near)
                    shift.atoms.push_back(id);
            Vector2 away;
            for (const auto id : bondedNeighbours(v))
                if (const Vector2 d = *v.position - *vertex(id).position; d.length() >= near) away += d / d.length();
            // The golden angle spreads atoms that have no way away.
            shift.amount = away.length() < 1e-6 ? 2.399963229728653 * static_cast<double>(steps)
                                                  : std::atan2(away.y, away.x) + 0.4 * attempt;
            ++steps;
            // A ring atom stepped aside bends its ring: an atom merely on a bond is not worth it,
            // but in a cage the springs drew, which has no regular shape to keep.
            if (hidden || v.value->rings.empty() || v.forcePositioned) moves.push_back(shift);
            // An atom beside a bond is parted only by a move that mends crossings or atoms in rings,
            // or that leaves fewer atoms beside bonds not their own where it moves: a turn the wrong
            // way stands as clear of every atom, and one that takes the atom off its bond may set
            // another on one.
            // How many atoms stand beside bonds not their own where `moving` is, within `nearBond`
            // and within `near` of them, counted in one walk (`near` is the smaller).
            const auto besideCounts = [&](const std::vector<bool>& moving) {
                std::pair<std::int64_t, std::int64_t> beside{0, 0};
                std::vector<std::size_t> movingAtoms;
                for (std::size_t i = 0; i < count; ++i)
                    if (moving[i] && drawnAt(i)) movingAtoms.push_back(i);
                for (const auto& e : graph->edges) {
                    const Vertex *a = drawnAt(static_cast<std::size_t>(e->sourceID)), *b = drawnAt(static_cast<std::size_t>(e->targetID));
                    if (e->bondType == Bond::noBond || !a || !b) continue;
                    const bool bondMoves = moving[static_cast<std::size_t>(a->id)] || moving[static_cast<std::size_t>(b->id)];
                    const Vector2 pa = *a->position, ab = *b->position - pa;
                    const double length = ab.x * ab.x + ab.y * ab.y;
                    if (!(length > 0)) continue;
                    const double minX = std::min(pa.x, b->position->x), maxX = std::max(pa.x, b->position->x);
                    const double minY = std::min(pa.y, b->position->y), maxY = std::max(pa.y, b->position->y);
                    const auto check = [&](std::size_t i) {
                        const Vertex* u = drawnAt(i);
                        if (!u || u == a || u == b) return;
                        const Vector2 q = *u->position;
                        if (q.x < minX - nearBond || q.x > maxX + nearBond || q.y < minY - nearBond || q.y > maxY + nearBond) return;
                        const double t = std::clamp(((q.x - pa.x) * ab.x + (q.y - pa.y) * ab.y) / length, 0.0, 1.0);
                        const double d = q.distance(pa + ab * t);
                        beside.first += d < nearBond;
                        beside.second += !(q.x < minX - near || q.x > maxX + near || q.y < minY - near || q.y > maxY + near) && d < near;
                    };
                    if (bondMoves)
                        for (std::size_t i = 0; i < count; ++i) check(i);
                    else
                        for (const auto i : movingAtoms) check(i);
                }
                return beside;
            };
            // Nor may any move there set more atoms beside bonds, or one nearer a bond than a tenth
            // of it anew (then it fails even as a mend); a move that mends nothing must leave
            // fewer atoms beside bonds, and the atom on no other.
            struct Beside {
                bool failsAsMend, noFewer;
            };
            const auto movedFor = [&](const Move& move, const auto& look) {
                std::vector<std::pair<std::int64_t, Vector2>> saved;
                saved.reserve(move.atoms.size());
                for (const auto id : move.atoms) saved.emplace_back(id, *vertex(id).position);
                for (const auto id : move.atoms) *vertex(id).position = moved(move, *vertex(id).position);
                const auto seen = look();
                for (const auto& [id, q] : saved) *vertex(id).position = q;
                return seen;
            };
            const auto besideAfter = [&](const Move& move) {
                auto& moving = besideMarks;
                moving.assign(count, false);
                for (const auto id : move.atoms) moving[static_cast<std::size_t>(id)] = true;
                moving[j] = true;
                // Counted once a side, as the clashes are.
                auto known = std::find_if(besideUnmoved.begin(), besideUnmoved.end(), [&](const auto& u) { return u.first == move.atoms; });
                if (known == besideUnmoved.end()) {
                    besideUnmoved.emplace_back(move.atoms, besideCounts(moving));
                    known = std::prev(besideUnmoved.end());
                }
                const auto before = known->second;
                const auto after = movedFor(move, [&] { return besideCounts(moving); });
                return Beside{after.second > before.second || after.first > before.first, after.first == before.first};
            };
            const auto leavesOnAtom = [&](const Move& move) {
                return movedFor(move, [&] {
                    trying = true;
                    const bool on = coincidingWith(j).has_value();
                    trying = false;
                    return on;
                });
            };
            // The smallest turn that clears the pair and harms nothing, else of the moves that
            // part the pair and harm nothing the one that stands clearest.
            const Move* chosen = nullptr;
            // Where every move harms, the least harmful that flips no configuration and no
            // wedge's hand: an atom on another hides it, which misleads more than an atom in a
            // ring or a crossing.
            // A ring atom stepped aside bends its ring out of shape, harm no count sees: that
            // step is taken only where every turn stacks atoms anew or flips a configuration.
            const Move* leastHarmful = nullptr;
            const Move* harmfulShift = nullptr;
            std::tuple<std::int64_t, std::int64_t, double> leastHarm{}, shiftHarm{};
            // Of the harmless moves, the one that mends the most crossings and atoms in rings;
            // where none can be mended the first that stands clear ends the search.
            if (!heldDoubleBondsAtStart) {
                outlinesOf();
                heldDoubleBondsAtStart = doubleBondsAsWritten();
                heldHandsAtStart = wedgedHands();
            }
            // No move mends more than the drawing's crossings and atoms in rings: counted only once
            // a move is kept, on the drawing as it stands before the moves, as every move tried
            // is undone.
            std::optional<std::int64_t> mendsAtMostCounted;
            const auto mendsAtMost = [&] {
                if (!mendsAtMostCounted) mendsAtMostCounted = atomsInsideRings(outlinesOf()) + clashScore().crossings;
                return *mendsAtMostCounted;
            };
            std::int64_t mostMends = 0;
            bool clearFound = false;
            // Past a move that stands clear, the mends are looked for among a turn's worth more.
            const std::size_t lookedPastClear = 2 * sides.size() + 2;
            // What fails even as a mend is passed over before its harm is weighed.
            const double weighedFrom = stacked && !hidden ? nearBond : near;
            // A move weighed: passed over (by the atoms it sets beside bonds), else its harm, and
            // what it mends where it harms nothing.
            struct Verdict {
                bool passedOver = false;
                Harm harm{};
                std::int64_t mends = 0;
            };
            const auto weigh = [&](const Move& move, bool whetherOnly) {
                std::optional<Beside> beside;
                if (besideBonds && !hidden && (beside = besideAfter(move))->failsAsMend) return Verdict{true};
                const auto harm = harmOf(move, whetherOnly);
                return Verdict{beside && harm == Harm{} && mends == 0 && (beside->noFewer || leavesOnAtom(move)), harm, mends};
            };
            const auto keepIfLeastHarmful = [&](const Move& move, double c, const Harm& harm) {
                // Atoms stacked or on bonds anew first, as the pair itself; then atoms brought
                // into rings and crossings added, alike.
                const std::tuple<std::int64_t, std::int64_t, double> weighed{
                    std::get<3>(harm), std::get<1>(harm) + std::get<2>(harm), -std::min(c, clear)};
                const bool isShift = !move.pivot;
                auto& kept = isShift ? harmfulShift : leastHarmful;
                auto& keptHarm = isShift ? shiftHarm : leastHarm;
                if (std::get<0>(harm) == 0 && (!kept || weighed < keptHarm)) {
                    kept = &move;
                    keptHarm = weighed;
                }
            };
            // The moves in their order, each against the move kept.
            const auto lookInTurn = [&](const std::vector<Move>& tried) {
                double clearest = 0;
                std::size_t pastClear = 0;
                for (const auto& move : tried) {
                    if (clearFound && ++pastClear > lookedPastClear) return;
                    const double c = clearance(move);
                    if (c < weighedFrom) continue;
                    // With a harmless move kept, another takes its place only by more mends, or as
                    // many while standing clearer where none stands clear yet: a move that cannot
                    // is passed over unweighed. The least harmful moves are wanted only while none
                    // is kept, for an atom hidden on another: else a move is asked only whether it
                    // harms.
                    if (chosen) {
                        const auto most = mendsAtMost();
                        if (most < mostMends || (most == mostMends && (clearFound || c <= clearest))) continue;
                    }
                    const Verdict verdict = weigh(move, chosen || !hidden);
                    if (verdict.passedOver) continue;
                    if (verdict.harm == Harm{} && chosen) {
                        // Against the move kept: more mends win, then standing clear first.
                        if (verdict.mends < mostMends || (verdict.mends == mostMends && (clearFound || c <= clearest))) continue;
                        if (verdict.mends > mostMends) clearFound = false, clearest = 0;
                    }
                    if (verdict.harm != Harm{}) {
                        keepIfLeastHarmful(move, c, verdict.harm);
                        continue;
                    }
                    chosen = &move;
                    mostMends = verdict.mends;
                    clearest = c;
                    clearFound = c >= clear;
                    if (clearFound && mendsAtMost() == 0) return;
                }
            };
            const auto look = [&](const std::vector<Move>& tried) {
                takeDrawnPlaces();
                std::vector<double> clearances(tried.size());
                std::size_t k = 0;
                while (k < tried.size() && (clearances[k] = clearance(tried[k])) < weighedFrom) ++k;
                if (k == tried.size()) return;
                if (mendsAtMost() > 0 || std::isnan(clearances[k])) {
                    lookInTurn(tried);
                    return;
                }
                // Where no move can mend anything, the move kept in turn is the first harmless one
                // that stands clear, else the first of the harmless ones that stand clearest. So
                // the moves are weighed in that order, and the first harmless one ends the search;
                // where none is harmless, every move was weighed, and the least harmful are kept
                // in their order.
                std::vector<std::optional<Verdict>> verdicts(tried.size());
                const auto harmless = [&](std::size_t i) {
                    verdicts[i] = weigh(tried[i], !hidden);
                    return !verdicts[i]->passedOver && verdicts[i]->harm == Harm{};
                };
                // A move that takes one atom of the pair and leaves the other stands no clearer
                // than the two stand apart after it: that tells at once that most small turns
                // stand nearer than clear, and their clearance is taken only where it is wanted.
                const Vertex *first = drawnAt(j), *second = drawnAt(*other);
                const auto nearerThanClear = [&](const Move& move) {
                    const auto takes = [&](const Vertex* v) {
                        return std::find(move.atoms.begin(), move.atoms.end(), v->id) != move.atoms.end();
                    };
                    if (!first || !second || takes(first) == takes(second)) return false;
                    const auto [mover, stays] = takes(first) ? std::pair{first, second} : std::pair{second, first};
                    return std::sqrt(moved(move, *mover->position).distanceSquared(*stays->position)) < clear;
                };
                std::vector<bool> clearanceTaken(tried.size(), false);
                clearanceTaken[k] = true;
                for (std::size_t i = k; i < tried.size(); ++i) {
                    if (!clearanceTaken[i]) {
                        if (nearerThanClear(tried[i])) continue;
                        clearances[i] = clearance(tried[i]);
                        clearanceTaken[i] = true;
                    }
                    if (std::isnan(clearances[i])) {
                        lookInTurn(tried);
                        return;
                    }
                    if (clearances[i] >= clear && harmless(i)) {
                        chosen = &tried[i];
                        return;
                    }
                }
                std::vector<std::size_t> byClearance;
                for (std::size_t i = k; i < tried.size(); ++i) {
                    if (!clearanceTaken[i]) {
                        clearances[i] = clearance(tried[i]);
                        if (std::isnan(clearances[i])) {
                            lookInTurn(tried);
                            return;
                        }
                    }
                    if (clearances[i] >= weighedFrom && clearances[i] < clear) byClearance.push_back(i);
                }
                std::stable_sort(byClearance.begin(), byClearance.end(),
                                 [&](std::size_t a, std::size_t b) { return clearances[a] > clearances[b]; });
                for (const auto i : byClearance)
                    if (harmless(i)) {
                        chosen = &tried[i];
                        return;
                    }
                for (std::size_t i = k; i < tried.size(); ++i)
                    if (verdicts[i] && !verdicts[i]->passedOver) keepIfLeastHarmful(tried[i], clearances[i], verdicts[i]->harm);
            };
            look(moves);
            std::vector<Move> further;
            // Beside bonds, an atom that only such a ring turned about its spiro atom can take off
            // the bond (a ring's atom by the bond of a ring on the next spiro atom) tries them too.
            if (!chosen && (stacked || besideBonds)) {
                further = furtherMoves();
                look(further);
            }
            if (!chosen && hidden)
                chosen = leastHarmful && (!harmfulShift || std::get<0>(leastHarm) <= std::get<0>(shiftHarm)) ? leastHarmful
                                                                                                         : harmfulShift;
            if (!chosen) break;
            for (const auto id : chosen->atoms) *vertex(id).position = moved(*chosen, *vertex(id).position);
            sortedValid = false;
            // The middle of a ring that moved whole goes with it; one that moved in part (turned
            // about its own atom, one atom stepped aside) is the middle of its atoms again.
            const auto& moving = marked(*chosen);
            for (const auto& ring : rings) {
                const auto movingMember = [&](auto id) { return moving[static_cast<std::size_t>(id)]; };
                if (std::all_of(ring->members.begin(), ring->members.end(), movingMember)) {
                    *ring->center = moved(*chosen, *ring->center);
                } else if (std::any_of(ring->members.begin(), ring->members.end(), movingMember)) {
                    Vector2 sum;
                    for (const auto id : ring->members) sum += *vertex(id).position;
                    *ring->center = sum / static_cast<double>(ring->members.size());
                }
            }
        }
    }
    return false;
}

void DrawerModel::turnRingSystemOffEntry(const Vertex& v, const Vertex& p) {
    // The ring is laid away from the atom it is entered from; entered at a fusion atom, the next
    // ring then closes onto that atom (a decalin entered at C4a puts a ring atom on the chain's
    // atom). The ring system, with all placed behind it, then turns about the fusion atom so
    // that the entering bond stands in the middle of the widest gap between its ring bonds that
    // is no ring's inside: between two bonds of one ring the entering chain would lie inside it.
    const Vector2 centre = *v.position;
    const Vector2 in = *p.position - centre;
    // Its ring bonds alone count: a further substituent of the atom, set with its rings, is
    // spread by the overlap resolution.
    const auto& own = v.value->rings;
    std::vector<std::pair<double, std::int64_t>> angles;
    for (const auto id : bondedNeighbours(v)) {
        const Vertex& n = vertex(id);
        const auto& theirs = n.value->rings;
        const bool ringBond = std::any_of(own.begin(), own.end(), [&](auto r) {
            return std::find(theirs.begin(), theirs.end(), r) != theirs.end();
        });
        if (id == p.id || !ringBond || !n.isPositioned) continue;
        const Vector2 d = *n.position - centre;
        if (d.length() > 0) angles.emplace_back(std::atan2(d.y, d.x), id);
    }
    if (angles.size() < 2) return;
    const double entry = std::atan2(in.y, in.x);
    const bool crowded = std::any_of(angles.begin(), angles.end(), [&](const auto& a) {
        return std::abs(std::remainder(a.first - entry, 2 * pi)) < pi / 6;
    });
    if (!crowded) return;
    std::sort(angles.begin(), angles.end());
    // Whether the two neighbours of a gap close a ring of the atom between them.
    const auto ringInside = [&](std::int64_t a, std::int64_t b) {
        return std::any_of(own.begin(), own.end(), [&](auto r) {
            const auto ring = ringWithId(r);
            if (!ring) return false;
            const auto& m = ring->members;
            return std::find(m.begin(), m.end(), a) != m.end() && std::find(m.begin(), m.end(), b) != m.end();
        });
    };
    double widest = -1, middle = 0;
    bool outside = false;
    for (std::size_t k = 0; k < angles.size(); ++k) {
        const double from = angles[k].first;
        const auto next = k + 1 < angles.size() ? angles[k + 1] : std::pair{angles.front().first + 2 * pi, angles.front().second};
        const double to = next.first;
        const bool free = !ringInside(angles[k].second, next.second);
        if ((free && !outside) || (free == outside && to - from > widest)) widest = to - from, middle = (from + to) / 2, outside = free;
    }
    const auto side = sideOfBond(v.id, p.id);
    if (side.empty()) return;
    const double turn = std::remainder(entry - middle, 2 * pi);
    moveSide(side, [&](Vector2& q) { q.rotateAround(centre, turn); });
}

void DrawerModel::placeVertex(Vertex& v, Vertex* p, bool originShortest, double angle) {
    if (v.isPositioned) return;
    const double bondLength = options.bondLength;
    Atom& atom = *v.value;

    if (!p) {
        v.previousPosition = std::make_shared<Vector2>(0.5000000000000001 * bondLength, -0.8660254037844386 * bondLength);
        *v.position = {bondLength, 0};
        v.angle = -pi / 3;
        if (!atom.bridgedRing) v.isPositioned = true;
    } else {
        const Atom& previousAtom = *p->value;
        if (previousAtom.rings.empty()) {
            *v.position = *p->position + Vector2(bondLength * std::cos(angle), bondLength * std::sin(angle));
        } else {
            bool placed = false;
            if (!previousAtom.bridgedRing && previousAtom.rings.size() >= 2) {
                auto own = previousAtom.rings;
                std::sort(own.begin(), own.end());
                for (const auto id : p->neighbours) {
                    auto other = vertex(id).value->rings;
                    std::sort(other.begin(), other.end());
                    if (other == own) {
                        *v.position = *p->position - (*vertex(id).position - *p->position);
                        placed = true;
                        break;
                    }
                }
            }
            if (!placed) {
                Vector2 sum;
                for (const auto id : p->neighbours) {
                    const Vertex& q = vertex(id);
                    const auto& qRings = q.value->rings;
                    const bool shares = std::any_of(qRings.begin(), qRings.end(), [&](auto r) {
                        return std::find(previousAtom.rings.begin(), previousAtom.rings.end(), r) !=
                               previousAtom.rings.end();
                    });
                    if (q.isPositioned && shares) sum += *q.position - *p->position;
                }
                Vector2 out = sum * -1.0;
                // Ring bonds that cancel (an atom amid a cage drawn flat) point nowhere: then away
                // from the middle of the atom's rings, else across one of its ring bonds.
                const double tiny = 1e-9 * bondLength;
                if (!(out.length() > tiny)) {
                    Vector2 middle;
                    double members = 0;
                    for (const auto id : previousAtom.rings)
                        if (const auto ring = ringWithId(id))
                            for (const auto member : ring->members)
                                if (const Vertex& m = vertex(member); m.isPositioned) {
                                    middle += *m.position;
                                    members += 1;
                                }
                    if (members > 0) out = *p->position - middle / members;
                }
                for (const auto id : p->neighbours)
                    if (const Vertex& q = vertex(id); !(out.length() > tiny) && q.isPositioned) {
                        const Vector2 along = *q.position - *p->position;
                        out = Vector2(-along.y, along.x);
                    }
                if (!(out.length() > tiny) || !std::isfinite(out.length())) out = Vector2(1, 0);
                *v.position = *p->position + out.normalized() * bondLength;
            }
        }
        v.previousPosition = p->position;
        v.isPositioned = true;
    }

    // Ring atoms hand over to the ring placement, which also places the ring's substituents.
    if (atom.bridgedRing || !atom.rings.empty()) {
        const auto ring = ringWithId(atom.bridgedRing ? *atom.bridgedRing : atom.rings.front());
        if (!ring || ring->isPositioned) return;
        const double n = static_cast<double>(ring->members.size());
        const double radius = bondLength / (2 * std::sin(pi / n));
        const Vector2 previous = v.previousPosition ? *v.previousPosition : Vector2();
        Vector2 u = previous - *v.position;
        // An atom standing where it came from has no way in: the ring then lies below it.
        u = u.length() > 0 && std::isfinite(u.length()) ? u / u.length() : Vector2(0, -1);
        placeRing(ring, *v.position - u * radius, &v, nullptr);
        if (p && !atom.bridgedRing && atom.rings.size() >= 2) turnRingSystemOffEntry(v, *p);
        return;
    }

    // The drawn neighbours placed from here, held in a buffer on the stack unless there are more
    // than it holds (a metal's ligands): the placement recurses through every chain atom.
    std::array<Vertex*, 8> few{};
    std::vector<Vertex*> many;
    std::size_t count = 0;
    for (const auto id : v.neighbours) {
        Vertex& n = vertex(id);
        if (!n.value->isDrawn || &n == p) continue;
        if (count < few.size()) few[count] = &n;
        else {
            if (many.empty()) many.assign(few.begin(), few.end());
            many.push_back(&n);
        }
        ++count;
    }
    if (count == 0) return;
    const std::span<Vertex* const> onward = many.empty() ? std::span<Vertex* const>(few.data(), count)
                                                         : std::span<Vertex* const>(many);
    const double beta = v.directionAngle();
    const double ownAngle = v.angle.value_or(0);
    const auto place = [&](Vertex& child, bool flag) { placeVertex(child, &v, flag, beta + child.angle.value_or(0)); };
    const auto depth = [&](const Vertex& child) { return graph->branchDepth(child.id, v.id); };

    if (onward.size() >= 5) {
        // Atoms such as the sulfur of SF6: spread the substituents evenly around the incoming
        // direction, so none piles up on another.
        const double k = static_cast<double>(onward.size());
        for (std::size_t i = 0; i < onward.size(); ++i) {
            onward[i]->angle = -pi + 2 * pi * static_cast<double>(i + 1) / (k + 1);
            place(*onward[i], false);
        }
        return;
    }

    if (onward.size() == 1) {
        Vertex& n = *onward.front();
        // Where the chain's turn would set the far atom of a double bond on a heavy atom already
        // placed (as a chain leaving a ring fusion's bay does onto the next ring) and the other
        // turn stands clear of every atom, the chain bends the other way: once the double bond
        // has its side, no later parting can turn it off that atom unharmed.
        const auto turnOffPlacedAtom = [&](Vertex& next) {
            const auto nearest = [&](double turn, bool heavyOnly) {
                const Vector2 q = *v.position + Vector2(std::cos(beta + turn), std::sin(beta + turn)) * bondLength;
                double d = std::numeric_limits<double>::infinity();
                for (const auto& other : graph->vertices)
                    if (other->isPositioned && other->value->isDrawn && other.get() != &v &&
                        (!heavyOnly || other->value->effectiveElement() != Element::H))
                        d = std::min(d, other->position->distance(q));
                return d;
            };
            const auto bond = graph->edgeBetween(v.id, next.id);
            if (bond && bond->bondType == Bond::double_ && next.angle && nearest(*next.angle, true) < stackedShare * bondLength &&
                nearest(-*next.angle, false) > bondLength / 2)
                next.angle = -*next.angle;
        };
        const bool tripleCase = atom.bondType == Bond::triple || (p && p->value->bondType == Bond::triple);
        const bool cumulated = p && atom.bondType == Bond::double_ && p->value->rings.empty() &&
                               p->value->bondType == Bond::double_ && atom.branchBond != Bond::single;
        if (tripleCase || cumulated) {
            atom.drawExplicit = false;
            if (p)
                if (auto edge = graph->edgeBetween(v.id, p->id)) edge->center = true;
            if (auto edge = graph->edgeBetween(v.id, n.id)) edge->center = true;
            if (tripleCase) n.angle = 0.0;
            n.value->drawExplicit = true;
            place(n, false);
            return;
        }
        if (!p) {
            n.angle = originShortest ? ownAngle : -ownAngle;
            place(n, false);
            return;
        }
        if (!p->value->rings.empty()) {
            Vector2 centroid;
            double count = 0;
            for (const auto& other : graph->vertices)
                if (other->isPositioned) {
                    centroid += *other->position;
                    count += 1;
                }
            centroid = centroid / count;
            const Vector2 a = *v.position + Vector2(0.5000000000000001 * bondLength, 0.8660254037844386 * bondLength);
            const Vector2 b = *v.position + Vector2(0.5000000000000001 * bondLength, -0.8660254037844386 * bondLength);
            n.angle = centroid.distanceSquared(a) < centroid.distanceSquared(b) ? -pi / 3 : pi / 3;
            turnOffPlacedAtom(n);
            place(n, false);
            return;
        }
        double a = ownAngle;
        if (p->neighbours.size() > 3) {
            if (a > 0) a = std::min(a, fallbackTurn);
            else if (a < 0) a = std::max(a, -fallbackTurn);
            else a = fallbackTurn;
        }
        n.angle = originShortest ? a : -a;
        turnOffPlacedAtom(n);
        place(n, false);
        return;
    }

    if (onward.size() == 2) {
        const double a = ownAngle == 0 ? fallbackTurn : ownAngle;
        Vertex& c0 = *onward[0];
        Vertex& c1 = *onward[1];
        const auto d0 = depth(c0);
        const auto d1 = depth(c1);
        c0.value->subtreeDepth = d0;
        c1.value->subtreeDepth = d1;
        std::int64_t dp = 0;
        if (p) {
            dp = graph->branchDepth(p->id, v.id);
            p->value->subtreeDepth = dp;
        }
        const auto [first, second] = orderBranchPair(c0, d0, c1, d1);
        const bool flag = dp < d0 && dp < d1;
        first->angle = a;
        second->angle = -a;
        place(*first, flag);
        place(*second, flag);
        return;
    }

    if (onward.size() == 3) {
        std::int64_t d[3];
        for (int i = 0; i < 3; ++i) d[i] = onward[static_cast<std::size_t>(i)]->value->subtreeDepth = depth(*onward[static_cast<std::size_t>(i)]);
        std::array<Vertex*, 3> order{onward[0], onward[1], onward[2]};
        if (d[1] > d[0] && d[1] > d[2]) order = {onward[1], onward[0], onward[2]};
        else if (d[2] > d[0] && d[2] > d[1]) order = {onward[2], onward[0], onward[1]};
        Vertex& f = *order[0];
        Vertex& s = *order[1];
        Vertex& t = *order[2];
        const bool noRings = p && p->value->rings.empty() && f.value->rings.empty() && s.value->rings.empty() &&
                             t.value->rings.empty();
        if (p && !p->value->isDrawn) {
            // Behind a hidden atom (the hydrogen of "[H][C@@](F)(Cl)Br") the three drawn bonds
            // share the whole turn: a T would leave two of them straight through the centre,
            // from which its wedge reads no hand.
            f.angle = 0.0;
            s.angle = 2 * pi / 3;
            t.angle = -2 * pi / 3;
        } else if (noRings && depth(s) == 1 && depth(t) == 1 && depth(f) >= 2) {
            // The chain bends on; at a stereocentre it bends even where the atom came in with no
            // turn of its own, else the chain would stand straight through it, the two end atoms
            // on one side, and its wedge would read no hand.
            const double turn = ownAngle == 0 && atom.isStereoCenter ? fallbackTurn : ownAngle;
            f.angle = -turn;
            s.angle = turn < 0 ? -pi / 6 : pi / 6;
            t.angle = turn < 0 ? -pi / 2 : pi / 2;
        } else {
            f.angle = 0.0;
            s.angle = pi / 2;
            t.angle = -pi / 2;
        }
        place(f, false);
        place(s, false);
        place(t, false);
        return;
    }

    std::int64_t d[4];
    for (std::size_t i = 0; i < 4; ++i) d[i] = onward[i]->value->subtreeDepth = depth(*onward[i]);
    std::array<Vertex*, 4> order{onward[0], onward[1], onward[2], onward[3]};
    for (std::size_t i = 1; i < 4; ++i) {
        bool largest = true;
        for (std::size_t j = 0; j < 4; ++j)
            if (j != i && d[i] <= d[j]) largest = false;
        if (largest) {
            // The deepest first, the others in their order.
            std::rotate(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(i), order.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            break;
        }
    }
    const double turns[4] = {-pi / 5, pi / 5, -3 * pi / 5, 3 * pi / 5};
    for (std::size_t i = 0; i < 4; ++i) order[i]->angle = turns[i];
    for (auto* child : order) place(*child, false);
}

std::pair<Vertex*, Vertex*> DrawerModel::orderBranchPair(Vertex& c0, std::int64_t d0, Vertex& c1,
                                                         std::int64_t d1) const {
    const bool carbon0 = isCarbon(*c0.value);
    const bool carbon1 = isCarbon(*c1.value);
    if (carbon1 && !carbon0 && d1 >= 2 && d0 < 5) return {&c0, &c1};
    if (!carbon1 && carbon0 && d0 >= 2 && d1 < 5) return {&c1, &c0};
    if (d0 >= d1) return {&c1, &c0};
    return {&c0, &c1};
}

DrawerModel::Places DrawerModel::places() const {
    Places kept;
    takePlaces(kept);
    return kept;
}

void DrawerModel::takePlaces(Places& kept) const {
    kept.atoms.clear();
    kept.atoms.reserve(graph->vertices.size());
    for (const auto& v : graph->vertices) kept.atoms.push_back(*v->position);
    kept.centres.clear();
    kept.centres.reserve(rings.size());
    for (const auto& ring : rings) kept.centres.push_back(*ring->center);
}

void DrawerModel::restorePlaces(const Places& kept) {
    if (kept.atoms.size() == graph->vertices.size())
        for (std::size_t k = 0; k < kept.atoms.size(); ++k) *graph->vertices[k]->position = kept.atoms[k];
    if (kept.centres.size() == rings.size())
        for (std::size_t r = 0; r < rings.size(); ++r) *rings[r]->center = kept.centres[r];
}

bool DrawerModel::keepFinitePlaces(const Places& before) {
    const auto finite = [](const Vector2& p) { return std::isfinite(p.x) && std::isfinite(p.y); };
    const bool atomsFinite = std::all_of(graph->vertices.begin(), graph->vertices.end(),
                                         [&](const auto& v) { return finite(*v->position); });
    if (atomsFinite && std::all_of(rings.begin(), rings.end(), [&](const auto& r) { return finite(*r->center); }))
        return true;
    drawerLog().error("A layout step left a place that is no number; its moves are undone.");
    restorePlaces(before);
    return false;
}

} // namespace smilesdrawer
