#pragma once

// Geometry of bodies and spacecraft at an ephemeris time (seconds past J2000, TDB): states,
// distances, sub-points, directions of the dust-impact geometry, pointing, orbital elements and
// the solar orientation. The receiver comes first. Every toolkit call is a guarded call without
// aberration correction; failures are SpiceError (kind spiceError with the operation's time, or
// the kinds of the body constants, the pointing and the articulation kernel).

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "NumericalMethods/LinearAlgebra/Quaternion.hpp"
#include "Platform/Units/Measurement.hpp"
#include "Spice/Bodies/BodyConstants.hpp"
#include "Spice/Bodies/SpiceObject.hpp"
#include "Spice/Frames/SpiceFrame.hpp"

namespace spice {

using Angle = platform::Measurement<platform::UnitAngle>;
using LengthUnit = std::shared_ptr<const platform::UnitLength>;
using SpeedUnit = std::shared_ptr<const platform::UnitSpeed>;
using Vector3 = std::array<double, 3>;

// States, distances and sub-points.
std::array<Length, 3> position(SpiceObject target, SpiceObject relativeTo, SpiceFrame frame, const LengthUnit& unit, double at);
Length distance(SpiceObject target, SpiceObject from, const LengthUnit& unit, double at);
std::vector<Length> distances(SpiceObject target, SpiceObject from, const LengthUnit& unit, std::span<const double> at);
std::array<Speed, 3> velocity(SpiceObject target, SpiceObject relativeTo, SpiceFrame frame, const SpeedUnit& unit, double at);
/// Each component negated when `reversed`.
std::array<Speed, 3> velocity(SpiceObject target, SpiceObject relativeTo, SpiceFrame frame, bool reversed, const SpeedUnit& unit,
                              double at);
Speed speed(SpiceObject target, SpiceObject relativeTo, SpiceFrame frame, const SpeedUnit& unit, double at);
/// √(GM / r) about the central body at the spacecraft's distance.
Speed circularOrbitSpeed(SpiceObject spacecraft, SpiceObject around, const SpeedUnit& unit, double at);
/// Distance to the nearest point of the body's reference ellipsoid.
Length altitude(SpiceObject observer, SpiceObject above, const LengthUnit& unit, double at);
/// Planetographic longitude and latitude (degrees) of the nearest point of the body's ellipsoid;
/// `altitude` receives the planetographic altitude of that surface point (0 up to rounding).
std::array<Angle, 2> subObserverPoint(SpiceObject observer, SpiceObject on, const LengthUnit& unit, double at,
                                      std::optional<Length>& altitude);
Length altitudeAboveRadius(SpiceObject spacecraft, SpiceObject of, const LengthUnit& unit, double at);
/// Signed distance from the body's equatorial plane, positive on the side of its pole.
Length heightAboveEquator(SpiceObject spacecraft, SpiceObject of, const LengthUnit& unit, double at);

// Orientation and directions (J2000 unless a frame is given).
/// Velocity of dust on circular orbits about the central body relative to the spacecraft (km/s).
Vector3 dustRelativeVelocity(SpiceObject spacecraft, SpiceObject around, bool retrograde, double at);
std::array<Speed, 3> dustRelativeVelocity(SpiceObject spacecraft, SpiceObject around, bool retrograde, const SpeedUnit& unit,
                                          double at);
Speed impactSpeed(SpiceObject spacecraft, SpiceObject around, bool retrograde, const SpeedUnit& unit, double at);
/// Unit vector of the object (a body, a spacecraft or a direction) seen from the spacecraft;
/// the zero vector where there is no direction.
Vector3 direction(SpiceObject object, SpiceObject center, SpiceFrame frame, SpiceObject spacecraft, double at);
std::vector<Vector3> directions(SpiceObject object, SpiceObject center, SpiceFrame frame, SpiceObject spacecraft,
                                std::span<const double> at);
/// A spacecraft-fixed vector in the frame, by the C-kernel pointing; for `cassini` the
/// boresight of its articulated instrument instead of the vector.
Vector3 orientation(SpiceObject spacecraft, std::span<const double> of, SpiceFrame frame, double at);
std::vector<Vector3> orientations(SpiceObject spacecraft, std::span<const double> of, SpiceFrame frame, std::span<const double> at);
/// Degrees between the object's direction and the spacecraft-fixed vector.
Angle angle(SpiceObject object, SpiceObject center, std::span<const double> vector, SpiceObject spacecraft, double at);
/// As angle(), with 0° at times without pointing.
std::vector<Angle> angles(SpiceObject object, SpiceObject center, std::span<const double> vector, SpiceObject spacecraft,
                          std::span<const double> at);

// Orbital elements.
/// The toolkit's eight osculating elements about the centre, elements 2 to 5 in degrees.
std::array<double, 8> osculatingElements(SpiceObject object, SpiceObject center, SpiceFrame frame, double at);
/// Tabulated for 18 bodies of the Jupiter and Saturn systems, else from the osculating elements
/// about the orbit centre at 2005-01-01; nothing for bodies without an orbit centre.
std::optional<Length> getSemiMajorAxis(SpiceObject body);
std::optional<Length> semiMajorAxis(SpiceObject body);
std::optional<double> getEccentricity(SpiceObject body);
std::optional<double> eccentricity(SpiceObject body);
/// Tabulated bodies only.
std::optional<Angle> inclination(SpiceObject body);

// Solar orientation.
/// The rotation relating the body's pole to +Z and then its Sun direction to +Y.
numericalmethods::Quaternion<double> solarOrientation(SpiceObject body, double at);

} // namespace spice
