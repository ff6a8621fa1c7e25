/*
 * Checks frame rotations against values obtained independently: published matrices, geometry built
 * by hand and numerical differences. Constants reach the toolkit as small text kernels written by
 * the fixture, and a later load replaces values of the same name, which the tests use to change a
 * model midway. The fixture's wrappers take the toolkit lock, and errors stay pending until
 * failure() reads them. The inertial test needs no constants, the body-fixed test uses text
 * constants, and the last one puts a binary orientation file in front of them.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "Spice/SpiceTestSupport.hpp"
#include "Spice/Toolkit/DAF/Daf.hpp"
#include "Spice/Toolkit/Frames/Frames.hpp"
#include "Spice/Toolkit/Pool.hpp"

namespace {

namespace tk = spice::toolkit;
using tk::Mat3;
using Vec = std::array<double, 3>;

constexpr double rpd = 3.141592653589793 / 180.0;

Vec mxv(const Mat3& m, const Vec& v) {
    return {m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2], m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
            m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2]};
}

// Unit vector for a right ascension and declination in degrees.
Vec radec(double ra, double dec) {
    return {std::cos(dec * rpd) * std::cos(ra * rpd), std::cos(dec * rpd) * std::sin(ra * rpd), std::sin(dec * rpd)};
}

void expectNear(const Vec& a, const Vec& b, double tolerance, const std::string& what) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], tolerance) << what << " component " << i;
}

class FramesTest : public spicetest::SpiceTest {
protected:
    Mat3 pxform(const char* from, const char* to, double et) {
        std::lock_guard lock(spice::Spice::cspiceLock());
        return tk::pxform_c(from, to, et);
    }
    tk::Mat6 sxform(const char* from, const char* to, double et) {
        std::lock_guard lock(spice::Spice::cspiceLock());
        return tk::sxform_c(from, to, et);
    }
    static std::string failure() { return spicetest::takeShortFailure(); }
    void pool(const std::string& text) {
        // Each call writes a file with a new number, so a kernel that is already loaded is not
        // overwritten.
        spice::Spice::furnsh(write("constants" + std::to_string(++files_) + ".tpc", "\\begindata\n" + text + "\n\\begintext\n").string());
    }
    int files_ = 0;
};

TEST_F(FramesTest, InertialFrames) {
    // B1950: the IAU 1976 precession matrix from J2000 to B1950.0 (ERFA's pmat76 at JD 2433282.42345905).
    const Mat3 b1950{{{0.99992570795236291, 0.011178938126427708, 0.0048590038414544302},
                      {-0.011178938137770151, 0.99993751334998870, -2.7157926258510889e-05},
                      {-0.0048590038153592720, -2.7162594714247031e-05, 0.99998819460237420}}};
    // The large time shows that the rotation between two inertial frames doesn't depend on it.
    const auto m = pxform("J2000", "B1950", 1e8);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(m[i][j], b1950[i][j], 1e-15);
    // FK4: B1950 turned by the equinox correction 0.525" about z.
    const Vec x = mxv(pxform("B1950", "FK4", 0), {1, 0, 0});
    // 0.525" is about 2.545e-6 rad. The negative y component fixes the direction of the turn,
    // since the x axis alone hardly shows it.
    expectNear(x, {std::cos(0.525 / 3600 * rpd), -std::sin(0.525 / 3600 * rpd), 0}, 1e-15, "FK4");
    // Galactic from FK4: the columns are astropy's Galactic coordinates of the FK4 axes (B1950, no E-terms).
    const auto g = pxform("FK4", "GALACTIC", 0);
    // Each inner triple is a column of the matrix, which is why the comparison below swaps the
    // indexes.
    const Vec astropyColumns[3] = {{-0.0669887394151509, 0.4927284660753237, -0.8676008111514348},
                                   {-0.8727557658519929, -0.4503469580199612, -0.1883746017229204},
                                   {-0.4835389146321842, 0.7445846332830310, 0.4601997847838516}};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(g[i][j], astropyColumns[j][i], 1e-12) << i << j;
    // Ecliptic frames: the equator's pole seen at the obliquity, the equinox fixed.
    for (auto [frame, base, obliquity] : {std::tuple{"ECLIPJ2000", "J2000", 84381.448}, std::tuple{"ECLIPB1950", "B1950", 84404.836}}) {
        // The obliquities are in arcseconds: 84381.448 / 3600 ≈ 23.4393°.
        const double e = obliquity / 3600 * rpd;
        expectNear(mxv(pxform(base, frame, 0), {0, 0, 1}), {0, std::sin(e), std::cos(e)}, 1e-15, frame);
        expectNear(mxv(pxform(base, frame, 0), {1, 0, 0}), {1, 0, 0}, 1e-15, frame);
    }
    // MARSIAU: the IAU 1991 pole of Mars becomes +z, its node on the J2000 equator +x.
    expectNear(mxv(pxform("J2000", "MARSIAU", 0), radec(317.681, 52.886)), {0, 0, 1}, 1e-15, "MARSIAU pole");
    // The node lies 90° east of the pole's right ascension, here 407.681°, the same direction as
    // 47.681°.
    expectNear(mxv(pxform("J2000", "MARSIAU", 0), radec(317.681 + 90, 0)), {1, 0, 0}, 1e-15, "MARSIAU node");
    // Round trips through every pair, names in any case.
    const char* names[] = {"J2000", "b1950", "FK4", "GALACTIC", "MARSIAU", "EclipJ2000", "ECLIPB1950"};
    for (const char* a : names)
        for (const char* b : names) {
            const auto ab = pxform(a, b, 0), ba = pxform(b, a, 0);
            // Each ordered pair is tried, including a frame with itself, and the two directions
            // must cancel to the identity.
            const auto id = tk::mxm_c(ab, ba);
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) EXPECT_NEAR(id[i][j], i == j ? 1 : 0, 1e-15) << a << " " << b;
        }
    // Confirms that nothing above left an error pending, so the next one can only come from the
    // unknown name.
    EXPECT_EQ(failure(), "");
    pxform("J2000", "NOT_A_FRAME", 0);
    EXPECT_EQ(failure(), "SPICE(UNKNOWNFRAME)");
}

// The Neptune model: a pole and meridian with nutation/precession terms of the system's angles.
const char* neptune = R"(BODY899_POLE_RA = ( 299.36 0. 0. )
BODY899_POLE_DEC = ( 43.46 0. 0. )
BODY899_PM = ( 249.978 541.1397757 0. )
BODY899_NUT_PREC_RA = ( 0.70 0. 0. )
BODY899_NUT_PREC_DEC = ( -0.51 0. 0. )
BODY899_NUT_PREC_PM = ( -0.48 0. 0. )
BODY8_NUT_PREC_ANGLES = ( 357.85 52.316 0. 0. 0. 0. )
BODY699_POLE_RA = ( 40.589 -0.036 0. )
BODY699_POLE_DEC = ( 83.537 -0.004 0. )
BODY699_PM = ( 38.90 810.7939024 0. ))";

// The frame built geometrically: pole from (α, δ), node = ẑ × pole, prime meridian W east of the node.
Mat3 bodyFrame(double ra, double dec, double w) {
    // The pole must not coincide with z: the node's length is cos δ, which would then be zero and
    // be divided by.
    const Vec pole = radec(ra, dec);
    Vec node{-pole[1], pole[0], 0};
    const double n = std::hypot(node[0], node[1]);
    node = {node[0] / n, node[1] / n, 0};
    // q = pole × node lies in the body's equator 90° ahead of the node, so turning by W within
    // that plane gives x = cos W · node + sin W · q.
    const Vec q{pole[1] * node[2] - pole[2] * node[1], pole[2] * node[0] - pole[0] * node[2], pole[0] * node[1] - pole[1] * node[0]};
    const double c = std::cos(w * rpd), s = std::sin(w * rpd);
    const Vec xAxis{c * node[0] + s * q[0], c * node[1] + s * q[1], c * node[2] + s * q[2]};
    const Vec yAxis{-s * node[0] + c * q[0], -s * node[1] + c * q[1], -s * node[2] + c * q[2]};
    // The axes are the rows, so the matrix takes J2000 coordinates into the body frame.
    return {{xAxis, yAxis, pole}};
}

TEST_F(FramesTest, BodyFixedFramesFromTextConstants) {
    pool(neptune);
    for (double et : {0.0, 3.2e8, -1e9}) {
        // The pole's rates are per Julian century and the meridian's per day. For et = 3.2e8 s
        // that is t ≈ 0.1014 and d ≈ 3703.7.
        const double t = et / (36525 * 86400.0), d = et / 86400.0;
        const double n = (357.85 + 52.316 * t) * rpd;
        // The periodic terms use the sine for right ascension and meridian but the cosine for
        // declination.
        const auto expected = bodyFrame(299.36 + 0.70 * std::sin(n), 43.46 - 0.51 * std::cos(n), 249.978 + 541.1397757 * d - 0.48 * std::sin(n));
        const auto m = pxform("J2000", "IAU_NEPTUNE", et);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) EXPECT_NEAR(m[i][j], expected[i][j], 1e-12) << et;
        // Saturn's constants have no periodic terms, so this checks the plain polynomials, and the
        // lower-case name below checks that case doesn't matter.
        const auto saturn = bodyFrame(40.589 - 0.036 * t, 83.537 - 0.004 * t, 38.90 + 810.7939024 * d);
        const auto ms = pxform("J2000", "iau_saturn", et);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) EXPECT_NEAR(ms[i][j], saturn[i][j], 1e-12) << et;
    }
    // The rate block of the state transformation is the time derivative of the rotation.
    const double et = 2.5e8, h = 1.0;
    const auto s = sxform("J2000", "IAU_NEPTUNE", et);
    // A central difference over ±1 s. Neptune turns at about 1.09e-4 rad/s, so the neglected term,
    // near ω³h²/6 ≈ 2e-13, is well below the tolerance.
    const auto before = pxform("J2000", "IAU_NEPTUNE", et - h), after = pxform("J2000", "IAU_NEPTUNE", et + h);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            EXPECT_NEAR(s[i + 3][j], (after[i][j] - before[i][j]) / (2 * h), 5e-12);
            // Position never depends on the input velocity, so this block is exactly zero, not
            // merely small.
            EXPECT_EQ(s[i][j + 3], 0.0);
        }
    EXPECT_EQ(failure(), "");
    // No constants for Mars were loaded. The name is a known frame, so the error concerns its data
    // and not the frame.
    pxform("J2000", "IAU_MARS", 0);
    EXPECT_EQ(failure(), "SPICE(FRAMEDATANOTFOUND)");
    // Raising the degree for Neptune's system alone is enough for the lookup to be refused.
    pool("BODY8_MAX_PHASE_DEGREE = 5");
    pxform("J2000", "IAU_NEPTUNE", 0);
    EXPECT_EQ(failure(), "SPICE(DEGREEOUTOFRANGE)");
}

TEST_F(FramesTest, BinaryPckSegmentsComeBeforeTextConstants) {
    pool(neptune);
    // Saturn's Euler angles (α + 90°, 90° − δ, W) are linear in time: one Chebyshev record of
    // degree 1 per angle holds them exactly.
    const double t0 = 0, t1 = 1e6, mid = 5e5, radius = 5e5;
    const double century = 36525 * 86400.0, day = 86400.0;
    // Returns the three angles in radians, the unit the segment stores.
    auto angleAt = [&](double et) {
        return std::array<double, 3>{(90 + 40.589 - 0.036 * et / century) * rpd, (90 - 83.537 + 0.004 * et / century) * rpd,
                                     (38.90 + 810.7939024 * et / day) * rpd};
    };
    const auto a0 = angleAt(mid), a1 = angleAt(mid + radius);
    std::vector<double> record{mid, radius};
    // With s = (et − mid) / radius running from −1 to 1, a linear angle is c0 + c1·s. So c0 is the
    // value at mid and c1 the change from mid to the end; et = 4e5 corresponds to s = −0.2.
    for (int k = 0; k < 3; ++k) record.insert(record.end(), {a0[k], a1[k] - a0[k]});
    // The trailer gives the start, the length of time per record, the record size and the number
    // of records. The size is 2 + 3 × 2 = 8: midpoint, radius and two coefficients for each angle.
    record.insert(record.end(), {t0, t1 - t0, 8, 1});
    for (bool big : {false, true}) {
        tk::daf::DafWriter writer("DAF/PCK", 2, 5, "SATURN ORIENTATION", big);
        // Three integers are given, body, reference frame and type, and the writer's two addresses
        // make up the five declared above.
        writer.addArray({t0, t1}, {699, 1, 2}, "SATURN", record);
        const auto path = folder_ / (big ? "big.bpc" : "little.bpc");
        writer.write(path);
        // Taken before the binary file is loaded, so this is the answer of the text constants
        // alone.
        const auto text = pxform("J2000", "IAU_SATURN", 4e5);
        const int handle = spice::Spice::pcklof(path.string());
        // Moving the text constants shows which source answers.
        pool("BODY699_PM = ( 0 0 0 )");
        // The meridian in the text is zero by now, so agreement with the earlier matrix proves
        // that the binary segment answered.
        const auto binary = pxform("J2000", "IAU_SATURN", 4e5);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) EXPECT_NEAR(binary[i][j], text[i][j], 1e-13);
        const auto outside = pxform("J2000", "IAU_SATURN", 2e6); // beyond the segment: the text constants
        // W is 0 here because the replaced meridian constants now apply.
        const auto fromText = bodyFrame(40.589 - 0.036 * 2e6 / century, 83.537 - 0.004 * 2e6 / century, 0);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) EXPECT_NEAR(outside[i][j], fromText[i][j], 1e-13);
        // Unloading the file and restoring the constants gives the second byte order the same
        // starting point.
        spice::Spice::pckuof(handle);
        pool(neptune);
    }
    tk::daf::DafWriter odd("DAF/PCK", 2, 5, "ODD");
    // The file loads without complaint; the unsupported type is reported only when a time inside
    // its span, such as 5, is looked up.
    odd.addArray({0, 10}, {699, 1, 3}, "TYPE 3", {1, 2, 3});
    odd.write(folder_ / "odd.bpc");
    spice::Spice::furnsh((folder_ / "odd.bpc").string());
    pxform("J2000", "IAU_SATURN", 5);
    EXPECT_EQ(failure(), "SPICE(UNKNOWNPCKTYPE)");
}

} // namespace
