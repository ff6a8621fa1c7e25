/*
 * Rotates and mirrors points in place and works out normals, turns and sides of lines. The other
 * rotations all end in the overload that takes a cosine and sine, and the two turn-away methods
 * share one rule, so a caller can ask for the angle first and apply it later.
 */
#include "SmilesDrawer/Geometry/Vector2.hpp"

#include <algorithm>
#include <cmath>

namespace smilesdrawer {

Vector2& Vector2::normalize() {
    const double l = length();
    x /= l;
    y /= l;
    return *this;
}

std::array<Vector2, 2> Vector2::normals(const Vector2& a, const Vector2& b) {
    const Vector2 d = b - a;
    return {Vector2(-d.y, d.x), Vector2(d.y, -d.x)};
}

std::array<Vector2, 2> Vector2::unitNormals(const Vector2& a, const Vector2& b) {
    const double l = (b - a).length();
    auto n = normals(a, b);
    return {n[0] / l, n[1] / l};
}

// Both directions run forward, so this is the change of heading, not the inner angle: (0, 0), (1,
// 0), (1, 1) gives π/2.
double Vector2::angleAtMiddlePoint(const Vector2& a, const Vector2& b, const Vector2& c) {
    const Vector2 u = b - a;
    const Vector2 v = c - b;
    // Rounding can carry the quotient just past ±1 for (nearly) collinear points.
    const double cosine = u.dot(v) / (u.length() * v.length());
    return std::acos(std::clamp(cosine, -1.0, 1.0));
}

Vector2& Vector2::mirrorAcross(const Vector2& point, const Vector2& direction) {
    const double dx = x - point.x;
    const double dy = y - point.y;
    // The length along the line is not divided by that of `direction`, hence the need for a unit
    // vector. Mirroring (3, 4) across the x axis: along = 3, giving (6 − 3, 0 − 4) = (3, −4).
    const double along = dx * direction.x + dy * direction.y;
    x = point.x + 2 * along * direction.x - dx;
    y = point.y + 2 * along * direction.y - dy;
    return *this;
}

Vector2& Vector2::turnOrMirror(const Vector2& pivot, const Vector2& axis, double angle) {
    return angle != 0 ? rotateAround(pivot, angle) : mirrorAcross(pivot, axis);
}

Vector2& Vector2::rotateAround(const Vector2& center, double angle) {
    return rotateAround(center, std::cos(angle), std::sin(angle));
}

Vector2& Vector2::rotateAround(const Vector2& center, double c, double s) {
    // Both offsets are saved first, because x is overwritten before y is worked out from the old
    // dx.
    const double dx = x - center.x;
    const double dy = y - center.y;
    x = center.x + dx * c - dy * s;
    y = center.y + dx * s + dy * c;
    return *this;
}

void Vector2::turnAwayFrom(const Vector2& vec, const Vector2& center, double angle) {
    rotateAround(center, angle);
    const double plus = distanceSquared(vec);
    // Twice the angle back goes from the +angle place to the −angle place; on a tie the point
    // stays there.
    rotateAround(center, -2.0 * angle);
    if (distanceSquared(vec) < plus) rotateAround(center, 2.0 * angle);
}

double Vector2::turnAwayAngle(const Vector2& vec, const Vector2& center, double angle) const {
    Vector2 probe = *this;
    probe.rotateAround(center, angle);
    const double plus = probe.distanceSquared(vec);
    probe.rotateAround(center, -2.0 * angle);
    const double minus = probe.distanceSquared(vec);
    return minus < plus ? angle : -angle;
}

int Vector2::sideOfLine(const Vector2& a, const Vector2& b) const {
    // Compared with exact zero, without tolerance: a point off the line by a rounding error
    // already has a side.
    const double d = determinant(a, b);
    return d > 0 ? 1 : (d < 0 ? -1 : 0);
}

} // namespace smilesdrawer
