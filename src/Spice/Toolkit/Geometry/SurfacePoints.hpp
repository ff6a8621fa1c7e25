#pragma once

// Points on a body's reference ellipsoid (BODY<code>_RADII). Bodies are named by name or by
// their code in decimal. The sub-observer point supports the methods "Near point: ellipsoid"
// and "Intercept: ellipsoid" (case and blanks aside, ":" or "/" between the words), geometric
// or corrected for light time ("LT", "CN" and their transmission forms "XLT", "XCN": the target
// and its orientation at the epoch the light leaves or reaches it); stellar aberration, digital
// shape models and the limb and terminator searches signal SPICE(NOTSUPPORTED).
// Callers hold Spice::cspiceLock.

#include <array>
#include <string_view>

namespace spice::toolkit {

using Point = std::array<double, 3>;

/// The point of the ellipsoid with semi-axes a, b, c nearest to `positn`, and the altitude of
/// `positn` above it (negative inside).
void nearpt_c(const Point& positn, double a, double b, double c, Point& npoint, double& alt);
/// Where the ray from `positn` along `u` first meets the ellipsoid; false when it misses.
bool surfpt_c(const Point& positn, const Point& u, double a, double b, double c, Point& spoint);

void subpnt_c(std::string_view method, std::string_view target, double et, std::string_view fixref, std::string_view abcorr,
              std::string_view obsrvr, Point& spoint, double& trgepc, Point& srfvec);

/// Not supported: both signal SPICE(NOTSUPPORTED).
void limbpt_c(std::string_view method);
void termpt_c(std::string_view method);

} // namespace spice::toolkit
