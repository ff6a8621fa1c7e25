#pragma once

// Grid-feature physics: the signal models a fit adjusts to a grid-sensor waveform, the
// characteristic times of a feature from a known track, and the track from measured times.
// SI numbers inside: metres, seconds with the impact on the target at time 0, metres per second.
// A grid position enters as pᵢ (the number it holds) or Pᵢ (converted to metres).
//
// Sensors, parameters and times come from the reference database, archives and the data
// service, so their lengths are checked: triangle parameters hold at least 3 numbers, QP ones 7;
// the triangle model has 3 geometry numbers; an operation using grid i needs i + 1 grids; the
// kinematics take 4 times; `charge` takes 2 parameters and 3 errors. Fewer throw
// `GridFeatureError` (GridFeatureError.hpp) naming what is short, and nothing is read past the end.

#include <array>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "Instruments/GridDefinition.hpp"
#include "Instruments/SensorGeometry.hpp"

namespace instruments {

/// Geometry of the Tolvo QP sensor, in metres and radians.
namespace QPGeometryTolvo {
double depth();
double targetCentreDepth();
double firstGridDepth();
double spacing();
double inclination();
double lateralOffset();
} // namespace QPGeometryTolvo

/// Geometry of the Ostel QP sensor, in metres.
namespace QPGeometryOstel {
double depth();
double spacing();
double run();
double rise();
double offset();
} // namespace QPGeometryOstel

/// Target sphere radii of the QP sensors, in metres.
double targetRadiusSmall();
double targetRadiusLarge();

using ModelFunction = std::function<std::vector<double>(
    const std::vector<double>& times, const std::vector<double>& parameters,
    const std::optional<std::vector<double>>& geometry)>;

/// Triangle (v, q, b) over grid positions g₀, g₁, g₂: rises from b to b + q between grids 0 and
/// 1, falls back to b at grid 2. No geometry gives an empty array.
std::vector<double> triangleModel(const std::vector<double>& times, const std::vector<double>& parameters,
                                  const std::optional<std::vector<double>>& geometry);
/// Trapezoid of the QP sensors from (v, q, b, x, y, ax, ay); geometry [r], the target radius.
std::vector<double> qpModel(const std::vector<double>& times, const std::vector<double>& parameters,
                            const std::optional<std::vector<double>>& geometry);

/// The model of a feature type; empty for `none`.
ModelFunction modelFunction(GridFeatureType type);
/// `none` gives an empty array; the QP types use [r] of the chosen radius, not `geometry`.
std::vector<double> evaluate(GridFeatureType type, const std::vector<double>& times,
                             const std::vector<double>& parameters, const std::optional<std::vector<double>>& geometry,
                             bool smallTargetRadius);
/// The sensor's model over its grid positions, in coulombs (parameters in femtocoulombs);
/// nothing without parameters.
std::optional<std::vector<float>> model(const GridSensorDefinition& sensor, const std::vector<double>& times,
                                        const std::optional<std::vector<double>>& parameters, bool smallTargetRadius);

struct VelocityComponents {
    double vx, vy, vz, v;
};
/// Components of a speed along the track given by the two angles.
VelocityComponents velocityComponents(const Speed& speed, const SensorAngle& angle);

/// Speed, velocity in the sensor frame, entry x (metres) and angle ax (degrees).
struct Kinematics {
    double speed, vy, vx, vz, x, ax;
};
Kinematics tolvoKinematics(const std::vector<double>& times, const Angle& angle);
Kinematics ostelKinematics(const std::vector<double>& times, const Angle& angle);

std::optional<Speed> speed(const GridSensorDefinition& sensor, const std::vector<double>& times,
                           const SensorAngle& angle);
std::optional<SensorTrajectory> trajectory(const GridSensorDefinition& sensor, const std::vector<double>& times,
                                           const Length& x0, const SensorAngle& angle);
/// Impact time (seconds after entry) and impact point; nothing when the track misses the target.
std::optional<std::pair<double, SensorPoint>> impactTimeAndPoint(const GridSensorDefinition& sensor,
                                                                 const Speed& speed, const SensorPoint& point,
                                                                 const SensorAngle& angle, bool smallTargetRadius);
/// The feature's characteristic times (`featureTimeCount` of them), or nothing.
std::optional<std::vector<double>> gridTimes(const GridSensorDefinition& sensor, const Speed& speed,
                                             const SensorPoint& point, const SensorAngle& angle,
                                             bool smallTargetRadius);
Length sensorOffset(GridFeatureType type);

// Triangle only; nothing (or an empty array) for other feature types.
std::optional<Speed> speedEstimate(const GridSensorDefinition& sensor, double time);
std::optional<double> impactTime(const GridSensorDefinition& sensor, const Speed& speed);
std::optional<std::array<double, 2>> fitWindow(const GridSensorDefinition& sensor, double time);
std::optional<std::array<double, 2>> featureBounds(const GridSensorDefinition& sensor, double time);
// The same for values that may be absent: none for none.
std::optional<Speed> speed(const GridSensorDefinition& sensor, const std::optional<double>& fromTime);
std::optional<double> impactTime(const GridSensorDefinition& sensor, const std::optional<Speed>& speed);
std::optional<std::array<double, 2>> fitWindow(const GridSensorDefinition& sensor, const std::optional<double>& time);
std::optional<std::array<double, 2>> featureBounds(const GridSensorDefinition& sensor,
                                                   const std::optional<double>& time);
/// The fitted charge and its error combined with the baseline's.
std::vector<double> charge(GridFeatureType type, const std::vector<double>& parameters,
                           const std::vector<double>& errors);

} // namespace instruments
