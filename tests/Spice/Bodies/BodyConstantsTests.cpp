/*
 * Checks the physical constants of bodies, their pole directions and the planetographic conversion
 * against a few values placed in the kernel pool before each test. The pool holds kilometres and
 * degrees, while the constant getters answer in metres and seconds, which explains the factors of
 * 1000 and 1e9 in the expected results. Several bodies lack a value or an axis on purpose, so that
 * the tests can tell apart the functions that throw from those that return an empty optional.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "LogCapture.hpp"
#include "Spice/Bodies/BodyConstants.hpp"
#include "Spice/SpiceTestSupport.hpp"
#include "Spice/Toolkit/Pool.hpp"

using namespace spice;
using O = SpiceObject;

namespace {

class BodyConstants : public spicetest::SpiceTest {
protected:
    void SetUp() override {
        SpiceTest::SetUp();
        // Tethys gets two radii instead of three, Titan a RADIUS but no GM, and Enceladus no pole;
        // later expectations depend on these gaps.
        toolkit::lmpool_c({"\\begindata", "BODY699_GM = 37931207.8", "BODY699_RADII = ( 60268 60268 54364 )",
                           "BODY699_POLE_RA = ( 40.589 -0.036 0.0 )", "BODY699_POLE_DEC = ( 83.537 -0.004 0.0 )",
                           "BODY6_GM = 37940585.2", "BODY602_GM = 7.2", "BODY602_RADII = ( 256.6 251.4 248.3 )",
                           "BODY603_RADII = ( 538.4 528.3 )", "BODY699_PM = ( 38.9 810.79 0 )",
                           "BODY606_RADIUS = 2575"});
    }
};

} // namespace

TEST_F(BodyConstants, ConstantsWithUnits) {
    // A cubic kilometre is 1e9 cubic metres, hence the factor on GM.
    EXPECT_DOUBLE_EQ(getGM(O::saturn), 37931207.8e9);
    EXPECT_DOUBLE_EQ(getGM(O::saturnBarycenter), 37940585.2e9);
    EXPECT_DOUBLE_EQ(getMass(O::saturn).value(), 37931207.8e9 / 6.67408e-11);
    const auto r = getRadii(O::saturn);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_DOUBLE_EQ(r[2].value(), 54364000.0);
    // (60268 + 60268 + 54364) / 3 is 58300 km, or 58300000 m.
    EXPECT_DOUBLE_EQ(getMeanRadius(O::saturn).value(), (60268.0 + 60268 + 54364) / 3 * 1000);
    EXPECT_EQ(getRadii(O::tethys).size(), 2u);
    // Two radii can be read as they are, but the mean needs all three axes.
    EXPECT_THROW(getMeanRadius(O::tethys), SpiceError);
    EXPECT_DOUBLE_EQ(getRadius(O::titan).value(), 2575000.0);
    EXPECT_THROW(getRadius(O::saturn), SpiceError); // RADII but no RADIUS
    EXPECT_FALSE(radius(O::saturn));
    const auto v = getEscapeVelocity(O::enceladus);
    ASSERT_TRUE(v);
    // Square root of 2 GM / r with the mean radius: 252.1 km and 7.2e9 give about 239 m/s.
    EXPECT_NEAR(v->value(), std::sqrt(2 * 7.2e9 / ((256.6 + 251.4 + 248.3) / 3 * 1000)), 1e-9);
    EXPECT_FALSE(getEscapeVelocity(O::sun));
    EXPECT_FALSE(getEscapeVelocity(O::cassini));
    // The barycentre does have a GM in the pool, so the empty result comes from the kind of object
    // and not from missing data.
    EXPECT_FALSE(getEscapeVelocity(O::saturnBarycenter));
    EXPECT_THROW(getEscapeVelocity(O::titan), SpiceError); // no GM for Titan
}

TEST_F(BodyConstants, GMOfSpacecraftIsRefused) {
    testsupport::LogCapture log("Spice", "Spice");
    try {
        getGM(O::cassini);
        // Reached only if the call above did not throw.
        FAIL();
    } catch (const SpiceError& error) {
        EXPECT_EQ(error.kind(), SpiceError::ErrorKind::invalidSpiceObject);
        EXPECT_EQ(error.object(), O::cassini);
        EXPECT_FALSE(error.et());
        EXPECT_EQ(error.caller(), "");
        EXPECT_EQ(error.message(), "getGM():555 Invalid object Cassini");
    }
    // The non-throwing form turns the refusal into an empty result and logs it. The capture spans
    // both calls, and the last of its three lines wraps the message of the refused getGM.
    EXPECT_FALSE(gm(O::cassini));
    const auto lines = log.take();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "error|Invalid object Cassini");
    EXPECT_EQ(lines[2], "error|Failed to compute GM: getGM():555 Invalid object Cassini!");
}

TEST_F(BodyConstants, Poles) {
    EXPECT_EQ(pole(O::sun, 1e9), (std::array<double, 3>{0.0, -0.39644249, 0.91805956}));
    const auto p = pole(O::saturn, 0);
    // The expected pole is the unit vector for right ascension a and declination d, whose z
    // component is sin(d).
    const double pi = 3.141592653589793, a = 40.589 * pi / 180, d = 83.537 * pi / 180;
    EXPECT_NEAR(p[0], std::cos(d) * std::cos(a), 1e-15);
    EXPECT_NEAR(p[2], std::sin(d), 1e-15);
    // 36525 days of 86400 s make 3155760000 s, so the declination becomes 83.537 - 0.004 = 83.533
    // degrees.
    const auto later = pole(O::saturn, 3155760000.0); // one century: the rates apply once
    EXPECT_NEAR(later[2], std::sin((83.537 - 0.004) * pi / 180), 1e-15);
    EXPECT_THROW(pole(O::titan, 0), SpiceError);
}

TEST_F(BodyConstants, Planetographic) {
    // Saturn rotates prograde: longitude positive west. A point on the equator at +y lies at 270°.
    const auto c = Spice::recpgr(699, {0, 70000, 0});
    EXPECT_NEAR(c[0], 1.5 * 3.141592653589793, 1e-12);
    EXPECT_NEAR(c[1], 0, 1e-12);
    // This conversion stays in kilometres: the height is measured from the equatorial radius here,
    // and from the polar radius of 54364 in the next case.
    EXPECT_NEAR(c[2], 70000 - 60268, 1e-6);
    const auto pole = Spice::recpgr(699, {0, 0, 60000});
    EXPECT_NEAR(pole[1], 3.141592653589793 / 2, 1e-12);
    EXPECT_NEAR(pole[2], 60000 - 54364, 1e-6);
    int hooks = 0;
    try {
        // On failure the given label becomes the error's caller, and the callback must run exactly
        // once.
        Spice::recpgr(123456, {1, 0, 0}, "label", [&] { ++hooks; });
        FAIL();
    } catch (const SpiceError& error) {
        EXPECT_EQ(error.message(), "Undefined body ID 123456");
        EXPECT_EQ(error.caller(), "label");
    }
    EXPECT_EQ(hooks, 1);
    EXPECT_THROW(Spice::recpgr(602, {1, 0, 0}), SpiceError); // no rotation model for Enceladus
    EXPECT_EQ(Spice::bodvcd(603, "RADII").size(), 2u);
    EXPECT_THROW(Spice::bodvcd(603, "GM"), SpiceError);
}
