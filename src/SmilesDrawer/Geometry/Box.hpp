#pragma once

// The box that holds a set of points, for the quick tests that tell most pairs of an atom and a
// bond, or an atom and a ring, apart before anything is worked out exactly.

#include <algorithm>
#include <limits>

#include "SmilesDrawer/Geometry/Vector2.hpp"

namespace smilesdrawer {

struct Box {
    double minX = std::numeric_limits<double>::infinity(), minY = minX, maxX = -minX, maxY = -minX;
    void include(const Vector2& p) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    /// Whether `p` lies strictly within the box (a point that is no number lies in none).
    bool holds(const Vector2& p) const { return p.x > minX && p.x < maxX && p.y > minY && p.y < maxY; }
    bool farFrom(const Vector2& p, double margin) const {
        return p.x < minX - margin || p.x > maxX + margin || p.y < minY - margin || p.y > maxY + margin;
    }
    /// A bond from `p` to `q` wholly beyond the box on one side, by more than `margin`, crosses
    /// none of the bonds in it.
    bool wholeBeyond(const Vector2& p, const Vector2& q, double margin) const {
        return (p.x < minX - margin && q.x < minX - margin) || (p.x > maxX + margin && q.x > maxX + margin) ||
               (p.y < minY - margin && q.y < minY - margin) || (p.y > maxY + margin && q.y > maxY + margin);
    }
};

} // namespace smilesdrawer
