// Laying out rings: regular polygons walked around their centre, bridged systems by the force
// layout, then fused and spiro neighbours and the ring's substituents.

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <tuple>

#include "SmilesDrawer/Drawing/DrawerModel.hpp"

namespace smilesdrawer {

namespace {
constexpr double pi = std::numbers::pi;

// Two bonds of an atom within 10 degrees of a straight line: the atom reads as the middle of one bond.
const double straightCosine = std::cos(170 * pi / 180);

/// Whether two bonds leaving one atom, `u` and `w`, stand in one line.
bool inOneLine(const Vector2& u, const Vector2& w) {
    const double lengths = u.length() * w.length();
    return lengths > 0 && (u.x * w.x + u.y * w.y) / lengths <= straightCosine;
}
// A ring walk that does not come back to its start within this many steps stops.
constexpr int maximumRingWalk = 100;

/// The unit vector from `centre` to `point`; along x where they coincide.
Vector2 awayFrom(const Vector2& point, const Vector2& centre) {
    const Vector2 d = point - centre;
    const double length = d.length();
    return length > 0 && std::isfinite(length) ? d / length : Vector2(1, 0);
}

} // namespace

void DrawerModel::placeRing(const std::shared_ptr<Ring>& ring, std::optional<Vector2> centerPoint, Vertex* start,
                            Vertex* previous) {
    if (ring->isPositioned) return;
    const double bondLength = options.bondLength;
    Vector2 c = centerPoint.value_or(Vector2());

    const auto connectionBetween = [&](std::int64_t a, std::int64_t b) -> std::shared_ptr<RingConnection> {
        for (const auto& connection : ringConnections)
            if ((connection->firstRingId == a && connection->secondRingId == b) ||
                (connection->firstRingId == b && connection->secondRingId == a))
                return connection;
        return nullptr;
    };
    std::vector<std::pair<std::int64_t, std::size_t>> order;
    for (const auto id : ring->neighbours) {
        const auto connection = connectionBetween(ring->id, id);
        order.emplace_back(id, connection ? connection->vertices.size() : 0);
    }
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.second > b.second; });

    double a = start ? std::atan2(start->position->y - c.y, start->position->x - c.x) : 0.0;
    const double n = static_cast<double>(ring->members.size());
    ring->centralAngle = 2 * pi / n;
    std::int64_t startId = ring->members.front();
    if (start) {
        if (std::find(ring->members.begin(), ring->members.end(), start->id) != ring->members.end()) startId = start->id;
        else start->isPositioned = false;
    }

    if (ring->isBridged) {
        std::vector<std::vector<std::int64_t>> outlines;
        for (const auto& inner : ring->rings) outlines.push_back(inner->members);
        // The members that carry a substituent (or a ring beyond the system), hydrogens apart:
        // these want the outside of the drawing, where a bond can leave the system.
        std::vector<std::int64_t> outward;
        for (const auto member : ring->members) {
            bool carries = false;
            forEachBondedNeighbour(vertex(member), [&](std::int64_t id) {
                carries = carries || (std::find(ring->members.begin(), ring->members.end(), id) == ring->members.end() &&
                                      vertex(id).value->effectiveElement() != Element::H);
            });
            if (carries) outward.push_back(member);
        }
        graph->layOutBridgedSystem(ring->members, outlines, c, bondLength, options.kkThreshold, options.kkInnerThreshold,
                                   options.kkMaxIteration, options.kkMaxInnerIteration, options.kkMaxEnergy, stop, outward);
        ring->isPositioned = true;
        for (const auto& inner : ring->rings) updateRingCenter(*inner);
        if (start && previous && start->isPositioned && previous->isPositioned && start->id == startId)
            turnBridgedSystemOffFusedRing(*ring, *start, *previous, c);
        updateRingCenter(*ring);
        c = *ring->center;
    } else {
        const double radius = bondLength / (2 * std::sin(pi / n));
        std::int64_t current = startId;
        std::optional<std::int64_t> before;
        if (previous) before = previous->id;
        for (int step = 0; step < maximumRingWalk; ++step) {
            Vertex& v = vertex(current);
            if (!v.isPositioned) *v.position = c + Vector2(radius * std::cos(a), radius * std::sin(a));
            a += 2 * pi / n;
            v.angle = a;
            v.isPositioned = true;
            std::optional<std::int64_t> next;
            for (const auto id : v.neighbours) {
                const auto& memberRings = vertex(id).value->rings;
                if (std::find(memberRings.begin(), memberRings.end(), ring->id) == memberRings.end()) continue;
                if (before && id == *before) continue;
                next = id;
                break;
            }
            if (!next || *next == startId) break;
            before = current;
            current = *next;
        }
    }
    ring->isPositioned = true;
    ring->center = std::make_shared<Vector2>(c);

    for (const auto& [neighbourId, count] : order) {
        const auto neighbour = ringWithId(neighbourId);
        if (!neighbour || neighbour->isPositioned) continue;
        const auto connection = connectionBetween(ring->id, neighbour->id);
        const std::size_t k = connection ? connection->vertices.size() : 0;
        const double members = static_cast<double>(neighbour->members.size());
        if (k == 2) {
            ring->isFused = true;
            neighbour->isFused = true;
            Vertex& va = vertex(connection->vertices[0]);
            Vertex& vb = vertex(connection->vertices[1]);
            const Vector2 middle = (*va.position + *vb.position) * 0.5;
            const double apothem = std::cos(pi / members) * bondLength / (2 * std::sin(pi / members));
            Vector2 nextCenter;
            if (va.position->distance(*vb.position) > 1e-6 * bondLength) {
                const auto normals = Vector2::normals(*va.position, *vb.position);
                const Vector2 first = middle + normals[0].normalized() * apothem;
                const Vector2 second = middle + normals[1].normalized() * apothem;
                nextCenter = second.distanceSquared(c) > first.distanceSquared(c) ? second : first;
            } else {
                // A shared bond of no length has no normals: the ring goes away from this one.
                nextCenter = middle + awayFrom(middle, c) * apothem;
            }
            const Vector2 u = *va.position - nextCenter;
            const Vector2 w = *vb.position - nextCenter;
            if (u.x * w.y - u.y * w.x < 0) placeRing(neighbour, nextCenter, &va, &vb);
            else placeRing(neighbour, nextCenter, &vb, &va);
        } else if (k == 1) {
            ring->isSpiro = true;
            neighbour->isSpiro = true;
            Vertex& shared = vertex(connection->vertices[0]);
            const double radius = bondLength / (2 * std::sin(pi / members));
            placeRing(neighbour, *shared.position + awayFrom(*shared.position, c) * radius, &shared, nullptr);
        }
    }

    for (const auto member : ring->members) {
        Vertex& m = vertex(member);
        for (const auto id : m.neighbours) {
            Vertex& substituent = vertex(id);
            if (substituent.isPositioned) continue;
            substituent.value->isConnectedToRing = true;
            placeVertex(substituent, &m, false, 0);
        }
    }
}

