// Resolving crowded layouts: scoring how close atoms come, turning subtrees about single bonds
// and keeping a turn only when the crowding does not grow, nudging crowded end atoms, and turning
// the finished drawing onto a 30° grid.

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

#include "SmilesDrawer/Drawing/DrawerModel.hpp"
#include "SmilesDrawer/Labels/LabelFontMetrics.hpp"

namespace smilesdrawer {

namespace {

constexpr double pi = std::numbers::pi;
constexpr double subtreeTurn = 2 * pi / 3;
constexpr double terminalNudge = 0.3490658503988659; // 20°
// The orientation grid: this decimal value (slightly above π/6) and its half.
constexpr double orientationGrid = 0.523599;
constexpr double halfOrientationGrid = 0.2617995;

/// The score overlapScore() gives vertex `v`, worked out for it alone: the same terms added in
/// the same order (first the atoms listed before it, then those after it from the last one
/// down), so that it equals the whole computation's to the last bit.
double vertexOverlapScore(const Graph& graph, std::size_t v, double bondLength) {
    const Vertex& a = *graph.vertices[v];
    if (!a.value->isDrawn) return 0;
    double score = 0;
    const auto add = [&](const Vertex& first, const Vertex& second) {
        if (!(first.value->isDrawn && second.value->isDrawn)) return;
        const double d2 = first.position->distanceSquared(*second.position);
        if (d2 >= bondLength * bondLength) return;
        score += (bondLength - std::sqrt(d2)) / bondLength;
    };
    for (std::size_t i = 0; i < v; ++i) add(*graph.vertices[i], a);
    for (std::size_t j = graph.vertices.size() - 1; j > v; --j) add(a, *graph.vertices[j]);
    return score;
}

/// Calls `visit(i, j, w)` for every pair of drawn atoms closer than a bond, with how much closer
/// (as a share of a bond), in the order overlapScore adds them.
template <typename Visit> void forEachOverlap(const Graph& graph, double bondLength, const Visit& visit) {
    const auto count = graph.vertices.size();
    for (std::size_t i = 0; i < count; ++i) {
        const Vertex& a = *graph.vertices[i];
        if (!a.value->isDrawn) continue;
        for (std::size_t j = count - 1; j > i; --j) {
            const Vertex& b = *graph.vertices[j];
            if (!b.value->isDrawn) continue;
            const double d2 = a.position->distanceSquared(*b.position);
            if (d2 >= bondLength * bondLength) continue;
            visit(i, j, (bondLength - std::sqrt(d2)) / bondLength);
        }
    }
}

/// overlapScore's total alone, added in the same order: no scores per atom, nothing sorted.
double overlapTotal(const Graph& graph, double bondLength) {
    double total = 0;
    forEachOverlap(graph, bondLength, [&](std::size_t, std::size_t, double w) { total += w; });
    return total;
}

} // namespace

OverlapScores DrawerModel::overlapScore() const {
    const auto count = graph->vertices.size();
    OverlapScores result;
    result.scores.assign(count, 0.0);
    forEachOverlap(*graph, options.bondLength, [&](std::size_t i, std::size_t j, double w) {
        result.total += w;
        result.scores[i] += w;
        result.scores[j] += w;
    });
    result.sorted.reserve(count);
    for (std::size_t i = 0; i < count; ++i) result.sorted.emplace_back(static_cast<std::int64_t>(i), result.scores[i]);
    std::stable_sort(result.sorted.begin(), result.sorted.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    return result;
}

double DrawerModel::subtreeOverlapScore(std::int64_t vertexId, std::int64_t parentId,
                                        const VertexScores& scores) const {
    double sum = 0;
    double count = 0;
    graph->walkSubtree(vertexId, parentId, [&](Vertex& v) {
        const double score = scores[static_cast<std::size_t>(v.id)];
        if (v.value->isDrawn && score > options.overlapSensitivity) {
            sum += score;
            count += 1;
        }
    });
    return count > 0 ? sum / count : std::numeric_limits<double>::quiet_NaN();
}

std::vector<std::shared_ptr<Vertex>> DrawerModel::nonRingNeighbours(std::int64_t vertexId) const {
    const Vertex& v = vertex(vertexId);
    std::vector<std::shared_ptr<Vertex>> result;
    for (const auto id : v.neighbours) {
        const auto& n = graph->vertices[static_cast<std::size_t>(id)];
        if (!v.value->sharesRingWith(*n->value) && !n->value->isBridge) result.push_back(n);
    }
    return result;
}

bool DrawerModel::isRotatable(const Edge& edge) const {
    const Vertex& a = vertex(edge.sourceID);
    const Vertex& b = vertex(edge.targetID);
    if (edge.bondType != Bond::single || a.isTerminal() || b.isTerminal()) return false;
    if (!a.value->rings.empty() && !b.value->rings.empty() && a.value->sharesRingWith(*b.value)) return false;
    return true;
}

std::shared_ptr<Vertex> DrawerModel::closestVertex(const Vertex& v) const {
    // The index of the closest, and only its pointer copied at the end.
    std::optional<std::size_t> closest;
    double best = std::numeric_limits<double>::max();
    for (std::size_t k = 0; k < graph->vertices.size(); ++k) {
        const Vertex& other = *graph->vertices[k];
        if (other.id == v.id) continue;
        const double d2 = v.position->distanceSquared(*other.position);
        if (d2 < best) {
            best = d2;
            closest = k;
        }
    }
    return closest ? graph->vertices[*closest] : nullptr;
}

void DrawerModel::rotateSubtree(std::int64_t vertexId, std::int64_t parentId, const Vector2& pivot, double angle) {
    const Vector2 center = pivot; // the pivot may be a point the walk moves
    graph->walkSubtree(vertexId, parentId, [&](Vertex& v) {
        v.position->rotateAround(center, angle);
        for (const auto ringId : v.value->anchoredRings)
            if (ringId >= 0 && static_cast<std::size_t>(ringId) < rings.size())
                rings[static_cast<std::size_t>(ringId)]->center->rotateAround(center, angle);
    });
}

void DrawerModel::spreadRingSubstituents() {
    std::vector<bool> seen(graph->vertices.size(), false);
    VertexScores scores(graph->vertices.size(), 0.0);
    for (const auto& ring : rings)
        for (const auto member : ring->members) {
            if (seen[static_cast<std::size_t>(member)]) continue;
            seen[static_cast<std::size_t>(member)] = true;
            const auto substituents = nonRingNeighbours(member);
            if (substituents.size() != 2 || !substituents[0]->value->isDrawn || !substituents[1]->value->isDrawn)
                continue;
            const Vertex& v = vertex(member);
            double theta = pi / 3;
            if (!v.value->rings.empty())
                if (const auto r = ringWithId(v.value->rings.front())) theta = (2 * pi - (pi - r->centralAngle)) / 6;
            const auto a = substituents[0]->id;
            const auto b = substituents[1]->id;
            const Vector2 center = *v.position;
            // Only the scores of the two subtrees' atoms are read: those alone are worked out,
            // each as the whole drawing's score would give it.
            std::vector<std::size_t> moved;
            const auto collect = [&](Vertex& w) { moved.push_back(static_cast<std::size_t>(w.id)); };
            graph->walkSubtree(a, member, collect);
            graph->walkSubtree(b, member, collect);
            const auto scoresOfMoved = [&] {
                for (const auto id : moved) scores[id] = vertexOverlapScore(*graph, id, options.bondLength);
                return subtreeOverlapScore(a, member, scores) + subtreeOverlapScore(b, member, scores);
            };
            rotateSubtree(a, member, center, theta);
            rotateSubtree(b, member, center, -theta);
            const double first = scoresOfMoved();
            rotateSubtree(a, member, center, -2 * theta);
            rotateSubtree(b, member, center, 2 * theta);
            const double second = scoresOfMoved();
            if (first < second) {
                rotateSubtree(a, member, center, 2 * theta);
                rotateSubtree(b, member, center, -2 * theta);
            }
        }
    spreadCrowdedCageSubstituents();
}

OverlapScores DrawerModel::resolveSubtreeOverlaps() {
    auto current = overlapScore();
    totalOverlapScore = current.total;
    const auto iterations = std::max<std::int64_t>(0, options.overlapResolutionIterations);
    const auto tryTurns = [&](const std::vector<std::pair<std::int64_t, double>>& turns, std::int64_t parent,
                              const Vector2& center) {
        for (const auto& [id, theta] : turns) rotateSubtree(id, parent, center, theta);
        const double total = overlapTotal(*graph, options.bondLength);
        if (totalOverlapScore < total)
            for (const auto& [id, theta] : turns) rotateSubtree(id, parent, center, -theta);
        else totalOverlapScore = total;
    };
    // A subtree only counts atoms scoring above the sensitivity: without any, no edge qualifies
    // and the depths need not be walked.
    const auto crowded = [&] {
        return std::any_of(current.scores.begin(), current.scores.end(),
                           [&](double score) { return score > options.overlapSensitivity; });
    };
    bool anyCrowded = crowded();
    const auto refresh = [&] {
        current = overlapScore();
        anyCrowded = crowded();
    };
    for (std::int64_t iteration = 0; iteration < iterations; ++iteration)
        for (const auto& edge : graph->edges) {
            if (stop.stop_requested()) return current;
            if (!anyCrowded || !isRotatable(*edge)) continue;
            const auto depthSource = graph->branchDepth(edge->sourceID, edge->targetID);
            const auto depthTarget = graph->branchDepth(edge->targetID, edge->sourceID);
            const auto rootId = depthTarget < depthSource ? edge->targetID : edge->sourceID;
            const auto pivotId = depthTarget < depthSource ? edge->sourceID : edge->targetID;
            if (!(options.overlapSensitivity < subtreeOverlapScore(rootId, pivotId, current.scores))) continue;
            const Vertex& b = vertex(rootId);
            const Vertex& a = vertex(pivotId);
            const auto others = b.neighboursExcluding(pivotId);
            const Vector2 center = *b.position;
            const auto awayAngle = [&](std::int64_t id) {
                return vertex(id).position->turnAwayAngle(*a.position, center, subtreeTurn);
            };
            if (others.size() == 1) {
                tryTurns({{others[0], awayAngle(others[0])}}, rootId, center);
                refresh();
            } else if (others.size() == 2) {
                if (!a.value->rings.empty() && !b.value->rings.empty()) continue;
                const Vertex& c = vertex(others[0]);
                const Vertex& d = vertex(others[1]);
                if (c.value->rings.empty() && d.value->rings.empty()) {
                    const double thetaC = awayAngle(others[0]);
                    const double thetaD = awayAngle(others[1]);
                    tryTurns({{others[0], thetaC}, {others[1], thetaD}}, rootId, center);
                    refresh();
                }
            }
            // Where nothing turned (substituents in rings, three or more of them), the scores
            // still hold: they are not counted again.
        }
    return current;
}

void DrawerModel::nudgeTerminalAtoms(const SortedVertexScores& sorted) {
    for (const auto& [id, score] : sorted) {
        if (!(score > options.overlapSensitivity)) continue;
        Vertex& v = vertex(id);
        if (!v.isTerminal()) continue;
        const auto closest = closestVertex(v);
        // A lone atom has nothing to move away from: it stays.
        if (!closest) continue;
        const auto& fromPoint = closest->isTerminal() ? closest->previousPosition : closest->position;
        const Vector2 from = fromPoint ? *fromPoint : Vector2();
        const Vector2 center = v.previousPosition ? *v.previousPosition : Vector2();
        const Vector2 before = *v.position;
        const auto held = doubleBondsAsWritten();
        v.position->turnAwayFrom(from, center, terminalNudge);
        if (!keepsDoubleBondsAsWritten(held)) *v.position = before;
    }
    // Whether the relief crossed bonds: it counts the crossings it starts from and leaves
    // wherever it may move an atom, and counts none where it cannot (a drawing too large).
    relieveClashes();
    reliefCrossedBonds = reliefCrossings && reliefCrossings->second > reliefCrossings->first;
}

std::vector<std::vector<std::int64_t>> DrawerModel::fragments() const {
    // Parts joined only by the dot: connected through every bond but "."
    std::vector<std::vector<std::int64_t>> parts;
    std::vector<bool> seen(graph->vertices.size(), false);
    std::vector<std::int64_t> stack;
    stack.reserve(graph->vertices.size()); // each atom is pushed once at most
    for (const auto& start : graph->vertices) {
        if (seen[static_cast<std::size_t>(start->id)]) continue;
        std::vector<std::int64_t> part{start->id};
        stack.push_back(start->id);
        seen[static_cast<std::size_t>(start->id)] = true;
        while (!stack.empty()) {
            const auto u = stack.back();
            stack.pop_back();
            for (const auto w : vertex(u).neighbours) {
                // An atom seen needs no look at its bond.
                if (seen[static_cast<std::size_t>(w)]) continue;
                const auto edge = graph->edgeBetween(u, w);
                if (!edge || edge->bondType == Bond::noBond) continue;
                seen[static_cast<std::size_t>(w)] = true;
                part.push_back(w);
                stack.push_back(w);
            }
        }
        std::sort(part.begin(), part.end());
        parts.push_back(std::move(part));
    }
    return parts;
}

void DrawerModel::placeFragmentsSideBySide(const std::vector<std::vector<std::int64_t>>& parts) {
    // Left to right in text order, centred on one horizontal line, the boxes of their atoms and
    // labels half a bond apart, so that no label runs into the next part.
    const double gap = 0.5 * options.bondLength;
    const LabelFontMetrics measurer(options);
    double nextLeft = 0;
    for (const auto& part : parts) {
        double minX = 1e10, maxX = -1e10, minY = 1e10, maxY = -1e10;
        const auto include = [&](double x, double y) {
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        };
        for (const auto id : part) {
            const Vertex& v = vertex(id);
            if (!v.value->isDrawn && part.size() > 1) continue;
            include(v.position->x, v.position->y);
            if (const auto box = labelBounds(v, measurer)) {
                include(box->x, box->y);
                include(box->x + box->width, box->y + box->height);
            }
        }
        if (minX > maxX) continue;
        const Vector2 shift(nextLeft - minX, -(minY + maxY) / 2);
        std::vector<bool> inPart(graph->vertices.size(), false);
        for (const auto id : part) {
            inPart[static_cast<std::size_t>(id)] = true;
            *vertex(id).position += shift;
        }
        for (const auto& ring : rings)
            if (!ring->members.empty() && inPart[static_cast<std::size_t>(ring->members.front())]) *ring->center += shift;
        nextLeft += maxX - minX + gap;
    }
}

void DrawerModel::orientDrawing() {
    // The steps since placement turn whole sides about their bonds; one may have come to rest
    // on an atom.
    separateCoincidingAtoms();
    // The relief weighs atoms on one point above all else and may have crossed bonds to part
    // them; with them parted it looks again, crossings and close atoms alike. The wedges are
    // chosen by now: a relief that shows one of them with the other hand is undone.
    if (reliefCrossedBonds && clashScore().crossings > 0) {
        const auto before = places();
        const auto hands = wedgedHands();
        relieveClashes(true);
        if (wedgedHands() != hands) restorePlaces(before);
    }
    showCageAtomsInLines();
    const auto parts = fragments();
    for (const auto& part : parts) {
        orientPart(part);
        separateLabels(part);
    }
    // A side chain turned to free a label may come to rest on an atom too.
    // Then an atom a tenth to 0.15 of a bond from a bond, still read as lying on it.
    if (!separateCoincidingAtoms(false, true)) separateCoincidingAtoms(false, true, true);
    if (parts.size() > 1) placeFragmentsSideBySide(parts);
    turnHydrogensOffCageLines();
}

void DrawerModel::orientPart(const std::vector<std::int64_t>& part) {
    const auto count = part.size();
    std::size_t first = 0;
    std::size_t second = 0;
    double largest = 0;
    // The farthest pair of drawn atoms, their places (and their indices in the part) read once.
    std::vector<std::pair<Vector2, std::size_t>> drawn;
    drawn.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        if (const Vertex& v = vertex(part[i]); v.value->isDrawn) drawn.emplace_back(*v.position, i);
    for (std::size_t a = 0; a < drawn.size(); ++a)
        for (std::size_t b = a + 1; b < drawn.size(); ++b) {
            const double d2 = drawn[a].first.distanceSquared(drawn[b].first);
            if (d2 > largest) {
                largest = d2;
                first = drawn[a].second;
                second = drawn[b].second;
            }
        }
    if (count == 0) return;
    const Vector2 pi_ = *vertex(part[first]).position;
    const Vector2 pj = *vertex(part[second]).position;
    const double theta = -std::atan2(pi_.y - pj.y, pi_.x - pj.x);
    if (std::isnan(theta)) return;
    const double r = std::fmod(theta, orientationGrid);
    const double turn = r < halfOrientationGrid ? theta - r : theta + (orientationGrid - r);
    std::vector<bool> inPart(graph->vertices.size(), false);
    for (std::size_t i = 0; i < count; ++i) {
        inPart[static_cast<std::size_t>(part[i])] = true;
        if (i != second) vertex(part[i]).position->rotateAround(pj, turn);
    }
    for (const auto& ring : rings)
        if (!ring->members.empty() && inPart[static_cast<std::size_t>(ring->members.front())])
            ring->center->rotateAround(pj, turn);
}

} // namespace smilesdrawer
