// Relieving the clashes the placement leaves: two drawn atoms closer than half a bond, or two
// bonds that cross; worst of all, two atoms on one point or a bond through an atom. The rings and
// substituents crowding a quaternary centre, or the ortho substituent of a biaryl, are turned or
// mirrored as a whole about an acyclic single bond (one written "/" or "\" as well) on the path
// between the two clashing atoms; first, where the worst clashes are found, the sides round a
// crowded atom with rings on two of them (a metal with its pyridines) may also be spread evenly
// about it. A move is kept only when it leaves fewer clashes and every configured double bond
// keeps its sides. Runs before the stereo bonds are chosen, which read the final geometry.

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <numbers>

#include "SmilesDrawer/Drawing/DrawerModel.hpp"
#include "SmilesDrawer/Geometry/Box.hpp"

namespace smilesdrawer {

namespace {

constexpr double pi = std::numbers::pi;
// Beyond this many drawn atoms the quadratic clash count costs more than it brings.
constexpr std::size_t largestRelievedDrawing = 250;
constexpr int maximumMoves = 24;
// Each move tries at most this many bonds (nine turns each), which bounds the relief's cost to a
// fixed number of clash counts, each linear in the atoms.
constexpr std::size_t maximumBondsTried = 12;
constexpr std::int64_t atomTriesPerRelief = 100000;
// How much more room than a chain a side with a ring takes when the sides round an atom are
// spread about it: evenly, and in three steps towards the ring's own width.
constexpr double spreadRingRooms[] = {0, 1, 3, 8};
// No spread sets two bonds of an atom closer than this: two chains closer run into each other.
constexpr double narrowestSpreadGap = pi / 4 - 1e-9;

double cross(const Vector2& o, const Vector2& a, const Vector2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

/// Whether two bonds that share no atom cross or touch, each meeting the other's line between its
/// ends (an end on the other bond counts).
bool segmentsMeet(const Vector2& a, const Vector2& b, const Vector2& c, const Vector2& d) {
    // Bonds whose boxes stand apart cannot meet.
    if (std::max(a.x, b.x) < std::min(c.x, d.x) || std::max(c.x, d.x) < std::min(a.x, b.x) ||
        std::max(a.y, b.y) < std::min(c.y, d.y) || std::max(c.y, d.y) < std::min(a.y, b.y))
        return false;
    const double c1 = cross(a, b, c), c2 = cross(a, b, d), c3 = cross(c, d, a), c4 = cross(c, d, b);
    if (c1 == 0 && c2 == 0) {
        // On one line: they meet where their spans along it overlap.
        const Vector2 along = b - a;
        const auto t = [&](const Vector2& p) { return (p.x - a.x) * along.x + (p.y - a.y) * along.y; };
        const double length = along.x * along.x + along.y * along.y;
        return std::max(std::min(t(c), t(d)), 0.0) <= std::min(std::max(t(c), t(d)), length);
    }
    return c1 * c2 <= 0 && c3 * c4 <= 0;
}

bool sharesAtom(std::int64_t s, std::int64_t t, std::int64_t u, std::int64_t v) { return s == u || s == v || t == u || t == v; }

/// Whether the atom at `p` lies on the bond a–b (within `near` of it).
bool onBond(const Vector2& p, const Vector2& a, const Vector2& b, double near) {
    // Beyond the bond's box by more than `near` it lies on no point of it.
    if (p.x < std::min(a.x, b.x) - near || p.x > std::max(a.x, b.x) + near || p.y < std::min(a.y, b.y) - near ||
        p.y > std::max(a.y, b.y) + near)
        return false;
    const Vector2 ab = b - a;
    const double length = ab.x * ab.x + ab.y * ab.y;
    const double t = length > 0 ? std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / length, 0.0, 1.0) : 0.0;
    return p.distance(a + ab * t) < near;
}

/// What two atoms on one point, or a bond through an atom, count: more than every other clash
/// the drawing could have together, so that no move trades them for others.
std::int64_t worstClash(const Graph& graph) {
    const auto n = static_cast<std::int64_t>(graph.vertices.size()), m = static_cast<std::int64_t>(graph.edges.size());
    return n * n + m * m + n * m + 1;
}

bool better(const DrawerModel::ClashScore& a, const DrawerModel::ClashScore& b) {
    return a.count < b.count || (a.count == b.count && a.depth + 1e-9 < b.depth);
}

} // namespace

DrawerModel::ClashScore DrawerModel::clashScore(const std::vector<bool>* within) const {
    // Pairs are looked for along the points sorted by x, each against those at most a reach
    // further: two atoms closer than half a bond lie within half a bond in both directions, and
    // two crossing bonds have their midpoints within a longest bond. The count grows with the
    // atoms, not their square, and no list of all near pairs is sorted: only the clashes found
    // are put in the order of the plain double loop, so that the pairs kept are the same.
    ClashScore score;
    const double limit = 0.5 * options.bondLength;
    const double near = options.bondLength / 20;
    const std::int64_t worst = worstClash(*graph);
    // Each list is given its room once, not grown by doubling.
    std::vector<const Vertex*> drawn;
    drawn.reserve(graph->vertices.size());
    const auto counted = [&](std::int64_t id) {
        return vertex(id).value->isDrawn && (!within || (*within)[static_cast<std::size_t>(id)]);
    };
    for (const auto& v : graph->vertices)
        if (counted(v->id)) drawn.push_back(v.get());
    std::vector<const Edge*> bonds;
    bonds.reserve(graph->edges.size());
    double longest = limit;
    for (const auto& e : graph->edges)
        if (e->bondType != Bond::noBond && counted(e->sourceID) && counted(e->targetID)) {
            bonds.push_back(e.get());
            const double length = vertex(e->sourceID).position->distance(*vertex(e->targetID).position);
            if (std::isfinite(length)) longest = std::max(longest, length);
        }
    struct Found {
        std::size_t i, j;
        double depth;
        std::int64_t first, second;
        std::int64_t weight = 1;
        // The worst clashes first, that the relief sees them among the pairs it keeps.
        bool operator<(const Found& other) const {
            if (weight != other.weight) return weight > other.weight;
            return i != other.i ? i < other.i : j < other.j;
        }
    };
    std::vector<Found> found;
    // The points by x (a place that is no number taken as 0), those at one x in their order.
    const auto finite = [](double value) { return std::isfinite(value) ? value : 0.0; };
    const auto sortedByX = [&](const std::vector<Vector2>& points) {
        std::vector<std::pair<double, std::size_t>> order(points.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = {finite(points[i].x), i};
        std::sort(order.begin(), order.end());
        return order;
    };
    // Calls `visit(i, j)` for every pair i < j of points at most `reach` apart in x and in y.
    const auto nearPairs = [&](const std::vector<Vector2>& points, const std::vector<std::pair<double, std::size_t>>& order,
                               double reach, const auto& visit) {
        for (std::size_t a = 0; a < order.size(); ++a) {
            const auto [x, i] = order[a];
            const double y = finite(points[i].y);
            for (std::size_t b = a + 1; b < order.size(); ++b) {
                const auto [qx, j] = order[b];
                if (qx - x > reach) break;
                if (std::abs(finite(points[j].y) - y) > reach) continue;
                visit(std::min(i, j), std::max(i, j));
            }
        }
    };
    const auto tally = [&] {
        std::sort(found.begin(), found.end());
        for (const auto& clash : found) {
            score.count += clash.weight;
            score.stacked += clash.weight > 1;
            score.depth += clash.depth;
            if (score.pairs.size() < 8) score.pairs.emplace_back(clash.first, clash.second);
        }
        found.clear();
    };

    std::vector<Vector2> atomPoints;
    atomPoints.reserve(drawn.size());
    for (const auto* v : drawn) atomPoints.push_back(*v->position);
    const auto byX = sortedByX(atomPoints);
    nearPairs(atomPoints, byX, limit, [&](std::size_t i, std::size_t j) {
        const double d = atomPoints[i].distance(atomPoints[j]);
        if (d < near) found.push_back({i, j, limit, drawn[i]->id, drawn[j]->id, worst});
        else if (d < limit) found.push_back({i, j, limit - d, drawn[i]->id, drawn[j]->id});
    });
    // A bond through an atom: the atoms within the bond's box, found along the points sorted by x.
    std::vector<std::pair<Vector2, Vector2>> ends;
    ends.reserve(bonds.size());
    for (const auto* e : bonds) ends.emplace_back(*vertex(e->sourceID).position, *vertex(e->targetID).position);
    for (std::size_t k = 0; k < bonds.size(); ++k) {
        const auto& [a, b] = ends[k];
        const double lowX = std::min(a.x, b.x) - near, highX = std::max(a.x, b.x) + near;
        auto it = std::lower_bound(byX.begin(), byX.end(), lowX, [](const auto& entry, double x) { return entry.first < x; });
        for (; it != byX.end() && it->first <= highX; ++it) {
            const Vertex* v = drawn[it->second];
            if (v->id != bonds[k]->sourceID && v->id != bonds[k]->targetID && onBond(atomPoints[it->second], a, b, near))
                found.push_back({it->second, drawn.size() + k, limit, v->id, bonds[k]->sourceID, worst});
        }
    }
    tally();
    std::vector<Vector2> middles;
    middles.reserve(ends.size());
    for (const auto& [a, b] : ends) middles.push_back((a + b) * 0.5);
    nearPairs(middles, sortedByX(middles), longest, [&](std::size_t k, std::size_t l) {
        const Edge &e = *bonds[k], &f = *bonds[l];
        if (!sharesAtom(e.sourceID, e.targetID, f.sourceID, f.targetID) &&
            segmentsMeet(ends[k].first, ends[k].second, ends[l].first, ends[l].second)) {
            found.push_back({k, l, limit, e.sourceID, f.sourceID});
            ++score.crossings;
            if (score.crossingPairs.size() < 8) score.crossingPairs.emplace_back(e.sourceID, f.sourceID);
        }
    });
    tally();
    return score;
}

namespace {

/// Two atoms on one point, or an atom on a bond not its own.
void addWorstClash(DrawerModel::ClashScore& score, double limit, std::int64_t worst) {
    score.count += worst;
    ++score.stacked;
    score.depth += limit;
}

/// The clash of two atoms `d` apart, under `limit`: under `closest` they stand on one point, the
/// worst clash.
void addAtomClash(DrawerModel::ClashScore& score, double d, double limit, double closest, std::int64_t worst) {
    if (d < closest) {
        addWorstClash(score, limit, worst);
        return;
    }
    ++score.count;
    score.depth += limit - d;
}

/// Two bonds that cross.
void addCrossing(DrawerModel::ClashScore& score, double limit) {
    ++score.count;
    ++score.crossings;
    score.depth += limit;
}

/// The atoms and bonds of a side and of the rest, as clashesAcross pairs them: a bond with an end
/// on the side counts with the side. Which is which does not change while the side turns.
struct SidePartition {
    std::vector<const Vertex*> moving, staying;
    std::vector<const Edge*> movingBonds, stayingBonds;
};

SidePartition partitionBySide(const Graph& graph, const std::vector<bool>& side, const std::vector<bool>* within) {
    SidePartition partition;
    // Room for all in each list, given once.
    partition.moving.reserve(graph.vertices.size());
    partition.staying.reserve(graph.vertices.size());
    partition.movingBonds.reserve(graph.edges.size());
    partition.stayingBonds.reserve(graph.edges.size());
    const auto counted = [&](std::int64_t id) {
        return graph.vertices[static_cast<std::size_t>(id)]->value->isDrawn &&
               (!within || (*within)[static_cast<std::size_t>(id)]);
    };
    for (const auto& v : graph.vertices)
        if (counted(v->id)) (side[static_cast<std::size_t>(v->id)] ? partition.moving : partition.staying).push_back(v.get());
    for (const auto& e : graph.edges)
        if (e->bondType != Bond::noBond && counted(e->sourceID) && counted(e->targetID)) {
            const bool moves = side[static_cast<std::size_t>(e->sourceID)] || side[static_cast<std::size_t>(e->targetID)];
            (moves ? partition.movingBonds : partition.stayingBonds).push_back(e.get());
        }
    return partition;
}

/// The box round the moving atoms (or bonds): what stands well clear of it cannot meet them.
/// An atom or a bond of the rest where it stands, held by value for the counts to read.
struct PlacedAtom {
    Vector2 p;
    std::int64_t id;
};
struct PlacedBond {
    Vector2 a, b;
    std::int64_t source, target;
};

/// The atoms and bonds that stay, filed by the cells of a square grid laid over them, so that a
/// count looks only at those in the cells about what moves. A bond is filed in every cell its
/// box, widened by `margin`, reaches; an atom or bond with a place that is not finite is filed
/// apart and looked at always, as is everything where the grid has one cell. A query's bounds
/// are those of the test that follows it, so that nothing the test would accept is left out.
class StayingGrid {
public:
    StayingGrid(const SidePartition& partition, const std::vector<std::shared_ptr<Vertex>>& vertices, double cell,
                double margin)
        : bondSeen(partition.stayingBonds.size(), 0) {
        const auto at = [&](std::int64_t id) -> const Vector2& { return *vertices[static_cast<std::size_t>(id)]->position; };
        atoms.reserve(partition.staying.size());
        bonds.reserve(partition.stayingBonds.size());
        for (const auto* v : partition.staying) atoms.push_back({*v->position, v->id});
        for (const auto* f : partition.stayingBonds) bonds.push_back({at(f->sourceID), at(f->targetID), f->sourceID, f->targetID});
        const auto finite = [](const Vector2& p) { return std::isfinite(p.x) && std::isfinite(p.y); };
        double minX = std::numeric_limits<double>::infinity(), minY = minX, maxX = -minX, maxY = -minX;
        const auto include = [&](double x, double y) {
            minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
        };
        for (const auto& v : atoms)
            if (finite(v.p)) include(v.p.x, v.p.y);
        for (const auto& f : bonds)
            if (finite(f.a) && finite(f.b)) {
                include(std::min(f.a.x, f.b.x) - margin, std::min(f.a.y, f.b.y) - margin);
                include(std::max(f.a.x, f.b.x) + margin, std::max(f.a.y, f.b.y) + margin);
            }
        if (cell > 0 && minX <= maxX && std::isfinite(maxX - minX) && std::isfinite(maxY - minY)) {
            // Never many more cells than things filed: a drawing spread wide takes wider cells.
            const double things = static_cast<double>(atoms.size() + bonds.size());
            while (((maxX - minX) / cell + 1) * ((maxY - minY) / cell + 1) > 4 * things + 64) cell *= 2;
            perCell = 1 / cell;
            originX = minX;
            originY = minY;
            columns = static_cast<std::int64_t>((maxX - minX) * perCell) + 1;
            rows = static_cast<std::int64_t>((maxY - minY) * perCell) + 1;
        }
        const auto cells = static_cast<std::size_t>(columns * rows);
        // Each list filed by counting first: the items of a cell in the order of the partition.
        const auto file = [&](std::size_t count, const auto& span, std::vector<std::uint32_t>& first,
                              std::vector<std::uint32_t>& items, std::vector<std::uint32_t>& wild) {
            first.assign(cells + 1, 0);
            std::vector<std::uint32_t> next;
            for (int pass = 0; pass < 2; ++pass) {
                if (pass == 1) {
                    for (std::size_t c = 0; c < cells; ++c) first[c + 1] += first[c];
                    items.resize(first[cells]);
                    next.assign(first.begin(), first.end() - 1);
                }
                for (std::size_t k = 0; k < count; ++k) {
                    Span s;
                    if (!span(k, s)) {
                        if (pass == 0) wild.push_back(static_cast<std::uint32_t>(k));
                        continue;
                    }
                    for (auto y = s.firstRow; y <= s.lastRow; ++y)
                        for (auto x = s.firstColumn; x <= s.lastColumn; ++x) {
                            const auto c = static_cast<std::size_t>(y * columns + x);
                            if (pass == 0) ++first[c + 1];
                            else items[next[c]++] = static_cast<std::uint32_t>(k);
                        }
                }
            }
        };
        file(
            atoms.size(), [&](std::size_t k, Span& s) { return finite(atoms[k].p) && cover(atoms[k].p, atoms[k].p, s); },
            atomFirst, atomItems, wildAtoms);
        file(
            bonds.size(),
            [&](std::size_t k, Span& s) {
                const Vector2 &a = bonds[k].a, &b = bonds[k].b;
                return finite(a) && finite(b) &&
                       cover({std::min(a.x, b.x) - margin, std::min(a.y, b.y) - margin},
                             {std::max(a.x, b.x) + margin, std::max(a.y, b.y) + margin}, s);
            },
            bondFirst, bondItems, wildBonds);
    }

    /// The atoms and bonds that stay, in the partition's order.
    std::vector<PlacedAtom> atoms;
    std::vector<PlacedBond> bonds;
    /// Room for the counts' own lists, that no count allocates its own.
    mutable std::vector<PlacedAtom> movingAtoms;
    mutable std::vector<PlacedBond> movingBonds;
    mutable std::vector<std::pair<std::uint32_t, double>> close;

    /// Calls `visit(k)` for the atoms `atoms[k]` filed in the cells over the box from `low` to
    /// `high` (each once; not in their order) and those filed apart.
    template <typename Visit> void atomsIn(const Vector2& low, const Vector2& high, const Visit& visit) const {
        for (const auto k : wildAtoms) visit(k);
        Span s;
        if (!cover(low, high, s)) return;
        for (auto y = s.firstRow; y <= s.lastRow; ++y)
            for (auto x = s.firstColumn; x <= s.lastColumn; ++x) {
                const auto c = static_cast<std::size_t>(y * columns + x);
                for (auto i = atomFirst[c]; i < atomFirst[c + 1]; ++i) visit(atomItems[i]);
            }
    }

    /// Calls `visit(k)` once for each bond `bonds[k]` filed in a cell over the box, and for those
    /// filed apart.
    template <typename Visit> void bondsIn(const Vector2& low, const Vector2& high, const Visit& visit) const {
        for (const auto k : wildBonds) visit(k);
        Span s;
        if (!cover(low, high, s)) return;
        if (++stamp == 0) {
            std::fill(bondSeen.begin(), bondSeen.end(), 0);
            stamp = 1;
        }
        for (auto y = s.firstRow; y <= s.lastRow; ++y)
            for (auto x = s.firstColumn; x <= s.lastColumn; ++x) {
                const auto c = static_cast<std::size_t>(y * columns + x);
                for (auto i = bondFirst[c]; i < bondFirst[c + 1]; ++i)
                    if (bondSeen[bondItems[i]] != stamp) {
                        bondSeen[bondItems[i]] = stamp;
                        visit(bondItems[i]);
                    }
            }
    }

private:
    struct Span {
        std::int64_t firstColumn, lastColumn, firstRow, lastRow;
    };
    /// The cells over the box; false where it misses the grid. A bound that is no number reaches
    /// the grid's edge.
    bool cover(const Vector2& low, const Vector2& high, Span& s) const {
        if (columns == 1 && rows == 1) {
            s = {0, 0, 0, 0};
            return true;
        }
        const auto along = [&](double from, double to, double origin, std::int64_t count, std::int64_t& first,
                               std::int64_t& last) {
            // Cut towards zero, which is the floor where it is not negative.
            const double a = (from - origin) * perCell, b = (to - origin) * perCell;
            if (b < 0 || a >= static_cast<double>(count)) return false;
            first = a >= 0 ? static_cast<std::int64_t>(a) : 0;
            last = b < static_cast<double>(count) ? static_cast<std::int64_t>(b) : count - 1;
            return first <= last;
        };
        return along(low.x, high.x, originX, columns, s.firstColumn, s.lastColumn) &&
               along(low.y, high.y, originY, rows, s.firstRow, s.lastRow);
    }

    double originX = 0, originY = 0, perCell = 1;
    std::int64_t columns = 1, rows = 1;
    std::vector<std::uint32_t> atomFirst, atomItems, wildAtoms, bondFirst, bondItems, wildBonds;
    mutable std::vector<std::uint32_t> bondSeen;
    mutable std::uint32_t stamp = 0;
};

/// The clashes between a side and the rest where they stand now, the rest looked up in `grid`
/// (filed where it stands now). The clashes counted, and the order in which their depths are
/// added, are those of every pair of one of the side and one of the rest.
DrawerModel::ClashScore clashesBetween(const SidePartition& partition, const StayingGrid& grid,
                                       const std::vector<std::shared_ptr<Vertex>>& vertices, double limit, double closest,
                                       std::int64_t worst) {
    DrawerModel::ClashScore score;
    const auto at = [&](std::int64_t id) -> const Vector2& { return *vertices[static_cast<std::size_t>(id)]->position; };
    auto& moving = grid.movingAtoms;
    auto& movingBonds = grid.movingBonds;
    moving.clear();
    movingBonds.clear();
    Box movingBox, bondBox;
    for (const auto* a : partition.moving) {
        moving.push_back({*a->position, a->id});
        movingBox.include(moving.back().p);
    }
    for (const auto* e : partition.movingBonds) {
        movingBonds.push_back({at(e->sourceID), at(e->targetID), e->sourceID, e->targetID});
        bondBox.include(movingBonds.back().a);
        bondBox.include(movingBonds.back().b);
    }
    const double reach2 = limit * limit;
    // Two atoms closer than the limit stand within it in x and in y; their depths are added in
    // the order of the atoms that stay, as a loop over all of them would.
    const Vector2 reach(1.25 * limit, 1.25 * limit);
    auto& close = grid.close;
    for (const auto& [p, id] : moving) {
        close.clear();
        grid.atomsIn(p - reach, p + reach, [&](std::uint32_t k) {
            const Vector2& q = grid.atoms[k].p;
            // Most pairs stand farther than the limit: no root for them.
            if (!(p.distanceSquared(q) < reach2) && std::isfinite(p.x) && std::isfinite(q.x)) return;
            if (movingBox.farFrom(q, limit)) return;
            const double d = p.distance(q);
            if (d < limit) close.emplace_back(k, d);
        });
        std::sort(close.begin(), close.end());
        for (const auto& [k, d] : close) addAtomClash(score, d, limit, closest, worst);
    }
    const auto clearOf = [&](const PlacedBond& f) { return bondBox.wholeBeyond(f.a, f.b, limit); };
    // Every clash from here on adds the same depth: their order no longer matters.
    const auto worstFound = [&] { addWorstClash(score, limit, worst); };
    // A moving bond through an atom that stays, or a bond that stays through a moving atom.
    const auto through = [&](const PlacedBond& e, const PlacedAtom& v) {
        return v.id != e.source && v.id != e.target && onBond(v.p, e.a, e.b, closest);
    };
    for (const auto& e : movingBonds) {
        const Vector2 low(std::min(e.a.x, e.b.x), std::min(e.a.y, e.b.y)), high(std::max(e.a.x, e.b.x), std::max(e.a.y, e.b.y));
        // Two bonds that cross have boxes that meet.
        grid.bondsIn(low, high, [&](std::uint32_t k) {
            const PlacedBond& f = grid.bonds[k];
            if (!sharesAtom(e.source, e.target, f.source, f.target) && segmentsMeet(e.a, e.b, f.a, f.b) && !clearOf(f))
                addCrossing(score, limit);
        });
        grid.atomsIn(low - Vector2(closest, closest), high + Vector2(closest, closest), [&](std::uint32_t k) {
            const PlacedAtom& v = grid.atoms[k];
            if (through(e, v) && !bondBox.farFrom(v.p, closest)) worstFound();
        });
    }
    for (const auto& v : moving)
        grid.bondsIn(v.p, v.p, [&](std::uint32_t k) {
            const PlacedBond& f = grid.bonds[k];
            if (through(f, v) && !clearOf(f)) worstFound();
        });
    return score;
}

} // namespace

PartingBonds::PartingBonds(const DrawerModel& model) {
    const auto n = model.graph->vertices.size();
    // The bonded neighbours of each atom, one list after another.
    std::vector<std::size_t> first(n + 1, 0);
    std::vector<std::int64_t> bonded;
    std::size_t neighbours = 0;
    for (const auto& v : model.graph->vertices) neighbours += v->neighbours.size();
    bonded.reserve(neighbours);
    for (std::size_t v = 0; v < n; ++v) {
        model.forEachBondedNeighbour(*model.graph->vertices[v], [&](std::int64_t w) { bonded.push_back(w); });
        first[v + 1] = bonded.size();
    }
    parent.assign(n, -1);
    partsFromParent.assign(n, false);
    std::vector<std::int64_t> order(n, -1), low(n, 0);
    std::vector<std::size_t> next(first.begin(), first.end() - 1);
    std::vector<std::size_t> stack;
    stack.reserve(n);
    std::int64_t time = 0;
    for (std::size_t root = 0; root < n; ++root) {
        if (order[root] >= 0) continue;
        order[root] = low[root] = time++;
        stack.push_back(root);
        while (!stack.empty()) {
            const auto u = stack.back();
            if (next[u] < first[u + 1]) {
                const auto w = bonded[next[u]++];
                // Every bond back to the parent is the one walked in by.
                if (w == parent[u]) continue;
                const auto at = static_cast<std::size_t>(w);
                if (order[at] < 0) {
                    parent[at] = static_cast<std::int64_t>(u);
                    order[at] = low[at] = time++;
                    stack.push_back(at);
                } else {
                    low[u] = std::min(low[u], order[at]);
                }
                continue;
            }
            stack.pop_back();
            if (parent[u] < 0) continue;
            const auto p = static_cast<std::size_t>(parent[u]);
            low[p] = std::min(low[p], low[u]);
            partsFromParent[u] = low[u] > order[p];
        }
    }
}

DrawerModel::ClashScore DrawerModel::clashesAcross(const std::vector<bool>& side, const std::vector<bool>* within) const {
    // As clashScore counts them, but only the pairs of one atom or bond of the side and one of
    // the rest.
    // Counted once: the rest is not worth filing in cells. What every count passes over is left
    // out at once; the rest keeps its order.
    auto partition = partitionBySide(*graph, side, within);
    const double limit = 0.5 * options.bondLength, near = options.bondLength / 20;
    Box atomsBox, bondsBox;
    for (const auto* v : partition.moving) atomsBox.include(*v->position);
    for (const auto* e : partition.movingBonds) {
        bondsBox.include(*vertex(e->sourceID).position);
        bondsBox.include(*vertex(e->targetID).position);
    }
    std::erase_if(partition.staying, [&](const Vertex* v) {
        return atomsBox.farFrom(*v->position, limit) && bondsBox.farFrom(*v->position, near);
    });
    std::erase_if(partition.stayingBonds, [&](const Edge* f) {
        return bondsBox.wholeBeyond(*vertex(f->sourceID).position, *vertex(f->targetID).position, limit);
    });
    return clashesBetween(partition, StayingGrid(partition, graph->vertices, 0, near), graph->vertices, limit, near,
                          worstClash(*graph));
}

namespace {

/// The clashes across while a side turns: the side and the rest sorted out once, the rest filed
/// in cells a bond wide once, as it stays where it stands; each turn only counts again.
struct AcrossWhileTurning {
    std::shared_ptr<const SidePartition> partition;
    std::shared_ptr<const StayingGrid> grid;
    const std::vector<std::shared_ptr<Vertex>>* vertices;
    double limit, near;
    std::int64_t worst;
    DrawerModel::ClashScore operator()() const {
        return clashesBetween(*partition, *grid, *vertices, limit, near, worst);
    }
};

AcrossWhileTurning acrossWhileTurning(const Graph& graph, const std::vector<bool>& side, double bondLength) {
    auto partition = std::make_shared<const SidePartition>(partitionBySide(graph, side, nullptr));
    const double near = bondLength / 20;
    auto grid = std::make_shared<const StayingGrid>(*partition, graph.vertices, bondLength, near);
    return {std::move(partition), std::move(grid), &graph.vertices, 0.5 * bondLength, near, worstClash(graph)};
}

} // namespace

std::function<DrawerModel::ClashScore()> DrawerModel::clashesAcrossWhileTurning(const std::vector<bool>& side) const {
    return acrossWhileTurning(*graph, side, options.bondLength);
}

DrawerModel::ClashScore DrawerModel::clashesOfAtom(std::int64_t id) const {
    // As clashesAcross counts them for a side of this atom alone, with the same tests, looked at
    // directly: one atom needs no partition or cells. The depths are added in the same order.
    ClashScore score;
    const Vertex& v = vertex(id);
    if (!v.value->isDrawn) return score;
    const double limit = 0.5 * options.bondLength, closest = options.bondLength / 20;
    const std::int64_t worst = worstClash(*graph);
    const auto drawn = [&](std::int64_t u) { return vertex(u).value->isDrawn; };
    const Vector2 p = *v.position;
    Box atomBox, bondBox;
    atomBox.include(p);
    std::vector<PlacedBond> own;
    for (const auto& e : graph->edges)
        if (e->bondType != Bond::noBond && (e->sourceID == id || e->targetID == id) && drawn(e->sourceID) &&
            drawn(e->targetID)) {
            own.push_back({*vertex(e->sourceID).position, *vertex(e->targetID).position, e->sourceID, e->targetID});
            bondBox.include(own.back().a);
            bondBox.include(own.back().b);
        }
    const double reach2 = limit * limit;
    for (const auto& u : graph->vertices) {
        if (u->id == id || !u->value->isDrawn) continue;
        const Vector2& q = *u->position;
        if (!(p.distanceSquared(q) < reach2) && std::isfinite(p.x) && std::isfinite(q.x)) continue;
        if (atomBox.farFrom(q, limit)) continue;
        const double d = p.distance(q);
        if (d < limit) addAtomClash(score, d, limit, closest, worst);
    }
    const auto worstFound = [&] { addWorstClash(score, limit, worst); };
    // An own bond through another atom.
    for (const auto& e : own)
        for (const auto& u : graph->vertices)
            if (u->id != id && u->value->isDrawn && u->id != e.source && u->id != e.target &&
                onBond(*u->position, e.a, e.b, closest) && !bondBox.farFrom(*u->position, closest))
                worstFound();
    // Another bond crossing an own bond, or through the atom.
    for (const auto& f : graph->edges) {
        if (f->bondType == Bond::noBond || f->sourceID == id || f->targetID == id || !drawn(f->sourceID) ||
            !drawn(f->targetID))
            continue;
        const Vector2 &a = *vertex(f->sourceID).position, &b = *vertex(f->targetID).position;
        if (bondBox.wholeBeyond(a, b, limit)) continue;
        for (const auto& e : own)
            if (!sharesAtom(e.source, e.target, f->sourceID, f->targetID) && segmentsMeet(e.a, e.b, a, b))
                addCrossing(score, limit);
        if (onBond(p, a, b, closest)) worstFound();
    }
    return score;
}

std::function<DrawerModel::ClashScore()> DrawerModel::clashesWhileTurning(const std::vector<bool>& side,
                                                                        const ClashScore& now) const {
    const auto sideCount = static_cast<std::size_t>(std::count(side.begin(), side.end(), true));
    if (sideCount * (graph->vertices.size() - sideCount) > acrossPairsCounted) return [this] { return clashScore(); };
    const auto turned = acrossWhileTurning(*graph, side, options.bondLength);
    const ClashScore across = turned();
    ClashScore apart;
    apart.count = now.count - across.count;
    apart.crossings = now.crossings - across.crossings;
    apart.depth = now.depth - across.depth;
    return [turned, apart] {
        ClashScore score = turned();
        score.count += apart.count;
        score.crossings += apart.crossings;
        score.depth += apart.depth;
        return score;
    };
}

std::vector<bool> DrawerModel::sideOfBond(std::int64_t from, std::int64_t across) const {
    return sideOfBonds(from, {across});
}

std::vector<bool> DrawerModel::sideOfBonds(std::int64_t from, std::initializer_list<std::int64_t> across) const {
    // The atoms reached from `from` without crossing to `across` or a dot; empty when a bond
    // left out lies in a cycle.
    const auto excluded = [&](std::int64_t w) { return std::find(across.begin(), across.end(), w) != across.end(); };
    std::vector<bool> side(graph->vertices.size(), false);
    std::vector<std::int64_t> stack;
    stack.reserve(graph->vertices.size()); // each atom is pushed once at most
    stack.push_back(from);
    side[static_cast<std::size_t>(from)] = true;
    while (!stack.empty()) {
        const auto u = stack.back();
        stack.pop_back();
        for (const auto w : vertex(u).neighbours) {
            const auto e = graph->edgeBetween(u, w);
            if (!e || e->bondType == Bond::noBond || (u == from && excluded(w))) continue;
            if (excluded(w)) return {};
            if (!side[static_cast<std::size_t>(w)]) {
                side[static_cast<std::size_t>(w)] = true;
                stack.push_back(w);
            }
        }
    }
    return side;
}

void DrawerModel::moveSide(const std::vector<bool>& side, const std::function<void(Vector2&)>& move) {
    for (std::size_t i = 0; i < side.size(); ++i)
        if (side[i]) move(*graph->vertices[i]->position);
    for (const auto& ring : rings)
        if (!ring->members.empty() && side[static_cast<std::size_t>(ring->members.front())]) move(*ring->center);
}

std::vector<bool> DrawerModel::partBeyond(std::int64_t from, std::int64_t pivot) const {
    std::vector<bool> part(graph->vertices.size(), false);
    part[static_cast<std::size_t>(from)] = true;
    std::vector<std::int64_t> pending;
    pending.reserve(graph->vertices.size()); // each atom is pushed once at most
    pending.push_back(from);
    while (!pending.empty()) {
        const auto u = pending.back();
        pending.pop_back();
        forEachBondedNeighbour(vertex(u), [&](std::int64_t w) {
            if (w != pivot && !part[static_cast<std::size_t>(w)]) {
                part[static_cast<std::size_t>(w)] = true;
                pending.push_back(w);
            }
        });
    }
    return part;
}

double DrawerModel::ringTurnAbout(const std::vector<bool>& part, std::int64_t pivot) const {
    // Where the pivot joins rings on both sides of it (a spiro atom) the ring turns freely; a
    // ring turning against the chains on its atom bends their bonds off the ring's middle, only
    // against two chains or more (the gem pair of a quaternary ring atom), never against the one
    // bond of a ring's substituent (an aryl on its ring), which would no longer point off the
    // ring's middle. The rings round a metal are its coordination sphere's to spread.
    const Atom& pivotAtom = *vertex(pivot).value;
    const auto sharesRing = [&](std::int64_t n) { return pivotAtom.sharesRingWith(*vertex(n).value); };
    bool inside = false, outside = false, metal = isMetal(vertex(pivot).value->effectiveElement());
    std::int64_t chains = 0;
    for (const auto n : bondedNeighbours(vertex(pivot))) {
        const bool in = part[static_cast<std::size_t>(n)];
        (in ? inside : outside) |= sharesRing(n);
        chains += !in && !sharesRing(n);
        metal = metal || isMetal(vertex(n).value->effectiveElement());
    }
    if (!inside || metal) return 0;
    if (outside) return pi / 2;
    return chains >= 2 ? pi / 3 : 0;
}

std::vector<std::int64_t> DrawerModel::pathBonds(std::int64_t from, std::int64_t to) const {
    // Breadth-first over bonds but the dot; the bond ids from `from` to `to`.
    std::vector<std::int64_t> via(graph->vertices.size(), -1);
    std::vector<bool> seen(graph->vertices.size(), false);
    std::vector<std::int64_t> queue;
    queue.reserve(graph->vertices.size()); // each atom is queued once at most
    queue.push_back(from);
    seen[static_cast<std::size_t>(from)] = true;
    for (std::size_t head = 0; head < queue.size() && !seen[static_cast<std::size_t>(to)]; ++head) {
        const auto u = queue[head];
        for (const auto w : vertex(u).neighbours) {
            const auto edge = graph->edgeBetween(u, w);
            if (!edge || edge->bondType == Bond::noBond || seen[static_cast<std::size_t>(w)]) continue;
            seen[static_cast<std::size_t>(w)] = true;
            via[static_cast<std::size_t>(w)] = edge->id;
            queue.push_back(w);
        }
    }
    std::vector<std::int64_t> bonds;
    if (!seen[static_cast<std::size_t>(to)]) return bonds;
    for (auto v = to; v != from;) {
        const Edge& edge = *graph->edges[static_cast<std::size_t>(via[static_cast<std::size_t>(v)])];
        bonds.push_back(edge.id);
        v = edge.sourceID == v ? edge.targetID : edge.sourceID;
    }
    return bonds;
}

void DrawerModel::relieveClashes(bool crossingsFirst) {
    reliefCrossings.reset();
    std::size_t drawnCount = 0;
    for (const auto& v : graph->vertices) drawnCount += v->value->isDrawn;
    if (drawnCount > largestRelievedDrawing) return;
    // An atom inside a ring it is not in misleads as atoms on one point do: a substituent
    // read as part of the ring.
    const auto outlines = ringOutlines();
    const std::int64_t worst = worstClash(*graph);
    // The atoms inside rings where the drawing stood when withInsiders last looked.
    std::int64_t insidersNow = 0;
    const auto withInsiders = [&](ClashScore score) {
        if (crossingsFirst && !score.crossingPairs.empty()) {
            auto pairs = score.crossingPairs;
            pairs.insert(pairs.end(), score.pairs.begin(), score.pairs.end());
            pairs.resize(std::min<std::size_t>(pairs.size(), 8));
            score.pairs = std::move(pairs);
        }
        std::vector<std::pair<std::int64_t, std::int64_t>> inside;
        insidersNow = atomsInsideRings(outlines, &inside);
        score.count += worst * insidersNow;
        // Among the worst clashes, first in the pairs the next move starts from.
        if (inside.empty()) return score;
        std::vector<std::pair<std::int64_t, std::int64_t>> pairs;
        std::size_t worstKept = std::min<std::size_t>(score.stacked, score.pairs.size());
        pairs.insert(pairs.end(), score.pairs.begin(), score.pairs.begin() + static_cast<std::ptrdiff_t>(worstKept));
        pairs.insert(pairs.end(), inside.begin(), inside.end());
        pairs.insert(pairs.end(), score.pairs.begin() + static_cast<std::ptrdiff_t>(worstKept), score.pairs.end());
        if (pairs.size() > 8) pairs.resize(8);
        score.pairs = std::move(pairs);
        return score;
    };
    // The atoms inside rings not their own while `side` turns (or is mirrored) rigidly: only an
    // atom of the side, or a ring with an atom on it, can come to stand otherwise, so the others
    // are counted once, where they stand now: as they stood when withInsiders last looked, each
    // try being undone. The function reads `side`, which must outlive it.
    const auto insidersWhileTurning = [&](const std::vector<bool>& side) {
        const auto apart = insidersNow - atomsInsideRings(outlines, nullptr, &side);
        return [this, &outlines, &side, apart] { return apart + atomsInsideRings(outlines, nullptr, &side); };
    };
    // The tries of a large drawing are rationed so that the whole relief costs about as much at
    // any size; a small drawing never reaches the ration.
    const std::int64_t ration = std::max<std::int64_t>(200, atomTriesPerRelief / static_cast<std::int64_t>(drawnCount + 1));
    // No move may undo a double bond drawn as its text gives it.
    const auto heldDoubleBonds = doubleBondsAsWritten();

    struct Move {
        std::int64_t bond = 0;
        bool sourceSide = false;
        double angle = 0; // 0: mirror across the bond
        // A spread: the sides round the atom `bond` stand evenly about it, a side with a ring
        // taking `angle` more room than one without, interleaved where asked.
        bool spread = false, interleave = false;
        // A turn of the part beyond a ring atom, reached from `bond` taken as an atom: the ring
        // joined at one atom (a spiro ring) turning about that atom.
        std::int64_t pivotAtom = -1;
    };
    // The sides behind the bonds of each atom, found once; none where the atom cannot be spread
    // about: where a bond of it lies in a ring, or fewer than three sides or two with a ring
    // stand round it.
    struct Side {
        std::vector<bool> atoms;
        std::int64_t atom;
        std::ptrdiff_t size;
        bool ringed;
    };
    // Made once a side behind a bond is first asked for: a drawing without clashes asks for none.
    std::optional<PartingBonds> parting;
    const auto sideOfBondAt = [&](std::int64_t from, std::int64_t across) {
        if (!parting) parting.emplace(*this);
        return parting->parts(from, across) ? sideOfBond(from, across) : std::vector<bool>{};
    };
    std::vector<std::optional<std::vector<Side>>> sidesRound(graph->vertices.size());
    const auto sidesOf = [&](std::int64_t centreId) -> const std::vector<Side>& {
        auto& known = sidesRound[static_cast<std::size_t>(centreId)];
        if (known) return *known;
        known.emplace();
        std::vector<Side> sides;
        for (const auto w : bondedNeighbours(vertex(centreId))) {
            // A hidden hydrogen stands on the atom: it takes no room round it.
            if (!vertex(w).value->isDrawn) continue;
            auto atoms = sideOfBondAt(w, centreId);
            if (atoms.empty()) return *known;
            const auto size = std::count(atoms.begin(), atoms.end(), true);
            bool ringed = false;
            for (std::size_t k = 0; k < atoms.size() && !ringed; ++k)
                ringed = atoms[k] && !graph->vertices[k]->value->rings.empty();
            sides.push_back({std::move(atoms), w, size, ringed});
        }
        if (sides.size() >= 3 && std::count_if(sides.begin(), sides.end(), [](const Side& side) { return side.ringed; }) >= 2)
            *known = std::move(sides);
        return *known;
    };
    // Every side round one atom turned about it so that its bonds stand evenly round it, the
    // largest side staying: a ring squeezed between two others needs room from all of them.
    // Interleaved, the sides of the other kind than the staying one's (with rings, without)
    // stand as evenly as they can between those of its kind, each kind in its order; else
    // every side keeps its place in the round. False where the atom cannot be spread about, or
    // where two of its bonds would stand closer than narrowestSpreadGap.
    const auto spreadAround = [&](std::int64_t centreId, double ringRoom, bool interleave) {
        const auto& sides = sidesOf(centreId);
        if (sides.empty()) return false;
        const Vector2 centre = *vertex(centreId).position;
        struct Arm {
            const std::vector<bool>* side;
            double angle;
            std::ptrdiff_t size;
            bool ringed;
        };
        std::vector<Arm> arms;
        for (const auto& side : sides) {
            const Vector2 d = *vertex(side.atom).position - centre;
            arms.push_back({&side.atoms, std::atan2(d.y, d.x), side.size, side.ringed});
        }
        const std::size_t n = arms.size();
        // Where every side is of one kind, neither the rooms nor the interleaving change a thing.
        const auto ringedCount = std::count_if(arms.begin(), arms.end(), [](const Arm& arm) { return arm.ringed; });
        if ((ringRoom != 0 || interleave) && static_cast<std::size_t>(ringedCount) == n) return false;
        std::sort(arms.begin(), arms.end(), [](const Arm& a, const Arm& b) { return a.angle < b.angle; });
        std::size_t fixed = 0;
        for (std::size_t k = 1; k < n; ++k)
            if (arms[k].size > arms[fixed].size) fixed = k;
        std::vector<std::size_t> order;
        for (std::size_t k = 0; k < n; ++k) order.push_back((fixed + k) % n);
        if (interleave) {
            std::vector<std::size_t> own, others;
            for (const auto k : order) (arms[k].ringed == arms[fixed].ringed ? own : others).push_back(k);
            std::size_t o = 0, t = 0;
            const auto before = order;
            for (std::size_t k = 0; k < n; ++k)
                order[k] = (k + 1) * others.size() / n > k * others.size() / n ? others[t++] : own[o++];
            if (order == before) return false;
        }
        // Each gap between neighbouring bonds in proportion to the room the two sides take.
        const auto room = [&](std::size_t k) { return arms[order[k % n]].ringed ? 1 + ringRoom : 1.0; };
        double rooms = 0;
        for (std::size_t k = 0; k < n; ++k) rooms += room(k);
        for (std::size_t k = 0; k < n; ++k)
            if (pi * (room(k) + room(k + 1)) / rooms < narrowestSpreadGap) return false;
        double at = arms[fixed].angle;
        for (std::size_t k = 1; k < n; ++k) {
            at += pi * (room(k - 1) + room(k)) / rooms;
            const auto& arm = arms[order[k]];
            const double turn = std::remainder(at - arm.angle, 2 * pi);
            if (std::abs(turn) > 1e-9) moveSide(*arm.side, [&](Vector2& p) { p.rotateAround(centre, turn); });
        }
        return true;
    };
    // The paths between atoms and the sides behind bonds follow from the bonds alone, which no
    // move changes: each found once.
    std::map<std::pair<std::int64_t, std::int64_t>, std::vector<std::int64_t>> paths;
    const auto pathOf = [&](std::int64_t from, std::int64_t to) -> const std::vector<std::int64_t>& {
        auto known = paths.find({from, to});
        if (known == paths.end()) known = paths.emplace(std::pair{from, to}, pathBonds(from, to)).first;
        return known->second;
    };
    std::map<std::pair<std::int64_t, std::int64_t>, std::vector<bool>> sides;
    const auto sideBehind = [&](std::int64_t from, std::int64_t across) -> const std::vector<bool>& {
        auto known = sides.find({from, across});
        if (known == sides.end()) known = sides.emplace(std::pair{from, across}, sideOfBondAt(from, across)).first;
        return known->second;
    };
    const auto apply = [&](const Move& move) {
        if (move.pivotAtom >= 0) {
            const Vector2 pivot = *vertex(move.pivotAtom).position;
            const auto part = partBeyond(move.bond, move.pivotAtom);
            moveSide(part, [&](Vector2& p) { p.rotateAround(pivot, move.angle); });
            // The rings through the pivot turned with the part: their middles are those of
            // their atoms.
            for (const auto& ring : rings)
                if (std::find(ring->members.begin(), ring->members.end(), move.pivotAtom) != ring->members.end() &&
                    std::any_of(ring->members.begin(), ring->members.end(), [&](auto id) { return part[static_cast<std::size_t>(id)]; })) {
                    Vector2 sum;
                    for (const auto id : ring->members) sum += *vertex(id).position;
                    *ring->center = sum / static_cast<double>(ring->members.size());
                }
            return;
        }
        if (move.spread) {
            spreadAround(move.bond, move.angle, move.interleave);
            return;
        }
        const Edge& edge = *graph->edges[static_cast<std::size_t>(move.bond)];
        const std::int64_t pivotId = move.sourceSide ? edge.targetID : edge.sourceID;
        const std::int64_t endId = move.sourceSide ? edge.sourceID : edge.targetID;
        const Vector2 pivot = *vertex(pivotId).position;
        const Vector2 axis = (*vertex(endId).position - pivot).normalized();
        moveSide(sideBehind(endId, pivotId), [&](Vector2& p) { p.turnOrMirror(pivot, axis, move.angle); });
    };
    // Greedy: each move the one that leaves the fewest clashes, while one leaves fewer. With
    // `spreads`, the first move may also spread the sides round an atom about it, where no turn
    // takes the worst clashes away and the spread leaves fewer of them and no more crossings:
    // the sides the placement gave a crowded atom are chosen again before any of them is turned.
    // Where a turn already takes them away the spreads, each counted on the whole drawing, are
    // not tried: they cost as much as the turns and mend nothing more there. Whether a spread
    // was taken.
    std::map<std::pair<std::int64_t, std::int64_t>, std::pair<std::vector<bool>, double>> turnableParts;
    std::optional<std::int64_t> crossingsAtStart;
    // The places the relief started from, taken where a spread leaves them to be tried again.
    Places start;
    // The lists each move and each try fill again, kept from one to the next with their room.
    std::vector<std::pair<std::size_t, std::int64_t>> ranked;
    std::vector<std::int64_t> bonds;
    // The places each try is undone to: the side's atoms and the rings' middles.
    std::vector<std::pair<std::size_t, Vector2>> saved;
    std::vector<Vector2> ringCentres;
    const auto relieve = [&](bool spreads) {
        auto plain = clashScore();
        if (!crossingsAtStart) crossingsAtStart = plain.crossings;
        auto current = withInsiders(plain);
        std::int64_t tries = ration;
        bool spread = false;
        for (int move = 0; move < maximumMoves && current.count > 0; ++move) {
            const bool worstLeft = current.count >= worst;
            // The bonds on the paths between the clashing atoms, those nearest to a clashing
            // atom first, as many as the budget of tries allows: single bonds, those written
            // "/" or "\" too (a turn about one is kept only where every configured double bond
            // keeps its sides), and while the worst clashes are left, a double bond to an end
            // atom (the O of P=O) too.
            ranked.clear();
            for (const auto& [u, w] : current.pairs) {
                const auto& path = pathOf(u, w);
                for (std::size_t k = 0; k < path.size(); ++k) {
                    const auto& edge = *graph->edges[static_cast<std::size_t>(path[k])];
                    const bool toEnd = worstLeft && edge.bondType == Bond::double_ &&
                                       (bondedNeighbours(vertex(edge.sourceID)).size() == 1 ||
                                        bondedNeighbours(vertex(edge.targetID)).size() == 1);
                    if (isSingleBond(edge.bondType) || toEnd) ranked.emplace_back(std::min(k, path.size() - 1 - k), path[k]);
                }
            }
            std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
            bonds.clear();
            for (const auto& [rank, id] : ranked)
                if (bonds.size() < maximumBondsTried && std::find(bonds.begin(), bonds.end(), id) == bonds.end())
                    bonds.push_back(id);
            std::optional<Move> best;
            // Weighed by its counts alone: the pairs of the best are never read, nor copied.
            ClashScore bestScore{current.count, current.crossings, current.stacked, current.depth, {}, {}};
            for (const auto id : bonds) {
                if (tries <= 0) break;
                const Edge& edge = *graph->edges[static_cast<std::size_t>(id)];
                const auto& sourceSide = sideBehind(edge.sourceID, edge.targetID);
                if (sourceSide.empty()) continue;
                const auto sourceCount = std::count(sourceSide.begin(), sourceSide.end(), true);
                const bool moveSource = 2 * sourceCount <= static_cast<std::ptrdiff_t>(graph->vertices.size());
                const auto& side = moveSource ? sourceSide : sideBehind(edge.targetID, edge.sourceID);
                const std::int64_t pivotId = moveSource ? edge.targetID : edge.sourceID;
                const std::int64_t endId = moveSource ? edge.sourceID : edge.targetID;
                const auto clashesAfterTurn = clashesWhileTurning(side, plain);
                const auto insidersAfterTurn = insidersWhileTurning(side);
                // Each turn is undone to these places.
                saved.clear();
                for (std::size_t i = 0; i < side.size(); ++i)
                    if (side[i]) saved.emplace_back(i, *graph->vertices[i]->position);
                ringCentres.clear();
                for (const auto& ring : rings) ringCentres.push_back(*ring->center);
                for (const double angle : {0.0, pi / 6, -pi / 6, pi / 3, -pi / 3, pi / 2, -pi / 2, 2 * pi / 3, -2 * pi / 3}) {
                    const Vector2 pivot = *vertex(pivotId).position;
                    const Vector2 axis = (*vertex(endId).position - pivot).normalized();
                    moveSide(side, [&](Vector2& p) { p.turnOrMirror(pivot, axis, angle); });
                    --tries;
                    auto score = clashesAfterTurn();
                    // Atoms inside rings only add to a score: one that is no better without them
                    // is not counted further.
                    if (better(score, bestScore)) score.count += worst * insidersAfterTurn();
                    if (better(score, bestScore) && keepsDoubleBondsAsWritten(heldDoubleBonds)) {
                        bestScore = std::move(score);
                        best = Move{id, moveSource, angle};
                    }
                    for (const auto& [i, p] : saved) *graph->vertices[i]->position = p;
                    for (std::size_t r = 0; r < rings.size(); ++r) *rings[r]->center = ringCentres[r];
                }
            }
            // Where no turn about a bond takes the worst clashes away: the parts joined at one
            // ring atom on the paths between the clashing atoms (a spiro ring over a chain
            // beside it), each turned about that atom.
            if (worstLeft && bestScore.count >= worst) {
                std::vector<std::pair<std::int64_t, std::int64_t>> joints; // (first atom of the part, pivot)
                for (const auto& [u, w] : current.pairs) {
                    std::vector<std::int64_t> way{u};
                    for (const auto id : pathOf(u, w)) {
                        const Edge& edge = *graph->edges[static_cast<std::size_t>(id)];
                        way.push_back(edge.sourceID == way.back() ? edge.targetID : edge.sourceID);
                    }
                    for (std::size_t k = 1; k + 1 < way.size(); ++k) {
                        // A cage's atom turns with its cage.
                        if (vertex(way[k]).value->rings.empty() || vertex(way[k]).forcePositioned) continue;
                        for (const auto from : {way[k - 1], way[k + 1]})
                            if (std::find(joints.begin(), joints.end(), std::pair{from, way[k]}) == joints.end())
                                joints.emplace_back(from, way[k]);
                    }
                }
                for (const auto& [from, pivotId] : joints) {
                    if (tries <= 0) break;
                    // Which parts may turn, and how far, the bonds alone decide: found once.
                    auto known = turnableParts.find({from, pivotId});
                    if (known == turnableParts.end()) {
                        // A bond outside rings has its turns above, and a part that comes round to
                        // the pivot's other bonds is no part of its own.
                        std::vector<bool> part;
                        double widest = 0;
                        if (sideBehind(from, pivotId).empty()) {
                            part = partBeyond(from, pivotId);
                            const auto size = std::count(part.begin(), part.end(), true);
                            if (2 * size <= static_cast<std::ptrdiff_t>(graph->vertices.size())) widest = ringTurnAbout(part, pivotId);
                        }
                        known = turnableParts.emplace(std::pair{from, pivotId}, std::pair{std::move(part), widest}).first;
                    }
                    const auto& [part, widest] = known->second;
                    if (widest == 0) continue;
                    const auto clashesAfterTurn = clashesWhileTurning(part, plain);
                    const auto insidersAfterTurn = insidersWhileTurning(part);
                    const Vector2 pivot = *vertex(pivotId).position;
                    saved.clear();
                    for (std::size_t i = 0; i < part.size(); ++i)
                        if (part[i]) saved.emplace_back(i, *graph->vertices[i]->position);
                    ringCentres.clear();
                    for (const auto& ring : rings) ringCentres.push_back(*ring->center);
                    for (const double angle : {pi / 6, -pi / 6, pi / 3, -pi / 3, pi / 2, -pi / 2}) {
                        if (std::abs(angle) > widest + 1e-9 || tries <= 0) break;
                        moveSide(part, [&](Vector2& p) { p.rotateAround(pivot, angle); });
                        --tries;
                        auto score = clashesAfterTurn();
                        if (better(score, bestScore)) score.count += worst * insidersAfterTurn();
                        // No crossing added: a ring turned over its neighbour (two ligands' rings
                        // on one metal) would count as atoms apart.
                        if (better(score, bestScore) && score.crossings <= plain.crossings &&
                            keepsDoubleBondsAsWritten(heldDoubleBonds)) {
                            bestScore = std::move(score);
                            best = Move{from, false, angle, false, false, pivotId};
                        }
                        for (const auto& [i, p] : saved) *graph->vertices[i]->position = p;
                        for (std::size_t r = 0; r < rings.size(); ++r) *rings[r]->center = ringCentres[r];
                    }
                }
            }
            // Spreads round the atoms of those bonds, each tried on the whole drawing and undone,
            // where the best turn leaves a worst clash.
            if (spreads && move == 0 && worstLeft && bestScore.count >= worst) {
                std::vector<std::int64_t> centres;
                for (const auto id : bonds)
                    for (const auto end : {graph->edges[static_cast<std::size_t>(id)]->sourceID,
                                           graph->edges[static_cast<std::size_t>(id)]->targetID})
                        if (!sidesOf(end).empty() && std::find(centres.begin(), centres.end(), end) == centres.end())
                            centres.push_back(end);
                for (const auto centreId : centres)
                    for (const bool interleave : {false, true})
                        for (const double ringRoom : spreadRingRooms) {
                            if (tries <= 0) break;
                            const auto saved = places();
                            if (spreadAround(centreId, ringRoom, interleave)) {
                                --tries;
                                auto score = clashScore();
                                if (better(score, bestScore)) score.count += worst * atomsInsideRings(outlines);
                                if (better(score, bestScore) && score.count / worst < current.count / worst &&
                                    score.crossings <= current.crossings && keepsDoubleBondsAsWritten(heldDoubleBonds)) {
                                    bestScore = std::move(score);
                                    best = Move{centreId, false, ringRoom, true, interleave};
                                }
                            }
                            restorePlaces(saved);
                        }
            }
            if (!best || bestScore.count >= current.count) break;
            // A spread is only ever the first move, and every try before it was undone: the
            // places now are those the relief started from.
            if (best->spread) start = places();
            apply(*best);
            spread = spread || best->spread;
            // The pairs the next move starts from are those of the whole drawing.
            plain = clashScore();
            current = withInsiders(plain);
        }
        return std::pair{current, spread};
    };
    const auto [spreadFirst, spread] = relieve(true);
    reliefCrossings = {*crossingsAtStart, spreadFirst.crossings};
    if (!spread || spreadFirst.count < worst) return;
    // A spread can also lead where no turn takes the last of the worst clashes away: then
    // again from the start by turns alone, and the better drawing of the two kept.
    const auto kept = places();
    restorePlaces(start);
    if (const auto turnsAlone = relieve(false).first; !better(turnsAlone, spreadFirst)) restorePlaces(kept);
    else reliefCrossings->second = turnsAlone.crossings;
}

} // namespace smilesdrawer
