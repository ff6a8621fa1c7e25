/*
 * Checks orbital elements, nearest points on an ellipsoid and sub-observer points against results
 * worked out independently or against properties the answer must have. The orbit tests turn states
 * into elements with oscelt_c and back with conics_c; the sub-point test writes its own small
 * kernels and compares subpnt_c with nearpt_c. Calls that must fail leave an error pending, which
 * is read and then reset before the next call. The toolkit's lock is held while its routines are
 * called.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "Spice/SpiceTestSupport.hpp"
#include "Spice/Toolkit/Geometry/Orbits.hpp"
#include "Spice/Toolkit/Geometry/SurfacePoints.hpp"

namespace {

namespace tk = spice::toolkit;
constexpr double pi = 3.141592653589793;

// A state on the ellipse with semi-major axis a and eccentricity e in the x-y plane, at
// eccentric anomaly E, turned by node, inclination and periapsis: written out from the
// textbook parametrisation, not from the routines under test.
std::array<double, 6> ellipseState(double a, double e, double mu, double bigE, double node, double inc, double argp) {
    // Mean motion in radians per second, from Kepler's third law.
    const double n = std::sqrt(mu / (a * a * a));
    const double b = a * std::sqrt(1 - e * e);
    // The time derivative of Kepler's equation M = E - e sin E: n = (1 - e cos E) dE/dt. The
    // divisor stays positive for e below 1, so the function is meant for ellipses alone.
    const double dE = n / (1 - e * std::cos(bigE));
    // The origin is the focus and not the centre, hence the shift by e: at E = 0, x is a(1 - e),
    // the periapsis distance.
    const double x = a * (std::cos(bigE) - e), y = b * std::sin(bigE);
    const double vx = -a * std::sin(bigE) * dE, vy = b * std::cos(bigE) * dE;
    // The rotation does not change with time, so the same one serves position and velocity.
    const auto turn = [&](double px, double py) {
        // R3(−node)·R1(−inc)·R3(−argp)
        const double x1 = px * std::cos(argp) - py * std::sin(argp), y1 = px * std::sin(argp) + py * std::cos(argp);
        const double y2 = y1 * std::cos(inc), z2 = y1 * std::sin(inc);
        return std::array<double, 3>{x1 * std::cos(node) - y2 * std::sin(node), x1 * std::sin(node) + y2 * std::cos(node), z2};
    };
    const auto p = turn(x, y), v = turn(vx, vy);
    return {p[0], p[1], p[2], v[0], v[1], v[2]};
}

TEST(Orbits, OsculatingElementsOfAnAnalyticEllipse) {
    std::lock_guard lock(spice::Spice::cspiceLock());
    const double mu = 37931207.8, a = 250000, e = 0.3, node = 1.2, inc = 0.4, argp = 2.5;
    // The first two anomalies lie on the way out from periapsis and 4.0, past pi, on the way back
    // in, so a wrong sign of the radial velocity would show.
    for (double bigE : {0.3, 2.0, 4.0}) {
        const auto state = ellipseState(a, e, mu, bigE, node, inc, argp);
        const auto elts = tk::oscelt_c(state, 1000.0, mu);
        // The first element is the periapsis distance and not the semi-major axis: 250000 * 0.7 =
        // 175000.
        EXPECT_NEAR(elts[0], a * (1 - e), 1e-6);
        EXPECT_NEAR(elts[1], e, 1e-12);
        EXPECT_NEAR(elts[2], inc, 1e-12);
        EXPECT_NEAR(elts[3], node, 1e-12);
        EXPECT_NEAR(elts[4], argp, 1e-12);
        // The sixth element is the mean anomaly, expected in [0, 2 pi). For E = 4.0 it is 4 - 0.3
        // * sin 4, about 4.227.
        EXPECT_NEAR(elts[5], std::fmod(bigE - e * std::sin(bigE) + 2 * pi, 2 * pi), 1e-12);
        EXPECT_EQ(elts[6], 1000.0);
        EXPECT_EQ(elts[7], mu);
        // Half a period later the body is where the ellipse puts it.
        const double period = 2 * pi * std::sqrt(a * a * a / mu);
        const auto later = tk::conics_c(elts, 1000.0 + period / 2);
        // Half a period adds pi to the mean anomaly. The sum may pass 2 pi, which does no harm
        // since it enters ellipseState through sines and cosines.
        const double m = bigE - e * std::sin(bigE) + pi;
        double ecc = m;
        // Newton's method on Kepler's equation. With e = 0.3 the slope is at least 0.7, so the
        // division is sound and fifty steps are far more than convergence takes.
        for (int k = 0; k < 50; ++k) ecc -= (ecc - e * std::sin(ecc) - m) / (1 - e * std::cos(ecc));
        const auto expected = ellipseState(a, e, mu, ecc, node, inc, argp);
        for (int i = 0; i < 6; ++i) EXPECT_NEAR(later[i], expected[i], i < 3 ? 1e-6 : 1e-11) << i;
    }
    EXPECT_FALSE(tk::failed_c());
}

TEST(Orbits, ConicsReturnsTheStateItsElementsCameFrom) {
    std::lock_guard lock(spice::Spice::cspiceLock());
    const double mu = 3.986004418e5;
    // The circular equatorial orbit has no defined node or periapsis, so its elements cannot be
    // compared with fixed values; the state they lead back to can. The last state is slightly
    // faster than escape speed, with an eccentricity of about 1.00006, where formulas that divide
    // by 1 - e lose digits.
    const std::vector<std::array<double, 6>> states{
        {7000, 0, 0, 0, 7.5, 1.0},          // ellipse
        {7000, 100, 50, 0.1, 12.0, 3.0},    // hyperbola
        {-6000, 3000, 1000, -2, -5, 4},     // ellipse, all angles
        {7000, 0, 0, 0, 0, 7.546053290107},  // circular, equatorial
        {7000, 0, 0, 0, 10.6719, 0.0},      // near parabolic
    };
    for (const auto& s : states) {
        const auto elts = tk::oscelt_c(s, 0.0, mu);
        // Evaluated at the epoch of the elements, so no time passes and the input state itself
        // must come back.
        const auto back = tk::conics_c(elts, 0.0);
        for (int i = 0; i < 6; ++i) EXPECT_NEAR(back[i], s[i], i < 3 ? 1e-7 : 1e-10) << i << " e=" << elts[1];
    }
    // Position and velocity are parallel, so the angular momentum is zero and no orbit plane
    // exists.
    tk::oscelt_c({1, 0, 0, 2, 0, 0}, 0, mu); // rectilinear
    EXPECT_EQ(tk::getmsg_c("SHORT", 100), "SPICE(DEGENERATECASE)");
    tk::reset_c();
    tk::oscelt_c({7000, 0, 0, 0, 7.5, 0}, 0, 0);
    EXPECT_EQ(tk::getmsg_c("SHORT", 100), "SPICE(NONPOSITIVEMASS)");
    tk::reset_c();
}

TEST(SurfacePoints, NearPointOnATriaxialEllipsoid) {
    std::lock_guard lock(spice::Spice::cspiceLock());
    const double a = 3, b = 2, c = 1;
    // On an axis the answer is the vertex.
    tk::Point p{};
    double alt = 0;
    // The altitude is the distance to the vertex, 10 - 3 = 7.
    tk::nearpt_c({10, 0, 0}, a, b, c, p, alt);
    EXPECT_NEAR(p[0], 3, 1e-14);
    EXPECT_NEAR(alt, 7, 1e-14);
    tk::nearpt_c({0, 0, -4}, a, b, c, p, alt);
    EXPECT_NEAR(p[2], -1, 1e-14);
    EXPECT_NEAR(alt, 3, 1e-14);
    // Elsewhere: on the surface, the offset along the surface normal, nothing on a grid nearer.
    for (const tk::Point& q : std::vector<tk::Point>{{4, 3, 2}, {-1, 5, 0.5}, {0.5, 0.2, 0.1}, {2.5, 1.5, 0}}) {
        tk::nearpt_c(q, a, b, c, p, alt);
        EXPECT_NEAR(p[0] * p[0] / 9 + p[1] * p[1] / 4 + p[2] * p[2], 1.0, 1e-12);
        // Half the gradient of x²/9 + y²/4 + z², which points along the outward normal. Its length
        // does not matter, because the cross product is tested for zero alone.
        const std::array<double, 3> normal{p[0] / 9, p[1] / 4, p[2]}, offset{q[0] - p[0], q[1] - p[1], q[2] - p[2]};
        const std::array<double, 3> cross{normal[1] * offset[2] - normal[2] * offset[1], normal[2] * offset[0] - normal[0] * offset[2],
                                          normal[0] * offset[1] - normal[1] * offset[0]};
        EXPECT_NEAR(std::hypot(cross[0], cross[1], cross[2]), 0, 1e-10);
        const bool inside = q[0] * q[0] / 9 + q[1] * q[1] / 4 + q[2] * q[2] < 1;
        // The altitude carries a sign: negative for a point inside the surface. The grid
        // comparison below therefore uses its absolute value as the distance.
        EXPECT_EQ(alt < 0, inside);
        for (int i = 0; i < 60; ++i)
            for (int j = 0; j <= 30; ++j) {
                // Latitude runs from pole to pole with both ends included, and longitude stops
                // short of the full turn, which would repeat the first meridian.
                const double lon = 2 * pi * i / 60, lat = pi * j / 30 - pi / 2;
                const double x = a * std::cos(lat) * std::cos(lon), y = b * std::cos(lat) * std::sin(lon), z = c * std::sin(lat);
                EXPECT_GE(std::hypot(q[0] - x, q[1] - y, q[2] - z), std::abs(alt) - 1e-12);
            }
    }
    tk::nearpt_c({1, 1, 1}, a, 0, c, p, alt);
    EXPECT_EQ(tk::getmsg_c("SHORT", 100), "SPICE(BADAXISLENGTH)");
    tk::reset_c();
}

class SubPointTest : public spicetest::SpiceTest {};

TEST_F(SubPointTest, MethodsAndRefusals) {
    // Saturn at the origin of a body-fixed frame that is J2000 at et 0 (pole +z, W = 0 at J2000).
    spice::Spice::furnsh(write("saturn.tpc", "\\begindata\nBODY699_RADII = ( 60268 60268 54364 )\n"
                                              "BODY699_POLE_RA = ( -90 0 0 )\nBODY699_POLE_DEC = ( 90 0 0 )\n"
                                              "BODY699_PM = ( 0 0 0 )\n")
                             .string());
    tk::daf::DafWriter writer("DAF/SPK", 2, 6, "OBSERVER");
    // The observer fixed at (100000, 20000, 80000) km from Saturn.
    writer.addArray({-1e6, 1e6}, {-82, 699, 1, 2}, "SC", {0, 1e6, 100000, 0, 20000, 0, 80000, 0, -1e6, 2e6, 8, 1});
    writer.write(folder_ / "sc.bsp");
    spice::Spice::furnsh((folder_ / "sc.bsp").string());
    std::lock_guard lock(spice::Spice::cspiceLock());
    tk::Point spoint{}, srfvec{};
    double trgepc = 0;
    tk::subpnt_c("near point: ellipsoid", "SATURN", 0, "IAU_SATURN", "NONE", "-82", spoint, trgepc, srfvec);
    ASSERT_FALSE(tk::failed_c()) << tk::getmsg_c("LONG", 500);
    tk::Point near{};
    double alt = 0;
    tk::nearpt_c({100000, 20000, 80000}, 60268, 60268, 54364, near, alt);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(spoint[i], near[i], 1e-8);
    // The vector runs from the observer to the surface point, so its length is the altitude.
    EXPECT_NEAR(std::hypot(srfvec[0], srfvec[1], srfvec[2]), alt, 1e-8);
    // Without a light-time correction the target epoch is the requested time itself.
    EXPECT_EQ(trgepc, 0);
    tk::subpnt_c("Intercept: ellipsoid", "699", 0, "IAU_SATURN", "NONE", "-82", spoint, trgepc, srfvec);
    // The intercept lies on the line from Saturn's centre to the observer, so its coordinates are
    // those of the observer times one factor. This and the ellipsoid equation below fix the point
    // up to its sign.
    const double scale = spoint[0] / 100000;
    EXPECT_NEAR(spoint[1], 20000 * scale, 1e-8);
    EXPECT_NEAR(spoint[2], 80000 * scale, 1e-8);
    EXPECT_NEAR(spoint[0] * spoint[0] / (60268.0 * 60268) + spoint[1] * spoint[1] / (60268.0 * 60268) + spoint[2] * spoint[2] / (54364.0 * 54364), 1, 1e-12);
    // J2000 is a known frame but not one fixed to Saturn, so it is refused for another reason than
    // the unknown NOPE.
    const std::vector<std::array<std::string, 4>> refusals{
        {"NEAR POINT/DSK/UNPRIORITIZED", "IAU_SATURN", "NONE", "SPICE(NOTSUPPORTED)"},
        {"Near point: ellipsoid", "IAU_SATURN", "LT+S", "SPICE(NOTSUPPORTED)"},
        {"Near point: ellipsoid", "J2000", "NONE", "SPICE(INVALIDFIXREF)"},
        {"Near point: ellipsoid", "NOPE", "NONE", "SPICE(UNKNOWNFRAME)"},
        {"Somewhere", "IAU_SATURN", "NONE", "SPICE(INVALIDMETHOD)"},
    };
    for (const auto& [method, frame, abcorr, expected] : refusals) {
        tk::subpnt_c(method, "SATURN", 0, frame, abcorr, "-82", spoint, trgepc, srfvec);
        EXPECT_EQ(tk::getmsg_c("SHORT", 100), expected) << method << " " << frame;
        tk::reset_c();
    }
    tk::limbpt_c("TANGENT/ELLIPSOID");
    EXPECT_EQ(tk::getmsg_c("SHORT", 100), "SPICE(NOTSUPPORTED)");
    tk::reset_c();
}

} // namespace
