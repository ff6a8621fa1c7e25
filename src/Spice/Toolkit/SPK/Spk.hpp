#pragma once

// Ephemerides from SPK kernels. A segment gives the state of a target relative to a centre in
// a frame over an interval of ephemeris time; segment types 1 and 21 (modified difference
// arrays), 2 and 3 (Chebyshev position, and position and velocity), 5 (two-body propagation
// of discrete states), 8 and 9 (Lagrange interpolation of states at equal and unequal
// steps) and 12 and 13 (Hermite interpolation of states at equal and unequal steps) are read;
// a segment of any other type fails with SPICE(UNKNOWNSPKTYPE) naming the type.
//
// The segment chosen for a target at a time is the last one covering it: files in reverse load
// order, and within a file from its last segment back. States are chained through the segments'
// centres, target and observer alike, up to the nearest centre the two chains share (the
// solar-system barycentre, code 0, at the farthest); segments above it are not read.
//
// Aberration corrections: "NONE"; "LT" (one-way light time, one iteration after the geometric
// first guess), "CN" (converged: iterations until the light time settles, at most five), and
// their transmission forms "XLT", "XCN" (the target at et + lt). Light time is found in the
// J2000 frame with the observer at et. Stellar aberration ("+S") is refused with
// SPICE(NOTSUPPORTED), and so is a light-time correction in a frame that is not inertial.
// The velocity of a light-time corrected state is the derivative of the corrected position
// (the target's velocity scaled by 1 ∓ d(lt)/dt).
//
// Callers hold Spice::cspiceLock.

#include <array>
#include <string_view>

namespace spice::toolkit {

using State = std::array<double, 6>;

/// State of target relative to observer in frame `ref` (km, km/s) and the one-way light time (s).
void spkez_c(int targ, double et, std::string_view ref, std::string_view abcorr, int obs, State& starg, double& lt);
/// Position only.
void spkezp_c(int targ, double et, std::string_view ref, std::string_view abcorr, int obs, std::array<double, 3>& ptarg,
              double& lt);
/// Geometric state (no correction), frame given by its code.
void spkgeo_c(int targ, double et, std::string_view ref, int obs, State& state, double& lt);
/// Geometric state of a body relative to the solar-system barycentre in J2000.
void spkssb_c(int targ, double et, State& state);

/// c in km/s.
double clight_c();

} // namespace spice::toolkit
