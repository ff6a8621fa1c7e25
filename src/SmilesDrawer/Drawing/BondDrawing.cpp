// Drawing the bonds of the laid-out molecule: plain lines, wedges, double bonds with their second
// line inside the ring or towards the crowded side, symmetric and triple bonds, aromatic circles.

#include <algorithm>

#include "SmilesDrawer/Drawing/DrawerModel.hpp"

namespace smilesdrawer {

namespace {

// This is the cross product of (p - a) and (b - a), and its sign tells on which side of the line
// through a and b the point p lies. With a = (0,0) and b = (10,0), p = (5,3) gives -30 and p =
// (5,-3) gives +30; a point on the line gives 0.
double sideValue(const Vector2& p, const Vector2& a, const Vector2& b) {
    return (p.x - a.x) * (b.y - a.y) - (p.y - a.y) * (b.x - a.x);
}

int sign(double value) { return (value > 0) - (value < 0); }

// A point on the line has sign 0, so it matches only another point on the line, never one beside
// it.
bool sameSide(const Vector2& p, const Vector2& q, const Vector2& a, const Vector2& b) {
    return sign(sideValue(p, a, b)) == sign(sideValue(q, a, b));
}

} // namespace

// The walk reaches a bond from either of its atoms, so `drawn`, indexed by edge id, lets it
// through once. That matters because a solid bond first erases a band beneath itself.
void DrawerModel::drawEdges(Canvas& canvas, bool debug) const {
    std::vector<bool> drawn(graph->edges.size(), false);
    graph->breadthFirstWalk(0, [&](Vertex& v) {
        for (const auto id : v.edges) {
            if (drawn[static_cast<std::size_t>(id)]) continue;
            drawn[static_cast<std::size_t>(id)] = true;
            drawEdge(id, canvas, debug);
        }
    });
    // Without circles, a bridged ring system shows aromaticity in drawEdge instead, as a dashed
    // second line on its aromatic bonds. The circles come after all bonds so that no bond's halo
    // cuts into them.
    if (bridgedRing) return;
    for (const auto& ring : rings) {
        const bool aromatic = std::all_of(ring->members.begin(), ring->members.end(),
                                          [&](auto id) { return vertex(id).value->isPartOfAromaticRing; });
        if (aromatic) canvasWrapper.drawAromaticityRing(*ring, canvas);
    }
}

std::pair<Vector2, Vector2> DrawerModel::edgeNormals(const Edge& edge) const {
    const auto normals = Vector2::unitNormals(*vertex(edge.sourceID).position, *vertex(edge.targetID).position);
    return {normals[0], normals[1]};
}

void DrawerModel::drawEdge(std::int64_t edgeId, Canvas& canvas, bool debug) const {
    const Edge& edge = *graph->edges[static_cast<std::size_t>(edgeId)];
    const Vertex& a = vertex(edge.sourceID);
    const Vertex& b = vertex(edge.targetID);
    const Element elementA = a.value->effectiveElement();
    const Element elementB = b.value->effectiveElement();
    // In the default visualization a bond needs both atoms drawn; the other modes draw it
    // regardless.
    if (atomVisualization == DrawerOptions::AtomVisualization::default_ && (!a.value->isDrawn || !b.value->isDrawn))
        return;

    const Vector2 pa = *a.position;
    const Vector2 pb = *b.position;
    auto [n0, n1] = edgeNormals(edge);
    // Only the side these points lie on is used, so the distance of 10 merely has to be non-zero.
    const Vector2 side0 = pa + n0 * 10;
    const Vector2 side1 = pa + n1 * 10;
    // Each line gets its own copies of the end points, so shortening it cannot move the atoms.
    const auto line = [&](const Vector2& from, const Vector2& to) {
        return Line(std::make_shared<Vector2>(from), std::make_shared<Vector2>(to), elementA, elementB);
    };
    const double bondLength = options.bondLength;
    // With bondLength 30 and shortBondLength 0.8 this is 30 - 24 = 6, the amount handed to
    // shortenBothEnds.
    const double shortening = bondLength - bondLength * options.shortBondLength;

    // The full-length bond goes last, so the halo cleared for a solid second line cannot bite into
    // it.
    const auto drawSecondLine = [&](const Vector2& n, bool dashed) {
        auto inner = line(pa + n, pb + n);
        inner.shortenBothEnds(shortening);
        canvasWrapper.drawLine(inner, dashed, canvas);
        canvasWrapper.drawLine(line(pa, pb), false, canvas);
    };

    if (pa == pb) {
        // Coincident ends (a ring number closed on its own atom, "C11") have no direction to
        // draw along.
    } else if (edge.bondType == Bond::double_ || ringbondType(a, b) == Bond::double_ ||
        (edge.isPartOfAromaticRing && bridgedRing)) {
        // A shared ring id that no ring carries is drawn like a chain double bond.
        const auto ring = a.value->sharesRingWith(*b.value) ? preferredCommonRing(a, b) : nullptr;
        if (ring) {
            const Vector2 s0 = n0 * options.bondSpacing;
            const Vector2 s1 = n1 * options.bondSpacing;
            // The second line goes to whichever normal points to the side of the ring centre, and
            // is dashed in an aromatic ring.
            drawSecondLine(sameSide(pa + s0, *ring->center, pa, pb) ? s0 : s1, edge.isPartOfAromaticRing);
        } else {
            const auto info = chooseSide(a, b, side0, side1);
            // One end has no further neighbour and the other has at least two, as in C=C(C)C with
            // counts 0 and 2. Neither side is then preferable, and the bond is drawn as a
            // symmetric pair. Counts 0 and 1 still get a one-sided second line.
            const bool lopsided = (info.anCount == 0 && info.bnCount > 1) || (info.anCount > 1 && info.bnCount == 0);
            if (!edge.center && !(a.isTerminal() && b.isTerminal()) && !lopsided) {
                const Vector2 s0 = n0 * options.bondSpacing;
                const Vector2 s1 = n1 * options.bondSpacing;
                bool first;
                // The direct neighbours decide first. If they are split evenly, as with one on
                // each side, the counts over the whole molecule decide, and s1 is taken when those
                // are equal too.
                if (info.sideCount[0] != info.sideCount[1]) first = info.sideCount[0] > info.sideCount[1];
                else first = info.totalSideCount[0] > info.totalSideCount[1];
                drawSecondLine(first ? s0 : s1, false);
            } else {
                // Each line moves by half the spacing, so the pair lies bondSpacing apart with the
                // atoms' axis in the middle.
                const Vector2 s0 = n0 * (options.bondSpacing / 2);
                const Vector2 s1 = n1 * (options.bondSpacing / 2);
                canvasWrapper.drawLine(line(pa + s0, pb + s0), false, canvas);
                canvasWrapper.drawLine(line(pa + s1, pb + s1), false, canvas);
            }
        }
    } else if (edge.bondType == Bond::triple) {
        const Vector2 s0 = n0 * (options.bondSpacing / 1.5);
        const Vector2 s1 = n1 * (options.bondSpacing / 1.5);
        canvasWrapper.drawLine(line(pa + s0, pb + s0), false, canvas);
        canvasWrapper.drawLine(line(pa + s1, pb + s1), false, canvas);
        // The middle line is drawn last so that the halos of the outer two cannot erase parts of
        // it.
        canvasWrapper.drawLine(line(pa, pb), false, canvas);
    } else if (edge.bondType != Bond::noBond) {
        auto bond = line(pa, pb);
        // The narrow end of a wedge is its stereocentre, also where both atoms are centres.
        bond.chiralFrom = edge.wedgeCentre >= 0 ? edge.wedgeCentre == a.id : a.value->isStereoCenter;
        // A negative wedgeCentre means none was set, and the atoms' own stereocentre flags are
        // used. The flags matter only to the two wedge calls below; drawLine ignores them.
        bond.chiralTo = edge.wedgeCentre >= 0 ? edge.wedgeCentre == b.id : b.value->isStereoCenter;
        switch (edge.wedge) {
        case Edge::WedgeDirection::none: canvasWrapper.drawLine(bond, false, canvas); break;
        case Edge::WedgeDirection::up: canvasWrapper.drawWedge(bond, canvas); break;
        case Edge::WedgeDirection::down: canvasWrapper.drawDashedWedge(bond, canvas); break;
        }
    }
    if (debug) {
        const Vector2 middle = (pa + pb) / 2;
        canvasWrapper.drawDebugText("e: " + std::to_string(edge.id), middle.x, middle.y, canvas);
    }
}

// Index 0 counts the atoms on the side of `side0`, index 1 all others, including those exactly on
// the bond's line. `sideCount` covers the direct neighbours of both ends without the bond's own
// atoms, `totalSideCount` the whole graph. The caller must therefore pair index 0 with the normal
// that made `side0`.
SideInfo DrawerModel::chooseSide(const Vertex& a, const Vertex& b, const Vector2& side0, const Vector2&) const {
    SideInfo info;
    const auto an = a.neighboursExcluding(b.id);
    const auto bn = b.neighboursExcluding(a.id);
    info.anCount = static_cast<std::int64_t>(an.size());
    info.bnCount = static_cast<std::int64_t>(bn.size());
    const Vector2& pa = *a.position;
    const Vector2& pb = *b.position;
    for (const auto* list : {&an, &bn})
        for (const auto id : *list) ++info.sideCount[sameSide(*vertex(id).position, side0, pa, pb) ? 0 : 1];
    for (const auto& v : graph->vertices) ++info.totalSideCount[sameSide(*v->position, side0, pa, pb) ? 0 : 1];
    return info;
}

// Picks the ring whose inside should hold the second line of a shared bond. The first
// five-membered ring with two double-bonded atoms or six-membered ring with three wins at once;
// otherwise the largest shared ring does, the earlier one on equal size. The result is null when
// no shared id leads to a ring.
std::shared_ptr<Ring> DrawerModel::preferredCommonRing(const Vertex& a, const Vertex& b) const {
    std::shared_ptr<Ring> candidate;
    const auto& ringsB = b.value->rings;
    for (const auto id : a.value->rings) {
        if (std::find(ringsB.begin(), ringsB.end(), id) == ringsB.end()) continue;
        const auto ring = ringWithId(id);
        if (!ring) continue;
        // This counts atoms that carry a double bond in either field, not the bonds themselves.
        const auto doubles = std::count_if(ring->members.begin(), ring->members.end(), [&](auto member) {
            const Atom& atom = *vertex(member).value;
            return atom.bondType == Bond::double_ || atom.branchBond == Bond::double_;
        });
        const auto size = ring->members.size();
        if ((doubles == 2 && size == 5) || (doubles == 3 && size == 6)) return ring;
        if (!candidate || size > candidate->members.size()) candidate = ring;
    }
    return candidate;
}

std::optional<Bond> DrawerModel::ringbondType(const Vertex& a, const Vertex& b) const {
    // The ring bonds that pair the two atoms, not any two with the same number: a number used
    // again ("C1CC1C=1CC1") would lend one closure's bond to a chain bond beside it.
    const auto bondTo = [](const Atom& atom, std::int64_t partner) -> std::optional<Bond> {
        // `ringbonds` and `ringClosurePartners` are read in parallel, so an entry present in only
        // one of them is ignored.
        for (std::size_t i = 0; i < atom.ringbonds.size() && i < atom.ringClosurePartners.size(); ++i)
            if (atom.ringClosurePartners[i] == partner) return atom.ringbonds[i].bond;
        return std::nullopt;
    };
    // Both atoms must name each other as partner. The bond symbol may stand at just one end of the
    // closure: in "C=1CCC1" one end says double and the other single, and the result is double.
    const auto first = bondTo(*a.value, b.id), second = bondTo(*b.value, a.id);
    if (!first || !second) return std::nullopt;
    return *first == Bond::single ? *second : *first;
}

} // namespace smilesdrawer
