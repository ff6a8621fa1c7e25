#pragma once

#include <array>
#include <cmath>
#include <concepts>
#include <span>
#include <string>
#include <vector>

#include "Platform/Foundation/NumberText.hpp"

namespace numericalmethods {

/// A quaternion for rotations in three dimensions, the scalar part last:
/// (q0, q1, q2) is the vector part, q3 the scalar part. Nothing normalises it; the
/// rotation formulas hold for unit quaternions and are applied as written to any other.
template <std::floating_point T>
struct Quaternion {
    T q0{};
    T q1{};
    T q2{};
    T q3{};

    Quaternion() = default;
    Quaternion(T q0, T q1, T q2, T q3) : q0(q0), q1(q1), q2(q2), q3(q3) {}

    /// The unit quaternion of the rotation by `theta` radians about the axis a[0..2]
    /// (any length; a zero axis gives NaN components). Missing axis elements count as 0.
    Quaternion(std::span<const T> a, T theta) {
        const T a0 = a.size() > 0 ? a[0] : T(0);
        const T a1 = a.size() > 1 ? a[1] : T(0);
        const T a2 = a.size() > 2 ? a[2] : T(0);
        const T h = theta / 2;
        const T c = std::cos(h);
        const T s = std::sin(h);
        const T n = std::sqrt((a0 * a0 + a1 * a1) + a2 * a2);
        q0 = (s * a0) / n;
        q1 = (s * a1) / n;
        q2 = (s * a2) / n;
        q3 = c;
    }

    Quaternion conjugate() const { return {-q0, -q1, -q2, q3}; }

    /// The rotation matrix (transposed active rotation for a unit quaternion), by rows.
    std::array<std::array<T, 3>, 3> matrix() const {
        auto p = [this](int i, int j) { return (2 * component(i)) * component(j); };
        return {{{(p(3, 3) + p(0, 0)) - 1, p(0, 1) + p(3, 2), p(0, 2) - p(1, 3)},
                 {p(0, 1) - p(3, 2), (p(3, 3) + p(1, 1)) - 1, p(1, 2) + p(0, 3)},
                 {p(0, 2) + p(1, 3), p(1, 2) - p(0, 3), (p(3, 3) + p(2, 2)) - 1}}};
    }

    /// [atan2(M20, −M21), acos(M22), atan2(M02, M12)] of the rotation matrix.
    std::array<T, 3> euler() const {
        const auto m = matrix();
        return {std::atan2(m[2][0], -m[2][1]), std::acos(m[2][2]), std::atan2(m[0][2], m[1][2])};
    }

    /// "(q0, q1, q2, q3)" with each component in its shortest text ("(0.5, 0.0, -0.5, 1.0)").
    std::string description() const {
        return "(" + platform::numberText(q0) + ", " + platform::numberText(q1) + ", " + platform::numberText(q2) + ", " + platform::numberText(q3) + ")";
    }

    /// Component-wise equality: −0 equals 0, a NaN component is unequal to everything.
    friend bool operator==(const Quaternion& a, const Quaternion& b) {
        return a.q0 == b.q0 && a.q1 == b.q1 && a.q2 == b.q2 && a.q3 == b.q3;
    }

    /// The Hamilton product p ⊗ r (vector part p3·r⃗ + r3·p⃗ + p⃗ × r⃗, scalar p3·r3 − p⃗·r⃗).
    friend Quaternion operator*(const Quaternion& p, const Quaternion& r) {
        return {((r.q3 * p.q0 + r.q2 * p.q1) - r.q1 * p.q2) + r.q0 * p.q3,
                (((-r.q2) * p.q0 + r.q3 * p.q1) + r.q0 * p.q2) + r.q1 * p.q3,
                ((r.q1 * p.q0 - r.q0 * p.q1) + r.q3 * p.q2) + r.q2 * p.q3,
                (((-r.q0) * p.q0 - r.q1 * p.q1) - r.q2 * p.q2) + r.q3 * p.q3};
    }

    /// The vector rotated by the matrix above; empty unless exactly three elements are given.
    /// Rotating by p ⊗ r rotates by p, then by r.
    friend std::vector<T> operator*(const Quaternion& q, std::span<const T> v) {
        if (v.size() != 3) return {};
        const T x = v[0], y = v[1], z = v[2];
        const T w2 = q.q3 * q.q3;
        const T a0 = (w2 + q.q0 * q.q0) - T(0.5);
        const T a1 = (w2 + q.q1 * q.q1) - T(0.5);
        const T a2 = (w2 + q.q2 * q.q2) - T(0.5);
        return {2 * (((a0 * x) + (q.q0 * q.q1 + q.q2 * q.q3) * y) + (q.q0 * q.q2 - q.q1 * q.q3) * z),
                2 * ((((q.q0 * q.q1 - q.q2 * q.q3) * x) + a1 * y) + (q.q1 * q.q2 + q.q0 * q.q3) * z),
                2 * ((((q.q0 * q.q2 + q.q1 * q.q3) * x) + (q.q1 * q.q2 - q.q0 * q.q3) * y) + a2 * z)};
    }
    friend std::vector<T> operator*(const Quaternion& q, const std::vector<T>& v) {
        return q * std::span<const T>(v);
    }

private:
    T component(int i) const { return i == 0 ? q0 : i == 1 ? q1 : i == 2 ? q2 : q3; }
};

} // namespace numericalmethods
