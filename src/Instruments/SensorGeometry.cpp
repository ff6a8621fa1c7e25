/*
 * Builds sensor-plane tracks from plain numbers and turns them into direction angles and display
 * text. The numeric constructors fix the units (degrees, metres, metres per second), and the
 * derived values work on those held numbers. A trajectory's text is put together from the texts of
 * its point and velocity, its speed and its two angles.
 */
#include "Instruments/SensorGeometry.hpp"

#include <cmath>

#include <fmt/format.h>

namespace instruments {

namespace {
using platform::UnitAngle;
using platform::UnitLength;
using platform::UnitSpeed;

std::string kilometersPerSecond(const Speed& speed) {
    return fmt::format("{:.2f}km/s", speed.converted(UnitSpeed::kilometersPerSecond()).value());
}
} // namespace

SensorAngle::SensorAngle(double alpha, double beta)
    : alpha(alpha, UnitAngle::degrees()), beta(beta, UnitAngle::degrees()) {}

std::string SensorAngle::description() const {
    return fmt::format("(α: {:.1f}º, β: {:.1f}º)", alpha.value(), beta.value());
}

SensorPoint::SensorPoint(double x0, double y0) : x0(x0, UnitLength::meters()), y0(y0, UnitLength::meters()) {}

std::string SensorPoint::description() const {
    return fmt::format("(x0: {:.0f}mm, y0: {:.0f}mm)", x0.converted(UnitLength::millimeters()).value(),
                       y0.converted(UnitLength::millimeters()).value());
}

Velocity::Velocity(double vx, double vy, double vz)
    : vx(vx, UnitSpeed::metersPerSecond()), vy(vy, UnitSpeed::metersPerSecond()), vz(vz, UnitSpeed::metersPerSecond()) {}

// Reads the held numbers without converting, so the three components must be in metres per second:
// 3000, 4000 and 0 give 5000, shown as 5.00km/s.
Speed Velocity::magnitude() const {
    return Speed(std::sqrt(vx.value() * vx.value() + vy.value() * vy.value() + vz.value() * vz.value()),
                 UnitSpeed::metersPerSecond());
}

std::string Velocity::description() const {
    return "(vx: " + kilometersPerSecond(vx) + ", vy: " + kilometersPerSecond(vy) + ", vz: " + kilometersPerSecond(vz) +
           ")";
}

SensorTrajectory::SensorTrajectory(double vx, double vy, double vz, double x0, double y0)
    : x(x0, y0), v(vx, vy, vz) {}

// Only the ratio matters, so vy and vz must share a unit. Equal positive values give 45°, vz = 0
// with positive vy gives 90°, and a negative vz gives more than 90° in size.
Angle SensorTrajectory::alpha() const {
    return Angle(std::atan2(v.vy.value(), v.vz.value()), UnitAngle::radians()).converted(UnitAngle::degrees());
}

Angle SensorTrajectory::beta() const {
    return Angle(std::atan2(v.vx.value(), v.vz.value()), UnitAngle::radians()).converted(UnitAngle::degrees());
}

std::string SensorTrajectory::description() const {
    return "x: " + x.description() + " v: " + v.description() + " |v|: " + kilometersPerSecond(v.magnitude()) +
           fmt::format(" α: {:.1f}° β: {:.1f}°", alpha().value(), beta().value());
}

} // namespace instruments
