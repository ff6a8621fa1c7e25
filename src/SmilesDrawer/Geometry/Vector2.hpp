#pragma once

// A point (or vector) of the drawing plane, whose y axis points down the page; angles are
// radians of atan2(dy, dx) in that frame. Vertex positions, ring centres and bond segment ends
// are shared between their holders (std::shared_ptr<Vector2>), so an in-place rotation is seen
// by every holder; whoever needs an independent point copies the value.

#include <array>
#include <cmath>

namespace smilesdrawer {

class Vector2 {
public:
    double x = 0;
    double y = 0;

    Vector2() = default;
    Vector2(double x, double y) : x(x), y(y) {}

    /// Exact equality of both coordinates.
    friend bool operator==(const Vector2&, const Vector2&) = default;

    friend Vector2 operator+(const Vector2& a, const Vector2& b) { return {a.x + b.x, a.y + b.y}; }
    friend Vector2 operator-(const Vector2& a, const Vector2& b) { return {a.x - b.x, a.y - b.y}; }
    friend Vector2 operator*(const Vector2& a, double s) { return {a.x * s, a.y * s}; }
    friend Vector2 operator*(double s, const Vector2& a) { return {a.x * s, a.y * s}; }
    friend Vector2 operator/(const Vector2& a, double s) { return {a.x / s, a.y / s}; }
    Vector2& operator+=(const Vector2& b) {
        x += b.x;
        y += b.y;
        return *this;
    }
    Vector2& operator-=(const Vector2& b) {
        x -= b.x;
        y -= b.y;
        return *this;
    }
    Vector2& operator*=(double s) {
        x *= s;
        y *= s;
        return *this;
    }

    double dot(const Vector2& b) const { return x * b.x + y * b.y; }
    double length() const { return std::sqrt(lengthSquared()); }
    double lengthSquared() const { return x * x + y * y; }
    double distance(const Vector2& b) const { return (*this - b).length(); }
    double distanceSquared(const Vector2& b) const { return (*this - b).lengthSquared(); }
    /// The vector scaled to length 1; a zero vector gives coordinates that are not numbers.
    Vector2 normalized() const { return *this / length(); }
    /// Scales this vector to length 1 in place.
    Vector2& normalize();

    /// With d = b − a: (−d.y, d.x) and (d.y, −d.x), not normalised.
    static std::array<Vector2, 2> normals(const Vector2& a, const Vector2& b);
    /// The two normals divided by |b − a|; coincident points give coordinates that are not finite.
    static std::array<Vector2, 2> unitNormals(const Vector2& a, const Vector2& b);
    /// The turn between the directions a→b and b→c, 0 (straight on) to π (back). The cosine is
    /// clamped to −1…1, so nearly straight and reversed turns give 0 and π, never a value that
    /// is not a number.
    static double angleAtMiddlePoint(const Vector2& a, const Vector2& b, const Vector2& c);

    /// Rotates this point about `center` by `angle` radians, in place.
    Vector2& rotateAround(const Vector2& center, double angle);
    /// As rotateAround, by the angle of this cosine and sine (worked out once for many points).
    Vector2& rotateAround(const Vector2& center, double cosine, double sine);
    /// In place: the mirror image across the line through `point` along the unit vector
    /// `direction`.
    Vector2& mirrorAcross(const Vector2& point, const Vector2& direction);
    /// In place: rotated about `pivot` by `angle` radians, or, for an angle of 0, mirrored across
    /// the line through `pivot` along the unit vector `axis`.
    Vector2& turnOrMirror(const Vector2& pivot, const Vector2& axis, double angle);
    /// Rotates this point about `center` by +angle or −angle, whichever ends farther from `vec`;
    /// −angle when both are equally far.
    void turnAwayFrom(const Vector2& vec, const Vector2& center, double angle);
    /// The angle (+angle or −angle) that turnAwayFrom would rotate by; this point is unchanged.
    double turnAwayAngle(const Vector2& vec, const Vector2& center, double angle) const;
    /// The cross product of (this − a) and (b − a).
    double determinant(const Vector2& a, const Vector2& b) const {
        return (x - a.x) * (b.y - a.y) - (y - a.y) * (b.x - a.x);
    }
    /// The sign of determinant(a, b): +1, −1, or 0 on the line through a and b.
    int sideOfLine(const Vector2& a, const Vector2& b) const;
};

} // namespace smilesdrawer