void DrawerModel::updateRingCenter(Ring& ring) {
    Vector2 sum;
    for (const auto member : ring.members) sum += *vertex(member).position;
    ring.center = std::make_shared<Vector2>(sum / static_cast<double>(ring.members.size()));
}

void DrawerModel::turnBridgedSystemOffFusedRing(const Ring& system, const Vertex& a, const Vertex& b,
                                                 const Vector2& away) {
    // The springs hold the two shared atoms where the ring before put them, but nothing keeps the
    // rest of the system off that ring: an indole's pyrrole of an alkaloid cage can end on top of
    // its benzene. Seen from the shared bond, the system's rings through it then lie on the side
    // of the ring before; mirrored across the bond, the system keeps its own drawing.
    const Vector2 pa = *a.position, pb = *b.position;
    const Vector2 bond = pb - pa;
    const double length = bond.length();
    if (!(length > 0) || !std::isfinite(length)) return;
    const auto side = [&](const Vector2& point) {
        const Vector2 d = point - pa;
        return bond.x * d.y - bond.y * d.x;
    };
    const double wanted = side(away);
    if (wanted == 0) return;
    bool through = false;
    for (const auto& inner : system.rings) {
        const auto& members = inner->members;
        if (!inner->center || std::find(members.begin(), members.end(), a.id) == members.end() ||
            std::find(members.begin(), members.end(), b.id) == members.end())
            continue;
        if (side(*inner->center) * wanted >= 0) return;
        through = true;
    }
    if (!through) return;
    const Vector2 u = bond / length;
    for (const auto member : system.members)
        if (member != a.id && member != b.id) vertex(member).position->mirrorAcross(pa, u);
    for (const auto& inner : system.rings) updateRingCenter(*inner);
}

void DrawerModel::restoreOriginalRings() {
    std::vector<std::shared_ptr<Ring>> bridged;
    for (const auto& ring : rings)
        if (ring->isBridged) bridged.push_back(ring);
    rings.clear();
    ringConnections.clear();
    for (const auto& ring : bridged)
        for (const auto& inner : ring->rings)
            if (inner->id >= 0 && static_cast<std::size_t>(inner->id) < originalRings.size())
                originalRings[static_cast<std::size_t>(inner->id)]->center = inner->center;
    rings = originalRings;
    ringConnections = originalRingConnections;
    for (const auto& v : graph->vertices) v->value->rings = v->value->originalRings;
}

