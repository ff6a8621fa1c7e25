/*
 * Checks the interval windows and the distance and occultation searches, which take one window as
 * the confinement of the search and fill another with the times found. Failures are a pending
 * error in the toolkit and not a return value, so the tests make a call and then read and clear
 * the short message through takeFailure. A message left pending would be taken for the outcome of
 * the next call. Each test therefore holds the toolkit's lock for its whole body.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Spice/Bodies/SearchTestSystem.hpp"
#include "Spice/Toolkit/Geometry/GeometryFinder.hpp"
#include "Spice/Toolkit/Geometry/Windows.hpp"

namespace {

namespace tk = spice::toolkit;

std::vector<double> values(const tk::SpiceDoubleCell& cell) { return cell.values(); }

/// The short message of the pending error ("" when none), which is then cleared.
std::string takeFailure() {
    if (!tk::failed_c()) return "";
    const std::string message = tk::getmsg_c("SHORT", 100);
    tk::reset_c();
    return message;
}

class WindowTest : public spicetest::SpiceTest {};

TEST_F(WindowTest, InsertionMergesOverlappingAndTouchingIntervals) {
    std::lock_guard lock(spice::Spice::cspiceLock());
    // The size counts endpoints and not intervals: eight values are room for four intervals, which
    // the window reaches exactly once [7, 7] is in.
    tk::SpiceDoubleCell w(8);
    tk::wninsd_c(10, 20, w);
    tk::wninsd_c(40, 50, w);
    tk::wninsd_c(0, 5, w);
    EXPECT_EQ(values(w), (std::vector<double>{0, 5, 10, 20, 40, 50}));
    tk::wninsd_c(20, 30, w); // touches [10, 20]
    tk::wninsd_c(45, 60, w); // overlaps [40, 50]
    tk::wninsd_c(7, 7, w);   // a point of its own
    EXPECT_EQ(values(w), (std::vector<double>{0, 5, 7, 7, 10, 30, 40, 60}));
    // [4, 41] overlaps [0, 5] and [40, 60] and covers [7, 7] and [10, 30], so all four join, from
    // the smaller left end 0 to the larger right end 60.
    tk::wninsd_c(4, 41, w); // swallows three
    EXPECT_EQ(values(w), (std::vector<double>{0, 60}));
    EXPECT_EQ(tk::wncard_c(w), 1);
    EXPECT_EQ(takeFailure(), "");
}

TEST_F(WindowTest, FullCellsAndMissingIntervalsSignal) {
    std::lock_guard lock(spice::Spice::cspiceLock());
    // Room for two intervals. The insertion of [1, 2] closes the gap between the first two, which
    // frees the place that [5, 6] takes; [8, 9] is then the one too many.
    tk::SpiceDoubleCell w(4);
    tk::wninsd_c(0, 1, w);
    tk::wninsd_c(2, 3, w);
    tk::wninsd_c(1, 2, w); // merging needs no room
    EXPECT_EQ(values(w), (std::vector<double>{0, 3}));
    tk::wninsd_c(5, 6, w);
    tk::wninsd_c(8, 9, w);
    EXPECT_EQ(takeFailure(), "SPICE(WINDOWEXCESS)");
    EXPECT_EQ(values(w), (std::vector<double>{0, 3, 5, 6})); // what it held is kept
    tk::wninsd_c(2, 1, w);
    EXPECT_EQ(takeFailure(), "SPICE(BADENDPOINTS)");
    double left = -1, right = -1;
    // Intervals are counted from zero, so index 1 is [5, 6] and index 2, equal to the number of
    // intervals held, is the first one that does not exist.
    tk::wnfetd_c(w, 1, left, right);
    EXPECT_EQ(left, 5);
    EXPECT_EQ(right, 6);
    tk::wnfetd_c(w, 2, left, right);
    EXPECT_EQ(takeFailure(), "SPICE(NOINTERVAL)");
    tk::wnfltd_c(1, w); // [5, 6] is not longer than 1
    EXPECT_EQ(values(w), (std::vector<double>{0, 3}));
}

class GeometryFinderTest : public searchtest::SearchSystemTest {
protected:
    // Two values are just enough for the one interval, so the helper yields a confinement window
    // that is full from the start. Expects a <= b, as an inverted pair would leave an error
    // pending.
    tk::SpiceDoubleCell window(double a, double b) const {
        tk::SpiceDoubleCell w(2);
        tk::wninsd_c(a, b, w);
        return w;
    }
};

TEST_F(GeometryFinderTest, DistanceSearchArgumentsAreChecked) {
    std::lock_guard lock(spice::Spice::cspiceLock());
    const auto cnfine = window(0, 86400);
    tk::SpiceDoubleCell result(100);
    struct Case {
        const char *target, *observer, *relation;
        double adjust, step;
        int workspace;
        const char* expected;
    };
    // A row differs from a workable search in what its expected message names. 699 is Saturn's own
    // code, so that row names one body twice, by name and by number. EARTH is a known name without
    // ephemeris data, so its refusal comes from the missing positions and not from the name.
    const std::vector<Case> cases{
        {"SATURN", "-82", "locmin", 0, 3600, 100, ""}, // keywords in any case, bodies by name or code
        {"SATURN", "-82", "LOCMIN ", 0, 3600, 100, ""},
        {"SATURN", "-82", "NEAR", 0, 3600, 100, "SPICE(NOTRECOGNIZED)"},
        {"SATURN", "-82", "<", 0, 0, 100, "SPICE(INVALIDSTEP)"},
        {"SATURN", "-82", "ABSMIN", -1, 3600, 100, "SPICE(VALUEOUTOFRANGE)"},
        {"SATURN", "-82", "<", 0, 3600, 1, "SPICE(INVALIDDIMENSION)"},
        {"SATURN", "699", "<", 0, 3600, 100, "SPICE(BODIESNOTDISTINCT)"},
        {"NOWHERE", "-82", "<", 0, 3600, 100, "SPICE(IDCODENOTFOUND)"},
        {"EARTH", "-82", "<", 0, 3600, 100, "SPICE(SPKINSUFFDATA)"},
    };
    for (const auto& c : cases) {
        // The result cell is shared by all rows, and just the message is compared. Taking it also
        // clears it, which the next row depends on.
        tk::gfdist_c(c.target, "NONE", c.observer, c.relation, 2e5, c.adjust, c.step, c.workspace, cnfine, result);
        EXPECT_EQ(takeFailure(), c.expected) << c.relation << " " << c.target;
    }
    // Three days just after a periapsis: three decreasing and four increasing stretches, more
    // than a workspace of three intervals holds.
    const auto days = window(1000, 3 * 86400 + 1000);
    tk::gfdist_c("SATURN", "NONE", "-82", "LOCMIN", 0, 0, 3600, 3, days, result);
    EXPECT_EQ(takeFailure(), "SPICE(WINDOWEXCESS)");
    tk::gfdist_c("SATURN", "NONE", "-82", "LOCMIN", 0, 0, 3600, 4, days, result);
    EXPECT_EQ(takeFailure(), "");
    // Each of the three decreasing stretches ends in a minimum inside the window, which makes
    // three results.
    EXPECT_EQ(tk::wncard_c(result), 3);
}

TEST_F(GeometryFinderTest, SeveralConfinementIntervalsAreSearchedEach) {
    std::lock_guard lock(spice::Spice::cspiceLock());
    const double P = searchtest::cassiniOrbit().period();
    tk::SpiceDoubleCell cnfine(6), result(100);
    // Periapses fall on whole multiples of P: the first interval contains P and the second 3P,
    // while 2P lies in the gap between them and must not be reported.
    tk::wninsd_c(0.5 * P, 1.5 * P, cnfine);
    tk::wninsd_c(2.8 * P, 3.2 * P, cnfine);
    tk::gfdist_c("SATURN", "NONE", "-82", "LOCMIN", 0, 0, 3600, 100, cnfine, result);
    ASSERT_EQ(takeFailure(), "");
    ASSERT_EQ(tk::wncard_c(result), 2);
    // A minimum is stored as an interval with a left and a right end, so the second one starts at
    // value 2 and not at value 1.
    EXPECT_NEAR(result.values()[0], P, 1e-3);
    EXPECT_NEAR(result.values()[2], 3 * P, 1e-3);
    // The absolute minimum is taken over the whole window, not per interval.
    tk::gfdist_c("SATURN", "NONE", "-82", "ABSMIN", 0, 0, 3600, 100, cnfine, result);
    ASSERT_EQ(tk::wncard_c(result), 1);
    // P and 3P are both periapses of the same orbit, yet a single interval is expected, and it is
    // the earlier one.
    EXPECT_NEAR(result.values()[0], P, 1e-3);
    tk::SpiceDoubleCell empty(2);
    // The result still holds the absolute minimum of the search before, so a count of zero also
    // shows that old content is dropped. Nothing to search is no error.
    tk::gfdist_c("SATURN", "NONE", "-82", "LOCMIN", 0, 0, 3600, 100, empty, result);
    EXPECT_EQ(tk::wncard_c(result), 0);
    EXPECT_EQ(takeFailure(), "");
}

TEST_F(GeometryFinderTest, OccultationSearchArgumentsAreChecked) {
    std::lock_guard lock(spice::Spice::cspiceLock());
    const auto cnfine = window(0, 86400);
    tk::SpiceDoubleCell result(100);
    struct Case {
        const char *type, *front, *fshape, *fframe, *back, *bshape, *bframe;
        const char* expected;
    };
    // The first row succeeds and shows that type and shape are read in any case. Two points cannot
    // cover each other, and a point behind an ellipsoid is accepted with ANY but not with FULL.
    // IAU_TETHYS exists but belongs to another body than the front one, unlike IAU_NOWHERE, which
    // is unknown. The MARS row passes the checks on names and frame and stops at a kernel variable
    // that is not loaded.
    const std::vector<Case> cases{
        {"any", "SATURN", "ellipsoid", "IAU_SATURN", "SUN", "point", "", ""},
        {"ALL", "SATURN", "ELLIPSOID", "IAU_SATURN", "SUN", "POINT", "", "SPICE(NOTRECOGNIZED)"},
        {"ANY", "-21", "POINT", "", "SUN", "POINT", "", "SPICE(INVALIDSHAPECOMBO)"},
        {"FULL", "SATURN", "ELLIPSOID", "IAU_SATURN", "SUN", "POINT", "", "SPICE(BADTYPESHAPECOMBO)"},
        {"ANY", "SATURN", "DSK/UNPRIORITIZED", "IAU_SATURN", "SUN", "POINT", "", "SPICE(NOTSUPPORTED)"},
        {"ANY", "SATURN", "CUBE", "IAU_SATURN", "SUN", "POINT", "", "SPICE(INVALIDSHAPE)"},
        {"ANY", "SATURN", "ELLIPSOID", "IAU_TETHYS", "SUN", "POINT", "", "SPICE(INVALIDFRAME)"},
        {"ANY", "SATURN", "ELLIPSOID", "IAU_NOWHERE", "SUN", "POINT", "", "SPICE(UNKNOWNFRAME)"},
        {"ANY", "SATURN", "ELLIPSOID", "IAU_SATURN", "SATURN", "POINT", "", "SPICE(BODIESNOTDISTINCT)"},
        {"ANY", "SATURN", "ELLIPSOID", "IAU_SATURN", "-82", "POINT", "", "SPICE(BODIESNOTDISTINCT)"},
        {"ANY", "MARS", "ELLIPSOID", "IAU_MARS", "SUN", "POINT", "", "SPICE(KERNELVARNOTFOUND)"},
    };
    for (const auto& c : cases) {
        // The observer is fixed at -82, which is why a row with -82 as the back body counts as
        // bodies that are not distinct.
        tk::gfoclt_c(c.type, c.front, c.fshape, c.fframe, c.back, c.bshape, c.bframe, "NONE", "-82", 3600, cnfine, result);
        EXPECT_EQ(takeFailure(), c.expected) << c.type << " " << c.front << " " << c.fshape << " " << c.fframe << " " << c.back;
    }
}

} // namespace
