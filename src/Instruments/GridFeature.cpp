/*
 * Relates a particle's speed, position and direction to the times at which it crosses a sensor's
 * grids, with the impact on the target as time 0 and earlier crossings negative. In one direction,
 * evaluate and model turn parameters into a signal and gridTimes predicts crossings; in the other,
 * the kinematics functions recover velocity and position from four times, for speed and trajectory
 * to pass on. The feature kind selects the formula: triangle works from the sensor's grid
 * positions, the QP formulas from built-in dimensions. Kinds that a function does not cover give
 * an empty result.
 */
#include "Instruments/GridFeature.hpp"

#include <cmath>
#include <numbers>

#include <fmt/format.h>

#include "Instruments/GridFeatureError.hpp"
#include "Platform/Foundation/Logger.hpp"

namespace instruments {

namespace {

using platform::UnitAngle;
using platform::UnitLength;
using platform::UnitSpeed;

const platform::Logger& logger() {
    static const platform::Logger log("Instruments", "GridFeatureType");
    return log;
}

// Constants are created in millimetres and degrees and held in metres and radians.
double mm(double value) { return Length(value, UnitLength::millimeters()).converted(UnitLength::meters()).value(); }
double deg(double value) { return Angle(value, UnitAngle::degrees()).converted(UnitAngle::radians()).value(); }

// The slope of the inclined grids, computed once: tan 8.9° is about 0.1566, and its reciprocal
// below about 6.386.
double tangentOfInclination() {
    static const double k = std::tan(QPGeometryTolvo::inclination());
    return k;
}
double reciprocalTangentOfInclination() {
    static const double k = 1.0 / tangentOfInclination();
    return k;
}

/// Position of grid i as held (pᵢ) or in metres (Pᵢ).
double heldPosition(const GridSensorDefinition& sensor, std::size_t i) {
    requireCount(sensor.grids.size(), i + 1, "Grids of the grid sensor");
    return sensor.grids[i].position.value();
}
// A grid held as 250 mm gives 0.25 here and 250 from heldPosition; for positions held in metres
// the two agree.
double metres(const GridSensorDefinition& sensor, std::size_t i) {
    requireCount(sensor.grids.size(), i + 1, "Grids of the grid sensor");
    return sensor.grids[i].position.converted(UnitLength::meters()).value();
}

// rectangle counts as QP because it shares the four-time model.
bool isQP(GridFeatureType type) {
    return type == GridFeatureType::rectangle || type == GridFeatureType::qpOstel || type == GridFeatureType::qpTolvo;
}

} // namespace

namespace QPGeometryTolvo {
// The dimensions are function-local statics, converted on first use and then kept, so they are
// ready even when another static initialiser asks for them. 196.1 mm is returned as 0.1961.
double depth() { static const double v = mm(196.1); return v; }
double targetCentreDepth() { static const double v = mm(48.6); return v; }
double firstGridDepth() { static const double v = mm(16.26); return v; }
double spacing() { static const double v = mm(99.6); return v; }
double inclination() { static const double v = deg(8.9); return v; }
double lateralOffset() { static const double v = mm(205.24); return v; }
} // namespace QPGeometryTolvo

namespace QPGeometryOstel {
double depth() { static const double v = mm(195.9); return v; }
double spacing() { static const double v = mm(100.4); return v; }
double run() { static const double v = mm(406.9); return v; }
double rise() { static const double v = mm(64.5); return v; }
double offset() { static const double v = mm(15.5); return v; }
} // namespace QPGeometryOstel

// The two target radii in metres, between which the smallTargetRadius flags choose.
double targetRadiusSmall() { static const double v = mm(229.4); return v; }
double targetRadiusLarge() { static const double v = mm(232.4); return v; }

// A grid at distance p is crossed at -p / v. The signal rises from the baseline b at the first
// grid to b + q at the second and falls back to b at the third. With grids at 0.3, 0.2 and 0.1 m
// and v = 10000 m/s, the corners t0, t1 and t2 lie at -30, -20 and -10 µs.
std::vector<double> triangleModel(const std::vector<double>& times, const std::vector<double>& parameters,
                                  const std::optional<std::vector<double>>& geometry) {
    // Tested before the counts, so a call without geometry gives an empty result whatever the
    // parameters are.
    if (!geometry) return {};
    requireCount(parameters.size(), 3, "Parameters of the triangle model");
    requireCount(geometry->size(), 3, "Grid positions of the triangle model");
    const double v = parameters[0], q = parameters[1], b = parameters[2];
    const auto& g = *geometry;
    const double d1 = (g[0] - g[1]) / v, d2 = (g[1] - g[2]) / v;
    const double t1 = -g[1] / v, t0 = t1 - d1, t2 = t1 + d2;
    std::vector<double> values(times.size(), b);
    for (std::size_t i = 0; i < times.size(); ++i) {
        const double t = times[i];
        // The rising flank leaves out t1 because both flanks add to the value: if t1 belonged to
        // both, the peak would be b + 2q. Equal first and second positions make this interval
        // empty, so the division by a zero d1 is not reached.
        if (t0 <= t && t < t1) values[i] += q / d1 * (t - t0);
        if (t1 <= t && t <= t2) values[i] += q / d2 * (t2 - t);
    }
    return values;
}

// Computes a trapezoid from speed, amplitude q, baseline b, entry point x and y, and two direction
// angles in degrees. It rises from t0 to t1, stays at q until t2 and falls to zero at t3; samples
// outside keep b.
std::vector<double> qpModel(const std::vector<double>& times, const std::vector<double>& parameters,
                            const std::optional<std::vector<double>>& geometry) {
    requireCount(parameters.size(), 7, "Parameters of the QP model");
    const double v = parameters[0], q = parameters[1], b = parameters[2], x = parameters[3], y = parameters[4];
    // The first geometry entry is the target radius here, not a grid position; without one the
    // small radius applies.
    const double r = geometry && !geometry->empty() ? geometry->front() : targetRadiusSmall();
    const double tx = std::tan(parameters[5] * std::numbers::pi / 180), ty = std::tan(parameters[6] * std::numbers::pi / 180);
    // The speed is split so that the components' squares add up to v squared; with both angles 0,
    // vz is v itself.
    const double vz = v / std::sqrt(tx * tx + ty * ty + 1), vx = tx * vz, vy = ty * vz;
    const double L = QPGeometryTolvo::depth() + QPGeometryTolvo::targetCentreDepth();
    const double B = vz * L - x * vx - y * vy;
    const double C = x * x + y * y + L * L - r * r;
    // Flight time from entry to the target, taken as a sphere of radius r centred at depth L. The
    // plus sign selects the later intersection, on the far side. For x = y = 0 and a straight path
    // it reduces to (L + r) / v: with the small radius, 0.4741 m at 10000 m/s takes 47.41 µs.
    const double tau = (B + std::sqrt(B * B - v * v * C)) / (v * v);
    const double k = tangentOfInclination();
    const double t0 = -tau;
    // Because the two middle grids are inclined, sideways motion shifts their crossings: vx k is
    // added to the closing speed for the first and subtracted for the second. With x = 0, vx = 0
    // and vz = 10000 m/s, t1 follows t0 by 1.626 µs, t2 follows t1 by 9.96 µs, and t3 follows t0
    // by 19.61 µs.
    const double t1 = t0 + (x * k + QPGeometryTolvo::firstGridDepth()) / (vz + vx * k);
    const double t2 = t1 + QPGeometryTolvo::spacing() / (vz - vx * k);
    const double t3 = t0 + QPGeometryTolvo::depth() / vz;
    std::vector<double> values(times.size(), b);
    for (std::size_t i = 0; i < times.size(); ++i) {
        const double t = times[i];
        // The intervals share their borders, but both formulas give q there apart from rounding,
        // so it does not matter which assignment comes last.
        if (t0 <= t && t <= t1) values[i] = q / (t1 - t0) * (t - t0);
        if (t1 <= t && t <= t2) values[i] = q;
        if (t2 <= t && t <= t3) values[i] = q / (t3 - t2) * (t3 - t);
    }
    return values;
}

// For none the returned function is empty and must not be called. Callers supply the geometry
// themselves: three grid positions for the triangle, the target radius as first entry for the
// rest.
ModelFunction modelFunction(GridFeatureType type) {
    if (type == GridFeatureType::none) return {};
    if (type == GridFeatureType::triangle) return triangleModel;
    return qpModel;
}

std::vector<double> evaluate(GridFeatureType type, const std::vector<double>& times,
                             const std::vector<double>& parameters, const std::optional<std::vector<double>>& geometry,
                             bool smallTargetRadius) {
    if (type == GridFeatureType::none) return {};
    if (type == GridFeatureType::triangle) return triangleModel(times, parameters, geometry);
    // The caller's geometry is replaced by the radius, because qpModel would take the first grid
    // position for a radius.
    return qpModel(times, parameters, std::vector<double>{smallTargetRadius ? targetRadiusSmall() : targetRadiusLarge()});
}

// Without parameters there is no result at all, whereas a sensor of kind none gives an empty
// vector.
std::optional<std::vector<float>> model(const GridSensorDefinition& sensor, const std::vector<double>& times,
                                        const std::optional<std::vector<double>>& parameters, bool smallTargetRadius) {
    if (!parameters) return std::nullopt;
    std::vector<double> positions;
    for (const auto& grid : sensor.grids) positions.push_back(grid.position.value());
    const auto values = evaluate(sensor.featureType, times, *parameters, positions, smallTargetRadius);
    std::vector<float> result;
    result.reserve(values.size());
    // The scaling is done in double before narrowing to float; a model value of 5000 becomes
    // 5e-12.
    for (double value : values) result.push_back(static_cast<float>(value * 1e-15));
    return result;
}

// beta tilts the path along x and alpha along y. With alpha = 45° and beta = 0, vx is 0 while vy
// and vz are both v / √2. The result's order, vx, vy, vz and v, is what the structured binding in
// impactTimeAndPoint relies on.
VelocityComponents velocityComponents(const Speed& speed, const SensorAngle& angle) {
    const double v = speed.converted(UnitSpeed::metersPerSecond()).value();
    const double ta = std::tan(angle.alpha.converted(UnitAngle::radians()).value());
    const double tb = std::tan(angle.beta.converted(UnitAngle::radians()).value());
    const double vz = v / std::sqrt(1 + ta * ta + tb * tb);
    return {tb * vz, ta * vz, vz, v};
}

// Solves the crossing equations of qpModel backwards. Only differences of times enter, so their
// origin is irrelevant. The full depth over t3 - t0 gives vz, the spacing over t2 - t1 then gives
// vx, and t1 - t0 gives x. Times of 0, 1.626, 11.586 and 19.61 µs yield vz = 10000 m/s with vx and
// x at 0, apart from rounding.
Kinematics tolvoKinematics(const std::vector<double>& times, const Angle& angle) {
    requireCount(times.size(), 4, "Feature times of the kinematics");
    const double phi = angle.converted(UnitAngle::radians()).value();
    const double vz = QPGeometryTolvo::depth() / (times[3] - times[0]);
    const double vx = (vz - QPGeometryTolvo::spacing() / (times[2] - times[1])) * reciprocalTangentOfInclination();
    const double ax = std::atan2(vx / vz, 1.0) / (std::numbers::pi / 180);
    // The four times say nothing about motion along y, so vy has to come from the given angle.
    const double vy = vz * std::tan(phi);
    const double dt = times[1] - times[0];
    const double x = dt * vx + (dt * vz - QPGeometryTolvo::firstGridDepth()) * reciprocalTangentOfInclination();
    return {std::sqrt(vz * vz + vx * vx + vy * vy), vy, vx, vz, x, ax};
}

// Follows the same steps as tolvoKinematics with other dimensions; for vx the slope comes from run
// over rise, 406.9 / 64.5 or about 6.31, instead of an angle.
Kinematics ostelKinematics(const std::vector<double>& times, const Angle& angle) {
    requireCount(times.size(), 4, "Feature times of the kinematics");
    const double phi = angle.converted(UnitAngle::radians()).value();
    const double vz = QPGeometryOstel::depth() / (times[3] - times[0]);
    const double vy = vz * std::tan(phi);
    const double vx = (vz - QPGeometryOstel::spacing() / (times[2] - times[1])) *
                      (QPGeometryOstel::run() / QPGeometryOstel::rise());
    const double ax = std::atan2(vx / vz, 1.0) / (std::numbers::pi / 180);
    const double x = ((times[1] - times[0]) * QPGeometryOstel::spacing() / (times[2] - times[1]) -
                      QPGeometryOstel::offset()) *
                     (QPGeometryOstel::rise() / QPGeometryOstel::run());
    return {std::sqrt(vx * vx + vy * vy + vz * vz), vy, vx, vz, x, ax};
}

std::optional<Speed> speed(const GridSensorDefinition& sensor, const std::vector<double>& times,
                           const SensorAngle& angle) {
    switch (sensor.featureType) {
    case GridFeatureType::none: return std::nullopt;
    case GridFeatureType::triangle:
        if (times.empty()) return std::nullopt;
        // The time is that of the second grid, which lies before the impact and is therefore
        // negative, hence the absolute value: 0.2 m and -20 µs give 10000 m/s.
        return Speed(metres(sensor, 1) / std::abs(times[0]), UnitSpeed::metersPerSecond());
    case GridFeatureType::qpTolvo:
        return Speed(tolvoKinematics(times, angle.beta).speed, UnitSpeed::metersPerSecond());
    default: return Speed(ostelKinematics(times, angle.beta).speed, UnitSpeed::metersPerSecond());
    }
}

std::optional<SensorTrajectory> trajectory(const GridSensorDefinition& sensor, const std::vector<double>& times,
                                           const Length& x0, const SensorAngle& angle) {
    const auto type = sensor.featureType;
    if (type == GridFeatureType::qpTolvo || type == GridFeatureType::qpOstel) {
        const auto k = type == GridFeatureType::qpTolvo ? tolvoKinematics(times, angle.beta)
                                                        : ostelKinematics(times, angle.beta);
        // The trajectory frame exchanges the sensor's x and y.
        return SensorTrajectory(SensorPoint(x0.value(), QPGeometryTolvo::lateralOffset() - k.x),
                                Velocity(k.vy, k.vx, k.vz));
    }
    // A triangle's single time fixes only the speed along the axis, so the entry point and the
    // sideways components are set to 0 and x0 is not used.
    if (type == GridFeatureType::triangle && !times.empty())
        return SensorTrajectory(SensorPoint(0, 0), Velocity(0, 0, metres(sensor, 1) / std::abs(times[0])));
    return std::nullopt;
}

std::optional<std::pair<double, SensorPoint>> impactTimeAndPoint(const GridSensorDefinition& sensor,
                                                                 const Speed& speed, const SensorPoint& point,
                                                                 const SensorAngle& angle, bool smallTargetRadius) {
    if (sensor.featureType == GridFeatureType::triangle) {
        const double v = speed.converted(UnitSpeed::metersPerSecond()).value();
        // A triangle carries no sideways information, so the given point is passed through as the
        // impact point.
        return std::pair{std::abs(-heldPosition(sensor, 1) / v), point};
    }
    if (sensor.featureType != GridFeatureType::qpTolvo) return std::nullopt;
    const auto [vx, vy, vz, v] = velocityComponents(speed, angle);
    const double x0 = point.x0.converted(UnitLength::meters()).value();
    const double y0 = point.y0.converted(UnitLength::meters()).value();
    const double L = QPGeometryTolvo::depth() + QPGeometryTolvo::targetCentreDepth();
    const double r = smallTargetRadius ? targetRadiusSmall() : targetRadiusLarge();
    // Inserting the straight path into the equation of the target sphere, centred at depth L,
    // gives a t² + b t + c = 0.
    const double a = vx * vx + vy * vy + vz * vz, b = 2 * (vx * x0 + vy * y0 - vz * L);
    const double c = x0 * x0 + y0 * y0 + L * L - r * r;
    const double D = b * b - 4 * a * c;
    // A negative discriminant means that the path misses the sphere, and zero that it only grazes
    // it; neither counts as an impact.
    if (D <= 0) {
        logger().error("No valid impact time found for {}, {}, v: {} -> √={:f}", point.description(),
                       angle.description(),
                       fmt::format("{:.2f}km/s", speed.converted(UnitSpeed::kilometersPerSecond()).value()), D);
        return std::nullopt;
    }
    // The larger root, the far side of the sphere as in qpModel. Time counts from the entry here,
    // so the result is positive for a target ahead.
    const double t = (std::sqrt(D) - b) / (2 * a);
    const SensorPoint impact(x0 + vx * t, y0 + vy * t);
    logger().debug("Impact time: {} at {}", fmt::format("{:.2f}µs", t * 1e6), impact.description());
    return std::pair{t, impact};
}

// Times are first found from the entry and then shifted by the impact time, so that the impact
// falls at 0. With the small radius, x0 = 0, y0 = 205.24 mm and a straight path at 10000 m/s, the
// impact comes after 34.72 µs and the four times are about -34.72, -33.09, -23.13 and -15.11 µs.
std::optional<std::vector<double>> gridTimes(const GridSensorDefinition& sensor, const Speed& speed,
                                             const SensorPoint& point, const SensorAngle& angle,
                                             bool smallTargetRadius) {
    const auto type = sensor.featureType;
    if (type == GridFeatureType::triangle)
        return std::vector<double>{-heldPosition(sensor, 1) / speed.converted(UnitSpeed::metersPerSecond()).value()};
    if (!isQP(type)) return std::nullopt;
    const auto components = velocityComponents(speed, angle);
    const double y0 = point.y0.converted(UnitLength::meters()).value();
    const auto impact = impactTimeAndPoint(sensor, speed, point, angle, smallTargetRadius);
    if (!impact) return std::nullopt;
    const double ti = impact->first, k = tangentOfInclination(), s = QPGeometryTolvo::lateralOffset();
    const double vy = components.vy, vz = components.vz;
    // s - y0 undoes the mirroring in trajectory and returns to the sideways coordinate that
    // tolvoKinematics calls x; the vy here corresponds to vx there.
    const double t1 = (QPGeometryTolvo::firstGridDepth() + (s - y0) * k) / (vz + vy * k) - ti;
    return std::vector<double>{-ti, t1, t1 + QPGeometryTolvo::spacing() / (vz - vy * k),
                               QPGeometryTolvo::depth() / vz - ti};
}

// Gives 205.24 mm for qpTolvo, half the depth or 97.95 mm for qpOstel, and 0 for the other kinds.
Length sensorOffset(GridFeatureType type) {
    if (type == GridFeatureType::qpTolvo) return Length(QPGeometryTolvo::lateralOffset(), UnitLength::meters());
    if (type == GridFeatureType::qpOstel) return Length(QPGeometryOstel::depth() / 2, UnitLength::meters());
    return Length(0, UnitLength::meters());
}

// Inverse of impactTime for positions held in metres: a second grid at 0.2 m and -20 µs give 10000
// m/s, which impactTime turns back into -20 µs.
std::optional<Speed> speedEstimate(const GridSensorDefinition& sensor, double time) {
    if (sensor.featureType != GridFeatureType::triangle) return std::nullopt;
    return Speed(metres(sensor, 1) / std::abs(time), UnitSpeed::metersPerSecond());
}

std::optional<double> impactTime(const GridSensorDefinition& sensor, const Speed& speed) {
    if (sensor.featureType != GridFeatureType::triangle) return std::nullopt;
    return -heldPosition(sensor, 1) / speed.converted(UnitSpeed::metersPerSecond()).value();
}

// Reaches out from the given time by twice the travel time between neighbouring grids, so the fit
// also sees baseline beside the feature. With grids at 0.3, 0.2 and 0.1 m and a time of -20 µs,
// the window runs from -40 to 0 µs. All three grids are needed.
std::optional<std::array<double, 2>> fitWindow(const GridSensorDefinition& sensor, double time) {
    if (sensor.featureType != GridFeatureType::triangle) return std::nullopt;
    const double v = metres(sensor, 1) / std::abs(time);
    const double p0 = heldPosition(sensor, 0), p1 = heldPosition(sensor, 1), p2 = heldPosition(sensor, 2);
    return std::array{time - 2 * (p1 - p2) / v, time + 2 * (p0 - p1) / v};
}

// The crossings of the first and third grid, where triangleModel begins and ends its feature: -30
// and -10 µs for the same three grids and time.
std::optional<std::array<double, 2>> featureBounds(const GridSensorDefinition& sensor, double time) {
    if (sensor.featureType != GridFeatureType::triangle) return std::nullopt;
    const double v = metres(sensor, 1) / std::abs(time);
    return std::array{-heldPosition(sensor, 0) / v, -heldPosition(sensor, 2) / v};
}

std::optional<Speed> speed(const GridSensorDefinition& sensor, const std::optional<double>& fromTime) {
    return fromTime ? speedEstimate(sensor, *fromTime) : std::nullopt;
}

// The dereferenced value is a plain Speed, so overload resolution picks the function above and
// this one does not call itself; the two overloads below work the same way with a double.
std::optional<double> impactTime(const GridSensorDefinition& sensor, const std::optional<Speed>& speed) {
    return speed ? impactTime(sensor, *speed) : std::nullopt;
}

std::optional<std::array<double, 2>> fitWindow(const GridSensorDefinition& sensor, const std::optional<double>& time) {
    return time ? fitWindow(sensor, *time) : std::nullopt;
}

std::optional<std::array<double, 2>> featureBounds(const GridSensorDefinition& sensor,
                                                   const std::optional<double>& time) {
    return time ? featureBounds(sensor, *time) : std::nullopt;
}

// Returns the amplitude q and its uncertainty. The errors of amplitude and baseline are added in
// quadrature, since the peak is measured from the baseline: errors of 3 and 4 give 5. Nothing is
// scaled by 1e-15 here, unlike in model.
std::vector<double> charge(GridFeatureType type, const std::vector<double>& parameters,
                           const std::vector<double>& errors) {
    if (type != GridFeatureType::triangle) return {};
    requireCount(parameters.size(), 2, "Parameters of the charge");
    requireCount(errors.size(), 3, "Errors of the charge");
    return {parameters[1], std::sqrt(errors[1] * errors[1] + errors[2] * errors[2])};
}

} // namespace instruments
