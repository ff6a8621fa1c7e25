/*
 * Builds small binary pointing files in memory, loads them, and compares the matrices looked up
 * with an analytic spin about z. Three builder functions lay out the data of segment types 1, 2
 * and 3, and the fixture writes one segment of each for its own instrument, so a lookup by
 * instrument picks the type under test. Because the true rotation is known for any tick, the tests
 * can check instances, interpolated times and gaps alike. The last test covers the matrix and
 * quaternion conversions without any file.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "Spice/SpiceTestSupport.hpp"
#include "Spice/Toolkit/CK/Ck.hpp"
#include "Spice/Toolkit/DAF/Daf.hpp"

namespace {

namespace tk = spice::toolkit;
using tk::Mat3;
using tk::daf::DafWriter;

// The instrument spins about the reference z axis: C(t) = R3(ω t) (a frame rotation).
constexpr double omega = 1e-3; // rad per tick
Mat3 spin(double t) { return tk::rotate_c(omega * t, 3); }
// The scalar comes first, and the sign of the z part is negative because the frame turns rather
// than the vector. At t = 1000 the angle is 1 rad, giving (cos 0.5, 0, 0, −sin 0.5) ≈ (0.878, 0,
// 0, −0.479).
tk::Quaternion spinQuaternion(double t) { return {std::cos(omega * t / 2), 0, 0, -std::sin(omega * t / 2)}; }

void expectMatrix(const Mat3& a, const Mat3& b, double tolerance, const std::string& what) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(a[i][j], b[i][j], tolerance) << what << " [" << i << "][" << j << "]";
}

// Lays out the quaternions, then the times, then a directory of times, then the instance count, in
// the order the reader expects. At least one time is required, since size() − 1 is unsigned.
std::vector<double> type1(const std::vector<double>& times) {
    std::vector<double> data;
    for (double t : times)
        for (double q : spinQuaternion(t)) data.push_back(q);
    data.insert(data.end(), times.begin(), times.end());
    // The directory holds the 100th, 200th and further times, but none for the last group. With
    // 251 times it has (251 − 1) / 100 = 2 entries, times[99] and times[199]; with exactly 100
    // times it has none.
    for (std::size_t i = 1; i <= (times.size() - 1) / 100; ++i) data.push_back(times[100 * i - 1]);
    data.push_back(static_cast<double>(times.size()));
    return data;
}

// Intervals [start, stop] of constant angular velocity (0, 0, −ω): the C-matrix of a frame turning
// by +ω t about z.
std::vector<double> type2(const std::vector<std::pair<double, double>>& intervals) {
    std::vector<double> data, starts, stops;
    for (auto [start, stop] : intervals) {
        for (double q : spinQuaternion(start)) data.push_back(q);
        // A record is 8 numbers: the quaternion at the start, the angular velocity and the seconds
        // per tick. A rate of 1.0 makes radians per tick and radians per second the same.
        data.insert(data.end(), {0, 0, omega, 1.0});
        starts.push_back(start);
        stops.push_back(stop);
    }
    data.insert(data.end(), starts.begin(), starts.end());
    data.insert(data.end(), stops.begin(), stops.end());
    // No count closes this type, so the number of intervals has to follow from the segment's
    // length. Two intervals give 2 × 8 + 2 + 2 = 20 numbers and no directory.
    for (std::size_t i = 1; i <= (starts.size() - 1) / 100; ++i) data.push_back(starts[100 * i - 1]);
    return data;
}

std::vector<double> type3(const std::vector<double>& times, const std::vector<double>& intervalStarts) {
    auto data = type1(times);
    // Type 3 begins like type 1, but its two counts stand together at the very end. The instance
    // count is therefore taken off here and appended again after the interval starts and their
    // directory.
    data.pop_back();
    data.insert(data.end(), intervalStarts.begin(), intervalStarts.end());
    for (std::size_t i = 1; i <= (intervalStarts.size() - 1) / 100; ++i) data.push_back(intervalStarts[100 * i - 1]);
    data.push_back(static_cast<double>(intervalStarts.size()));
    // The interval count comes before the instance count. Swapping the two would make the reader
    // compute every offset in the segment wrongly.
    data.push_back(static_cast<double>(times.size()));
    return data;
}

class CkTest : public spicetest::SpiceTest {
protected:
    struct Result {
        Mat3 cmat{};
        double clock = 0;
        bool found = false;
    };
    // Holds the toolkit lock for the lookup only. Any error it raises stays pending until
    // failure() collects it, and a result that was not found is recognised by its flag, not by its
    // clock.
    Result ckgp(int inst, double sclk, double tol, const char* ref = "J2000") {
        std::lock_guard lock(spice::Spice::cspiceLock());
        Result r;
        tk::ckgp_c(inst, sclk, tol, ref, r.cmat, r.clock, r.found);
        return r;
    }
    static std::string failure() { return spicetest::takeShortFailure(); }
    void loadPointing(bool bigEndian) {
        std::vector<double> times1, times3;
        // 251 instances are enough to need the directory, so the search through it is exercised
        // too.
        for (int i = 0; i <= 250; ++i) times1.push_back(1000.0 + 10.0 * i); // 1000 … 3500
        for (int i = 0; i <= 120; ++i) times3.push_back(5000.0 + 7.0 * i);  // 5000 … 5840
        DafWriter writer("DAF/CK", 2, 6, "POINTING", bigEndian);
        // The four integers are instrument, reference frame (1 is J2000), segment type and whether
        // angular velocities are present. The writer adds the two data addresses that complete the
        // six named above.
        writer.addArray({1000, 3500}, {-82001, 1, 1, 0}, "TYPE 1", type1(times1));
        writer.addArray({1000, 1500}, {-82002, 1, 2, 1}, "TYPE 2", type2({{1000, 1200}, {1300, 1500}}));
        // Two interpolation intervals: 5000–5420 and 5427–5840 (a gap between 5420 and 5427).
        writer.addArray({5000, 5840}, {-82003, 1, 3, 0}, "TYPE 3", type3(times3, {5000, 5427}));
        const auto path = folder_ / (bigEndian ? "big.bc" : "little.bc");
        writer.write(path);
        spice::Spice::furnsh(path.string());
    }
};

TEST_F(CkTest, DiscretePointingWithinTheTolerance) {
    for (bool big : {false, true}) {
        loadPointing(big);
        // 1013 lies 3 ticks from 1010 and 7 from 1020, so only the first is within 5.
        const auto hit = ckgp(-82001, 1013.0, 5.0);
        ASSERT_TRUE(hit.found);
        EXPECT_EQ(hit.clock, 1010.0); // the nearest instance
        expectMatrix(hit.cmat, spin(1010.0), 1e-14, "type 1");
        EXPECT_EQ(ckgp(-82001, 1017.0, 5.0).clock, 1020.0);
        EXPECT_EQ(ckgp(-82001, 3500.0, 0.0).clock, 3500.0);
        // 1015 is 5 ticks from both neighbours and just misses with 4.9. Before the coverage, 990
        // is 10 ticks from the first instance and fails, while 996 is 4 ticks away and succeeds.
        EXPECT_FALSE(ckgp(-82001, 1015.0, 4.9).found);
        EXPECT_FALSE(ckgp(-82001, 990.0, 5.0).found);
        EXPECT_TRUE(ckgp(-82001, 996.0, 5.0).found);
        EXPECT_FALSE(ckgp(-82009, 1010.0, 5.0).found); // no such instrument
        EXPECT_EQ(failure(), "");
        // Unloads the little-endian file, so the second pass can only be answered by the
        // big-endian one.
        spice::toolkit::kclear_c();
    }
}

TEST_F(CkTest, ConstantAngularVelocityIntervals) {
    loadPointing(false);
    for (double t : {1000.0, 1100.5, 1200.0, 1300.0, 1499.0}) {
        const auto r = ckgp(-82002, t, 0.0);
        ASSERT_TRUE(r.found) << t;
        // Inside an interval the pointing is computed for the requested time itself, so the clock
        // comes back unchanged even with zero tolerance.
        EXPECT_EQ(r.clock, t);
        expectMatrix(r.cmat, spin(t), 1e-13, "type 2 at " + std::to_string(t));
    }
    // In the gap: the nearer interval end within the tolerance.
    EXPECT_FALSE(ckgp(-82002, 1250.0, 40.0).found);
    // 1230 is 30 ticks after the first interval and 70 before the second, so the end at 1200
    // answers. 1250 above is 50 from both and finds nothing within 40.
    const auto end = ckgp(-82002, 1230.0, 40.0);
    ASSERT_TRUE(end.found);
    EXPECT_EQ(end.clock, 1200.0);
    expectMatrix(end.cmat, spin(1200.0), 1e-13, "end of interval");
    EXPECT_EQ(ckgp(-82002, 1280.0, 40.0).clock, 1300.0);
}

TEST_F(CkTest, LinearInterpolationInsideIntervalsOnly) {
    loadPointing(true);
    // 5003.5 is halfway between the instances 5000 and 5007. Turning at a constant rate about a
    // fixed axis makes the interpolation exact up to rounding, hence the tight tolerance.
    for (double t : {5000.0, 5003.5, 5419.0, 5420.0, 5430.0, 5839.9}) {
        const auto r = ckgp(-82003, t, 0.0);
        ASSERT_TRUE(r.found) << t;
        expectMatrix(r.cmat, spin(t), 1e-13, "type 3 at " + std::to_string(t));
    }
    // Between the intervals only the nearer instance within the tolerance answers.
    EXPECT_FALSE(ckgp(-82003, 5423.0, 2.0).found);
    // 5421 and 5426 are each one tick from an interval's edge and snap to it, whereas 5423 is 3
    // and 4 ticks away, beyond the tolerance of 2.
    EXPECT_EQ(ckgp(-82003, 5421.0, 2.0).clock, 5420.0);
    EXPECT_EQ(ckgp(-82003, 5426.0, 2.0).clock, 5427.0);
    EXPECT_FALSE(ckgp(-82003, 5850.0, 5.0).found);
}

TEST_F(CkTest, PointingRelativeToAnotherFrame) {
    loadPointing(false);
    const auto r = ckgp(-82001, 2000.0, 0.0, "ECLIPJ2000");
    ASSERT_TRUE(r.found);
    Mat3 toJ2000;
    {
        std::lock_guard lock(spice::Spice::cspiceLock());
        toJ2000 = tk::pxform_c("ECLIPJ2000", "J2000", 0);
    }
    // The rightmost matrix acts first: ecliptic to J2000, then J2000 to the instrument.
    expectMatrix(r.cmat, tk::mxm_c(spin(2000.0), toJ2000), 1e-14, "ecliptic");
}

TEST_F(CkTest, UnreadableSegments) {
    // Loading accepts these segments because their contents are read only at lookup, where the
    // errors appear. Each has its own instrument, so one lookup meets one bad segment.
    DafWriter writer("DAF/CK", 2, 6, "ODD");
    writer.addArray({0, 10}, {-1000, 1, 4, 0}, "TYPE 4", {1, 2, 3});
    // The last number claims 1e9 instances in a segment of six numbers. The type 3 segment below
    // claims 7 instances, which would need at least 35 numbers, and holds 7.
    writer.addArray({0, 10}, {-2000, 1, 1, 0}, "BAD COUNT", {1, 0, 0, 0, 5, 1e9});
    writer.addArray({0, 10}, {-3000, 1, 3, 0}, "BAD TYPE 3", {1, 0, 0, 0, 5, 1, 7});
    writer.write(folder_ / "odd.bc");
    spice::Spice::furnsh((folder_ / "odd.bc").string());
    ckgp(-1000, 5, 1);
    EXPECT_EQ(failure(), "SPICE(CKUNKNOWNDATATYPE)");
    for (int inst : {-2000, -3000}) {
        ckgp(inst, 5, 1);
        EXPECT_EQ(failure(), "SPICE(INVALIDCKSEGMENT)") << inst;
    }
}

TEST(Quaternions, MatrixAndQuaternionRoundTrip) {
    // The toolkit is called directly here, so the test itself holds the lock for its whole body.
    std::lock_guard lock(spice::Spice::cspiceLock());
    const auto identity = tk::m2q_c(tk::rotate_c(0, 3));
    EXPECT_EQ(identity, (tk::Quaternion{1, 0, 0, 0}));
    // Rotations near every branch of the extraction, including half turns.
    const std::vector<Mat3> rotations{tk::eul313(0.3, 1.1, -2.0), tk::rotate_c(3.141592653589793, 1),
                                      tk::rotate_c(3.141592653589793, 2), tk::rotate_c(3.141592653589793, 3),
                                      tk::eul313(3.0, 0.01, 3.1), tk::eul313(-1.5, 2.9, 0.2)};
    for (const auto& m : rotations) {
        const auto q = tk::m2q_c(m);
        EXPECT_NEAR(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3], 1.0, 1e-15);
        // q and −q describe the same rotation; the conversion settles on the one with a
        // non-negative scalar part.
        EXPECT_GE(q[0], 0.0);
        expectMatrix(tk::q2m_c(q), m, 1e-15, "round trip");
    }
    // The quaternion of a frame rotation about z by a: (cos a/2, 0, 0, −sin a/2).
    const auto q = tk::m2q_c(tk::rotate_c(0.5, 3));
    EXPECT_NEAR(q[0], std::cos(0.25), 1e-16);
    EXPECT_NEAR(q[3], -std::sin(0.25), 1e-16);
    EXPECT_FALSE(tk::failed_c());
    tk::m2q_c({{{2, 0, 0}, {0, 1, 0}, {0, 0, 1}}});
    EXPECT_EQ(tk::getmsg_c("SHORT", 100), "SPICE(NOTAROTATION)");
    // The error state is global and would otherwise carry over into later toolkit calls.
    tk::reset_c();
}

} // namespace
