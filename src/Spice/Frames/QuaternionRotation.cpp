/*
 * Evaluates a closed formula for the instrument's boresight and applies a quaternion's transposed
 * matrix to a direction, without shared state.
 */
#include "Spice/Frames/QuaternionRotation.hpp"

#include <cmath>

namespace spice {

// Angle 0 gives about (-0.25, 0.433, 0.866), which has length 1.
std::array<double, 3> articulatedBoresight(double angle) {
    const double s = std::sin(angle), c = std::cos(angle);
    // The constants are √3 − 1, √3 + 1, 2√6, 3 + √3, 3 − √3 and 2√2 to ten digits, as the
    // instrument's geometry was recorded.
    return {((0.7320508076 * c - 2.732050808) - 4.898979486 * s) * 0.125,
            ((4.732050808 - 1.267949192 * c) - 2.828427125 * s) * 0.125, (2.732050808 * c + 0.7320508076) * 0.25};
}

std::optional<std::vector<double>> rotate(std::span<const double> v, std::span<const double> q) {
    if (q.size() != 4 || v.size() != 3) return std::nullopt;
    const double qx = q[0], qy = q[1], qz = q[2], qw = q[3];
    // These are half the diagonal entries and hold for unit quaternions only; nothing here
    // normalises. The identity (0, 0, 0, 1) gives 0.5 each, which the factor 2 below restores to
    // 1.
    const double a = qx * qx + qw * qw - 0.5, b = qy * qy + qw * qw - 0.5, d = qz * qz + qw * qw - 0.5;
    return std::vector<double>{2 * ((qx * qz - qy * qw) * v[2] + ((qx * qy + qz * qw) * v[1] + a * v[0])),
                               2 * ((qy * qz + qx * qw) * v[2] + ((qx * qy - qz * qw) * v[0] + b * v[1])),
                               2 * ((qx * qz + qy * qw) * v[0] + (qy * qz - qx * qw) * v[1] + d * v[2])};
}

} // namespace spice
