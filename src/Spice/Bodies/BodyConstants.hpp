#pragma once

// Physical constants of a body read from the kernel pool (BODY<code>_GM, _RADII, _RADIUS,
// _POLE_RA, _POLE_DEC), as values with units. The get… forms throw SpiceError; the plain
// forms give nothing instead (only `gm` logs the failure).

#include <array>
#include <optional>
#include <vector>

#include "Platform/Units/Measurement.hpp"
#include "Spice/Bodies/SpiceObject.hpp"

namespace spice {

using Length = platform::Measurement<platform::UnitLength>;
using Mass = platform::Measurement<platform::UnitMass>;
using Speed = platform::Measurement<platform::UnitSpeed>;

/// GM in m³/s²; only barycentres, the Sun, planets and moons have one (else invalidSpiceObject).
double getGM(SpiceObject object);
std::optional<double> gm(SpiceObject object);
Mass getMass(SpiceObject object);
std::optional<Mass> mass(SpiceObject object);
std::vector<Length> getRadii(SpiceObject object);
std::optional<std::vector<Length>> radii(SpiceObject object);
Length getMeanRadius(SpiceObject object);
std::optional<Length> meanRadius(SpiceObject object);
Length getRadius(SpiceObject object);
std::optional<Length> radius(SpiceObject object);
/// √(2 GM / mean radius) for planets and moons; nothing (and no kernel read) for the others.
std::optional<Speed> getEscapeVelocity(SpiceObject object);
std::optional<Speed> escapeVelocity(SpiceObject object);
/// Unit vector of the rotation pole in J2000 at an ephemeris time (constant and linear and
/// quadratic terms per Julian century of the pole's right ascension and declination).
std::array<double, 3> pole(SpiceObject object, double et);

} // namespace spice
