/*
 * Checks reading of SPK ephemeris data against a JSON reference table, against motions known in
 * closed form, and against segments whose contents contradict themselves. Tests that need no
 * fixtures assemble a segment as a flat vector of doubles, write it with DafWriter into folder_,
 * load it with furnsh and query it through state(). An error raised by such a query is not
 * reported by state() itself: it stays pending until failure() fetches its text and resets it. A
 * test that expects an error therefore calls failure() after each bad query, or the next check
 * would report the old one.
 */
#include <cmath>
#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Spice/Toolkit/DAF/Daf.hpp"
#include "Spice/Toolkit/SPK/Spk.hpp"
#include "Spice/Bodies/GeometryTestSystem.hpp"
#include "Spice/SpiceTestSupport.hpp"

namespace {

namespace tk = spice::toolkit;
using tk::daf::DafWriter;

// A cubic path (km), its velocity from the derivative: Hermite windows of 4 and Lagrange
// windows of 4 reproduce it exactly.
tk::State cubic(double t) {
    // Working in thousands of seconds keeps the coefficients readable, and the chain rule then
    // divides each velocity by 1000. At t = 1000, s is 1, so x is 1002.51 km and its velocity
    // 0.00203 km/s.
    const double s = t / 1000.0;
    return {1000 + 3 * s - 0.5 * s * s + 0.01 * s * s * s, -200 + 7 * s, 50 * s * s,
            (3 - s + 0.03 * s * s) / 1000.0, 7 / 1000.0, 100 * s / 1000.0};
}

// Six numbers per epoch, position before velocity, in the order of the epochs. The epoch lists and
// counts appended later must follow that same order.
std::vector<double> states(const std::vector<double>& epochs) {
    std::vector<double> data;
    for (double t : epochs)
        for (double v : cubic(t)) data.push_back(v);
    return data;
}

// Segment data of types 8, 9, 12 and 13 for the cubic, window 4.
std::vector<double> interpolationSegment(int type, const std::vector<double>& epochs) {
    auto data = states(epochs);
    const double n = static_cast<double>(epochs.size());
    if (type == 8 || type == 12) {
        // Equal spacing is stored as a start and a step instead of a list, so these types need at
        // least two epochs, evenly spaced. The 3.0 is the window size less one, for both types.
        data.insert(data.end(), {epochs[0], epochs[1] - epochs[0], 3.0, n});
    } else {
        data.insert(data.end(), epochs.begin(), epochs.end());
        // The directory holds every hundredth epoch, but leaves out one that would be the last of
        // all: 230 epochs give the entries epochs[99] and epochs[199], while exactly 100 give
        // none, since 99 / 100 is 0. An empty list would wrap the unsigned subtraction.
        for (std::size_t i = 1; i <= (epochs.size() - 1) / 100; ++i) data.push_back(epochs[100 * i - 1]);
        data.insert(data.end(), {3.0, n});
    }
    return data;
}

class SpkTest : public spicetest::SpiceTest {
protected:
    // Returns whatever spkez_c left in s, even after an error, so a result means something only
    // together with a failure() check. A null lightTime discards the light time.
    tk::State state(int target, double et, const char* abcorr, int observer, double* lightTime = nullptr,
                    const char* frame = "J2000") {
        std::lock_guard lock(spice::Spice::cspiceLock());
        tk::State s{};
        double lt = 0;
        tk::spkez_c(target, et, frame, abcorr, observer, s, lt);
        if (lightTime) *lightTime = lt;
        return s;
    }
    // Returns an empty string when no error is pending. Otherwise it joins the short and long
    // messages and then resets the error, so a second call returns nothing: keep the text in a
    // variable if it is needed twice.
    std::string failure() {
        std::lock_guard lock(spice::Spice::cspiceLock());
        if (!tk::failed_c()) return "";
        auto text = tk::getmsg_c("SHORT", 100) + " " + tk::getmsg_c("LONG", 1000);
        tk::reset_c();
        return text;
    }
    void loadFixtures() {
        spice::Spice::furnsh(spicetest::fixture("ephemeris-a.bsp").string());
        spice::Spice::furnsh(spicetest::fixture("ephemeris-b.bsp").string());
    }
};

nlohmann::json reference() {
    std::ifstream in(spicetest::fixture("spk-reference.json"));
    return nlohmann::json::parse(in);
}

// Positions must agree within 1e-6 km, a millimetre, and velocities within 1e-9 km/s.
void expectState(const tk::State& actual, const nlohmann::json& expected, const std::string& what) {
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(actual[i], expected[i].get<double>(), i < 3 ? 1e-6 : 1e-9) << what << " component " << i;
}

TEST_F(SpkTest, SegmentsOfTypes2_3_9And13AgreeWithTheIndependentReader) {
    loadFixtures();
    const auto table = reference();
    // An empty or missing table would let the loop below pass without checking anything.
    ASSERT_FALSE(table["segments"].empty());
    for (const auto& entry : table["segments"]) {
        const int target = entry["target"], centre = entry["center"];
        const double et = entry["et"];
        expectState(state(target, et, "NONE", centre), entry["state"],
                    std::to_string(target) + " from " + std::to_string(centre) + " at " + std::to_string(et));
    }
    EXPECT_EQ(failure(), "");
}

TEST_F(SpkTest, ChainsAndLightTimeAgreeWithTheReference) {
    loadFixtures();
    const auto table = reference();
    ASSERT_FALSE(table["spacecraftFromEarth"].empty());
    for (const auto& entry : table["spacecraftFromEarth"]) {
        const double et = entry["et"];
        expectState(state(-82, et, "NONE", 399), entry["geometric"], "geometric");
        for (const char* correction : {"LT", "CN", "XLT", "XCN"}) {
            if (!entry.contains(correction)) continue; // light time would leave the coverage
            double lt = 0;
            const auto s = state(-82, et, correction, 399, &lt);
            const auto& expected = entry[correction];
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(s[i], expected["position"][i].get<double>(), 1e-6) << correction << " " << et;
            // In 1e-11 s light covers about 3e-6 km, so this bound is of the same order as the
            // position tolerance above.
            EXPECT_NEAR(lt, expected["lt"].get<double>(), 1e-11) << correction;
        }
        // Reversing target and observer negates the geometric state.
        const auto forward = state(-82, et, "NONE", 399), backward = state(399, et, "NONE", -82);
        for (int i = 0; i < 6; ++i) EXPECT_NEAR(forward[i], -backward[i], 1e-9);
    }
    EXPECT_EQ(failure(), "");
}

TEST_F(SpkTest, LightTimeVelocityIsTheDerivativeOfTheCorrectedPosition) {
    loadFixtures();
    // Saturn seen from the spacecraft (light time about a second): the light-time rate changes
    // the velocity by about 1e-3 km/s, far above the error of the central difference.
    const double et = 1.6 * 86400, h = 5;
    for (const char* correction : {"NONE", "LT", "CN", "XLT", "XCN"}) {
        const auto s = state(699, et, correction, -82);
        // The central difference spans 10 s. Its error grows with the square of h, while a much
        // smaller h would magnify rounding in the subtracted positions.
        const auto before = state(699, et - h, correction, -82), after = state(699, et + h, correction, -82);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(s[i + 3], (after[i] - before[i]) / (2 * h), 1e-7) << correction;
    }
    // Makes sure the correction really alters the velocity at this epoch, so that the comparison
    // above is not satisfied by a case where corrected and geometric velocities coincide.
    const auto geometric = state(699, et, "NONE", -82), corrected = state(699, et, "CN", -82);
    EXPECT_GT(std::abs(geometric[3] - corrected[3]), 1e-6);
}

TEST_F(SpkTest, InterpolationTypesReproduceACubicInBothByteOrders) {
    std::vector<double> equal, unequal;
    for (int i = 0; i < 230; ++i) {
        equal.push_back(100.0 * i);
        // The sine shifts each epoch by at most 37 s and neighbouring gaps stay between about 64
        // and 136 s, so the list remains strictly increasing, as the segment types with explicit
        // epochs require.
        unequal.push_back(100.0 * i + 37.0 * std::sin(i));
    }
    for (bool big : {false, true}) {
        // The big-endian file also carries the legacy id word, which names no kind.
        DafWriter writer(big ? "NAIF/DAF" : "DAF/SPK", 2, 6, "INTERPOLATION", big);
        // Each body id is the negated segment type, so a failure message that prints the body also
        // tells which type went wrong.
        writer.addArray({equal.front(), equal.back()}, {-8, 0, 1, 8}, "T8", interpolationSegment(8, equal));
        writer.addArray({unequal.front(), unequal.back()}, {-9, 0, 1, 9}, "T9", interpolationSegment(9, unequal));
        writer.addArray({equal.front(), equal.back()}, {-12, 0, 1, 12}, "T12", interpolationSegment(12, equal));
        writer.addArray({unequal.front(), unequal.back()}, {-13, 0, 1, 13}, "T13", interpolationSegment(13, unequal));
        const auto path = folder_ / (big ? "big.bsp" : "little.bsp");
        writer.write(path);
        spice::Spice::furnsh(path.string());
        // 100.0 falls exactly on an equally spaced epoch, 150.5 lies near the start, and 22870
        // lies between the last two epochs of both lists, where a window of 4 cannot be centred
        // and must shift inward.
        for (int body : {-8, -9, -12, -13})
            for (double et : {100.0, 150.5, 10000.0, 12345.678, 22000.0, 22870.0}) {
                const auto s = state(body, et, "NONE", 0);
                const auto expected = cubic(et);
                for (int i = 0; i < 6; ++i)
                    EXPECT_NEAR(s[i], expected[i], i < 3 ? 1e-8 : 1e-11) << body << " at " << et << " component " << i;
            }
        EXPECT_EQ(failure(), "");
        // Both rounds use the same body ids, so the first file is removed before the second one is
        // loaded.
        spice::Spice::unload(path.string());
    }
}

TEST_F(SpkTest, DiscreteStatesFollowTheirTwoBodyOrbit) {
    // States of a Kepler ellipse every two hours: the blended propagations reproduce the ellipse.
    std::vector<double> data, epochs;
    // Gives 13 states, from 0 to 86400 inclusive. With fewer than 100 epochs the segment needs no
    // epoch directory.
    for (double t = 0; t <= 86400; t += 7200) {
        epochs.push_back(t);
        for (double v : spicetest::spacecraftState(t)) data.push_back(v);
    }
    data.insert(data.end(), epochs.begin(), epochs.end());
    data.insert(data.end(), {spicetest::saturnGM, static_cast<double>(epochs.size())});
    DafWriter writer("DAF/SPK", 2, 6, "TYPE 5", true);
    // The coverage reaches one hour beyond the first and last states. Queries at -3600 and 90000
    // thus have a state on one side only and test plain propagation without blending.
    writer.addArray({-3600, 90000}, {-5, 699, 1, 5}, "T5", data);
    writer.write(folder_ / "t5.bsp");
    spice::Spice::furnsh((folder_ / "t5.bsp").string());
    for (double et : {-3600.0, 0.0, 1234.5, 7200.0, 50000.0, 86400.0, 90000.0}) {
        const auto s = state(-5, et, "NONE", 699);
        const auto expected = spicetest::spacecraftState(et);
        for (int i = 0; i < 6; ++i) EXPECT_NEAR(s[i], expected[i], i < 3 ? 1e-6 : 1e-9) << et << " component " << i;
    }
    EXPECT_EQ(failure(), "");
}

// A difference-array record (types 1 and 21) with reference epoch tl, equal steps g, reference
// state p0, v0 and the first two differences per component.
std::vector<double> differenceRecord(int maxDim, double tl, double g, const tk::State& reference, const std::array<double, 3>& first,
                                     const std::array<double, 3>& second, int kqmax1) {
    // The record takes 4 * maxDim + 11 numbers: 71 for maxDim 15 and 91 for 20. Position and
    // velocity alternate by component, and each component has its own column of maxDim
    // differences, so maxDim must be at least 2.
    std::vector<double> r{tl};
    for (int j = 0; j < maxDim; ++j) r.push_back(g);
    for (int i = 0; i < 3; ++i) r.insert(r.end(), {reference[i], reference[i + 3]});
    for (int i = 0; i < 3; ++i) {
        std::vector<double> column(static_cast<std::size_t>(maxDim), 0.0);
        column[0] = first[i];
        column[1] = second[i];
        r.insert(r.end(), column.begin(), column.end());
    }
    // The three 2s are the orders for x, y and z, matching the two differences filled in above.
    r.insert(r.end(), {static_cast<double>(kqmax1), 2, 2, 2});
    return r;
}

TEST_F(SpkTest, DifferenceArraysOfTypes1And21) {
    // First differences a give an acceleration a, second differences b a jerk b / g: the record
    // describes p0 + v0 Δ + a Δ²/2 + (b/g) Δ³/6 exactly. Record k has its reference epoch at
    // 100 (k + 1) and its last epoch 50 s later; counts of 100 and more fill the epoch directory,
    // which holds every hundredth last epoch (count / 100 of them).
    const double g = 50;
    const tk::State reference{1000, -2000, 300, 1.5, -0.5, 0.25};
    const std::array<double, 3> a{1e-3, -2e-3, 0.0}, b{4e-5, 1e-5, 7e-5};
    for (int type : {1, 21})
        for (int count : {2, 100, 250}) {
            const int maxDim = type == 1 ? 15 : 20;
            // Gives ids such as -1002 or -21250, distinct for every type and count, because these
            // files stay loaded together during the loop.
            const int body = -(1000 * type + count);
            std::vector<double> data, lastEpochs;
            for (int k = 0; k < count; ++k) {
                auto r = differenceRecord(maxDim, 100.0 * (k + 1), g, reference, a, b, 6);
                data.insert(data.end(), r.begin(), r.end());
                lastEpochs.push_back(100.0 * (k + 1) + 50);
            }
            data.insert(data.end(), lastEpochs.begin(), lastEpochs.end());
            // Unlike the interpolation types, an exact multiple of 100 gets its directory entry
            // here: count 100 stores lastEpochs[99], which is 10050.
            for (int i = 1; i <= count / 100; ++i) data.push_back(lastEpochs[static_cast<std::size_t>(100 * i - 1)]);
            // Type 21 states its own table size just before the count, while type 1 has the fixed
            // size 15.
            if (type == 21) data.push_back(maxDim);
            data.push_back(count);
            DafWriter writer("DAF/SPK", 2, 6, "MDA");
            writer.addArray({50, lastEpochs.back()}, {body, 0, 1, type}, "MDA", data);
            const auto path = folder_ / ("mda" + std::to_string(type) + "-" + std::to_string(count) + ".bsp");
            writer.write(path);
            spice::Spice::furnsh(path.string());
            for (double et : {60.0, 100.0, 149.0, 150.0, 151.0, 240.0, 100.0 * count - 30, 100.0 * count + 50}) {
                // Finds the first record whose last epoch is not before et. At 150 that is record
                // 0 with tl = 100 and d = 50; at 151 it is the next, with tl = 200 and d = -49.
                // The queries around 150 check this switch.
                const double tl = 100.0 * std::max(1.0, std::ceil((et - 150) / 100) + 1), d = et - tl;
                const auto st = state(body, et, "NONE", 0);
                for (int i = 0; i < 3; ++i) {
                    // For x the jerk is 8e-7, so at d = 50 the position is 1000 + 75 + 1.25 +
                    // 0.016667 = 1076.266667 km.
                    const double jerk = b[i] / g;
                    EXPECT_NEAR(st[i], reference[i] + reference[i + 3] * d + a[i] * d * d / 2 + jerk * d * d * d / 6, 1e-9)
                        << type << " " << count << " " << et;
                    EXPECT_NEAR(st[i + 3], reference[i + 3] + a[i] * d + jerk * d * d / 2, 1e-12) << type << " " << et;
                }
            }
            EXPECT_EQ(failure(), "") << type << " " << count;
        }
    EXPECT_EQ(failure(), "");
    // A record whose orders exceed its table is refused.
    auto bad = differenceRecord(15, 0, g, reference, a, b, 40);
    // Completes the segment with its single last epoch, 10, and the record count 1, leaving the
    // order of 40 against a table of 15 as the only inconsistency.
    bad.insert(bad.end(), {10.0, 1.0});
    DafWriter writer("DAF/SPK", 2, 6, "BAD");
    writer.addArray({0, 10}, {-9, 0, 1, 1}, "BAD", bad);
    writer.write(folder_ / "bad.bsp");
    spice::Spice::furnsh((folder_ / "bad.bsp").string());
    state(-9, 5, "NONE", 0);
    EXPECT_EQ(failure().substr(0, 24), "SPICE(INVALIDSPKSEGMENT)");
}

TEST_F(SpkTest, LaterFilesAndLaterSegmentsTakePrecedence) {
    auto constant = [](double x) {
        // Midpoint 0 and radius 1000, then four coefficients per component. Only the constant term
        // of x is set, so the position is exactly x and can be compared without tolerance.
        std::vector<double> d{0, 1000, x, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}; // one type-2 record of degree 3
        d.insert(d.end(), {-1000, 2000, 14, 1});
        return d;
    };
    DafWriter first("DAF/SPK", 2, 6, "FIRST");
    first.addArray({-1000, 1000}, {-5, 0, 1, 2}, "A", constant(1));
    first.addArray({0, 1000}, {-5, 0, 1, 2}, "B", constant(2));
    first.write(folder_ / "first.bsp");
    DafWriter second("DAF/SPK", 2, 6, "SECOND");
    second.addArray({500, 600}, {-5, 0, 1, 2}, "C", constant(3));
    second.write(folder_ / "second.bsp");
    spice::Spice::furnsh((folder_ / "first.bsp").string());
    const int handle = spice::Spice::spklef((folder_ / "second.bsp").string());
    // Only A covers -10. At 10 both A and B do, and the later segment wins; at 550 the later file
    // wins over both.
    EXPECT_EQ(state(-5, -10, "NONE", 0)[0], 1);
    EXPECT_EQ(state(-5, 10, "NONE", 0)[0], 2);
    EXPECT_EQ(state(-5, 550, "NONE", 0)[0], 3);
    // Removing the second file must bring segment B back into view, not leave a remembered result
    // from C.
    spice::Spice::spkuef(handle);
    EXPECT_EQ(state(-5, 550, "NONE", 0)[0], 2);
    spice::Spice::unload((folder_ / "first.bsp").string());
    state(-5, 550, "NONE", 0);
    EXPECT_NE(failure().find("SPICE(SPKINSUFFDATA)"), std::string::npos);
}

TEST_F(SpkTest, RefusalsAndMissingData) {
    loadFixtures();
    const std::vector<std::pair<std::string, std::string>> cases{
        {"LT+S", "SPICE(NOTSUPPORTED)"}, {"CN+S", "SPICE(NOTSUPPORTED)"}, {"XLT+S", "SPICE(NOTSUPPORTED)"},
        {"LT+X", "SPICE(INVALIDOPTION)"}, {"", "SPICE(INVALIDOPTION)"}};
    for (const auto& [correction, expected] : cases) {
        state(-82, 1.5 * 86400, correction.c_str(), 399);
        EXPECT_NE(failure().find(expected), std::string::npos) << correction;
    }
    state(-82, 0.5 * 86400, "NONE", 399); // before the spacecraft's coverage
    EXPECT_NE(failure().find("SPICE(SPKINSUFFDATA)"), std::string::npos);
    state(-82, 1.5 * 86400, "NONE", 399, nullptr, "NO_SUCH_FRAME");
    EXPECT_NE(failure().find("SPICE(UNKNOWNFRAME)"), std::string::npos);
    // A body relative to itself needs no data.
    const auto zero = state(-999, 0, "NONE", -999);
    EXPECT_EQ(zero, tk::State{});
    EXPECT_EQ(failure(), "");
}

TEST_F(SpkTest, ChebyshevTimesOutsideTheRecordsAreErrors) {
    // Two records of a constant velocity over [0, 200]; the summaries of the damaged copies claim
    // more than the records cover, at the end or at the start.
    std::vector<double> data;
    // With midpoint mid and radius 50, x is 10 + mid + 50 * (et - mid) / 50, which is 10 + et. At
    // 137.5 the second record gives 160 - 12.5 = 147.5.
    for (double mid : {50.0, 150.0}) data.insert(data.end(), {mid, 50, 10 + mid, 50, 0, 0, 0, 0});
    // Start 0, record length 100 s, 8 numbers per record, 2 records: the data ends at 200 whatever
    // the summary claims.
    data.insert(data.end(), {0, 100, 8, 2});
    DafWriter writer("DAF/SPK", 2, 6, "CHEBYSHEV");
    writer.addArray({0, 200}, {-11, 0, 1, 2}, "SOUND", data);
    writer.addArray({0, 1e9}, {-12, 0, 1, 2}, "DAMAGED END", data);
    writer.addArray({-500, 200}, {-13, 0, 1, 2}, "DAMAGED START", data);
    writer.write(folder_ / "chebyshev.bsp");
    spice::Spice::furnsh((folder_ / "chebyshev.bsp").string());
    // At 100 both records give 110. At 200 a plain division by the record length yields index 2,
    // one past the end, so the last record has to serve its own end point.
    for (int body : {-11, -12, -13})
        for (double et : {0.0, 99.999, 100.0, 137.5, 200.0}) {
            const auto s = state(body, et, "NONE", 0);
            EXPECT_NEAR(s[0], 10 + et, 1e-9) << body << " " << et;
            EXPECT_NEAR(s[3], 1, 1e-12) << body << " " << et;
            EXPECT_EQ(failure(), "") << body << " " << et;
        }
    // The time -1e-3 matters because its quotient, -0.00001, truncates to index 0 and would look
    // like the first record. 200.001 is just past the end, and 5e8 would index far beyond the
    // array.
    for (const auto& [body, et] : std::vector<std::pair<int, double>>{{-12, 200.001}, {-12, 5e8}, {-13, -1e-3}, {-13, -500}}) {
        state(body, et, "NONE", 0);
        const auto text = failure();
        EXPECT_NE(text.find("SPICE(INVALIDSPKSEGMENT)"), std::string::npos) << body << " " << et << ": " << text;
        // The same short code also reports other damage, so the wording confirms that the time
        // check was what refused the query.
        EXPECT_NE(text.find("does not cover"), std::string::npos) << text;
    }
}

TEST_F(SpkTest, UnreadableSegmentsFailWithTheirType) {
    DafWriter writer("DAF/SPK", 2, 6, "ODD");
    writer.addArray({0, 10}, {-6, 0, 1, 99}, "ODD TYPE", {1, 2, 3, 4});
    // One state, its epoch and a count of 1e300, which fits no integer type; in C++ converting
    // such a double to an integer is undefined, so it has to be checked while still a double.
    writer.addArray({0, 10}, {-7, 0, 1, 13}, "BAD T13", {1, 2, 3, 4, 5, 6, 0, 3.0, 1e300});
    // The record size of 2e9 has a valid form, 2 + 3 * 666666666, but the whole array holds only
    // nine numbers.
    writer.addArray({0, 10}, {-8, 0, 1, 2}, "BAD T2", {0, 5, 1, 2, 3, 0, 1, 2e9, 1});
    // A directory whose record count times record size passes any 64-bit integer.
    writer.addArray({0, 10}, {-10, 0, 1, 2}, "HUGE T2", {0, 5, 1, 2, 3, 0, 1, 999999998, 1e12});
    writer.write(folder_ / "odd.bsp");
    spice::Spice::furnsh((folder_ / "odd.bsp").string());
    state(-6, 5, "NONE", 0);
    const auto text = failure();
    EXPECT_NE(text.find("SPICE(UNKNOWNSPKTYPE)"), std::string::npos);
    EXPECT_NE(text.find("type 99"), std::string::npos) << text;
    for (int body : {-7, -8, -10}) {
        state(body, 5, "NONE", 0);
        EXPECT_NE(failure().find("SPICE(INVALIDSPKSEGMENT)"), std::string::npos) << body;
    }
}

} // namespace
