#pragma once

#include <string>

#include "Platform/Units/Measurement.hpp"
#include "Platform/Units/Unit.hpp"

namespace instruments {

using Length = platform::Measurement<platform::UnitLength>;
using Angle = platform::Measurement<platform::UnitAngle>;
using Speed = platform::Measurement<platform::UnitSpeed>;

/// The two direction angles of a track: `alpha` in the y–z plane, `beta` in the x–z plane.
struct SensorAngle {
    Angle alpha;
    Angle beta;

    SensorAngle(Angle alpha, Angle beta) : alpha(std::move(alpha)), beta(std::move(beta)) {}
    /// Both in degrees.
    SensorAngle(double alpha, double beta);

    /// "(α: A, β: B)" with the held numbers, not converted.
    std::string description() const;
    friend bool operator==(const SensorAngle&, const SensorAngle&) = default;
};

/// The entry point of a particle in the sensor plane.
struct SensorPoint {
    Length x0;
    Length y0;

    SensorPoint(Length x0, Length y0) : x0(std::move(x0)), y0(std::move(y0)) {}
    /// Both in metres.
    SensorPoint(double x0, double y0);

    /// "(x0: Xmm, y0: Ymm)", whole millimetres.
    std::string description() const;
    friend bool operator==(const SensorPoint&, const SensorPoint&) = default;
};

struct Velocity {
    Speed vx;
    Speed vy;
    Speed vz;

    Velocity(Speed vx, Speed vy, Speed vz) : vx(std::move(vx)), vy(std::move(vy)), vz(std::move(vz)) {}
    /// All in metres per second.
    Velocity(double vx, double vy, double vz);

    /// √(vx² + vy² + vz²) of the held numbers, taken as metres per second.
    Speed magnitude() const;
    /// "(vx: A, vy: B, vz: C)" in km/s with two decimals.
    std::string description() const;
    friend bool operator==(const Velocity&, const Velocity&) = default;
};

/// A straight-line track: entry point and velocity.
struct SensorTrajectory {
    SensorPoint x;
    Velocity v;

    SensorTrajectory(SensorPoint x, Velocity v) : x(std::move(x)), v(std::move(v)) {}
    /// vx, vy, vz in metres per second, then x0, y0 in metres.
    SensorTrajectory(double vx, double vy, double vz, double x0, double y0);

    /// atan2(vy, vz) in degrees.
    Angle alpha() const;
    /// atan2(vx, vz) in degrees.
    Angle beta() const;
    std::string description() const;
};

} // namespace instruments
