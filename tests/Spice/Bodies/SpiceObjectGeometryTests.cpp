/*
 * Compares the geometry functions for cassini, Saturn and a few other bodies with values worked
 * out by hand from spacecraftState, whose six numbers are cassini's position (km) and velocity
 * (km/s) relative to Saturn in J2000. The tests share one fixture and ask the library for the same
 * quantity at the same epoch. Exact comparisons mark results that must agree bit for bit, and
 * tolerances cover rounding on the way through the kernels. Failures are caught with errorOf and
 * checked for kind and often for the time, object, message or caller label they carry. One test
 * unloads the kernels halfway, so the order of its steps matters.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "Spice/Bodies/GeometryTestSystem.hpp"
#include "Spice/Bodies/SpiceObjectGeometry.hpp"
#include "Spice/Frames/QuaternionRotation.hpp"

namespace {

using namespace spice;
using spicetest::errorOf;
using spicetest::spacecraftState;
constexpr double pi = 3.141592653589793;
// The units are made by calls, so they are created while a test runs and not during static
// initialisation.
const auto km = [] { return platform::UnitLength::kilometers(); };
const auto kmps = [] { return platform::UnitSpeed::kilometersPerSecond(); };

class BodyGeometry : public spicetest::GeometrySystemTest {};

double norm(const std::array<double, 3>& v) { return std::hypot(v[0], v[1], v[2]); }

TEST_F(BodyGeometry, StatesDistancesAndSpeeds) {
    for (double et : {0.0, 5000.0, 70000.0, 300000.0}) {
        const auto s = spacecraftState(et);
        const auto p = position(SpiceObject::cassini, SpiceObject::saturn, SpiceFrame::j2000, km(), et);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[i].value(), s[i], 1e-6);
        // The 1e-6 bound on the next comparison is in metres, so it is a thousand times tighter
        // than the kilometre check before it.
        const auto pm = position(SpiceObject::cassini, SpiceObject::saturn, SpiceFrame::j2000, platform::UnitLength::meters(), et);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(pm[i].value(), p[i].value() * 1000, 1e-6);
        EXPECT_NEAR(distance(SpiceObject::cassini, SpiceObject::saturn, km(), et).value(), std::hypot(s[0], s[1], s[2]), 1e-6);
        const auto v = velocity(SpiceObject::cassini, SpiceObject::saturn, SpiceFrame::j2000, kmps(), et);
        // The extra true argument reverses the vector. Negation loses no bits, hence the exact
        // comparison in the loop.
        const auto r = velocity(SpiceObject::cassini, SpiceObject::saturn, SpiceFrame::j2000, true, kmps(), et);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(v[i].value(), s[i + 3], 1e-9);
            EXPECT_EQ(r[i].value(), -v[i].value());
        }
        EXPECT_NEAR(speed(SpiceObject::cassini, SpiceObject::saturn, SpiceFrame::j2000, kmps(), et).value(),
                    std::hypot(s[3], s[4], s[5]), 1e-9);
        // Swapping the two bodies only flips the sign of the velocity, which squaring removes, so
        // both speeds must be identical.
        EXPECT_EQ(speed(SpiceObject::cassini, SpiceObject::saturn, SpiceFrame::j2000, kmps(), et).value(),
                  speed(SpiceObject::saturn, SpiceObject::cassini, SpiceFrame::j2000, kmps(), et).value());
        // This speed depends on the distance alone, √(GM/r), and not on how fast the spacecraft is
        // really moving.
        EXPECT_NEAR(circularOrbitSpeed(SpiceObject::cassini, SpiceObject::saturn, kmps(), et).value(),
                    std::sqrt(spicetest::saturnGM / std::hypot(s[0], s[1], s[2])), 1e-12);
    }
    EXPECT_EQ(distance(SpiceObject::saturn, SpiceObject::saturn, platform::UnitLength::meters(), 100).value(), 0.0);
    const std::vector<double> times{10.0, 20.0};
    EXPECT_EQ(distances(SpiceObject::cassini, SpiceObject::saturn, km(), times).size(), 2u);
    // Earth has no ephemeris here, as the failure checked next shows, so an empty time list must
    // return without reporting that.
    EXPECT_TRUE(distances(SpiceObject::cassini, SpiceObject::earth, km(), {}).empty());
    const auto failure = errorOf([] { distance(SpiceObject::cassini, SpiceObject::earth, platform::UnitLength::kilometers(), 10); });
    EXPECT_EQ(failure.kind(), SpiceError::ErrorKind::spiceError);
    EXPECT_EQ(failure.et(), 10.0);
    EXPECT_EQ(failure.caller(), "spkezp(target:epoch:frame:abcorr:observer:caller:completion:).366");
    // With cassini as the central body the call is refused as an invalid object, a different kind
    // from the missing ephemeris above.
    EXPECT_EQ(errorOf([] { circularOrbitSpeed(SpiceObject::saturn, SpiceObject::cassini, platform::UnitSpeed::kilometersPerSecond(), 0); }).kind(),
              SpiceError::ErrorKind::invalidSpiceObject);
}

TEST_F(BodyGeometry, AltitudeSubPointAndHeight) {
    // At the ascending node the spacecraft is in Saturn's equatorial plane: the nearest point of
    // the spheroid lies on the equator below it.
    const double nu = 2 * pi - spicetest::orbitArgp;
    // Half-angle formula from true to eccentric anomaly for e = 0.3. The arctangent keeps bigE
    // between −π and π, so a node before periapsis comes out negative: nu = 3π/2 gives bigE =
    // −1.266.
    const double bigE = 2 * std::atan(std::sqrt((1 - 0.3) / (1 + 0.3)) * std::tan(nu / 2));
    const double n = std::sqrt(spicetest::saturnGM / std::pow(spicetest::orbitA, 3));
    // Kepler's equation turns bigE into a mean anomaly, and dividing by the mean motion gives
    // seconds from the periapsis at et 0. Adding 2π moves the node to a positive time: for bigE =
    // −1.266 the sum is −1.266 + 0.286 + 6.283 = 5.303 rad.
    const double node = (bigE - 0.3 * std::sin(bigE) + 2 * pi) / n;
    const auto s = spacecraftState(node);
    ASSERT_NEAR(s[2], 0, 1e-6);
    EXPECT_NEAR(altitude(SpiceObject::cassini, SpiceObject::saturn, km(), node).value(), std::hypot(s[0], s[1]) - 60268, 1e-5);
    std::optional<Length> alt;
    const auto lonLat = subObserverPoint(SpiceObject::cassini, SpiceObject::saturn, km(), node, alt);
    // The out-argument holds the altitude of the surface point itself, as the conversion gives it.
    ASSERT_TRUE(alt);
    EXPECT_NEAR(alt->value(), 0, 1e-6);
    EXPECT_NEAR(lonLat[1].value(), 0, 1e-8);
    // The pole is fixed and the prime meridian rate 0 (not negative): longitudes count west.
    double west = std::fmod(-std::atan2(s[1], s[0]) * 180 / pi + 360, 360);
    // The expected value negates the eastward angle and folds it into 0 to 360: 30° east becomes
    // 330, and −90° becomes 450 and then 90.
    EXPECT_NEAR(lonLat[0].value(), west, 1e-8);
    EXPECT_NEAR(heightAboveEquator(SpiceObject::cassini, SpiceObject::saturn, km(), node).value(), 0, 1e-5);
    for (double et : {1000.0, 40000.0, 90000.0}) {
        const auto state = spacecraftState(et);
        // The height is signed and equals the J2000 z component only because Saturn's pole lies
        // along that axis in this system.
        EXPECT_NEAR(heightAboveEquator(SpiceObject::cassini, SpiceObject::saturn, km(), et).value(), state[2], 1e-6);
        // One fixed radius is subtracted whatever the latitude, so this check works anywhere on
        // the orbit, while the altitude above the spheroid has a simple closed form only at the
        // node.
        EXPECT_NEAR(altitudeAboveRadius(SpiceObject::cassini, SpiceObject::saturn, km(), et).value(),
                    std::hypot(state[0], state[1], state[2]) - 58232, 1e-6);
    }
    // The Sun has no body-fixed frame.
    EXPECT_EQ(errorOf([] { altitude(SpiceObject::cassini, SpiceObject::sun, platform::UnitLength::kilometers(), 0); }).kind(),
              SpiceError::ErrorKind::spiceError);
}

TEST_F(BodyGeometry, DirectionsPointingAndAngles) {
    const double et = 20000;
    const auto s = spacecraftState(et);
    const auto apex = direction(SpiceObject::apex, SpiceObject::saturn, SpiceFrame::j2000, SpiceObject::cassini, et);
    const auto anti = direction(SpiceObject::antiapex, SpiceObject::saturn, SpiceFrame::j2000, SpiceObject::cassini, et);
    const double speedNow = std::hypot(s[3], s[4], s[5]);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(apex[i], s[i + 3] / speedNow, 1e-12);
        EXPECT_NEAR(anti[i], -apex[i], 1e-15);
    }
    // A target without a direction, here plasmaRam or the observer itself, gives the zero vector
    // and no error, so a caller must not divide by its length.
    EXPECT_EQ(direction(SpiceObject::plasmaRam, SpiceObject::saturn, SpiceFrame::j2000, SpiceObject::cassini, et), (Vector3{0, 0, 0}));
    EXPECT_EQ(direction(SpiceObject::cassini, SpiceObject::saturn, SpiceFrame::j2000, SpiceObject::cassini, et), (Vector3{0, 0, 0}));
    const auto tethys = direction(SpiceObject::tethys, SpiceObject::saturn, SpiceFrame::j2000, SpiceObject::cassini, et);
    const std::array<double, 3> toTethys{-s[0], 294672 - s[1], -s[2]};
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(tethys[i], toTethys[i] / norm(toTethys), 1e-12);
    // Dust on prograde circular orbits: speed √(GM/r) along pole × r̂, minus the spacecraft's velocity.
    const double r = std::hypot(s[0], s[1], s[2]), circular = std::sqrt(spicetest::saturnGM / r);
    // Pole × r̂ has length cos(latitude), so it is scaled by the distance from the pole axis and
    // not by r. For x = 3, y = 4 this gives (−0.8, 0.6, 0).
    const std::array<double, 3> w{-s[1] / std::hypot(s[0], s[1]), s[0] / std::hypot(s[0], s[1]), 0};
    for (bool retrograde : {false, true}) {
        const auto dust = dustRelativeVelocity(SpiceObject::cassini, SpiceObject::saturn, retrograde, et);
        // Only the dust's own motion changes sign; the spacecraft's velocity is subtracted both
        // times. With 10 km/s for the dust and 4 for the spacecraft along w, the results are 6 and
        // −14, not opposites.
        const double sign = retrograde ? -1 : 1;
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(dust[i], sign * circular * w[i] - s[i + 3], 1e-9);
        // The ram direction points against the relative velocity. It is requested in eclipj2000
        // but compared with the J2000 components of dust, so the test pins J2000 components for
        // these two targets.
        const auto ram = direction(retrograde ? SpiceObject::retrogradeDustRam : SpiceObject::dustRam, SpiceObject::saturn,
                                   SpiceFrame::eclipj2000, SpiceObject::cassini, et);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(ram[i], -dust[i] / norm(dust), 1e-12);
        EXPECT_NEAR(impactSpeed(SpiceObject::cassini, SpiceObject::saturn, retrograde, kmps(), et).value(), norm(dust), 1e-12);
    }
    // Pointing is the J2000 axes: a spacecraft vector comes back unchanged; cassini looks along
    // its articulated boresight (10° after the first entry of the articulation kernel).
    const std::vector<double> u{0.6, 0, -0.8};
    const auto b = articulatedBoresight(10.0 / 180 * pi);
    // Two different instrument vectors, u here and the x axis next, must give the same boresight:
    // for cassini the vector passed in has no influence.
    EXPECT_EQ(orientation(SpiceObject::cassini, u, SpiceFrame::j2000, et), (Vector3{b[0], b[1], b[2]}));
    EXPECT_EQ(orientation(SpiceObject::cassini, std::vector<double>{1, 0, 0}, SpiceFrame::j2000, et), (Vector3{b[0], b[1], b[2]}));
    // Both vectors have unit length, so their dot product is the cosine itself.
    const double expectedAngle = std::acos(tethys[0] * b[0] + tethys[1] * b[1] + tethys[2] * b[2]) * 180 / pi;
    EXPECT_NEAR(angle(SpiceObject::tethys, SpiceObject::saturn, u, SpiceObject::cassini, et).value(), expectedAngle, 1e-7);
    // Day 3 has no pointing: the single angle fails, the list gives 0° there.
    const double uncovered = 3 * 86400.0;
    const auto noCk = errorOf([&] { angle(SpiceObject::tethys, SpiceObject::saturn, u, SpiceObject::cassini, uncovered); });
    EXPECT_EQ(noCk.kind(), SpiceError::ErrorKind::spiceNoCkForTime);
    EXPECT_EQ(noCk.et(), uncovered);
    EXPECT_EQ(noCk.object(), SpiceObject::cassini);
    const std::vector<double> times{et, uncovered};
    // The zero for the uncovered time keeps the list aligned with times, index by index. A caller
    // cannot tell it from a true angle of 0°.
    const auto list = angles(SpiceObject::tethys, SpiceObject::saturn, u, SpiceObject::cassini, times);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_NEAR(list[0].value(), expectedAngle, 1e-7);
    EXPECT_EQ(list[1].value(), 0.0);
    const auto notSpacecraft = errorOf([&] { orientation(SpiceObject::saturn, u, SpiceFrame::j2000, et); });
    EXPECT_EQ(notSpacecraft.kind(), SpiceError::ErrorKind::invalidSpiceObject);
    EXPECT_EQ(notSpacecraft.message(), "Saturn is not a spacecraft");
    EXPECT_FALSE(notSpacecraft.et());
}

TEST_F(BodyGeometry, PointingQuaternionOfTheCallLayer) {
    const auto q = Spice::orientation(1000, SpiceObject::cassini, SpiceFrame::j2000);
    // The pointing equals the J2000 axes, so this is the identity rotation, with the scalar part
    // stored last.
    EXPECT_EQ(q, (std::array<double, 4>{0, 0, 0, 1}));
    const auto e = errorOf([] { Spice::orientation(3 * 86400.0, SpiceObject::cassini, SpiceFrame::j2000); });
    EXPECT_EQ(e.kind(), SpiceError::ErrorKind::spiceNoCkForTime);
    EXPECT_EQ(e.message(), "");
    EXPECT_EQ(e.caller(), "");
}

TEST_F(BodyGeometry, OrbitalElements) {
    for (double et : {0.0, 50000.0, 200000.0}) {
        const auto e = osculatingElements(SpiceObject::cassini, SpiceObject::saturn, SpiceFrame::j2000, et);
        // The first element is the periapsis distance a(1 − e), not the semi-major axis. Elements
        // 2 to 4 are in degrees, hence the factor 180/π: 0.4 rad is 22.918°. Element 5, the mean
        // anomaly, changes with et and is not compared.
        EXPECT_NEAR(e[0], spicetest::orbitA * (1 - spicetest::orbitE), 1e-4);
        EXPECT_NEAR(e[1], spicetest::orbitE, 1e-9);
        EXPECT_NEAR(e[2], spicetest::orbitInc * 57.29577951308232, 1e-8);
        EXPECT_NEAR(e[3], spicetest::orbitNode * 57.29577951308232, 1e-8);
        EXPECT_NEAR(e[4], spicetest::orbitArgp * 57.29577951308232, 1e-7);
        EXPECT_EQ(e[6], et);
        EXPECT_DOUBLE_EQ(e[7], spicetest::saturnGM);
    }
    EXPECT_EQ(errorOf([] { osculatingElements(SpiceObject::saturn, SpiceObject::cassini, SpiceFrame::j2000, 0); }).kind(),
              SpiceError::ErrorKind::invalidSpiceObject);
    // Unloads every kernel, so the values below cannot come from an ephemeris. Checks that need
    // the synthetic system must stay above this line.
    spice::toolkit::kclear_c();
    EXPECT_EQ(getSemiMajorAxis(SpiceObject::titan)->value(), 1221865000);
    EXPECT_EQ(getSemiMajorAxis(SpiceObject::iapetus)->value(), 356085000);
    EXPECT_EQ(getEccentricity(SpiceObject::enceladus), 0.0);
    EXPECT_FALSE(inclination(SpiceObject::moon));
    EXPECT_EQ(inclination(SpiceObject::saturn)->value(), 2.485);
    EXPECT_FALSE(getSemiMajorAxis(SpiceObject::sun));
    EXPECT_FALSE(getSemiMajorAxis(SpiceObject::cassini));
    // Without kernels the moon makes getSemiMajorAxis throw, while semiMajorAxis and eccentricity
    // return an empty optional. For the sun and cassini even the get form is empty.
    EXPECT_THROW(getSemiMajorAxis(SpiceObject::moon), SpiceError);
    EXPECT_FALSE(semiMajorAxis(SpiceObject::moon));
    EXPECT_FALSE(eccentricity(SpiceObject::moon));
}

TEST_F(BodyGeometry, SolarOrientation) {
    const auto q = solarOrientation(SpiceObject::saturn, 0);
    // A quaternion describes a pure rotation only at unit length.
    EXPECT_NEAR(q.q0 * q.q0 + q.q1 * q.q1 + q.q2 * q.q2 + q.q3 * q.q3, 1, 1e-12);
    // Pole and Sun direction are fixed in this system: every time gives the same rotation.
    const auto later = solarOrientation(SpiceObject::saturn, 100000);
    EXPECT_NEAR(later.q0, q.q0, 1e-15);
    EXPECT_NEAR(later.q3, q.q3, 1e-15);
}

} // namespace

namespace {

TEST_F(BodyGeometry, SurfaceWrappersOfTheCallLayer) {
    const auto near = Spice::subpnt(SpiceSubpntMethod::nearpoint, SpiceObject::saturn, 100, SpiceFrame::iau_saturn,
                                    SpiceAberationCorrection::none, SpiceObject::cassini);
    const auto s = spacecraftState(100);
    // The vector runs from the observer to the surface point, so point minus vector is the
    // observer's position: 60268 − (−39732) = 100000. Comparing it with a J2000 state works
    // because Saturn's body-fixed axes lie along J2000 here.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(near.point[i] + (-near.vector[i]), s[i], 1e-6);
    const auto limb = errorOf([] {
        Spice::limbpt(SpiceLimbptMethod::tangentEllipsoid(), SpiceObject::saturn, 100, SpiceFrame::iau_saturn,
                      SpiceAberationCorrection::none, SpiceAberrationLocus::center, SpiceObject::cassini, {0, 0, 1}, 0.1, 1,
                      1e-4, 1e-9, 10);
    });
    EXPECT_EQ(limb.kind(), SpiceError::ErrorKind::spiceError);
    EXPECT_FALSE(limb.et());
    EXPECT_NE(limb.message().find("not supported"), std::string::npos) << limb.message();
    // Position and velocity are parallel, so the angular momentum is zero and no orbit plane
    // exists. The error must carry the epoch passed in, 55.
    const auto oscelt = errorOf([] { Spice::oscelt({1, 0, 0, 1, 0, 0}, 55, 1); });
    EXPECT_EQ(oscelt.et(), 55.0);
    // The elements go straight back into conics at the same epoch, which must restore the state:
    // the first three numbers in km, the rest in km/s with the tighter bound.
    const auto elts = Spice::oscelt(spacecraftState(500), 500, spicetest::saturnGM);
    const auto back = Spice::conics(elts, 500);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(back[i], spacecraftState(500)[i], i < 3 ? 1e-6 : 1e-9);
}

} // namespace
