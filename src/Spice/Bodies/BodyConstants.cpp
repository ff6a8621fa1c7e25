/*
 * Turns kernel-pool numbers in kilometre-based units into SI values. Each kernel read goes through
 * one helper that checks the value count, so callers can index the result without further tests.
 * Mass and escape velocity are derived from GM, and the escape velocity also needs the mean of
 * three radii. The kernels must be loaded before a call, and nothing is cached here.
 */
#include "Spice/Bodies/BodyConstants.hpp"

#include <cmath>

#include "Spice/Spice.hpp"

namespace spice {

namespace {

// Reads a kernel variable that must hold at least `count` values.
std::vector<double> read(SpiceObject object, const std::string& item, std::size_t count) {
    // Surplus values are kept, so getRadii returns as many radii as the kernel holds.
    auto values = Spice::bodvcd(naifID(object), item);
    if (values.size() < count)
        throw SpiceError(SpiceError::ErrorKind::spiceError, std::nullopt, object,
                         "BODY" + std::to_string(naifID(object)) + "_" + item + " has fewer than " +
                             std::to_string(count) + " values",
                         "");
    return values;
}

} // namespace

double getGM(SpiceObject object) {
    const auto position = cataloguePosition(object);
    // The bounds are positions in the enumeration, not NAIF codes, so inserting or moving a case
    // there shifts what passes.
    if (position < 1 || position > 169) {
        Spice::logger().error("Invalid object {}", displayName(object));
        throw SpiceError(SpiceError::ErrorKind::invalidSpiceObject, std::nullopt, object,
                         "getGM():555 Invalid object " + displayName(object), "");
    }
    // The kernel holds km³/s² and 1 km³ is 1e9 m³, so 398600 becomes 3.986e14 m³/s².
    return read(object, "GM", 1)[0] * 1e9;
}

std::optional<double> gm(SpiceObject object) {
    try {
        return getGM(object);
    } catch (const SpiceError& error) {
        Spice::logger().error("Failed to compute GM: {}!", error.description());
        return std::nullopt;
    }
}

Mass getMass(SpiceObject object) { return Mass(getGM(object) / gravitationalConstant, platform::UnitMass::kilograms()); }
std::optional<Mass> mass(SpiceObject object) {
    return absentOnSpiceError([&] { return getMass(object); });
}

std::vector<Length> getRadii(SpiceObject object) {
    std::vector<Length> result;
    for (double v : read(object, "RADII", 1))
        result.push_back(Length(v, platform::UnitLength::kilometers()).converted(platform::UnitLength::meters()));
    return result;
}
std::optional<std::vector<Length>> radii(SpiceObject object) {
    return absentOnSpiceError([&] { return getRadii(object); });
}

namespace {
double meanOfThree(SpiceObject object) {
    const auto r = read(object, "RADII", 3);
    // Kilometres become metres here: radii of 6378, 6378 and 6357 give 6371 km, returned as
    // 6371000.
    return (r[0] + r[1] + r[2]) / 3.0 * 1000.0;
}
} // namespace

Length getMeanRadius(SpiceObject object) { return Length(meanOfThree(object), platform::UnitLength::meters()); }
std::optional<Length> meanRadius(SpiceObject object) {
    return absentOnSpiceError([&] { return getMeanRadius(object); });
}

Length getRadius(SpiceObject object) {
    return Length(read(object, "RADIUS", 1)[0], platform::UnitLength::kilometers()).converted(platform::UnitLength::meters());
}
std::optional<Length> radius(SpiceObject object) {
    return absentOnSpiceError([&] { return getRadius(object); });
}

std::optional<Speed> getEscapeVelocity(SpiceObject object) {
    const auto position = cataloguePosition(object);
    // This test must come before getGM, which would log and throw for an object outside its own
    // range. Inside the range a missing GM or radius still throws, despite the optional result.
    if (position < 12 || position > 169) return std::nullopt;
    const double g = getGM(object);
    const double r = meanOfThree(object);
    return Speed(std::sqrt(2 * g / r), platform::UnitSpeed::metersPerSecond());
}
std::optional<Speed> escapeVelocity(SpiceObject object) {
    try {
        return getEscapeVelocity(object);
    } catch (const SpiceError&) {
        return std::nullopt;
    }
}

std::array<double, 3> pole(SpiceObject object, double et) {
    // The Sun's pole is a constant, so this case needs no kernel and ignores the time.
    if (object == SpiceObject::sun) return {0.0, -0.39644249, 0.91805956};
    const auto ra = read(object, "POLE_RA", 3);
    const auto dec = read(object, "POLE_DEC", 3);
    // A Julian century is 36525 days of 86400 s, or 3155760000 s, so t is 1 a century after J2000
    // and negative before it.
    const double t = et / 3155760000.0;
    const double alpha = ra[0] + ra[1] * t + ra[2] * t * t;
    const double delta = dec[0] + dec[1] * t + dec[2] * t * t;
    const double pi = 3.141592653589793;
    return Spice::latrec(1.0, alpha * pi / 180.0, delta * pi / 180.0);
}

} // namespace spice