void DrawerModel::pointCageSubstituentsOutward() {
    // The force layout draws a cage flat, and an atom of it may come to stand inside the others,
    // so that its substituent, set opposite the sum of its ring bonds, points into the cage where
    // the cage's bonds strike it and its label. First the cage's atoms may trade places by a
    // symmetry of the cage (adamantane drawn along its axis has one bridgehead in the middle and
    // three on the outline): the one that puts the substituted atoms where the fewest bonds stand
    // in their way. Then each substituent turns, as a whole, to the direction that crosses the
    // fewest bonds and stands clearest of the cage (the way opposite its ring bonds' unit
    // vectors, the middles of the gaps between them, away from the cage's middle). Each move is
    // kept only when no more atoms clash.
    const double bondLength = options.bondLength;
    const std::size_t count = graph->vertices.size();
    constexpr std::size_t largestCage = 24;
    constexpr std::int64_t symmetriesTried = 5000;
    // Each atom's bonded atoms as forEachBondedNeighbour hands them, found once in one list (atom
    // u's from bondedFirst[u] to bondedFirst[u + 1]): here only places change, never bonds.
    std::vector<std::int64_t> bondedList;
    std::vector<std::size_t> bondedFirst;
    const auto forEachBonded = [&](std::int64_t id, auto&& bonded) {
        if (bondedFirst.empty()) {
            bondedFirst.assign(count + 1, 0);
            for (std::size_t u = 0; u < count; ++u) {
                forEachBondedNeighbour(*graph->vertices[u], [&](std::int64_t w) { bondedList.push_back(w); });
                bondedFirst[u + 1] = bondedList.size();
            }
        }
        const auto u = static_cast<std::size_t>(id);
        for (std::size_t slot = bondedFirst[u]; slot < bondedFirst[u + 1]; ++slot) bonded(bondedList[slot]);
    };
    // Whether the bond from–across lies in a cycle: it parts nothing. The bonds that part are
    // found once, when a cage first asks.
    std::optional<PartingBonds> parting;
    const auto inCycle = [&](std::int64_t from, std::int64_t across) {
        if (!parting) parting.emplace(*this);
        return !parting->parts(from, across);
    };

    // The best way out of the cage for an atom of it: (bonds of the cage crossed, −clearance) and
    // the direction, the atom's substituent's own direction first, kept on a tie.
    // The cage is given by its atoms in id order and its bonds, which the symmetries tried ask
    // for again and again.
    // Their points are held too: every move below changes them in place.
    struct Cage {
        std::vector<std::int64_t> atoms;
        std::vector<std::pair<std::int64_t, std::int64_t>> bonds;
        std::vector<const Vector2*> places;
        std::vector<std::pair<const Vector2*, const Vector2*>> ends;
        std::vector<std::vector<const Vector2*>> outlines;
    };
    // The directions tried for an atom's way out, the atom's substituent's own first, into
    // `directions`. The symmetries tried ask for them thousands of times: the lists are reused.
    std::vector<double> angles;
    const auto waysOut = [&](const Vertex& v, const std::vector<std::int64_t>& ring, const Cage& cage,
                             const std::optional<Vector2>& own, bool turned, std::vector<Vector2>& directions) {
        const Vector2 c = *v.position;
        directions.clear();
        if (own) directions.push_back(*own);
        Vector2 away, middle;
        double members = 0;
        angles.clear();
        for (const auto id : ring) {
            // A bond of no length has no direction (placement parts coinciding atoms; a place
            // that is no number gives none either).
            const Vector2 d = *vertex(id).position - c;
            const double length = d.length();
            if (!(length > 0) || !std::isfinite(length)) continue;
            const Vector2 u = d / length;
            away -= u;
            angles.push_back(std::atan2(u.y, u.x));
        }
        for (const auto* place : cage.places) {
            middle += *place;
            members += 1;
        }
        middle = middle / members;
        if (away.length() > 1e-6 && std::isfinite(away.length())) directions.push_back(away.normalized());
        std::sort(angles.begin(), angles.end());
        for (std::size_t k = 0; k < angles.size(); ++k) {
            const double to = k + 1 < angles.size() ? angles[k + 1] : angles.front() + 2 * std::numbers::pi;
            const double bisector = (angles[k] + to) / 2;
            directions.emplace_back(std::cos(bisector), std::sin(bisector));
        }
        if (c.distance(middle) > 1e-6 && std::isfinite(c.distance(middle))) directions.push_back((c - middle).normalized());
        // Each also turned a little: in a cage drawn flat every one of them may run through an
        // atom or end on a bond, where a slightly turned one crosses cleanly. (Not where the
        // symmetries of the cage are counted, each of them over all its atoms.)
        if (!turned) return;
        const std::size_t found = directions.size();
        for (const double turn : {pi / 12, -pi / 12, pi / 6, -pi / 6})
            for (std::size_t k = own ? 1 : 0; k < found; ++k) {
                Vector2 d = directions[k];
                d.rotateAround(Vector2(), turn);
                directions.push_back(d);
            }
    };
    // The bonds of the cage a substituent of the atom in direction d would cross, and the atoms
    // of the cage it would run through or graze (within a fifth of a bond): a way straight
    // through an atom crosses no bond strictly, yet hides the atom, worse than a clean crossing
    // of one bond: it counts as two.
    const auto crossingsToward = [&](const Vertex& v, const Cage& cage, const Vector2& d) {
        const Vector2 c = *v.position, reach = c + d * (1.5 * bondLength);
        std::int64_t crossings = 0;
        for (std::size_t k = 0; k < cage.bonds.size(); ++k) {
            if (cage.bonds[k].first == v.id || cage.bonds[k].second == v.id) continue;
            const Vector2 &p = *cage.ends[k].first, &q = *cage.ends[k].second;
            crossings += reach.determinant(c, p) * reach.determinant(c, q) < 0 &&
                         q.determinant(p, c) * q.determinant(p, reach) < 0;
        }
        const Vector2 along = reach - c;
        const double length2 = along.x * along.x + along.y * along.y;
        const double graze = 0.2 * bondLength;
        const double lowX = std::min(c.x, reach.x) - graze, highX = std::max(c.x, reach.x) + graze;
        const double lowY = std::min(c.y, reach.y) - graze, highY = std::max(c.y, reach.y) + graze;
        for (std::size_t k = 0; k < cage.atoms.size() && length2 > 0; ++k) {
            const Vector2 p = *cage.places[k];
            if (p.x < lowX || p.x > highX || p.y < lowY || p.y > highY || cage.atoms[k] == v.id) continue;
            const double t = std::clamp(((p.x - c.x) * along.x + (p.y - c.y) * along.y) / length2, 0.0, 1.0);
            crossings += 2 * (p.distance(c + along * t) < graze);
        }
        // The substituent's atom on a bond of the cage reads as an atom of it.
        const Vector2 end = c + d * bondLength;
        for (std::size_t k = 0; k < cage.bonds.size(); ++k) {
            const Vector2 &p = *cage.ends[k].first, &q = *cage.ends[k].second;
            if (end.x < std::min(p.x, q.x) - graze || end.x > std::max(p.x, q.x) + graze ||
                end.y < std::min(p.y, q.y) - graze || end.y > std::max(p.y, q.y) + graze ||
                cage.bonds[k].first == v.id || cage.bonds[k].second == v.id)
                continue;
            const Vector2 ab = q - p;
            const double l2 = ab.x * ab.x + ab.y * ab.y;
            if (!(l2 > 0)) continue;
            const double t = std::clamp(((end.x - p.x) * ab.x + (end.y - p.y) * ab.y) / l2, 0.0, 1.0);
            crossings += end.distance(p + ab * t) < graze;
        }
        // An end inside one of the cage's rings is drawn in it, though its bond may cross none.
        for (const auto& outline : cage.outlines) {
            bool inside = false;
            for (std::size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
                const Vector2 &p = *outline[i], &q = *outline[j];
                if ((p.y > end.y) != (q.y > end.y) && end.x < p.x + (end.y - p.y) * (q.x - p.x) / (q.y - p.y)) inside = !inside;
            }
            crossings += inside;
        }
        return crossings;
    };
    const auto bestWayOut = [&](const Vertex& v, const std::vector<std::int64_t>& ring, const Cage& cage,
                                const std::optional<Vector2>& own) {
        const Vector2 c = *v.position;
        std::vector<Vector2> directions;
        waysOut(v, ring, cage, own, true, directions);
        const auto fares = [&](const Vector2& d) {
            const Vector2 end = c + d * bondLength;
            double nearest = std::numeric_limits<double>::max();
            for (std::size_t k = 0; k < cage.atoms.size(); ++k)
                if (cage.atoms[k] != v.id) nearest = std::min(nearest, end.distance(*cage.places[k]));
            return std::pair{crossingsToward(v, cage, d), -nearest};
        };
        if (directions.empty()) directions.emplace_back(1, 0);
        const auto first = fares(directions.front());
        auto best = first;
        Vector2 chosen = directions.front();
        for (std::size_t k = 1; k < directions.size(); ++k)
            if (const auto f = fares(directions[k]);
                f.first < best.first || (f.first == best.first && f.second + 0.25 * bondLength < best.second)) {
                best = f;
                chosen = directions[k];
            }
        return std::tuple{first, best, chosen};
    };
    // The fewest bonds any way out crosses: bestWayOut's count without the clearances.
    std::vector<Vector2> ways;
    const auto fewestCrossings = [&](const Vertex& v, const std::vector<std::int64_t>& ring, const Cage& cage) {
        std::int64_t fewest = std::numeric_limits<std::int64_t>::max();
        waysOut(v, ring, cage, std::nullopt, false, ways);
        for (const auto& d : ways) {
            fewest = std::min(fewest, crossingsToward(v, cage, d));
            if (fewest == 0) break;
        }
        return fewest;
    };

    // Moves that are undone when they leave more clashes (more than `slack` plain ones: no
    // slack ever lets an atom onto another or a bond through an atom, which outweigh them all).
    // Only they move atoms for good, so the clashes each leaves are those the next starts from.
    std::optional<std::int64_t> clashesNow;
    const auto kept = [&](const auto& move, std::int64_t slack = 0) {
        const auto clashes = clashesNow ? *clashesNow : clashScore().count;
        std::vector<Vector2> saved;
        for (const auto& v : graph->vertices) saved.push_back(*v->position);
        std::vector<Vector2> centres;
        for (const auto& ring : rings) centres.push_back(*ring->center);
        move();
        // The clash count passes over atoms at places that are no numbers; such a move is undone.
        const bool finite = std::all_of(graph->vertices.begin(), graph->vertices.end(), [](const auto& v) {
            return std::isfinite(v->position->x) && std::isfinite(v->position->y);
        });
        if (const auto after = clashScore().count; finite && after <= clashes + slack) {
            clashesNow = after;
            return;
        }
        for (std::size_t k = 0; k < count; ++k) *graph->vertices[k]->position = saved[k];
        for (std::size_t r = 0; r < rings.size(); ++r) *rings[r]->center = centres[r];
        clashesNow = clashes;
    };

    std::vector<bool> seen(count, false);
    for (const auto& start : graph->vertices) {
        if (!start->forcePositioned || !start->value->isDrawn || seen[static_cast<std::size_t>(start->id)]) continue;
        // The cage: drawn atoms of the force layout joined by bonds in cycles.
        std::vector<std::int64_t> atoms{start->id};
        std::vector<bool> cage(count, false);
        cage[static_cast<std::size_t>(start->id)] = seen[static_cast<std::size_t>(start->id)] = true;
        for (std::size_t head = 0; head < atoms.size(); ++head)
            forEachBonded(atoms[head], [&](std::int64_t w) {
                if (const Vertex& n = vertex(w); n.forcePositioned && n.value->isDrawn && !cage[static_cast<std::size_t>(w)] &&
                                                 inCycle(w, atoms[head])) {
                    cage[static_cast<std::size_t>(w)] = seen[static_cast<std::size_t>(w)] = true;
                    atoms.push_back(w);
                }
            });
        // Each atom's bonds within the cage, and its substituents with the atoms behind them.
        struct Member {
            std::vector<std::int64_t> ring, substituents;
        };
        std::vector<Member> members(atoms.size());
        bool separable = true;
        for (std::size_t k = 0; k < atoms.size(); ++k)
            forEachBonded(atoms[k], [&](std::int64_t w) {
                if (cage[static_cast<std::size_t>(w)]) {
                    members[k].ring.push_back(w);
                    return;
                }
                const auto side = sideOfBond(w, atoms[k]);
                separable = separable && !side.empty() &&
                            std::none_of(atoms.begin(), atoms.end(), [&](auto a) { return side[static_cast<std::size_t>(a)]; });
                if (vertex(w).value->isDrawn) members[k].substituents.push_back(w);
            });
        if (!separable) continue;
        Cage shape;
        for (std::size_t k = 0; k < count; ++k)
            if (cage[k]) {
                shape.atoms.push_back(static_cast<std::int64_t>(k));
                shape.places.push_back(graph->vertices[k]->position.get());
            }
        for (const auto& e : graph->edges)
            if (e->bondType != Bond::noBond && cage[static_cast<std::size_t>(e->sourceID)] &&
                cage[static_cast<std::size_t>(e->targetID)]) {
                shape.bonds.emplace_back(e->sourceID, e->targetID);
                shape.ends.emplace_back(vertex(e->sourceID).position.get(), vertex(e->targetID).position.get());
            }
        for (const auto& ring : rings)
            if (ring->members.size() >= 3 &&
                std::all_of(ring->members.begin(), ring->members.end(), [&](auto m) { return cage[static_cast<std::size_t>(m)]; })) {
                auto& outline = shape.outlines.emplace_back();
                for (const auto m : ring->members) outline.push_back(vertex(m).position.get());
            }
        // An atom with one or two substituents; two turn together about their middle.
        const auto substituted = [&](std::size_t k) {
            return !members[k].substituents.empty() && members[k].substituents.size() <= 2;
        };
        const auto ownWay = [&](std::size_t k) -> std::optional<Vector2> {
            const Vector2 c = *vertex(atoms[k]).position;
            Vector2 own;
            for (const auto w : members[k].substituents)
                if (const Vector2 d = *vertex(w).position - c; d.length() > 0) own += d / d.length();
            if (!(own.length() >= 1e-6) || !std::isfinite(own.length())) return std::nullopt;
            return own.normalized();
        };
        const auto pointsInward = [&](std::size_t k) {
            const auto own = ownWay(k);
            return own && crossingsToward(vertex(atoms[k]), shape, *own) > 0;
        };
        const auto turnOutward = [&](std::size_t k) {
            const Vertex& v = vertex(atoms[k]);
            const Vector2 c = *v.position;
            const auto found = ownWay(k);
            if (!found) return;
            const Vector2 own = *found;
            const Vector2 way = std::get<2>(bestWayOut(v, members[k].ring, shape, own));
            const double turn = std::atan2(own.x * way.y - own.y * way.x, own.x * way.x + own.y * way.y);
            if (!std::isfinite(turn) || std::abs(turn) < 1e-9) return;
            for (const auto w : members[k].substituents)
                moveSide(sideOfBond(w, v.id), [&](Vector2& p) { p.rotateAround(c, turn); });
        };
        // Counted no further than `bound`, which it then reaches.
        const auto crossingsOfAll = [&](std::int64_t bound) {
            std::int64_t total = 0;
            for (std::size_t k = 0; k < atoms.size() && total < bound; ++k)
                if (substituted(k)) total += fewestCrossings(vertex(atoms[k]), members[k].ring, shape);
            return total;
        };

        // Trading places by a symmetry of the cage: a mapping of its atoms onto one another that
        // keeps every bond; atom k takes the place atom image[k] had.
        if (atoms.size() <= largestCage && std::any_of(members.begin(), members.end(), [](const Member& m) {
                return !m.substituents.empty();
            })) {
            const auto before = crossingsOfAll(std::numeric_limits<std::int64_t>::max());
            if (before > 0) {
                std::vector<std::ptrdiff_t> index(count, -1);
                for (std::size_t k = 0; k < atoms.size(); ++k) index[static_cast<std::size_t>(atoms[k])] = static_cast<std::ptrdiff_t>(k);
                std::vector<std::vector<bool>> bonded(atoms.size(), std::vector<bool>(atoms.size(), false));
                for (std::size_t k = 0; k < atoms.size(); ++k)
                    for (const auto w : members[k].ring) bonded[k][static_cast<std::size_t>(index[static_cast<std::size_t>(w)])] = true;
                std::vector<Vector2> places;
                for (const auto id : atoms) places.push_back(*vertex(id).position);
                std::vector<std::size_t> image(atoms.size()), bestImage;
                std::vector<bool> taken(atoms.size(), false);
                std::int64_t fewest = before, tried = 0;
                const auto apply = [&](const std::vector<std::size_t>& to) {
                    for (std::size_t k = 0; k < atoms.size(); ++k) *vertex(atoms[k]).position = places[to[k]];
                };
                // Called with itself, to go one atom deeper without a function object's indirection.
                const auto extend = [&](const auto& self, std::size_t k) -> void {
                    if (tried >= symmetriesTried || fewest == 0) return;
                    if (k == atoms.size()) {
                        ++tried;
                        apply(image);
                        if (const auto c = crossingsOfAll(fewest); c < fewest) {
                            fewest = c;
                            bestImage = image;
                        }
                        return;
                    }
                    for (std::size_t to = 0; to < atoms.size(); ++to) {
                        if (taken[to] || members[to].ring.size() != members[k].ring.size()) continue;
                        bool keeps = true;
                        for (std::size_t j = 0; j < k && keeps; ++j) keeps = bonded[k][j] == bonded[to][image[j]];
                        if (!keeps) continue;
                        taken[to] = true;
                        image[k] = to;
                        self(self, k + 1);
                        taken[to] = false;
                    }
                };
                extend(extend, 0);
                std::vector<std::size_t> identity(atoms.size());
                for (std::size_t k = 0; k < atoms.size(); ++k) identity[k] = k;
                apply(identity);
                // The image gives a substituent a way out across fewer of the cage's bonds, for
                // good; its branches may meanwhile meet others, which the overlap resolution
                // turns apart later: a clash or two more do not outweigh it. (The cage drawn
                // with one atom amid a straight line of its bonds has that atom's substituent
                // through its neighbour otherwise.)
                if (!bestImage.empty())
                    kept([&] {
                        // The substituents go with their atoms; the rings' middles follow.
                        for (std::size_t k = 0; k < atoms.size(); ++k) {
                            const Vector2 shift = places[bestImage[k]] - places[k];
                            for (const auto w : members[k].substituents) {
                                const auto side = sideOfBond(w, atoms[k]);
                                for (std::size_t i = 0; i < count; ++i)
                                    if (side[i]) *graph->vertices[i]->position += shift;
                            }
                        }
                        for (const auto& v : graph->vertices)
                            if (index[static_cast<std::size_t>(v->id)] < 0 && !cage[static_cast<std::size_t>(v->id)]) {
                                // Hidden atoms on the cage (its hydrogens) move with their atom.
                                if (v->value->isDrawn) continue;
                                const auto bondedTo = bondedNeighbours(*v);
                                if (bondedTo.size() != 1 || index[static_cast<std::size_t>(bondedTo[0])] < 0) continue;
                                const auto k = static_cast<std::size_t>(index[static_cast<std::size_t>(bondedTo[0])]);
                                *v->position += places[bestImage[k]] - places[k];
                            }
                        apply(bestImage);
                        for (std::size_t k = 0; k < atoms.size(); ++k)
                            if (substituted(k)) turnOutward(k);
                        for (const auto& ring : rings) {
                            if (ring->members.empty() ||
                                !std::all_of(ring->members.begin(), ring->members.end(), [&](auto m) { return cage[static_cast<std::size_t>(m)]; }))
                                continue;
                            Vector2 sum;
                            for (const auto m : ring->members) sum += *vertex(m).position;
                            *ring->center = sum / static_cast<double>(ring->members.size());
                        }
                    }, 2);
            }
        }

        for (std::size_t k = 0; k < atoms.size(); ++k)
            // Where the cage stays, only a substituent that points into it turns.
            if (substituted(k) && pointsInward(k)) kept([&] { turnOutward(k); });

        // An atom amid the cage (the bridge of a norbornane drawn in its hexagon's middle) has
        // every way out end on the outline, its substituent's atom on a bond of the cage. The
        // atom then steps toward its substituent, taking it along, until that atom stands clear
        // of the cage's bonds and atoms, as a chemist draws the bridge off the middle.
        const double graze = 0.2 * bondLength;
        const auto onCage = [&](std::size_t k) {
            for (const auto w : members[k].substituents) {
                const Vector2 q = *vertex(w).position;
                for (std::size_t i = 0; i < shape.atoms.size(); ++i)
                    if (shape.atoms[i] != atoms[k] && q.distance(*shape.places[i]) < graze) return true;
                for (std::size_t b = 0; b < shape.bonds.size(); ++b) {
                    if (shape.bonds[b].first == atoms[k] || shape.bonds[b].second == atoms[k]) continue;
                    const Vector2 &p = *shape.ends[b].first, ab = *shape.ends[b].second - p;
                    const double l2 = ab.x * ab.x + ab.y * ab.y;
                    if (!(l2 > 0)) continue;
                    const double t = std::clamp(((q.x - p.x) * ab.x + (q.y - p.y) * ab.y) / l2, 0.0, 1.0);
                    if (q.distance(p + ab * t) < graze) return true;
                }
            }
            return false;
        };
        for (std::size_t k = 0; k < atoms.size(); ++k) {
            if (!substituted(k) || !onCage(k)) continue;
            const auto own = ownWay(k);
            if (!own) continue;
            const auto shiftBy = [&](const Vector2& shift) {
                *vertex(atoms[k]).position += shift;
                for (const auto w : members[k].substituents) moveSide(sideOfBond(w, atoms[k]), [&](Vector2& p) { p += shift; });
                // Its hidden hydrogens stand on it.
                for (const auto w : bondedNeighbours(vertex(atoms[k])))
                    if (Vertex& hidden = vertex(w); !hidden.value->isDrawn && !cage[static_cast<std::size_t>(w)])
                        *hidden.position += shift;
            };
            // The shortest step that clears it, toward its substituents or a little aside (two
            // of them may point it at a ring atom); kept, as every move here, only where no more
            // atoms clash.
            for (const double aside : {0.0, pi / 6, -pi / 6, pi / 3, -pi / 3}) {
                Vector2 way = *own;
                way.rotateAround(Vector2(), aside);
                kept([&] {
                    double taken = 0;
                    for (const double step : {0.3, 0.45, 0.6}) {
                        shiftBy(way * ((step - taken) * bondLength));
                        taken = step;
                        if (!onCage(k)) return;
                    }
                    shiftBy(way * (-taken * bondLength));
                });
                if (!onCage(k)) break;
            }
            for (const auto& ring : rings)
                if (std::find(ring->members.begin(), ring->members.end(), atoms[k]) != ring->members.end()) {
                    Vector2 sum;
                    for (const auto m : ring->members) sum += *vertex(m).position;
                    *ring->center = sum / static_cast<double>(ring->members.size());
                }
        }
    }
}

