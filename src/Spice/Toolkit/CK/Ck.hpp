#pragma once

// Pointing from C-kernels. A C-matrix turns vectors of a reference frame into the instrument's
// frame. Segments of type 1 (discrete pointing instances), 2 (intervals of constant angular
// velocity) and 3 (linear interpolation between instances within interpolation intervals) are
// read; times are encoded spacecraft clock ticks. A lookup takes the first segment, in reverse
// load order and from a file's last segment back, whose pointing lies within the tolerance of
// the requested time, and answers the C-matrix relative to the requested frame and the clock
// time of the pointing.
//
// Quaternions follow the toolkit: (q0, q1, q2, q3) with the scalar first.
// Callers hold Spice::cspiceLock.

#include <array>
#include <string_view>

#include "Spice/Toolkit/Frames/Frames.hpp"

namespace spice::toolkit {

using Quaternion = std::array<double, 4>;

void ckgp_c(int inst, double sclkdp, double tol, std::string_view ref, Mat3& cmat, double& clkout, bool& found);

namespace daf {
class DafFile;
struct DafSummary;
} // namespace daf

namespace ck {
/// The pointing of one segment within the tolerance, relative to the segment's own frame;
/// false when it has none. Signals SPICE(CKUNKNOWNDATATYPE) or SPICE(INVALIDCKSEGMENT).
bool evaluateSegment(const daf::DafFile& file, const daf::DafSummary& summary, double sclkdp, double tol, Mat3& cmat,
                     double& clock);
} // namespace ck

/// The unit quaternion of a rotation matrix, scalar part non-negative; signals
/// SPICE(NOTAROTATION) for a matrix that is not one.
Quaternion m2q_c(const Mat3& r);
/// The rotation matrix of a quaternion (normalised first).
Mat3 q2m_c(const Quaternion& q);

} // namespace spice::toolkit
