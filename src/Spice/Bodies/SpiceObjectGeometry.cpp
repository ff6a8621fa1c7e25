/*
 * Computes geometry by asking the toolkit for a state, sub-point or pointing and finishing with
 * vector arithmetic. Toolkit lengths are in kilometres and its angles in radians, while the body
 * constants come in metres, so conversions happen where the two meet. Simple quantities feed the
 * larger ones: the circular orbit speed and the pole give the dust velocity, which gives the dust
 * directions, and a direction with the pointing gives an angle. Orbital elements come from a fixed
 * table first and from the toolkit otherwise. The kernels for the bodies and times must already be
 * loaded.
 */
#include "Spice/Bodies/SpiceObjectGeometry.hpp"

#include <cmath>
#include <mutex>

#include "Spice/Frames/QuaternionRotation.hpp"
#include "Spice/Kernels/SpiceKernelPool.hpp"
#include "Spice/Spice.hpp"
#include "Spice/Toolkit/ErrorHandling.hpp"

namespace spice {

namespace {

constexpr double pi = 3.141592653589793;
// With no correction the states are purely geometric. The toolkit still returns a light time with
// them, which the functions below leave unused.
constexpr auto none = SpiceAberationCorrection::none;

LengthUnit km() { return platform::UnitLength::kilometers(); }
SpeedUnit kmPerSecond() { return platform::UnitSpeed::kilometersPerSecond(); }
Length lengthIn(double kilometres, const LengthUnit& unit) { return Length(kilometres, km()).converted(unit); }
Speed speedIn(double kilometresPerSecond, const SpeedUnit& unit) { return Speed(kilometresPerSecond, kmPerSecond()).converted(unit); }
Angle degrees(double value) { return Angle(value, platform::UnitAngle::degrees()); }

double length3(double x, double y, double z) { return std::sqrt(x * x + y * y + z * z); }

// Yields one result per time in the given order. An exception from f leaves the loop and discards
// the results gathered so far, so a batch that must survive a bad time has to catch inside f, as
// angles does.
template <class T, class F> std::vector<T> each(std::span<const double> times, F f) {
    std::vector<T> result;
    result.reserve(times.size());
    for (double t : times) result.push_back(f(t));
    return result;
}

} // namespace

std::array<Length, 3> position(SpiceObject target, SpiceObject relativeTo, SpiceFrame frame, const LengthUnit& unit, double at) {
    const auto [p, lt] = Spice::spkezp(target, at, frame, none, relativeTo);
    return {lengthIn(p[0], unit), lengthIn(p[1], unit), lengthIn(p[2], unit)};
}

Length distance(SpiceObject target, SpiceObject from, const LengthUnit& unit, double at) {
    // Length does not depend on the orientation of the axes, so the inertial frame serves for
    // every pair of bodies.
    const auto p = position(target, from, SpiceFrame::j2000, unit, at);
    return Length(length3(p[0].value(), p[1].value(), p[2].value()), unit);
}

std::vector<Length> distances(SpiceObject target, SpiceObject from, const LengthUnit& unit, std::span<const double> at) {
    return each<Length>(at, [&](double t) { return distance(target, from, unit, t); });
}

std::array<Speed, 3> velocity(SpiceObject target, SpiceObject relativeTo, SpiceFrame frame, bool reversed, const SpeedUnit& unit,
                              double at) {
    const auto [s, lt] = Spice::spkez(target, at, frame, none, relativeTo);
    const double sign = reversed ? -1.0 : 1.0;
    // Elements 0 to 2 of the state are the position in km, and 3 to 5 are the velocity in km/s.
    return {speedIn(sign * s[3], unit), speedIn(sign * s[4], unit), speedIn(sign * s[5], unit)};
}

std::array<Speed, 3> velocity(SpiceObject target, SpiceObject relativeTo, SpiceFrame frame, const SpeedUnit& unit, double at) {
    return velocity(target, relativeTo, frame, false, unit, at);
}

// Unlike a distance, this depends on the frame: in a rotating frame the state's velocity includes
// the frame's own rotation.
Speed speed(SpiceObject target, SpiceObject relativeTo, SpiceFrame frame, const SpeedUnit& unit, double at) {
    const auto [s, lt] = Spice::spkez(target, at, frame, none, relativeTo);
    return speedIn(length3(s[3], s[4], s[5]), unit);
}

Speed circularOrbitSpeed(SpiceObject spacecraft, SpiceObject around, const SpeedUnit& unit, double at) {
    const double gm = getGM(around);
    const auto [p, lt] = Spice::spkezp(spacecraft, at, SpiceFrame::j2000, none, around);
    const double r = Spice::unorm(p).second;
    // GM goes from m³/s² back to km³/s² because r is in km. With 3.986e14 and r = 42164 km this is
    // √(398600 / 42164), about 3.07 km/s.
    return speedIn(std::sqrt(gm * 1e-9 / r), unit);
}

// The toolkit's vector runs from the observer to the nearest surface point, so its length is the
// altitude and carries no sign. The body needs a known body-fixed frame and radii in the kernels.
Length altitude(SpiceObject observer, SpiceObject above, const LengthUnit& unit, double at) {
    const auto sub = Spice::subpnt(SpiceSubpntMethod::nearpoint, above, at, bodyFixedFrame(above), none, observer);
    return lengthIn(length3(sub.vector[0], sub.vector[1], sub.vector[2]), unit);
}

std::array<Angle, 2> subObserverPoint(SpiceObject observer, SpiceObject on, const LengthUnit& unit, double at,
                                      std::optional<Length>& altitude) {
    const auto sub = Spice::subpnt(SpiceSubpntMethod::nearpoint, on, at, bodyFixedFrame(on), none, observer);
    // Gives longitude and latitude in radians and the altitude in km. The planetographic
    // longitude's positive direction depends on the body, which is why its ID is passed along.
    const auto pgr = Spice::recpgr(naifID(on), sub.point);
    altitude = lengthIn(pgr[2], unit);
    return {degrees(pgr[0] * 180 / pi), degrees(pgr[1] * 180 / pi)};
}

// Treats the body as a sphere with its single RADIUS value, not the RADII that the ellipsoid
// functions rest on. The result is negative when the spacecraft is closer to the centre than that
// radius.
Length altitudeAboveRadius(SpiceObject spacecraft, SpiceObject of, const LengthUnit& unit, double at) {
    const Length d = distance(spacecraft, of, unit, at);
    const Length r = getRadius(of).converted(unit);
    return Length(d.value() - r.value(), unit);
}

Length heightAboveEquator(SpiceObject spacecraft, SpiceObject of, const LengthUnit& unit, double at) {
    const auto p = pole(of, at);
    const auto [r, lt] = Spice::spkezp(spacecraft, at, SpiceFrame::j2000, none, of);
    // This is z × p, perpendicular to both the pole and the z axis, so turning about it moves one
    // onto the other.
    const std::array<double, 3> axis{-p[1], p[0], 0.0};
    double height;
    // A pole along +z or -z leaves no axis to turn about, so the height is taken directly as the
    // projection r · p. For the pole (0, 0, -1) that is -r[2], which keeps the sign tied to the
    // pole.
    if (axis[0] == 0 && axis[1] == 0) {
        height = r[0] * p[0] + r[1] * p[1] + r[2] * p[2];
    } else {
        // Turn the frame so that the pole becomes its z axis.
        const numericalmethods::Quaternion<double> q(std::span<const double>(axis), std::acos(p[2]));
        height = (q * std::vector<double>(r.begin(), r.end()))[2];
    }
    return lengthIn(height, unit);
}

// The dust is taken to move on a circle at the spacecraft's distance, perpendicular to both the
// pole and the radius. Subtracting the spacecraft's own velocity gives the relative one. A
// spacecraft on such a prograde orbit at 3 km/s sees dust at rest, and retrograde dust at 6 km/s.
Vector3 dustRelativeVelocity(SpiceObject spacecraft, SpiceObject around, bool retrograde, double at) {
    const auto [state, lt] = Spice::spkez(spacecraft, at, SpiceFrame::j2000, none, around);
    const auto rHat = Spice::unorm({state[0], state[1], state[2]}).first;
    const double s = circularOrbitSpeed(spacecraft, around, platform::UnitSpeed::metersPerSecond(), at).converted(kmPerSecond()).value();
    const auto p = pole(around, at);
    // The order of the product sets the sense of motion: the pole (0, 0, 1) and the radius (1, 0,
    // 0) give (0, 1, 0), which is prograde. It is normalised because the product shrinks as the
    // spacecraft leaves the equatorial plane.
    const auto w = Spice::unorm(Spice::vcrss(p, rHat)).first;
    const double sign = retrograde ? -1.0 : 1.0;
    return {sign * s * w[0] - state[3], sign * s * w[1] - state[4], sign * s * w[2] - state[5]};
}

std::array<Speed, 3> dustRelativeVelocity(SpiceObject spacecraft, SpiceObject around, bool retrograde, const SpeedUnit& unit,
                                          double at) {
    const auto v = dustRelativeVelocity(spacecraft, around, retrograde, at);
    return {speedIn(v[0], unit), speedIn(v[1], unit), speedIn(v[2], unit)};
}

Speed impactSpeed(SpiceObject spacecraft, SpiceObject around, bool retrograde, const SpeedUnit& unit, double at) {
    const auto v = dustRelativeVelocity(spacecraft, around, retrograde, unit, at);
    return Speed(length3(v[0].value(), v[1].value(), v[2].value()), unit);
}

// Each case builds a vector of any length, and the normalisation at the end removes its scale.
// Units therefore matter only in that the three components share one.
Vector3 direction(SpiceObject object, SpiceObject center, SpiceFrame frame, SpiceObject spacecraft, double at) {
    const auto mps = platform::UnitSpeed::metersPerSecond();
    Vector3 v{};
    switch (object) {
    case SpiceObject::apex:
    case SpiceObject::antiapex: {
        // This is the velocity of the centre seen from the spacecraft, so negating it gives the
        // spacecraft's motion about the centre, the apex. For the antiapex the reversed flag adds
        // a second negation, which points it backwards.
        const auto w = velocity(center, spacecraft, frame, object == SpiceObject::antiapex, mps, at);
        v = {-w[0].value(), -w[1].value(), -w[2].value()};
        break;
    }
    case SpiceObject::dustRam:
    case SpiceObject::retrogradeDustRam: {
        const auto d = dustRelativeVelocity(spacecraft, center, object == SpiceObject::retrogradeDustRam, at);
        // Dust arrives from the side opposite to its relative velocity, hence the minus signs.
        v = {-d[0] * 1000, -d[1] * 1000, -d[2] * 1000};
        break;
    }
    case SpiceObject::plasmaRam:
        return {0.0, 0.0, 0.0};
    default: {
        const auto p = position(object, spacecraft, frame, platform::UnitLength::meters(), at);
        v = {p[0].value(), p[1].value(), p[2].value()};
    }
    }
    return Spice::unorm(v).first;
}

std::vector<Vector3> directions(SpiceObject object, SpiceObject center, SpiceFrame frame, SpiceObject spacecraft,
                                std::span<const double> at) {
    return each<Vector3>(at, [&](double t) { return direction(object, center, frame, spacecraft, t); });
}

// Pointing is looked up before the articulation, so a time without pointing fails first. The
// vector must have three components for the result to be meaningful.
Vector3 orientation(SpiceObject spacecraft, std::span<const double> of, SpiceFrame frame, double at) {
    if (!isSpacecraft(spacecraft))
        throw SpiceError(SpiceError::ErrorKind::invalidSpiceObject, std::nullopt, spacecraft,
                         displayName(spacecraft) + " is not a spacecraft", "");
    const auto q = Spice::orientation(at, spacecraft, frame);
    std::vector<double> u(of.begin(), of.end());
    if (spacecraft == SpiceObject::cassini) {
        const std::int64_t wholeDegrees = SpiceKernelPool::getArticulation(at);
        // The articulation is a whole number of degrees and is cast to double before the division,
        // since integer division by 180 would drop the fraction. 90 degrees becomes about 1.5708
        // rad.
        const auto b = articulatedBoresight(static_cast<double>(wholeDegrees) / 180 * pi);
        u.assign(b.begin(), b.end());
    }
    const auto rotated = rotate(u, q);
    // An empty result means the rotation could not be applied, and it is raised as an error with
    // the time and spacecraft so that no unrotated vector reaches the caller.
    if (!rotated) throw SpiceError(SpiceError::ErrorKind::invalidQuaternion, at, spacecraft, "", "");
    return {(*rotated)[0], (*rotated)[1], (*rotated)[2]};
}

std::vector<Vector3> orientations(SpiceObject spacecraft, std::span<const double> of, SpiceFrame frame, std::span<const double> at) {
    return each<Vector3>(at, [&](double t) { return orientation(spacecraft, of, frame, t); });
}

Angle angle(SpiceObject object, SpiceObject center, std::span<const double> vector, SpiceObject spacecraft, double at) {
    // Both vectors have to be in the same frame for their separation to mean anything. The
    // separation lies between 0 and π, so the result is between 0° and 180°.
    const auto d1 = direction(object, center, SpiceFrame::j2000, spacecraft, at);
    const auto d2 = orientation(spacecraft, vector, SpiceFrame::j2000, at);
    return degrees(Spice::vsep(d2, d1) / pi * 180);
}

std::vector<Angle> angles(SpiceObject object, SpiceObject center, std::span<const double> vector, SpiceObject spacecraft,
                          std::span<const double> at) {
    return each<Angle>(at, [&](double t) {
        try {
            return angle(object, center, vector, spacecraft, t);
        } catch (const SpiceError& e) {
            // Only missing pointing is absorbed. Any other error ends the whole batch, so a
            // missing ephemeris is not turned into a value.
            if (e.kind() != SpiceError::ErrorKind::spiceNoCkForTime) throw;
            // The toolkit's error state is global, so it is reset under the lock that guards
            // toolkit calls. The failed call has already unwound by now.
            std::lock_guard lock(Spice::cspiceLock());
            toolkit::reset_c();
            return degrees(0);
        }
    });
}

std::array<double, 8> osculatingElements(SpiceObject object, SpiceObject center, SpiceFrame frame, double at) {
    const auto [state, lt] = Spice::spkez(object, at, frame, none, center);
    // The state is in km and km/s, so GM has to be in km³/s² as well.
    const double mu = getGM(center) * 1e-9;
    auto elements = Spice::oscelt(state, at, mu);
    // Elements 2 to 5 are the inclination, node, argument of periapsis and mean anomaly, converted
    // from radians by 180/π. Element 0, the periapsis distance, stays in km, and element 1, the
    // eccentricity, has no unit.
    for (int i = 2; i <= 5; ++i) elements[static_cast<std::size_t>(i)] *= 57.29577951308232;
    return elements;
}

namespace {

// One row of fixed orbit data in the units that the getters return, so a table hit needs no
// conversion and no kernel.
struct TabulatedOrbit {
    SpiceObject body;
    double semiMajorAxis; // m
    double eccentricity;
    double inclination; // degrees
};

// Iapetus' semi-major axis stands as recorded (356085000 m, a tenth of its true value).
constexpr TabulatedOrbit tabulatedOrbits[] = {
    {SpiceObject::jupiter, 778570000000, 0.04839266, 1.3053}, {SpiceObject::io, 421800000, 0.0041, 0.036},
    {SpiceObject::europa, 671100000, 0.0094, 0.466},          {SpiceObject::ganymede, 1070400000, 0.0013, 0.177},
    {SpiceObject::callisto, 1882700000, 0.0074, 0.192},       {SpiceObject::amalthea, 181400000, 0.0032, 0.38},
    {SpiceObject::thebe, 221900000, 0.0176, 1.08},            {SpiceObject::adrastea, 129000000, 0.0018, 0.054},
    {SpiceObject::metis, 128000000, 0.0012, 0.019},           {SpiceObject::saturn, 1433530000000, 0.0565, 2.485},
    {SpiceObject::mimas, 185539000, 0.0196, 1.574},           {SpiceObject::enceladus, 238042000, 0.0, 0.003},
    {SpiceObject::tethys, 294672000, 0.0001, 1.091},          {SpiceObject::dione, 377415000, 0.0022, 0.028},
    {SpiceObject::rhea, 527068000, 0.0002, 0.333},            {SpiceObject::titan, 1221865000, 0.0288, 0.306},
    {SpiceObject::hyperion, 1500933000, 0.0232, 0.615},       {SpiceObject::iapetus, 356085000, 0.0293, 8.298},
};

// The pointer refers to static data and stays valid for good. Null means the body has no row, and
// the callers then choose their fallback.
const TabulatedOrbit* tabulated(SpiceObject body) {
    for (const auto& t : tabulatedOrbits)
        if (t.body == body) return &t;
    return nullptr;
}

// From noon on 2000-01-01 to midnight on 2005-01-01 are 1826.5 days, or 157809600 s, and the
// further 64 s are about the offset of TDB from UTC at that date.
constexpr double elementEpoch = 157809664.0;

// Applies pick to the elements at the fixed epoch, so the result does not change with the time
// being studied. A body without an orbit centre gives nothing before any toolkit call, while a
// toolkit failure throws.
template <class F> std::optional<std::invoke_result_t<F, const std::array<double, 8>&>> computedElement(SpiceObject body, F pick) {
    const SpiceObject centre = orbitCenter(body);
    if (centre == SpiceObject::unknown) return std::nullopt;
    return pick(osculatingElements(body, centre, SpiceFrame::j2000, elementEpoch));
}

} // namespace

std::optional<Length> getSemiMajorAxis(SpiceObject body) {
    const auto metres = platform::UnitLength::meters();
    if (const auto* t = tabulated(body)) return Length(t->semiMajorAxis, metres);
    // The toolkit gives the periapsis distance, and a = rp / (1 - e): a periapsis of 90 km with e
    // = 0.1 gives 100 km.
    return computedElement(body, [&](const std::array<double, 8>& e) { return lengthIn(e[0] / (1 - e[1]), metres); });
}

std::optional<Length> semiMajorAxis(SpiceObject body) {
    // A body without an orbit centre and a failed kernel read both come out as nothing.
    try {
        return getSemiMajorAxis(body);
    } catch (const SpiceError&) {
        return std::nullopt;
    }
}

std::optional<double> getEccentricity(SpiceObject body) {
    if (const auto* t = tabulated(body)) return t->eccentricity;
    return computedElement(body, [](const std::array<double, 8>& e) { return e[1]; });
}

std::optional<double> eccentricity(SpiceObject body) {
    try {
        return getEccentricity(body);
    } catch (const SpiceError&) {
        return std::nullopt;
    }
}

std::optional<Angle> inclination(SpiceObject body) {
    if (const auto* t = tabulated(body)) return degrees(t->inclination);
    return std::nullopt;
}

numericalmethods::Quaternion<double> solarOrientation(SpiceObject body, double at) {
    using Q = numericalmethods::Quaternion<double>;
    const Vector3 z{0, 0, 1}, y{0, 1, 0};
    const auto s = position(SpiceObject::sun, body, SpiceFrame::j2000, platform::UnitLength::meters(), at);
    // Only the Sun's direction matters below, so its distance is divided out.
    const auto u = Spice::unorm({s[0].value(), s[1].value(), s[2].value()}).first;
    const auto p = pole(body, at);
    const double a1 = Spice::vsep(p, z);
    const auto axis1 = Spice::ucrss(p, z);
    // The axis p × z with a negative angle is the same turn as z × p with a positive one, the one
    // heightAboveEquator uses to bring the pole onto z.
    const Q q1(std::span<const double>(axis1), -a1);
    const auto turned = q1 * std::vector<double>(u.begin(), u.end());
    // The product with z drops the Sun's height above the equator and leaves a unit vector in the
    // xy plane, at right angles to the Sun.
    const auto c = Spice::ucrss(z, {turned[0], turned[1], turned[2]});
    const double a2 = Spice::vsep(y, c);
    // The separation a2 has no sign, so the axis carries the sense of the turn. Both vectors lie
    // in the xy plane, which puts it on +z or -z: a turned Sun at (0, 1, 0) gives c = (-1, 0, 0),
    // a2 = 90° and the axis +z, and a Sun at (0, -1, 0) gives -z.
    const auto axis2 = Spice::ucrss(y, c);
    const Q q2(std::span<const double>(axis2), a2);
    return q1 * q2;
}

} // namespace spice