void DrawerModel::showCageAtomsInLines() {
    // A cage drawn flat may lay an atom with two bonds in the middle of a straight line between
    // its neighbours (a spoke of adamantane drawn as a hexagon): the line reads as one bond and
    // the atom is not seen. It steps aside to a corner of 130 degrees, to the side with more room,
    // where that adds no clash, no atom beside a bond not its own, no other atom in a line and
    // turns no wedge's hand.
    const double bondLength = options.bondLength;
    const auto drawnNeighbours = [&](const Vertex& v) {
        std::vector<std::int64_t> out;
        forEachBondedNeighbour(v, [&](std::int64_t id) {
            if (vertex(id).value->isDrawn && std::find(out.begin(), out.end(), id) == out.end()) out.push_back(id);
        });
        return out;
    };
    // The drawn atoms each atom is bonded to, looked up once where first wanted: only places
    // change here.
    std::vector<std::vector<std::int64_t>> drawnOf(graph->vertices.size());
    std::vector<bool> drawnKnown(graph->vertices.size(), false);
    const auto drawnAt = [&](const Vertex& v) -> const std::vector<std::int64_t>& {
        const auto k = static_cast<std::size_t>(v.id);
        if (!drawnKnown[k]) {
            drawnOf[k] = drawnNeighbours(v);
            drawnKnown[k] = true;
        }
        return drawnOf[k];
    };
    const auto inLineAmong = [&](const Vertex& v, const auto& bonded) {
        for (std::size_t a = 0; a < bonded.size(); ++a)
            for (std::size_t b = a + 1; b < bonded.size(); ++b)
                if (inOneLine(*vertex(bonded[a]).position - *v.position, *vertex(bonded[b]).position - *v.position))
                    return true;
        return false;
    };
    const auto inLine = [&](const Vertex& v) { return v.value->isDrawn && inLineAmong(v, drawnAt(v)); };
    // An atom with fewer than two neighbours has no two drawn ones.
    std::vector<std::int64_t> candidates;
    // Only an atom with exactly two drawn ones is a candidate: counted in place, no list kept.
    for (const auto& v : graph->vertices) {
        if (!v->forcePositioned || !v->value->isDrawn || v->neighbours.size() < 2) continue;
        std::array<std::int64_t, 2> two{};
        std::size_t found = 0;
        bool more = false;
        forEachBondedNeighbour(*v, [&](std::int64_t id) {
            if (more || !vertex(id).value->isDrawn || std::find(two.begin(), two.begin() + found, id) != two.begin() + found)
                return;
            if (found == 2) more = true;
            else two[found++] = id;
        });
        if (!more && found == 2 && inLineAmong(*v, two)) candidates.push_back(v->id);
    }
    if (candidates.empty()) return;
    // Whether a drawn atom stands within besideBondShare of a bond of the bond e, not its own.
    const auto besideBond = [&](const Vertex& v, const Edge& e) {
        if (e.bondType == Bond::noBond || e.sourceID == v.id || e.targetID == v.id) return false;
        const Vertex& a = vertex(e.sourceID);
        const Vertex& b = vertex(e.targetID);
        const Vector2 p = *v.position;
        // The foot of the atom on the bond lies in the bond's box: an atom well beyond the box
        // (by more than the distance tested, with room for rounding) lies beside no point of it.
        constexpr double reachShare = 0.16;
        static_assert(reachShare > besideBondShare, "the box must reach past the distance tested");
        const double reach = reachShare * bondLength;
        if (p.x < std::min(a.position->x, b.position->x) - reach || p.x > std::max(a.position->x, b.position->x) + reach ||
            p.y < std::min(a.position->y, b.position->y) - reach || p.y > std::max(a.position->y, b.position->y) + reach)
            return false;
        if (!a.value->isDrawn || !b.value->isDrawn) return false;
        const Vector2 along = *b.position - *a.position;
        const double length2 = along.x * along.x + along.y * along.y;
        if (!(length2 > 0)) return false;
        const double t = ((p.x - a.position->x) * along.x + (p.y - a.position->y) * along.y) / length2;
        if (t <= 0 || t >= 1) return false;
        return p.distance(*a.position + along * t) < besideBondShare * bondLength;
    };
    const auto besideSomeBond = [&](const Vertex& v) {
        return v.value->isDrawn &&
               std::any_of(graph->edges.begin(), graph->edges.end(), [&](const auto& e) { return besideBond(v, *e); });
    };
    // A drawing without a wedge keeps its hands whatever moves.
    const auto hands = wedgedHands();
    const bool wedged = std::any_of(hands.begin(), hands.end(), [](int hand) { return hand != 0; });
    for (const auto id : candidates) {
        Vertex& v = vertex(id);
        if (!inLine(v)) continue;
        const auto& bonded = drawnAt(v);
        // Only the atom moves: only the clashes between it and the rest change; whether an atom
        // lies in a line changes only for it and the atoms it is bonded to, and whether one lies
        // beside a bond only for it and, by the atom's own bonds, for the others.
        std::vector<const Edge*> ownBonds;
        for (const auto& e : graph->edges)
            if (e->sourceID == id || e->targetID == id) ownBonds.push_back(e.get());
        // An atom it is bonded to ends one of its bonds.
        std::vector<std::int64_t> lineDependents{id};
        for (const auto* e : ownBonds) {
            const auto u = e->sourceID == id ? e->targetID : e->sourceID;
            bool bondedBack = false;
            forEachBondedNeighbour(vertex(u), [&](std::int64_t w) { bondedBack = bondedBack || w == id; });
            if (u != id && std::find(lineDependents.begin(), lineDependents.end(), u) == lineDependents.end() &&
                bondedBack)
                lineDependents.push_back(u);
        }
        // Whether each of them lies in a line where the atom stands now.
        std::vector<bool> straightBefore;
        for (const auto u : lineDependents) straightBefore.push_back(inLine(vertex(u)));
        // The clashes of the atom where it stands, counted once a move has passed the cheaper tests.
        std::optional<ClashScore> before;
        // Which drawn atoms lie beside one of the atom's own bonds, and whether the atom lies
        // beside a bond, where it stands now.
        const auto besideOwn = [&](const Vertex& u) {
            return std::any_of(ownBonds.begin(), ownBonds.end(), [&](const Edge* e) { return besideBond(u, *e); });
        };
        std::vector<bool> besideOwnBefore(graph->vertices.size(), false);
        for (const auto& u : graph->vertices)
            if (u->id != id && u->value->isDrawn) besideOwnBefore[static_cast<std::size_t>(u->id)] = besideOwn(*u);
        const bool besideBefore = besideSomeBond(v);
        // How many more atoms lie beside a bond not their own with the atom where it stands now:
        // only its own bonds move, so only an atom that comes beside one of them or leaves it
        // counts, and only where no other bond has it beside it.
        const auto moreBeside = [&] {
            std::int64_t more = std::int64_t{besideSomeBond(v)} - std::int64_t{besideBefore};
            for (const auto& u : graph->vertices) {
                if (u->id == id || !u->value->isDrawn) continue;
                const bool now = besideOwn(*u);
                if (now == besideOwnBefore[static_cast<std::size_t>(u->id)]) continue;
                const bool elsewhere = std::any_of(graph->edges.begin(), graph->edges.end(), [&](const auto& e) {
                    return e->sourceID != id && e->targetID != id && besideBond(*u, *e);
                });
                if (!elsewhere) more += now ? 1 : -1;
            }
            return more;
        };
        const Vector2 a = *vertex(bonded[0]).position, b = *vertex(bonded[1]).position;
        const Vector2 along = b - a;
        if (!(along.length() > 0)) continue;
        const Vector2 aside = Vector2(-along.y, along.x).normalized();
        const Vector2 middle = (a + b) * 0.5;
        const double offset = along.length() / 2 * std::tan(25 * std::numbers::pi / 180);
        const Vector2 kept = *v.position;
        std::optional<Vector2> best;
        double bestRoom = 0;
        for (const double sign : {1.0, -1.0}) {
            *v.position = middle + aside * (sign * offset);
            // The tests cheapest first; all of them only count.
            bool worse = false;
            for (std::size_t k = 0; k < lineDependents.size() && !worse; ++k)
                worse = inLine(vertex(lineDependents[k])) && (!straightBefore[k] || lineDependents[k] == id);
            // A side with no more room than the one found is not taken whatever it adds.
            double room = std::numeric_limits<double>::infinity();
            if (!worse) {
                for (const auto& u : graph->vertices)
                    if (u->id != id && u->value->isDrawn) room = std::min(room, u->position->distance(*v.position));
                worse = best && !(room > bestRoom);
            }
            worse = worse || moreBeside() > 0;
            worse = worse || (wedged && wedgedHands() != hands);
            if (!worse) {
                if (!before) {
                    // Counted with the atom put back at its place.
                    const Vector2 tried = *v.position;
                    *v.position = kept;
                    before = clashesOfAtom(id);
                    *v.position = tried;
                }
                const ClashScore after = clashesOfAtom(id);
                worse = after.count > before->count || after.crossings > before->crossings ||
                        after.stacked > before->stacked;
            }
            if (!worse) {
                best = *v.position;
                bestRoom = room;
            }
            *v.position = kept;
        }
        if (best) *v.position = *best;
    }
}

