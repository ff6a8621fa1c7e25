#pragma once

// Turning spacecraft-fixed directions into a reference frame: the boresight of the articulated
// instrument of `cassini` for an articulation angle, and the rotation of a vector by a pointing
// quaternion (x, y, z, w) — the transposed matrix of the quaternion, which takes a vector given
// in spacecraft axes into the frame of the C-kernel pointing.

#include <array>
#include <optional>
#include <span>
#include <vector>

namespace spice {

/// Unit vector in spacecraft axes for an articulation angle in radians.
std::array<double, 3> articulatedBoresight(double angle);
/// Nothing unless the vector has three entries and the quaternion four.
std::optional<std::vector<double>> rotate(std::span<const double> vector, std::span<const double> quaternion);

} // namespace spice
