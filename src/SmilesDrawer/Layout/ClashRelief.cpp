// Relieving the clashes the placement leaves: two drawn atoms closer than half a bond, or two
// bonds that cross. The rings and substituents crowding a quaternary centre, or the ortho
// substituent of a biaryl, are turned or mirrored as a whole about an acyclic single bond on the
// path between the two clashing atoms; a move is kept only when it leaves fewer clashes. Runs
// before the stereo bonds are chosen, which read the final geometry.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "SmilesDrawer/Drawing/DrawerModel.hpp"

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

double cross(const Vector2& o, const Vector2& a, const Vector2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

/// Turns a point about the pivot, or mirrors it across the axis through the pivot (angle 0).
void turnOrMirror(Vector2& p, const Vector2& pivot, const Vector2& axis, double angle) {
    if (angle != 0) p.rotateAround(pivot, angle);
    else p.mirrorAcross(pivot, axis);
}

bool better(const DrawerModel::ClashScore& a, const DrawerModel::ClashScore& b) {
    return a.count < b.count || (a.count == b.count && a.depth + 1e-9 < b.depth);
}

} // namespace

DrawerModel::ClashScore DrawerModel::clashScore() const {
    // Pairs are looked for in a grid of cells as wide as the longest bond: two atoms closer than
    // half a bond, or two crossing bonds (whose midpoints lie at most a longest bond apart), sit
    // in the same or neighbouring cells, so the count grows with the atoms, not their square.
    ClashScore score;
    const double limit = 0.5 * options.bondLength;
    std::vector<const Vertex*> drawn;
    for (const auto& v : graph->vertices)
        if (v->value->isDrawn) drawn.push_back(v.get());
    std::vector<const Edge*> bonds;
    double longest = limit;
    for (const auto& e : graph->edges)
        if (e->bondType != Bond::noBond && vertex(e->sourceID).value->isDrawn && vertex(e->targetID).value->isDrawn) {
            bonds.push_back(e.get());
            const double length = vertex(e->sourceID).position->distance(*vertex(e->targetID).position);
            if (std::isfinite(length)) longest = std::max(longest, length);
        }
    const double cell = longest;
    using Key = std::pair<std::int64_t, std::int64_t>;
    const auto keyOf = [&](const Vector2& p) {
        const auto clamp = [](double value) { return std::isfinite(value) ? std::clamp(value, -1e12, 1e12) : 0.0; };
        return Key{static_cast<std::int64_t>(std::floor(clamp(p.x) / cell)),
                   static_cast<std::int64_t>(std::floor(clamp(p.y) / cell))};
    };
    // Calls `visit(i, j)` once for every pair i < j of points in the same or neighbouring cells.
    const auto nearPairs = [&](const std::vector<Vector2>& points, const auto& visit) {
        std::vector<std::pair<Key, std::size_t>> cells;
        cells.reserve(points.size());
        for (std::size_t i = 0; i < points.size(); ++i) cells.emplace_back(keyOf(points[i]), i);
        std::sort(cells.begin(), cells.end());
        std::vector<std::pair<std::size_t, std::size_t>> pairs;
        for (const auto& [key, i] : cells)
            for (std::int64_t dx = -1; dx <= 1; ++dx)
                for (std::int64_t dy = -1; dy <= 1; ++dy) {
                    const Key near{key.first + dx, key.second + dy};
                    auto j = std::lower_bound(cells.begin(), cells.end(), std::pair{near, std::size_t{0}});
                    for (; j != cells.end() && j->first == near; ++j)
                        if (i < j->second) pairs.emplace_back(i, j->second);
                }
        // In the order of the plain double loop, so that the pairs kept are the same.
        std::sort(pairs.begin(), pairs.end());
        for (const auto& [i, j] : pairs) visit(i, j);
    };

    std::vector<Vector2> atomPoints;
    for (const auto* v : drawn) atomPoints.push_back(*v->position);
    nearPairs(atomPoints, [&](std::size_t i, std::size_t j) {
        const double d = drawn[i]->position->distance(*drawn[j]->position);
        if (d < limit) {
            ++score.count;
            score.depth += limit - d;
            if (score.pairs.size() < 8) score.pairs.emplace_back(drawn[i]->id, drawn[j]->id);
        }
    });
    std::vector<Vector2> middles;
    for (const auto* e : bonds) middles.push_back((*vertex(e->sourceID).position + *vertex(e->targetID).position) * 0.5);
    nearPairs(middles, [&](std::size_t k, std::size_t l) {
        const Edge& e = *bonds[k];
        const Edge& f = *bonds[l];
        if (e.sourceID == f.sourceID || e.sourceID == f.targetID || e.targetID == f.sourceID ||
            e.targetID == f.targetID)
            return;
        const Vector2 &a = *vertex(e.sourceID).position, &b = *vertex(e.targetID).position;
        const Vector2 &c = *vertex(f.sourceID).position, &d = *vertex(f.targetID).position;
        if (cross(a, b, c) * cross(a, b, d) < 0 && cross(c, d, a) * cross(c, d, b) < 0) {
            ++score.count;
            score.depth += limit;
            if (score.pairs.size() < 8) score.pairs.emplace_back(e.sourceID, f.sourceID);
        }
    });
    return score;
}

