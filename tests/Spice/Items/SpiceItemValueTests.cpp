/*
 * Compares SpiceItem values with numbers worked out independently from the known orbit of a
 * synthetic Saturn system. The spacecraft state at one time supplies distance, speed, dust speed
 * and incidence angle, and the orbit's constants supply the elements. Further checks cover the
 * optional area table, evaluation through an event time, and failures from the geometry code,
 * which have to reach the caller with their kind intact.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "Spice/Bodies/GeometryTestSystem.hpp"
#include "Spice/Frames/QuaternionRotation.hpp"
#include "Spice/Items/SpiceItem.hpp"
#include "Spice/SensitiveAreaTable.hpp"
#include "Spice/Time/EventTime.hpp"

namespace {

using namespace spice;
using Observable = SpiceItem::Observable;
using spicetest::spacecraftState;
constexpr double pi = 3.141592653589793;

class SpiceItemValue : public spicetest::GeometrySystemTest {
protected:
    // Sets observer, primary and target explicitly, so the expected numbers do not depend on an
    // item's defaults.
    static SpiceItem item(Observable observable) {
        SpiceItem i;
        i.observable = observable;
        i.observer = SpiceObject::cassini;
        i.primary = SpiceObject::saturn;
        i.target = SpiceObject::tethys;
        i.frame = SpiceFrame::eclipj2000; // not consulted
        return i;
    }
};

TEST_F(SpiceItemValue, EveryEphemerisObservableOnTheSyntheticSystem) {
    const double et = 30000;
    const auto s = spacecraftState(et);
    const double r = std::hypot(s[0], s[1], s[2]), v = std::hypot(s[3], s[4], s[5]);
    // Dust on prograde circular orbits about Saturn's pole (+z) relative to the spacecraft.
    const double circular = std::sqrt(spicetest::saturnGM / r), rho = std::hypot(s[0], s[1]);
    // The dust moves at the circular speed along (-y, x, 0) / rho, the eastward direction at the
    // spacecraft. Subtracting the spacecraft's velocity leaves only -s[5] in z. The speed uses the
    // full distance r, the direction only the distance rho from the axis.
    const double dust = std::hypot(-circular * s[1] / rho - s[3], circular * s[0] / rho - s[4], -s[5]);
    // The line of sight is Tethys minus spacecraft, with Tethys at (0, 294672, 0) relative to
    // Saturn at this time.
    const std::array<double, 3> toTethys{-s[0], 294672 - s[1], -s[2]};
    // The boresight for an articulation of 10 degrees is used without any rotation, so the
    // expected angle relies on spacecraft and reference axes coinciding here.
    const auto b = articulatedBoresight(10.0 / 180 * pi);
    const double incidence =
        std::acos((toTethys[0] * b[0] + toTethys[1] * b[1] + toTethys[2] * b[2]) / std::hypot(toTethys[0], toTethys[1], toTethys[2])) * 180 / pi;
    // Each row holds observable, expected value and absolute tolerance. Angles are in degrees,
    // hence the factors 180 / pi.
    const std::vector<std::tuple<Observable, double, double>> cases{
        {Observable::distance, r, 1e-6},
        {Observable::scSpeed, v, 1e-9},
        {Observable::impactSpeed, dust, 1e-9},
        {Observable::semiMajorAxis, spicetest::orbitA, 1e-3},
        {Observable::excentricity, spicetest::orbitE, 1e-9},
        {Observable::inclination, spicetest::orbitInc * 180 / pi, 1e-8},
        {Observable::heightAboveSymmetryPlane, s[2], 1e-6},
        {Observable::incidenceAngle, incidence, 1e-7},
        {Observable::none, 0, 0},
        {Observable::angle, 0, 0},
        {Observable::positionLongitude, 0, 0},
        {Observable::positionLatitude, 0, 0},
    };
    for (const auto& [observable, expected, tolerance] : cases)
        EXPECT_NEAR(item(observable).value(et), expected, tolerance) << item(observable).observableName();
    // The altitude is the distance to the nearest point of the spheroid: between the distances
    // to the polar and the equatorial radius.
    const double altitude = item(Observable::altitude).value(et);
    EXPECT_GE(altitude, r - 60268 - 1e-9);
    EXPECT_LE(altitude, r - 54364 + 1e-9);
    // The sensitive area: the table's area at the incidence angle (0 without a table).
    EXPECT_EQ(item(Observable::sensitiveArea).value(et), 0.0);
    // A table linear in the angle (area 2·angle up to 90°) answers exactly; beyond its last angle, 0.
    auto table = std::make_shared<SensitiveAreaTable>();
    table->setAngle({0, 45, 90});
    table->setSensitiveArea({0, 90, 180});
    // At an incidence of 30 degrees, for instance, the table would give 60, whichever of its two
    // segments is used.
    EXPECT_NEAR(item(Observable::sensitiveArea).value(et, table), 2 * incidence, 1e-4);
    // The table now ends at 10 degrees. The expected 0 therefore depends on an incidence above 10,
    // since a smaller one would again give twice the angle.
    table->setAngle({0, 5, 10});
    table->setSensitiveArea({0, 10, 20});
    EXPECT_EQ(item(Observable::sensitiveArea).value(et, table), 0.0);
    // Through an event time: its ephemeris time first.
    EventTime event;
    event.setJd(EventTime::et2jd(et));
    // A Julian date near 2.45 million resolves only about 4e-5 seconds in a double. The expected
    // distance is therefore computed from the event's own time and not from et, or the rounding
    // could exceed the tolerance.
    EXPECT_NEAR(item(Observable::distance).value(event), std::hypot(spacecraftState(event.getEt())[0], spacecraftState(event.getEt())[1],
                                                                     spacecraftState(event.getEt())[2]),
                1e-6);
}

TEST_F(SpiceItemValue, GeometryFailuresPassThroughUnchanged) {
    auto i = item(Observable::distance);
    i.primary = SpiceObject::earth;
    try {
        i.value(1000.0);
        FAIL();
    } catch (const SpiceError& e) {
        EXPECT_EQ(e.kind(), SpiceError::ErrorKind::spiceError);
        EXPECT_EQ(e.et(), 1000.0);
    }
    // Swapping the roles makes the spacecraft the centre of the orbit, which is refused as an
    // invalid object instead of producing elements.
    auto elements = item(Observable::semiMajorAxis);
    elements.primary = SpiceObject::cassini;
    elements.observer = SpiceObject::saturn;
    try {
        elements.value(1000.0);
        FAIL();
    } catch (const SpiceError& e) {
        EXPECT_EQ(e.kind(), SpiceError::ErrorKind::invalidSpiceObject);
    }
    // No pointing on day 3.
    try {
        // The other test's time of 30000 s lies within the first day, where pointing exists; this
        // one is 259200 s.
        item(Observable::incidenceAngle).value(3 * 86400.0);
        FAIL();
    } catch (const SpiceError& e) {
        EXPECT_EQ(e.kind(), SpiceError::ErrorKind::spiceNoCkForTime);
    }
}

} // namespace
