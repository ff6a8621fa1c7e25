// Stereocentres: a simplified CIP ranking of the neighbours (atomic numbers level by level to a
// fixed depth, ties by vertex id), R or S from the chirality mark and the neighbour order, and
// the wedges that show the configuration in the drawing.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>

#include "Platform/Foundation/StringFormat.hpp"
#include "SmilesDrawer/Drawing/DrawerLog.hpp"
#include "SmilesDrawer/Drawing/DrawerModel.hpp"
#include "SmilesDrawer/Geometry/Permutation.hpp"

namespace smilesdrawer {

namespace {

constexpr std::int64_t maximumPriorityDepth = 10;

} // namespace

bool priorityRanksHigher(const NeighbourPriority& a, const NeighbourPriority& b) {
    const auto levels = std::min(a.levels.size(), b.levels.size());
    for (std::size_t l = 0; l < levels; ++l) {
        const auto& x = a.levels[l];
        const auto& y = b.levels[l];
        // The shorter level reads on as zeros.
        const auto entries = std::max(x.size(), y.size());
        for (std::size_t e = 0; e < entries; ++e) {
            const std::int64_t p = e < x.size() ? x[e] : 0, q = e < y.size() ? y[e] : 0;
            if (p != q) return p > q;
        }
    }
    return false;
}

void DrawerModel::collectPriorityLevels(std::int64_t vertexId, std::int64_t fromId, std::vector<bool> visited,
                                        std::vector<std::vector<std::int64_t>>& levels, std::int64_t maxDepth,
                                        std::int64_t depth, std::int64_t parentAtomicNumber) const {
    const auto edge = graph->edgeBetween(fromId, vertexId);
    std::vector<std::uint8_t> marks(visited.begin(), visited.end());
    collectLevelsAlongPath(priorityTables(), vertexId, edge ? edge->weight : 0, marks, levels, maxDepth, depth,
                           parentAtomicNumber);
}

DrawerModel::PriorityTables DrawerModel::priorityTables() const {
    PriorityTables tables;
    const auto count = graph->vertices.size();
    tables.numbers.reserve(count);
    tables.hydrogens.reserve(count);
    tables.firstWeight.reserve(count);
    for (const auto& v : graph->vertices) {
        tables.numbers.push_back(atomicNumber(v->value->effectiveElement()));
        tables.firstWeight.push_back(tables.weights.size());
        std::int64_t bonds = 0;
        for (const auto u : v->neighbours) {
            const auto edge = graph->edgeBetween(v->id, u);
            tables.weights.push_back(edge ? edge->weight : 0);
            bonds += tables.weights.back();
        }
        const auto valence = defaultValence(v->value->effectiveElement());
        const std::int64_t maximum = valence ? *valence : defaultValence(v->value->element).value_or(0);
        tables.hydrogens.push_back(maximum - bonds);
    }
    return tables;
}

void DrawerModel::collectLevelsAlongPath(const PriorityTables& tables, std::int64_t vertexId, std::int64_t weight,
                                         std::vector<std::uint8_t>& visited, std::vector<std::vector<std::int64_t>>& levels,
                                         std::int64_t maxDepth, std::int64_t depth, std::int64_t parentAtomicNumber) const {
    // The marks are those of the path from the centre: set on the way in, taken back on the way
    // out, which is what a copy per call would see, without the copies.
    const auto at = static_cast<std::size_t>(vertexId);
    const Vertex& v = vertex(vertexId);
    const std::uint8_t wasVisited = visited[at];
    visited[at] = 1;
    const std::int64_t number = tables.numbers[at];
    const auto level = static_cast<std::size_t>(depth);
    while (levels.size() <= level) levels.emplace_back();
    levels[level].insert(levels[level].end(), static_cast<std::size_t>(std::max<std::int64_t>(0, weight)),
                         parentAtomicNumber * 1000 + number);
    if (depth < maxDepth - 1)
        for (std::size_t k = 0; k < v.neighbours.size(); ++k)
            if (const auto u = v.neighbours[k]; !visited[static_cast<std::size_t>(u)])
                collectLevelsAlongPath(tables, u, tables.weight(at, k), visited, levels, maxDepth, depth + 1, number);
    if (depth < maxDepth - 1) {
        const std::int64_t hydrogens = tables.hydrogens[at];
        if (hydrogens > 0) {
            while (levels.size() <= level + 1) levels.emplace_back();
            levels[level + 1].insert(levels[level + 1].end(), static_cast<std::size_t>(hydrogens), number * 1000 + 1);
        }
    }
    visited[at] = wasVisited;
}

std::vector<std::int64_t> DrawerModel::neighboursInTextOrder(const Vertex& centre) const {
    // The preceding atom, the hydrogens of the bracket (the graph adds them as the first
    // children), the ring closures in the order of their digits, then branches and the next atom.
    const Atom& atom = *centre.value;
    std::vector<std::int64_t> ordered;
    const auto realBond = [&](std::int64_t other) {
        const auto edge = graph->edgeBetween(centre.id, other);
        return edge && edge->bondType != Bond::noBond;
    };
    if (centre.parentVertexId && realBond(*centre.parentVertexId)) ordered.push_back(*centre.parentVertexId);
    const auto hydrogens = static_cast<std::size_t>(std::max<std::int64_t>(0, atom.bracket ? atom.bracket->hcount.value_or(0) : 0));
    std::vector<std::int64_t> rest;
    for (std::size_t i = 0; i < centre.children.size(); ++i) {
        const auto child = centre.children[i];
        const bool closure = std::find(atom.ringClosurePartners.begin(), atom.ringClosurePartners.end(), child) !=
                             atom.ringClosurePartners.end();
        if (closure || !realBond(child)) continue;
        if (i < hydrogens) ordered.push_back(child);
        else rest.push_back(child);
    }
    for (const auto partner : atom.ringClosurePartners)
        if (partner >= 0 && realBond(partner)) ordered.push_back(partner);
    ordered.insert(ordered.end(), rest.begin(), rest.end());
    return ordered;
}

namespace {

/// The tetrahedral mark of a centre: −1 for "@" (and "@TH1"), +1 for "@@" (and "@TH2"), 0 for
/// any other.
int tetrahedralMark(const Atom& atom) {
    if (!atom.bracket || !atom.bracket->chirality) return 0;
    const std::string& mark = *atom.bracket->chirality;
    if (mark == "@" || mark == "@TH1") return -1;
    if (mark == "@@" || mark == "@TH2") return 1;
    return 0;
}

} // namespace

std::vector<std::int64_t> DrawerModel::tetrahedralNeighbours(const Vertex& centre) const {
    auto ordered = neighboursInTextOrder(centre);
    // Three neighbours: the lone pair or missing hydrogen stands where a bracket hydrogen would.
    if (ordered.size() == 3) ordered.insert(ordered.begin() + (centre.parentVertexId ? 1 : 0), impliedNeighbour);
    if (ordered.size() != 4) ordered.clear();
    return ordered;
}

std::optional<double> DrawerModel::wedgedVolume(const Vertex& centre, const std::vector<std::int64_t>& ordered,
                                                std::int64_t raised, double z) const {
    struct Point {
        double x, y, z;
    };
    const auto isShown = [&](std::int64_t id) { return id != impliedNeighbour && vertex(id).value->isDrawn; };
    // Unit directions from the centre, y up so that the frame is right-handed, z towards the
    // viewer; a neighbour that is not drawn lies opposite the others.
    std::vector<Point> p(4, Point{0, 0, 0});
    std::vector<std::size_t> hidden;
    for (std::size_t k = 0; k < 4; ++k) {
        if (!isShown(ordered[k])) {
            hidden.push_back(k);
            continue;
        }
        Vector2 d = *vertex(ordered[k]).position - *centre.position;
        const double length = d.length();
        if (length > 0) d = d / length;
        p[k] = {d.x, -d.y, ordered[k] == raised ? z : 0.0};
    }
    if (hidden.size() > 1) return std::nullopt;
    if (hidden.size() == 1) {
        Point sum{0, 0, 0};
        for (std::size_t k = 0; k < 4; ++k)
            if (k != hidden[0]) sum = {sum.x + p[k].x, sum.y + p[k].y, sum.z + p[k].z};
        p[hidden[0]] = {-sum.x, -sum.y, -sum.z};
    }
    const Point u{p[1].x - p[0].x, p[1].y - p[0].y, p[1].z - p[0].z};
    const Point v{p[2].x - p[0].x, p[2].y - p[0].y, p[2].z - p[0].z};
    const Point w{p[3].x - p[0].x, p[3].y - p[0].y, p[3].z - p[0].z};
    return u.x * (v.y * w.z - v.z * w.y) - u.y * (v.x * w.z - v.z * w.x) + u.z * (v.x * w.y - v.y * w.x);
}

std::vector<int> DrawerModel::wedgedHands() const {
    // Per atom, the hand its wedge shows now: the sign of the volume with the wedged neighbour
    // raised or lowered; 0 for an atom without a wedge of its own.
    std::vector<int> hands(graph->vertices.size(), 0);
    for (const auto& edge : graph->edges) {
        if (edge->wedgeCentre < 0 || edge->wedge == Edge::WedgeDirection::none) continue;
        const Vertex& centre = vertex(edge->wedgeCentre);
        const auto ordered = tetrahedralNeighbours(centre);
        if (ordered.empty()) continue;
        const auto raised = edge->sourceID == centre.id ? edge->targetID : edge->sourceID;
        const auto volume = wedgedVolume(centre, ordered, raised, edge->wedge == Edge::WedgeDirection::up ? 1.0 : -1.0);
        if (volume && std::abs(*volume) >= 0.05) hands[static_cast<std::size_t>(centre.id)] = *volume > 0 ? 1 : -1;
    }
    return hands;
}

void DrawerModel::wedgeStereoCentre(Vertex& centre) {
    const Atom& atom = *centre.value;
    const int wanted = tetrahedralMark(atom);
    if (wanted == 0) return;
    const auto ordered = tetrahedralNeighbours(centre);
    if (ordered.empty()) return;
    const auto isShown = [&](std::int64_t id) { return id != impliedNeighbour && vertex(id).value->isDrawn; };

    // The bond to wedge: a drawn single bond not wedged yet, preferably out of the centre's
    // rings, to an atom that is no stereocentre, a hydrogen or an end atom; never one that
    // leaves the drawing ambiguous.
    std::optional<std::int64_t> best;
    double bestScore = 0, bestVolume = 0;
    for (const auto id : ordered) {
        if (!isShown(id)) continue;
        const auto edge = graph->edgeBetween(centre.id, id);
        if (!edge || edge->wedge != Edge::WedgeDirection::none || bondWeight(edge->bondType) != 1 ||
            edge->bondType == Bond::double_)
            continue;
        const auto volume = wedgedVolume(centre, ordered, id, 1.0);
        if (!volume) return;
        const double v = *volume;
        if (std::abs(v) < 0.05) continue;
        const Atom& other = *vertex(id).value;
        double score = std::min(std::abs(v), 1.0);
        if (!other.sharesRingWith(atom)) score += 8;
        if (!other.isStereoCenter) score += 4;
        if (other.effectiveElement() == Element::H) score += 2;
        if (vertex(id).neighbours.size() == 1) score += 1;
        if (!best || score > bestScore) {
            best = id;
            bestScore = score;
            bestVolume = v;
        }
    }
    if (!best) return;
    const auto edge = graph->edgeBetween(centre.id, *best);
    // "@" has the later three anticlockwise seen from the first: a negative volume.
    edge->wedge = (bestVolume > 0) == (wanted > 0) ? Edge::WedgeDirection::up : Edge::WedgeDirection::down;
    edge->wedgeCentre = centre.id;
}

namespace {

constexpr double pi = std::numbers::pi;

/// +1 or −1 for the side of the line a–b on which p lies, 0 when it lies on the line or within
/// about 9° of it as seen from a, where a reader sees no side. A neighbour of b is measured from b
/// (−sideOf(p, b, a)): seen from a, a neighbour of b at a shallow angle looks like on the line.
int sideOf(const Vector2& p, const Vector2& a, const Vector2& b) {
    const double length = (b - a).length() * (p - a).length();
    if (!(length > 0)) return 0;
    const double sine = p.determinant(a, b) / length;
    return sine > 0.15 ? 1 : (sine < -0.15 ? -1 : 0);
}

} // namespace

std::vector<DrawerModel::ConfiguredDoubleBond> DrawerModel::configuredDoubleBonds() const {
    // A double bond whose neighbours carry "/" or "\": each side says whether its neighbour lies
    // above or below, and the neighbours are cis when both say the same.
    const auto upOf = [&](const Edge& bond, std::int64_t atomId) -> std::optional<bool> {
        if (bond.bondType != Bond::directionalLeft && bond.bondType != Bond::directionalRight) return std::nullopt;
        // The atom the mark is read from: the source of a bond of the tree; for a ring closure
        // (source the closing atom) the atom whose digit carries it, the opening one first.
        std::int64_t first = bond.sourceID;
        const Vertex& target = vertex(bond.targetID);
        if (!target.parentVertexId || *target.parentVertexId != bond.sourceID) {
            const Atom& opener = *target.value;
            bool closure = false;
            for (std::size_t i = 0; i < opener.ringClosurePartners.size() && i < opener.ringbonds.size(); ++i)
                if (opener.ringClosurePartners[i] == bond.sourceID) {
                    closure = true;
                    const Bond written = opener.ringbonds[i].bond;
                    if (written == Bond::directionalLeft || written == Bond::directionalRight) first = bond.targetID;
                }
            if (!closure) return std::nullopt;
        }
        const bool slash = bond.bondType == Bond::directionalRight;
        return atomId == first ? slash : !slash;
    };
    const auto reference = [&](std::int64_t atomId, std::int64_t across) -> std::optional<std::pair<std::int64_t, bool>> {
        for (const auto n : bondedNeighbours(vertex(atomId))) {
            if (n == across) continue;
            const auto up = upOf(*graph->edgeBetween(atomId, n), atomId);
            if (!up) continue;
            if (vertex(n).value->isDrawn) return std::pair{n, *up};
            // The mark is on a hidden hydrogen: the atom's other drawn neighbour lies opposite.
            for (const auto other : bondedNeighbours(vertex(atomId)))
                if (other != across && other != n && vertex(other).value->isDrawn) return std::pair{other, !*up};
        }
        return std::nullopt;
    };
    std::vector<ConfiguredDoubleBond> bonds;
    for (const auto& edge : graph->edges) {
        if (edge->bondType != Bond::double_) continue;
        const auto a = edge->sourceID, b = edge->targetID;
        const auto left = reference(a, b), right = reference(b, a);
        if (!left || !right) continue;
        bonds.push_back({a, b, left->first, right->first, left->second == right->second,
                         vertex(a).value->sharesRingWith(*vertex(b).value)});
    }
    return bonds;
}

std::vector<std::int64_t> DrawerModel::substituentsOfEnd(std::int64_t end, std::int64_t across,
                                                      std::int64_t reference) const {
    std::vector<std::int64_t> found{reference};
    for (const auto n : bondedNeighbours(vertex(end)))
        if (n != across && n != reference && vertex(n).value->isDrawn) found.push_back(n);
    return found;
}

int DrawerModel::sideOfEnd(std::int64_t end, std::int64_t across, std::int64_t reference) const {
    // Measured at the end they are bonded to: every substituent off the bond's line, the
    // reference on one side and the others across from it. A second substituent in line with
    // the bond, or beside the reference, leaves a reader no side.
    const Vector2 &pe = *vertex(end).position, &pa = *vertex(across).position;
    const auto substituents = substituentsOfEnd(end, across, reference);
    const int side = sideOf(*vertex(reference).position, pe, pa);
    if (side == 0) return 0;
    for (std::size_t k = 1; k < substituents.size(); ++k)
        if (sideOf(*vertex(substituents[k]).position, pe, pa) != -side) return 0;
    return side;
}

std::vector<bool> DrawerModel::doubleBondsAsWritten() const {
    std::vector<bool> drawn;
    drawn.reserve(stereoDoubleBonds.size());
    for (const auto& bond : stereoDoubleBonds) {
        const int left = sideOfEnd(bond.a, bond.b, bond.left);
        // The side at b measured from b, turned to read as seen from a.
        const int right = -sideOfEnd(bond.b, bond.a, bond.right);
        drawn.push_back(left != 0 && right != 0 && (left == right) == bond.cis);
    }
    return drawn;
}

std::int64_t DrawerModel::doubleBondsDrawnAsWritten() const {
    const auto drawn = doubleBondsAsWritten();
    return std::count(drawn.begin(), drawn.end(), true);
}

bool DrawerModel::keepsDoubleBondsAsWritten(const std::vector<bool>& before) const {
    // A count alone would take a move that mends one bond and turns its conjugated neighbour.
    const auto now = doubleBondsAsWritten();
    for (std::size_t i = 0; i < before.size() && i < now.size(); ++i)
        if (before[i] && !now[i]) return false;
    return true;
}

void DrawerModel::orientDoubleBonds() {
    // Each end first gets every substituent off the bond's line, the reference on one side and
    // the others across: substituents on acyclic bonds are turned about the end to 120° from
    // the bond; an end whose substituents lie in its rings (a ring or cage atom) keeps them and
    // has the bond with all behind it turned about the end to a way between them. Both keep the
    // other end's geometry. Where the two ends then disagree with the text, one side is
    // mirrored across the bond, which keeps every other geometry in it.
    stereoDoubleBonds = configuredDoubleBonds();
    // A second round for a bond whose neighbour's settling moved it.
    for (int round = 0; round < 2; ++round)
        for (std::size_t k = 0; k < stereoDoubleBonds.size(); ++k) {
            const auto& bond = stereoDoubleBonds[k];
            const auto sides = [&] {
                return std::pair{sideOfEnd(bond.a, bond.b, bond.left), -sideOfEnd(bond.b, bond.a, bond.right)};
            };
            const auto asWritten = [&] {
                const auto [left, right] = sides();
                return left != 0 && right != 0 && (left == right) == bond.cis;
            };
            if (asWritten()) continue;
            if (bond.inRing) {
                if (round == 0) flipRingDoubleBond(bond);
                continue;
            }
            settleDoubleBondEnd(bond.a, bond.b, bond.left, 0);
            // b's reference on the side the text gives it against a's.
            const int left = sides().first;
            settleDoubleBondEnd(bond.b, bond.a, bond.right, bond.cis ? -left : left);
            const auto [a, b] = sides();
            if (a == 0 || b == 0 || (a == b) == bond.cis) continue;
            // Mirror b's side across the bond, or a's where that brings fewer atoms inside rings,
            // then fewer clashes; a bond in a cycle has no side to mirror.
            const Vector2 pa = *vertex(bond.a).position, pb = *vertex(bond.b).position;
            const Vector2 axis = (pb - pa).normalized();
            const auto start = places();
            const auto outlines = ringOutlines();
            std::optional<std::pair<std::pair<std::int64_t, std::int64_t>, Places>> best;
            for (const auto& side : {sideOfBond(bond.b, bond.a), sideOfBond(bond.a, bond.b)}) {
                if (side.empty()) continue;
                moveSide(side, [&](Vector2& p) { p.mirrorAcross(pa, axis); });
                const std::pair<std::int64_t, std::int64_t> score{atomsInsideRings(outlines), clashScore().count};
                if (!best || score < best->first) best = {score, places()};
                restorePlaces(start);
            }
            if (best) restorePlaces(best->second);
        }
}

void DrawerModel::settleDoubleBondEnd(std::int64_t end, std::int64_t across, std::int64_t reference, int wanted) {
    // `wanted`: the side (measured at `end`) the reference should take when it has to be
    // placed anew, 0 for the one it has.
    if (sideOfEnd(end, across, reference) != 0) return;
    const auto substituents = substituentsOfEnd(end, across, reference);
    const Vector2 pivot = *vertex(end).position;
    const Vector2 toAcross = *vertex(across).position - pivot;
    const double bondAngle = std::atan2(toAcross.y, toAcross.x);
    std::vector<std::vector<bool>> sides;
    for (const auto n : substituents) {
        auto side = sideOfBond(n, end);
        if (side.empty()) break;
        sides.push_back(std::move(side));
    }
    if (sides.size() == substituents.size()) {
        // Free substituents: the reference at 120° from the bond on its side, the others spread
        // over the other side. Where that lays a substituent into a ring or onto other atoms, it
        // takes a way up to 30° off that, on the same side, that brings fewer atoms inside rings,
        // then fewer clashes.
        int side = wanted != 0 ? wanted : sideOf(*vertex(reference).position, pivot, *vertex(across).position);
        if (side == 0) side = 1;
        const auto others = static_cast<double>(substituents.size() - 1);
        const auto outlines = ringOutlines();
        const auto score = [&] { return std::pair<std::int64_t, std::int64_t>{atomsInsideRings(outlines), clashScore().count}; };
        // What the drawing has before the end is settled: only a substituent that adds to it is
        // tried elsewhere.
        const auto before = score();
        for (std::size_t k = 0; k < substituents.size(); ++k) {
            const double off = k == 0 || others == 1 ? 2 * pi / 3 : pi * static_cast<double>(k) / (others + 1);
            const int wantedSide = k == 0 ? side : -side;
            const auto turnTo = [&](double angle) {
                const Vector2 d = *vertex(substituents[k]).position - pivot;
                const double turn = std::remainder(angle - std::atan2(d.y, d.x), 2 * pi);
                moveSide(sides[k], [&](Vector2& p) { p.rotateAround(pivot, turn); });
            };
            const auto place = [&](double offset) {
                turnTo(bondAngle + offset);
                if (sideOf(*vertex(substituents[k]).position, pivot, *vertex(across).position) != wantedSide) turnTo(bondAngle - offset);
            };
            place(off);
            auto least = score();
            if (!(before < least)) continue;
            double bestOff = off;
            for (const double shift : {pi / 12, -pi / 12, pi / 6, -pi / 6}) {
                const double tried = off + shift;
                // Off the bond's line by more than 15° on either end of the turn.
                if (tried < pi / 12 || tried > 11 * pi / 12) continue;
                // Past the spread of the others the substituents would cross one another.
                if (k > 0 && others > 1 && (tried <= pi * static_cast<double>(k - 1) / (others + 1) ||
                                            tried >= pi * static_cast<double>(k + 1) / (others + 1)))
                    continue;
                place(tried);
                if (const auto now = score(); now < least) least = now, bestOff = tried;
            }
            place(bestOff);
        }
        return;
    }
    // Substituents held by rings: the bond, with all behind it, turns about the end, to the
    // middle of a gap between the end's other bonds or a step of 15° round it; of the ways that
    // leave every substituent off its line the one that brings the fewest atoms inside rings,
    // then the fewest clashes (the gaps of a cage drawn flat may open into it).
    const auto behind = sideOfBond(across, end);
    if (behind.empty()) return;
    std::vector<double> angles;
    for (const auto n : substituents) {
        const Vector2 d = *vertex(n).position - pivot;
        angles.push_back(std::atan2(d.y, d.x));
    }
    std::sort(angles.begin(), angles.end());
    std::vector<double> ways;
    for (std::size_t k = 0; k < angles.size(); ++k)
        ways.push_back((angles[k] + (k + 1 < angles.size() ? angles[k + 1] : angles.front() + 2 * pi)) / 2);
    for (int step = 0; step < 24; ++step) ways.push_back(bondAngle + step * pi / 12);
    const auto outlines = ringOutlines();
    const auto start = places();
    std::optional<std::pair<std::pair<std::int64_t, std::int64_t>, Places>> best;
    for (const double way : ways) {
        const double turn = std::remainder(way - bondAngle, 2 * pi);
        moveSide(behind, [&](Vector2& p) { p.rotateAround(pivot, turn); });
        if (sideOfEnd(end, across, reference) != 0) {
            const std::pair<std::int64_t, std::int64_t> score{atomsInsideRings(outlines), clashScore().count};
            if (!best || score < best->first) best = {score, places()};
        }
        restorePlaces(start);
    }
    if (best) restorePlaces(best->second);
}

void DrawerModel::flipRingDoubleBond(const ConfiguredDoubleBond& bond) {
    // A ring drawn as a polygon has the ring neighbours of each of its bonds on one side: cis. A
    // trans bond (rings of eight and more) is drawn by reflecting one end, with what hangs off it,
    // across the line through its two ring neighbours; that keeps every bond length and angle at
    // it and puts the two ring neighbours on either side of the double bond. The end that leaves
    // fewer clashes is taken; an end with a third ring bond has no such reflection.
    constexpr std::size_t smallestFlexibleRing = 8;
    const auto before = doubleBondsAsWritten();
    const auto wasRight = std::count(before.begin(), before.end(), true);
    const auto reflectionOf = [&](std::int64_t end, std::int64_t other) -> std::optional<std::pair<std::vector<bool>, Vector2>> {
        const Atom& atom = *vertex(end).value;
        if (atom.rings.empty()) return std::nullopt;
        for (const auto id : atom.rings) {
            const auto ring = ringWithId(id);
            if (!ring || ring->members.size() < smallestFlexibleRing) return std::nullopt;
        }
        std::optional<std::int64_t> along;
        for (const auto n : bondedNeighbours(vertex(end)))
            if (n != other && atom.sharesRingWith(*vertex(n).value)) {
                if (along) return std::nullopt;
                along = n;
            }
        if (!along) return std::nullopt;
        auto side = sideOfBonds(end, {*along, other});
        if (side.empty()) return std::nullopt;
        return std::pair{std::move(side), *vertex(*along).position};
    };
    std::optional<std::pair<std::int64_t, std::int64_t>> best;
    std::int64_t fewestClashes = 0;
    for (const auto& [end, other] : {std::pair{bond.a, bond.b}, std::pair{bond.b, bond.a}}) {
        const auto reflection = reflectionOf(end, other);
        if (!reflection) continue;
        const Vector2 pivot = reflection->second;
        const Vector2 axis = (*vertex(other).position - pivot).normalized();
        const auto reflect = [&] { reflectAtoms(reflection->first, pivot, axis); };
        reflect();
        const bool mends = doubleBondsDrawnAsWritten() > wasRight && keepsDoubleBondsAsWritten(before);
        const auto clashes = clashScore().count;
        reflect();
        if (mends && (!best || clashes < fewestClashes)) {
            best = {end, other};
            fewestClashes = clashes;
        }
    }
    if (!best) return;
    const auto reflection = reflectionOf(best->first, best->second);
    const Vector2 pivot = reflection->second;
    const Vector2 axis = (*vertex(best->second).position - pivot).normalized();
    reflectAtoms(reflection->first, pivot, axis);
}

void DrawerModel::reflectAtoms(const std::vector<bool>& atoms, const Vector2& pivot, const Vector2& axis) {
    // The centre of a ring goes along only when the whole ring does: the ring the reflected end
    // lies in stays where it is.
    for (const auto& ring : rings) {
        const bool whole = !ring->members.empty() && std::all_of(ring->members.begin(), ring->members.end(), [&](auto id) {
            return atoms[static_cast<std::size_t>(id)];
        });
        if (whole) ring->center->mirrorAcross(pivot, axis);
    }
    for (std::size_t i = 0; i < atoms.size(); ++i)
        if (atoms[i]) graph->vertices[i]->position->mirrorAcross(pivot, axis);
}

void DrawerModel::bendStraightStereoCentres() {
    // Two bonds of a stereocentre standing straight through it (a cage's flat drawing can leave
    // that) let its wedges read no hand for sure. The centre alone steps back from the empty side,
    // away from the middle of the widest gap, until that gap is 170° or less; kept when no atoms
    // come closer, every double bond keeps its geometry and no other stereocentre comes to stand
    // straight.
    const auto widestGap = [&](const Vertex& centre) {
        const Vector2 c = *centre.position;
        std::vector<double> angles;
        for (const auto w : bondedNeighbours(centre))
            if (vertex(w).value->isDrawn) angles.push_back(std::atan2(vertex(w).position->y - c.y, vertex(w).position->x - c.x));
        std::pair<double, double> widest{0, 0}; // width, middle
        if (angles.size() < 3) return widest;
        std::sort(angles.begin(), angles.end());
        for (std::size_t k = 0; k < angles.size(); ++k) {
            const double from = angles[k];
            const double to = k + 1 < angles.size() ? angles[k + 1] : angles.front() + 2 * std::numbers::pi;
            if (to - from > widest.first) widest = {to - from, (from + to) / 2};
        }
        return widest;
    };
    const double straight = 175 * std::numbers::pi / 180, bent = 170 * std::numbers::pi / 180;
    const auto straightCentres = [&] {
        std::int64_t count = 0;
        for (const auto& v : graph->vertices)
            count += v->value->isStereoCenter && v->value->isDrawn && widestGap(*v).first >= straight;
        return count;
    };
    for (const auto& centre : graph->vertices) {
        if (!centre->value->isStereoCenter || !centre->value->isDrawn) continue;
        const auto [gap, middle] = widestGap(*centre);
        if (gap < straight) continue;
        const Vector2 was = *centre->position;
        const auto clashes = clashScore().count;
        const auto held = doubleBondsAsWritten();
        const auto straightBefore = straightCentres();
        bool done = false;
        for (double step = 0.05; step <= 0.25 + 1e-9 && !done; step += 0.05) {
            *centre->position = was - Vector2(std::cos(middle), std::sin(middle)) * (step * options.bondLength);
            done = widestGap(*centre).first <= bent && clashScore().count <= clashes && keepsDoubleBondsAsWritten(held) &&
                   straightCentres() < straightBefore;
        }
        if (!done) *centre->position = was;
    }
}

void DrawerModel::turnHydrogensOffCageLines() {
    // An atom of a bridged system with three ring bonds takes its hydrogen in the middle of the
    // widest gap, which can be right opposite one of them: the bond then reads as running on
    // through the centre to the hydrogen. The hydrogen turns about its centre to 15° off that
    // line, to the side it leans to or else the other, where that brings no more bonds across
    // others or atoms near others and leaves it in line with no bond and 30° from every one: it
    // passes no bond, and the wedges chosen keep their hand. It runs last, that no pass after
    // it weighs the drawing anew.
    const double inLine = std::cos(170 * std::numbers::pi / 180), near = std::cos(30 * std::numbers::pi / 180);
    const double off = 15 * std::numbers::pi / 180;
    // The cosines of the angles between the hydrogen and the other bonds of its centre, with the
    // bond of the smallest (the one it stands in line with, where it does).
    const auto angles = [&](const Vertex& centre, std::int64_t hydrogen) {
        const Vector2 c = *centre.position, h = *vertex(hydrogen).position - c;
        std::pair<double, double> extremes{1.0, -1.0}; // least, greatest
        std::optional<std::int64_t> opposite;
        for (const auto w : bondedNeighbours(centre)) {
            if (w == hydrogen || !vertex(w).value->isDrawn) continue;
            const Vector2 d = *vertex(w).position - c;
            const double lengths = d.length() * h.length();
            const double cosine = lengths > 0 ? (d.x * h.x + d.y * h.y) / lengths : 1.0;
            if (cosine < extremes.first) {
                extremes.first = cosine;
                opposite = w;
            }
            extremes.second = std::max(extremes.second, cosine);
        }
        return std::tuple{extremes.first, extremes.second, opposite};
    };
    for (const auto& v : graph->vertices) {
        const Atom& atom = *v->value;
        // Cheap tests first: most drawings have no hydrogen on a cage atom.
        if (v->neighbours.size() != 1 || atom.effectiveElement() != Element::H || !atom.isDrawn) continue;
        Vertex& centre = vertex(v->neighbours.front());
        if (!centre.value->bridgedRing || !centre.value->isDrawn || bondedNeighbours(*v).size() != 1) continue;
        std::size_t ringBonds = 0;
        for (const auto w : bondedNeighbours(centre))
            ringBonds += w != v->id && vertex(w).value->isDrawn && vertex(w).value->bridgedRing == centre.value->bridgedRing;
        if (ringBonds < 3) continue;
        const auto [least, greatest, line] = angles(centre, v->id);
        if (least > inLine || !line) continue;
        const Vector2 c = *centre.position, was = *v->position;
        const Vector2 h = was - c;
        const Vector2 opposite = c - *vertex(*line).position;
        const double base = std::atan2(opposite.y, opposite.x), radius = h.length();
        const double lean = opposite.x * h.y - opposite.y * h.x < 0 ? -1.0 : 1.0;
        const auto clashes = clashScore().count;
        bool kept = false;
        for (const double sign : {lean, -lean}) {
            const double angle = base + sign * off;
            *v->position = c + Vector2(std::cos(angle), std::sin(angle)) * radius;
            const auto [turnedLeast, turnedGreatest, turnedLine] = angles(centre, v->id);
            if (turnedLeast > inLine && turnedGreatest < near && clashScore().count <= clashes) {
                kept = true;
                break;
            }
        }
        if (!kept) *v->position = was;
    }
}

void DrawerModel::orientStereoCenters(bool debug) {
    bendStraightStereoCentres();
    for (const auto& centre : graph->vertices)
        if (centre->value->isStereoCenter) wedgeStereoCentre(*centre);
    const auto count = graph->vertices.size();
    // Made for the first stereocentre: most drawings have none.
    std::optional<PriorityTables> tables;
    // The marks of a walk are taken back as it returns: one list serves every walk, with only
    // the centre's own mark set while its neighbours are walked.
    std::vector<std::uint8_t> visited(count, 0);
    for (const auto& centre : graph->vertices) {
        Atom& atom = *centre->value;
        if (!atom.isStereoCenter) continue;
        if (!tables) tables = priorityTables();
        const auto& neighbours = centre->neighbours;
        const auto n = neighbours.size();
        // Fewer than two neighbours cannot be oriented: the centre is left as written.
        if (n < 2) continue;

        // The levels are compared in order, so once the first few tell every neighbour apart the
        // deeper ones cannot change the ranking; the walk to depth d gives exactly the first d
        // levels of the full one, so it goes deeper only while two neighbours still agree.
        std::vector<NeighbourPriority> priorities;
        std::size_t levelCount = 0;
        std::size_t entryCount = 0;
        const auto centreAt = static_cast<std::size_t>(centre->id);
        visited[centreAt] = 1;
        for (const std::int64_t depthLimit : {std::int64_t{2}, std::int64_t{4}, maximumPriorityDepth}) {
            priorities.clear();
            levelCount = 0;
            entryCount = 0;
            for (std::size_t j = 0; j < n; ++j) {
                NeighbourPriority priority{static_cast<std::int64_t>(j), {}};
                collectLevelsAlongPath(*tables, neighbours[j], tables->weight(static_cast<std::size_t>(centre->id), j),
                                       visited, priority.levels, depthLimit, 0, 0);
                for (auto& level : priority.levels) {
                    std::sort(level.begin(), level.end(), std::greater<>());
                    entryCount = std::max(entryCount, level.size());
                }
                levelCount = std::max(levelCount, priority.levels.size());
                priorities.push_back(std::move(priority));
            }
            if (depthLimit == maximumPriorityDepth) break;
            for (auto& priority : priorities) priority.levels.resize(levelCount);
            bool allApart = true;
            for (std::size_t a = 0; a < n && allApart; ++a)
                for (std::size_t b = a + 1; b < n && allApart; ++b)
                    allApart = priorityRanksHigher(priorities[a], priorities[b]) ||
                               priorityRanksHigher(priorities[b], priorities[a]);
            if (allApart) break;
        }
        visited[centreAt] = 0;
        // No entry anywhere (only bonds of weight 0 and no hydrogens): nothing to rank by.
        if (entryCount == 0) continue;
        for (auto& priority : priorities) {
            priority.levels.resize(levelCount);
            priority.levels.push_back({neighbours[static_cast<std::size_t>(priority.index)]});
        }
        std::stable_sort(priorities.begin(), priorities.end(), priorityRanksHigher);
        std::vector<std::int64_t> order;
        for (const auto& priority : priorities) order.push_back(priority.index);
        atom.priority = static_cast<std::int64_t>(n) - 1;
        if (debug) {
            std::string text;
            for (const auto index : order) text += " " + std::to_string(index);
            drawerLog().debug(platform::stringWithFormat("vertex %ld order: %s", static_cast<long>(centre->id), text.c_str()));
        }

        const int rotation = atom.bracket && atom.bracket->chirality == std::string("@") ? -1 : 1;
        const bool isR = permutationParity(order) * rotation == 1;
        atom.chirality = isR ? Chirality::R : Chirality::S;
        if (debug)
            drawerLog().debug(platform::stringWithFormat("vertex %ld chirality set to %s", static_cast<long>(centre->id),
                                                     isR ? "R" : "S"));
    }
}

} // namespace smilesdrawer