std::vector<bool> DrawerModel::sideOfBond(std::int64_t from, std::int64_t across) const {
    // The atoms reached from `from` without crossing to `across` or a dot; empty when the bond
    // lies in a cycle.
    std::vector<bool> side(graph->vertices.size(), false);
    std::vector<std::int64_t> stack{from};
    side[static_cast<std::size_t>(from)] = true;
    while (!stack.empty()) {
        const auto u = stack.back();
        stack.pop_back();
        for (const auto w : vertex(u).neighbours) {
            const auto e = graph->edgeBetween(u, w);
            if (!e || e->bondType == Bond::noBond || (u == from && w == across)) continue;
            if (w == across) return {};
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

std::vector<std::int64_t> DrawerModel::pathBonds(std::int64_t from, std::int64_t to) const {
    // Breadth-first over bonds but the dot; the bond ids from `from` to `to`.
    std::vector<std::int64_t> via(graph->vertices.size(), -1);
    std::vector<bool> seen(graph->vertices.size(), false);
    std::vector<std::int64_t> queue{from};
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

void DrawerModel::relieveClashes() {
    std::size_t drawnCount = 0;
    for (const auto& v : graph->vertices) drawnCount += v->value->isDrawn;
    if (drawnCount > largestRelievedDrawing) return;
    auto current = clashScore();
    // The tries of a large drawing are rationed so that the whole relief costs about as much at
    // any size; a small drawing never reaches the ration.
    std::int64_t tries = std::max<std::int64_t>(200, atomTriesPerRelief / static_cast<std::int64_t>(drawnCount + 1));
    // No move may undo a double bond drawn as its text gives it.
    const auto heldDoubleBonds = doubleBondsDrawnAsWritten();
    for (int move = 0; move < maximumMoves && current.count > 0; ++move) {
        // The single bonds on the paths between the clashing atoms, those nearest to a clashing
        // atom first, as many as the budget of tries allows.
        std::vector<std::pair<std::size_t, std::int64_t>> ranked;
        for (const auto& [u, w] : current.pairs) {
            const auto path = pathBonds(u, w);
            for (std::size_t k = 0; k < path.size(); ++k) {
                const auto& edge = *graph->edges[static_cast<std::size_t>(path[k])];
                if (edge.bondType == Bond::single) ranked.emplace_back(std::min(k, path.size() - 1 - k), path[k]);
            }
        }
        std::stable_sort(ranked.begin(), ranked.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<std::int64_t> bonds;
        for (const auto& [rank, id] : ranked)
            if (bonds.size() < maximumBondsTried && std::find(bonds.begin(), bonds.end(), id) == bonds.end())
                bonds.push_back(id);
        struct Move {
            std::int64_t bond;
            bool sourceSide;
            double angle; // 0: mirror across the bond
        };
        std::optional<Move> best;
        ClashScore bestScore = current;
        for (const auto id : bonds) {
            if (tries <= 0) break;
            const Edge& edge = *graph->edges[static_cast<std::size_t>(id)];
            auto sourceSide = sideOfBond(edge.sourceID, edge.targetID);
            if (sourceSide.empty()) continue;
            const auto sourceCount = std::count(sourceSide.begin(), sourceSide.end(), true);
            const bool moveSource = 2 * sourceCount <= static_cast<std::ptrdiff_t>(graph->vertices.size());
            const auto side = moveSource ? sourceSide : sideOfBond(edge.targetID, edge.sourceID);
            const std::int64_t pivotId = moveSource ? edge.targetID : edge.sourceID;
            const std::int64_t endId = moveSource ? edge.sourceID : edge.targetID;
            for (const double angle : {0.0, pi / 6, -pi / 6, pi / 3, -pi / 3, pi / 2, -pi / 2, 2 * pi / 3, -2 * pi / 3}) {
                std::vector<std::pair<std::size_t, Vector2>> saved;
                for (std::size_t i = 0; i < side.size(); ++i)
                    if (side[i]) saved.emplace_back(i, *graph->vertices[i]->position);
                std::vector<Vector2> centres;
                for (const auto& ring : rings) centres.push_back(*ring->center);
                const Vector2 pivot = *vertex(pivotId).position;
                const Vector2 axis = (*vertex(endId).position - pivot).normalized();
                moveSide(side, [&](Vector2& p) { turnOrMirror(p, pivot, axis, angle); });
                --tries;
                auto score = clashScore();
                if (better(score, bestScore) && doubleBondsDrawnAsWritten() >= heldDoubleBonds) {
                    bestScore = std::move(score);
                    best = Move{id, moveSource, angle};
                }
                for (const auto& [i, p] : saved) *graph->vertices[i]->position = p;
                for (std::size_t r = 0; r < rings.size(); ++r) *rings[r]->center = centres[r];
            }
        }
        if (!best || bestScore.count >= current.count) return;
        const Edge& edge = *graph->edges[static_cast<std::size_t>(best->bond)];
        const auto side = best->sourceSide ? sideOfBond(edge.sourceID, edge.targetID)
                                           : sideOfBond(edge.targetID, edge.sourceID);
        const Vector2 pivot = *vertex(best->sourceSide ? edge.targetID : edge.sourceID).position;
        const Vector2 axis = (*vertex(best->sourceSide ? edge.sourceID : edge.targetID).position - pivot).normalized();
        const double angle = best->angle;
        moveSide(side, [&](Vector2& p) { turnOrMirror(p, pivot, axis, angle); });
        current = std::move(bestScore);
    }
}

} // namespace smilesdrawer
