// Laying out rings: regular polygons walked around their centre, bridged systems by the force
// layout, then fused and spiro neighbours and the ring's substituents.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "SmilesDrawer/Drawing/DrawerModel.hpp"

namespace smilesdrawer {

namespace {
constexpr double pi = std::numbers::pi;
// A ring walk that does not come back to its start within this many steps stops.
constexpr int maximumRingWalk = 100;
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
        graph->layOutBridgedSystem(ring->members, outlines, c, bondLength, options.kkThreshold, options.kkInnerThreshold,
                                   options.kkMaxIteration, options.kkMaxInnerIteration, options.kkMaxEnergy, stop);
        ring->isPositioned = true;
        updateRingCenter(*ring);
        for (const auto& inner : ring->rings) updateRingCenter(*inner);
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
            const auto normals = Vector2::normals(*va.position, *vb.position);
            const double apothem = std::cos(pi / members) * bondLength / (2 * std::sin(pi / members));
            const Vector2 first = middle + normals[0].normalized() * apothem;
            const Vector2 second = middle + normals[1].normalized() * apothem;
            const Vector2 nextCenter = second.distanceSquared(c) > first.distanceSquared(c) ? second : first;
            const Vector2 u = *va.position - nextCenter;
            const Vector2 w = *vb.position - nextCenter;
            if (u.x * w.y - u.y * w.x < 0) placeRing(neighbour, nextCenter, &va, &vb);
            else placeRing(neighbour, nextCenter, &vb, &va);
        } else if (k == 1) {
            ring->isSpiro = true;
            neighbour->isSpiro = true;
            Vertex& shared = vertex(connection->vertices[0]);
            const double radius = bondLength / (2 * std::sin(pi / members));
            placeRing(neighbour, *shared.position + (*shared.position - c).normalized() * radius, &shared, nullptr);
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

} // namespace smilesdrawer