void DrawerModel::spreadCrowdedCageSubstituents() {
    // A cage atom with two substituents has them spread over its way out by the ring
    // substituents' spread, but not where one of them is an atom of another cage (a norbornyl on
    // a bicyclopentane): placed where the cage stood before it was turned outward, the two then
    // leave close together, and the rings behind them come to lie on each other and on the cage.
    // A pair still that close shares the gap between the atom's cage bonds evenly instead, where
    // that leaves fewer clashes (a pair of which one is a drawn hydrogen otherwise often just
    // trades one close pair for another).
    constexpr double crowded = pi / 4;
    constexpr double clearOfLine = pi / 15;
    const double tiny = 1e-9 * options.bondLength;
    // Most atoms are no such atom: their bonds are read in place, into lists made once.
    std::vector<double> cageAngles;
    std::vector<std::int64_t> substituents;
    for (const auto& shared : graph->vertices) {
        const Vertex& v = *shared;
        if (!v.forcePositioned || !v.value->isDrawn) continue;
        const Vector2 c = *v.position;
        cageAngles.clear();
        substituents.clear();
        bool cut = false;
        forEachBondedNeighbour(v, [&](std::int64_t id) {
            const Vertex& n = vertex(id);
            if (!n.value->isDrawn) return;
            const Vector2 d = *n.position - c;
            if (!(d.length() > tiny) || !std::isfinite(d.length())) cut = true;
            else if (v.value->sharesRingWith(*n.value)) cageAngles.push_back(std::atan2(d.y, d.x));
            else substituents.push_back(id);
        });
        if (cut || substituents.size() != 2 || cageAngles.size() < 2) continue;
        const auto angleOf = [&](std::int64_t id) {
            const Vector2 d = *vertex(id).position - c;
            return std::atan2(d.y, d.x);
        };
        const double first = angleOf(substituents[0]), second = angleOf(substituents[1]);
        if (std::abs(std::remainder(second - first, 2 * pi)) >= crowded) continue;
        // The gap between cage bonds that holds the pair's middle.
        const double middle = first + std::remainder(second - first, 2 * pi) / 2;
        std::sort(cageAngles.begin(), cageAngles.end());
        double from = 0, width = 0;
        for (std::size_t k = 0; k < cageAngles.size(); ++k) {
            const double to = k + 1 < cageAngles.size() ? cageAngles[k + 1] : cageAngles.front() + 2 * pi;
            const double into = std::fmod(middle - cageAngles[k] + 4 * pi, 2 * pi);
            if (into < to - cageAngles[k]) from = cageAngles[k], width = to - cageAngles[k];
        }
        // Evenly; or, where that sets each nearly straight across from the cage bond beyond it
        // (a narrow corner), wider or narrower, clear of those lines.
        const double evenly = width / 3, narrower = 2 * (pi - clearOfLine) - width, wider = 2 * (pi + clearOfLine) - width;
        if (evenly <= crowded) continue;
        std::vector<double> spreads;
        if (evenly < narrower || evenly > wider) spreads.push_back(evenly);
        else {
            if (wider < width - 2 * crowded) spreads.push_back(wider);
            if (narrower > crowded) spreads.push_back(narrower);
        }
        if (spreads.empty()) continue;
        // Each substituent must hang on the atom alone, and the pair keeps its order about it.
        const auto sideA = sideOfBond(substituents[0], v.id), sideB = sideOfBond(substituents[1], v.id);
        if (sideA.empty() || sideB.empty() || sideA[static_cast<std::size_t>(v.id)] || sideB[static_cast<std::size_t>(v.id)]) continue;
        const double intoFirst = std::fmod(first - from + 4 * pi, 2 * pi), intoSecond = std::fmod(second - from + 4 * pi, 2 * pi);
        const bool inOrder = intoFirst <= intoSecond;
        // Only the angles at the atom and at the two substituents' atoms change (the rest turns
        // rigidly): none of them may come to have more pairs of its bonds in a straight line,
        // where it reads as part of one bond.
        const auto inLines = [&] {
            std::vector<int> straight;
            for (const auto id : {v.id, substituents[0], substituents[1]}) {
                const Vertex& a = vertex(id);
                std::vector<Vector2> bonds;
                forEachBondedNeighbour(a, [&](std::int64_t w) {
                    if (const Vertex& n = vertex(w); n.value->isDrawn) bonds.push_back(*n.position - *a.position);
                });
                int found = 0;
                for (std::size_t i = 0; i < bonds.size(); ++i)
                    for (std::size_t j = i + 1; j < bonds.size(); ++j) found += inOneLine(bonds[i], bonds[j]);
                straight.push_back(found);
            }
            return straight;
        };
        const auto before = clashScore();
        const auto straightBefore = inLines();
        const auto kept = places();
        // A cage hung on the atom was laid out about a middle set before the atom moved out: a
        // bond of it may run back along the bond to the atom. It turns about its own atom first,
        // so that the bond to the atom stands amid its widest gap.
        const auto turnHungCages = [&] {
            for (const auto id : substituents) {
                const Vertex& s = vertex(id);
                if (!s.forcePositioned) continue;
                const Vector2 centre = *s.position, in = c - centre;
                const double entry = std::atan2(in.y, in.x);
                std::vector<double> angles;
                bool beyond = false;
                for (const auto w : bondedNeighbours(s))
                    if (const Vertex& n = vertex(w); n.value->isDrawn && s.value->sharesRingWith(*n.value)) {
                        const Vector2 d = *n.position - centre;
                        if (d.length() > tiny && std::isfinite(d.length())) angles.push_back(std::atan2(d.y, d.x));
                    } else {
                        beyond = beyond || (n.value->isDrawn && w != v.id);
                    }
                // (One with a substituent of its own, a drawn hydrogen say, has it set later among its
                // bonds: it is left as it is.)
                if (beyond || angles.size() < 2 || std::none_of(angles.begin(), angles.end(), [&](double a) {
                        return std::abs(std::remainder(a - entry, 2 * pi)) < pi / 6;
                    }))
                    continue;
                std::sort(angles.begin(), angles.end());
                double widest = -1, middleOfGap = 0;
                for (std::size_t k = 0; k < angles.size(); ++k) {
                    const double to = k + 1 < angles.size() ? angles[k + 1] : angles.front() + 2 * pi;
                    if (to - angles[k] > widest) widest = to - angles[k], middleOfGap = (angles[k] + to) / 2;
                }
                // The middle of a bridgehead's widest gap may lie straight across from its third
                // bond: then a little aside, still well clear of the gap's bonds.
                double way = middleOfGap;
                for (const double aside : {0.0, pi / 9, -pi / 9}) {
                    way = middleOfGap + aside;
                    if (std::none_of(angles.begin(), angles.end(), [&](double a) {
                            return std::abs(std::remainder(a - way, 2 * pi)) > pi - pi / 12;
                        }))
                        break;
                }
                rotateSubtree(id, v.id, centre, std::remainder(entry - way, 2 * pi));
            }
        };
        const auto worse = [&] {
            const auto after = clashScore();
            if (after.count >= before.count || after.crossings > before.crossings || after.stacked > before.stacked) return true;
            const auto straightAfter = inLines();
            for (std::size_t k = 0; k < straightAfter.size(); ++k)
                if (straightAfter[k] > straightBefore[k]) return true;
            return false;
        };
        for (const double spread : spreads) {
            turnHungCages();
            const double middleOfWay = from + width / 2;
            rotateSubtree(substituents[0], v.id, c, std::remainder(middleOfWay + (inOrder ? -spread : spread) / 2 - first, 2 * pi));
            rotateSubtree(substituents[1], v.id, c, std::remainder(middleOfWay + (inOrder ? spread : -spread) / 2 - second, 2 * pi));
            if (!worse()) break;
            restorePlaces(kept);
        }
    }
}

} // namespace smilesdrawer
