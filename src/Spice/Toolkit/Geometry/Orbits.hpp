#pragma once

// Conic orbits. Elements in the toolkit's order: perifocal distance (km), eccentricity,
// inclination, longitude of the ascending node, argument of periapsis, mean anomaly at epoch
// (radians), epoch (s past J2000) and the centre's GM (km³/s²). For an equatorial orbit the
// node is taken on the x axis; for a circular one the periapsis at the node. Elliptic mean
// anomalies are M = E − e sin E, hyperbolic ones M = e sinh F − F, parabolic ones
// M = D + D³/3 with D = tan(ν/2).

#include <array>

namespace spice::toolkit {

using Elements = std::array<double, 8>;

/// Osculating elements of a state (km, km/s) at et about a centre of GM mu.
Elements oscelt_c(const std::array<double, 6>& state, double et, double mu);
/// The state at et on the conic of the elements.
std::array<double, 6> conics_c(const Elements& elts, double et);

} // namespace spice::toolkit
