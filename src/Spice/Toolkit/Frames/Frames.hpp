#pragma once

// Reference frames. Built in: the inertial frames J2000 (code 1), B1950 (2), FK4 (3),
// GALACTIC (13), MARSIAU (16), ECLIPJ2000 (17) and ECLIPB1950 (18), and for every body with a
// name the body-fixed frame "IAU_<name>". A body-fixed frame takes its orientation from a
// binary PCK segment for the body when one covers the time (later files first), otherwise from
// the text PCK constants BODY<code>_POLE_RA, _POLE_DEC, _PM (constant, rate and quadratic
// terms; degrees, per Julian century for the pole, per day for the prime meridian), the
// nutation/precession terms BODY<code>_NUT_PREC_RA/_DEC/_PM and the angles of the body's
// system, BODY<barycentre>_NUT_PREC_ANGLES (pairs of degrees and degrees per century), given
// relative to BODY<code>_CONSTANTS_REF_FRAME (an inertial frame code, J2000 when absent).
//
// Matrices turn vectors of the "from" frame into the "to" frame; state transformations are
// 6×6 [[R, 0], [dR/dt, R]]. Routines signal toolkit errors; callers hold Spice::cspiceLock.

#include <array>
#include <string>
#include <string_view>

namespace spice::toolkit {

using Mat3 = std::array<std::array<double, 3>, 3>;
using Mat6 = std::array<std::array<double, 6>, 6>;

/// The frame code of a name (case-insensitive), 0 when unknown.
int namfrm_c(std::string_view name);
/// The name of a frame code, "" when unknown.
std::string frmnam_c(int code);

Mat3 pxform_c(std::string_view from, std::string_view to, double et);
Mat6 sxform_c(std::string_view from, std::string_view to, double et);

/// Rotation (m2eul order 3-1-3 as frame rotations) R3(c)·R1(b)·R3(a).
Mat3 eul313(double a, double b, double c);
/// Frame rotation about axis 1, 2 or 3.
Mat3 rotate_c(double angle, int axis);
Mat3 mxm_c(const Mat3& a, const Mat3& b);
Mat3 xpose_c(const Mat3& m);

namespace frames {
constexpr int j2000 = 1;
bool isInertial(int code);
/// The state transformation from frame `code` to J2000 at et; signals for unknown frames.
Mat6 toJ2000(int code, double et);
/// From J2000 to frame `code`.
Mat6 fromJ2000(int code, double et);
/// The constant rotation from J2000 to an inertial frame.
Mat3 inertialFromJ2000(int code);
/// Body code of a body-fixed frame code, 0 for others.
int frameBody(int code);
} // namespace frames

} // namespace spice::toolkit
