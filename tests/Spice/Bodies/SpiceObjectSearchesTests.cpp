// Event searches on analytic orbits: every event is checked against its closed form (or a
// bisection of an independent geometric test) to 10⁻³ s, and against a sampling every second
// that must find the same number of events.

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "LogCapture.hpp"
#include "Spice/Bodies/SearchTestSystem.hpp"
#include "Spice/Bodies/SpiceObjectSearches.hpp"

namespace {

using namespace spice;
using namespace searchtest;
using spicetest::errorOf;
using O = SpiceObject;
using Relation = SpiceDistanceRelation;

constexpr double eventTolerance = 1e-3;

void expectIntervals(const IntervalList& found, const std::vector<std::array<double, 2>>& expected, const std::string& what) {
    ASSERT_EQ(found.size(), expected.size()) << what;
    for (std::size_t i = 0; i < found.size(); ++i) {
        EXPECT_NEAR(found[i][0], expected[i][0], eventTolerance) << what << " interval " << i;
        EXPECT_NEAR(found[i][1], expected[i][1], eventTolerance) << what << " interval " << i;
    }
}

/// Intervals in which `state` holds over [a, b], from the brute-force transitions.
template <class F> std::vector<std::array<double, 2>> bruteForceIntervals(double a, double b, F state) {
    std::vector<std::array<double, 2>> out;
    bool inside = state(a);
    double start = a;
    for (double t : bruteForceTransitions(a, b, state)) {
        if (inside) out.push_back({start, t});
        start = t;
        inside = !inside;
    }
    if (inside) out.push_back({start, b});
    return out;
}

class EventSearch : public SearchSystemTest {
protected:
    const Kepler orbit = cassiniOrbit();
    const double P = orbit.period();
    double r(double t) const { return norm(orbit.position(t)); }
    double rp() const { return orbit.a * (1 - orbit.e); }
    double ra() const { return orbit.a * (1 + orbit.e); }
};

TEST_F(EventSearch, DistanceRelationsFindTheAnalyticEvents) {
    const double tau = orbit.timeAtRadius(orbit.a);
    const double nearPeri = orbit.timeAtRadius(rp() + 1000), nearApo = 0.5 * P - orbit.timeAtRadius(ra() - 1000);
    struct Case {
        Relation relation;
        double reference, adjust, begin, end;
        std::vector<std::array<double, 2>> expected;
    };
    const double w0 = 2000, w1 = 3.3 * P;
    const std::vector<Case> cases{
        {Relation::localMinimum, 4e5, 0, w0, w1, {{P, P}, {2 * P, 2 * P}, {3 * P, 3 * P}}},
        {Relation::localMaximum, 4e5, 0, w0, w1, {{0.5 * P, 0.5 * P}, {1.5 * P, 1.5 * P}, {2.5 * P, 2.5 * P}}},
        {Relation::equal, orbit.a, 0, w0, w1,
         {{tau, tau}, {P - tau, P - tau}, {P + tau, P + tau}, {2 * P - tau, 2 * P - tau}, {2 * P + tau, 2 * P + tau},
          {3 * P - tau, 3 * P - tau}, {3 * P + tau, 3 * P + tau}}},
        {Relation::less, orbit.a, 0, w0, w1, {{w0, tau}, {P - tau, P + tau}, {2 * P - tau, 2 * P + tau}, {3 * P - tau, 3 * P + tau}}},
        {Relation::greater, orbit.a, 0, w0, w1, {{tau, P - tau}, {P + tau, 2 * P - tau}, {2 * P + tau, 3 * P - tau}, {3 * P + tau, w1}}},
        {Relation::absoluteMinimum, 0, 0, 0.6 * P, 1.2 * P, {{P, P}}},
        // The farthest point of this window is its start.
        {Relation::absoluteMaximum, 0, 0, 0.6 * P, 1.2 * P, {{0.6 * P, 0.6 * P}}},
        {Relation::absoluteMinimum, 0, 1000, 0.6 * P, 1.2 * P, {{P - nearPeri, P + nearPeri}}},
        {Relation::absoluteMaximum, 0, 1000, 0.2 * P, 0.8 * P, {{0.5 * P - nearApo, 0.5 * P + nearApo}}},
    };
    for (const auto& c : cases) {
        const std::array<double, 2> window{c.begin, c.end};
        const auto found = Spice::gfdist(O::saturn, O::cassini, c.relation, c.reference, c.adjust, window,
                                         SpiceAberationCorrection::none, 3600);
        expectIntervals(found, c.expected, spiceText(c.relation) + " " + std::to_string(c.adjust));
    }

    // A sampling every second sees as many extrema and crossings.
    int minima = 0, maxima = 0;
    for (double t = w0 + 1; t < w1 - 1; t += 1) {
        const double before = r(t - 1), now = r(t), after = r(t + 1);
        minima += now < before && now < after;
        maxima += now > before && now > after;
    }
    EXPECT_EQ(minima, 3);
    EXPECT_EQ(maxima, 3);
    EXPECT_EQ(bruteForceTransitions(w0, w1, [&](double t) { return r(t) < orbit.a; }).size(), 7u);
}

TEST_F(EventSearch, ClosestApproachesEqualDistancesAndBands) {
    const std::vector<double> window{2000, 3.3 * P, 12345}; // a third entry is ignored
    const auto closest = closestApproachTimes(O::cassini, O::saturn, window);
    ASSERT_EQ(closest.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(closest[k], static_cast<double>(k + 1) * P, eventTolerance);
    // While the spacecraft falls towards periapsis there is no minimum inside the window.
    EXPECT_TRUE(closestApproachTimes(O::cassini, O::saturn, std::vector<double>{0.6 * P, 0.95 * P}).empty());
    ASSERT_EQ(closestApproachTimes(O::cassini, O::saturn, std::vector<double>{0.9 * P, 1.1 * P}).size(), 1u);
    // The centres never meet.
    EXPECT_TRUE(equalDistanceTimes(O::cassini, O::saturn, window, SpiceAberationCorrection::none, 3600).empty());

    const auto km = [](double v) { return Length(v, platform::UnitLength::kilometers()); };
    const double t9 = orbit.timeAtRadius(0.9 * orbit.a), t11 = orbit.timeAtRadius(1.1 * orbit.a);
    // Bounds in metres are converted like any other length.
    const std::vector<Length> band{km(0.9 * orbit.a).converted(platform::UnitLength::meters()), km(1.1 * orbit.a)};
    const std::vector<double> twoOrbits{0, 2 * P};
    expectIntervals(distanceBandIntervals(O::cassini, O::saturn, twoOrbits, band, 3600),
                    {{t9, t11}, {P - t11, P - t9}, {P + t9, P + t11}, {2 * P - t11, 2 * P - t9}}, "band");
    const auto inBand = [&](double t) { return r(t) > 0.9 * orbit.a && r(t) < 1.1 * orbit.a; };
    EXPECT_EQ(bruteForceIntervals(0, 2 * P, inBand).size(), 4u);
    // An upper bound never undercut, and a lower bound never exceeded inside the outer intervals.
    EXPECT_TRUE(distanceBandIntervals(O::cassini, O::saturn, twoOrbits, std::vector<Length>{km(1000), km(rp() - 1)}, 3600).empty());
    EXPECT_TRUE(distanceBandIntervals(O::cassini, O::saturn, twoOrbits, std::vector<Length>{km(ra() + 1), km(1.1 * orbit.a)}, 3600).empty());
}

TEST_F(EventSearch, ApsidesPairTimesWithDistancesInMetres) {
    const auto a = apsides(O::cassini, O::saturn, std::vector<double>{2000, 3.3 * P}, 0, 3600);
    ASSERT_EQ(a.minimumTimes.size(), 3u);
    ASSERT_EQ(a.minimumDistances.size(), 3u);
    ASSERT_EQ(a.maximumTimes.size(), 3u);
    ASSERT_EQ(a.maximumDistances.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_NEAR(a.minimumTimes[k], static_cast<double>(k + 1) * P, eventTolerance);
        EXPECT_NEAR(a.maximumTimes[k], (static_cast<double>(k) + 0.5) * P, eventTolerance);
        EXPECT_EQ(a.minimumDistances[k].unit()->symbol(), "m");
        EXPECT_NEAR(a.minimumDistances[k].value(), rp() * 1000, 1e-3);
        EXPECT_NEAR(a.maximumDistances[k].value(), ra() * 1000, 1e-3);
    }
    EXPECT_TRUE(std::is_sorted(a.minimumTimes.begin(), a.minimumTimes.end()));
    const auto none = apsides(O::cassini, O::saturn, std::vector<double>{0.6 * P, 0.95 * P}, 0, 3600);
    EXPECT_TRUE(none.minimumTimes.empty() && none.minimumDistances.empty() && none.maximumTimes.empty() && none.maximumDistances.empty());
}

TEST_F(EventSearch, EclipseIntervalsOfAPointBehindAnEllipsoid) {
    const Vec sun{-saturnX, 0, 0};
    const auto eclipsed = [&](double t) { return saturnBetween(orbit.position(t), sun); };
    const std::vector<double> window{0, 3 * P};
    const auto expected = bruteForceIntervals(0, 3 * P, eclipsed);
    ASSERT_EQ(expected.size(), 3u);
    const auto found = occultationIntervals(O::cassini, O::sun, O::saturn, window);
    expectIntervals(found, expected, "occultation");
    for (const auto& i : found) EXPECT_TRUE(i[0] >= window[0] && i[1] <= window[1]);
    // The eclipse search finds the same intervals inside its candidate windows.
    expectIntervals(eclipseIntervals(O::cassini, O::saturn, window, 3600), expected, "eclipse");

    // A window shorter than half a step, begun inside an eclipse: the single candidate reaches
    // half a step past the start, and so does what is found in it.
    const double t0 = expected[1][0] + 100;
    ASSERT_GT(expected[1][1], t0 + 1800);
    expectIntervals(eclipseIntervals(O::cassini, O::saturn, std::vector<double>{t0, t0 + 100}, 3600), {{t0, t0 + 1800}}, "short");
}

TEST_F(EventSearch, OccultationOfAnEllipsoidByAnEllipsoid) {
    // Seen from a spacecraft circling in Saturn's equatorial plane, Tethys (a sphere in that
    // plane) meets Saturn's silhouette where its disc touches the equator's tangent lines.
    const Kepler soho = sohoOrbit();
    const Vec tethys{0, tethysY, 0};
    const auto overlap = [&](double t, bool full) {
        const Vec o = soho.position(t), toSaturn = sub({0, 0, 0}, o), toTethys = sub(tethys, o);
        const double separation = std::acos(std::clamp(
            (toSaturn[0] * toTethys[0] + toSaturn[1] * toTethys[1] + toSaturn[2] * toTethys[2]) / (norm(toSaturn) * norm(toTethys)), -1.0, 1.0));
        const double alphaSaturn = std::asin(equatorialRadius / norm(toSaturn)), alphaTethys = std::asin(tethysRadius / norm(toTethys));
        const bool behind = norm(toTethys) > norm(toSaturn);
        return behind && (full ? separation + alphaTethys < alphaSaturn : separation < alphaSaturn + alphaTethys);
    };
    const double span = 2 * soho.period();
    const auto any = bruteForceIntervals(0, span, [&](double t) { return overlap(t, false); });
    const auto full = bruteForceIntervals(0, span, [&](double t) { return overlap(t, true); });
    ASSERT_EQ(any.size(), 2u);
    ASSERT_EQ(full.size(), 2u);
    const std::vector<double> window{0, span};
    expectIntervals(occultationIntervals(O::soho, O::tethys, O::saturn, window), any, "any");
    // Tethys never hides Saturn from there.
    EXPECT_TRUE(occultationIntervals(O::soho, O::saturn, O::tethys, window).empty());

    const auto search = [&](SpiceOccultationType type, double step) {
        return Spice::gfoclt(type, O::soho, O::saturn, SpiceBodyShape::ellipsoid(), SpiceFrame::iau_saturn, O::tethys,
                             SpiceBodyShape::ellipsoid(), SpiceFrame::iau_tethys, window, SpiceAberationCorrection::none, step);
    };
    expectIntervals(search(SpiceOccultationType::full, 600), full, "full");
    // Partial: the ingress and egress on each side of a full occultation, each about half a
    // minute long, so the step must be shorter.
    std::vector<std::array<double, 2>> partial;
    for (std::size_t i = 0; i < any.size(); ++i) {
        partial.push_back({any[i][0], full[i][0]});
        partial.push_back({full[i][1], any[i][1]});
    }
    expectIntervals(search(SpiceOccultationType::partial, 10), partial, "partial");
    EXPECT_TRUE(search(SpiceOccultationType::annular, 600).empty());
}

TEST_F(EventSearch, TransitOfAPointInFrontOfAnEllipsoid) {
    // From Tethys, the fast spacecraft crosses Saturn's disc once per revolution.
    // With light time the spacecraft is seen where it was when its light left (Saturn and
    // Tethys stand still): the transits come about three quarters of a second later.
    const Kepler p10 = pioneerOrbit();
    const Vec tethys{0, tethysY, 0};
    const auto transit = [&](double t, bool lightTime) {
        Vec sc = p10.position(t);
        if (lightTime) {
            double lt = norm(sub(sc, tethys)) / lightSpeed;
            lt = norm(sub(p10.position(t - lt), tethys)) / lightSpeed;
            sc = p10.position(t - lt);
        }
        const Vec toSc = sub(sc, tethys);
        const double range = norm(toSc);
        const auto hit = rayToSaturn(tethys, {toSc[0] / range, toSc[1] / range, toSc[2] / range});
        return hit && *hit > range;
    };
    const double span = 2.2 * p10.period();
    for (const auto correction : {SpiceAberationCorrection::none, SpiceAberationCorrection::lighttime}) {
        const bool lightTime = correction == SpiceAberationCorrection::lighttime;
        const auto expected = bruteForceIntervals(0, span, [&](double t) { return transit(t, lightTime); });
        ASSERT_GE(expected.size(), 2u);
        const auto found = Spice::gfoclt(SpiceOccultationType::any, O::tethys, O::pioneer10, SpiceBodyShape::point(),
                                         SpiceFrame::undefined, O::saturn, SpiceBodyShape::ellipsoid(), SpiceFrame::iau_saturn,
                                         std::vector<double>{0, span}, correction, 600);
        expectIntervals(found, expected, spiceText(correction));
        if (lightTime) {
            const auto geometric = bruteForceIntervals(0, span, [&](double t) { return transit(t, false); });
            EXPECT_GT(found[0][0] - geometric[0][0], 0.1);
        }
    }
}

TEST_F(EventSearch, SearchFailures) {
    // Two bodies without a body-fixed frame: refused before the toolkit is asked, logged once.
    {
        testsupport::LogCapture log("Spice", "Spice");
        const auto e = errorOf([] { occultationIntervals(O::cassini, O::sun, O::soho, std::vector<double>{0, 1000}); });
        EXPECT_EQ(e.kind(), SpiceError::ErrorKind::incorrectFrame);
        EXPECT_EQ(e.object(), O::cassini);
        EXPECT_FALSE(e.et());
        EXPECT_EQ(e.message(), "At least one body needs to have a body fixed frame");
        EXPECT_EQ(e.caller(), "");
        EXPECT_EQ(log.count("error|At least one body needs to have a body fixed frame"), 1u);
    }
    // A toolkit failure carries the wrapper's label and neither time nor object.
    const auto noEphemeris = errorOf([] { closestApproachTimes(O::cassini, O::earth, std::vector<double>{0, 1000}); });
    EXPECT_EQ(noEphemeris.kind(), SpiceError::ErrorKind::spiceError);
    EXPECT_FALSE(noEphemeris.et());
    EXPECT_FALSE(noEphemeris.object());
    EXPECT_EQ(noEphemeris.caller(), "gfdist(target:observer:relation:reference:adjust:during:aberration:stepSize:caller:completion:).715");
    const auto occultation = errorOf([] { occultationIntervals(O::cassini, O::sun, O::earth, std::vector<double>{0, 1000}); });
    EXPECT_EQ(occultation.caller(),
              "gfoclt(type:observer:frontBody:frontBodyShape:frontBodyFrame:backBody:backBodyShape:backBodyFrame:during:aberration:stepSize:caller:completion:).752");
    // The observer as one of the bodies, a window running backwards, a window without an end.
    int hooks = 0;
    const auto sameBody = errorOf([&] {
        Spice::gfdist(O::cassini, O::cassini, Relation::less, 1, 0, std::vector<double>{0, 10}, SpiceAberationCorrection::none, 60, "me",
                      [&] { ++hooks; });
    });
    EXPECT_EQ(sameBody.message(), "The target and the observer are both body -82.");
    EXPECT_EQ(sameBody.caller(), "me");
    EXPECT_EQ(hooks, 1);
    EXPECT_EQ(errorOf([] { closestApproachTimes(O::cassini, O::saturn, std::vector<double>{10, 0}); }).kind(),
              SpiceError::ErrorKind::spiceError);
    EXPECT_EQ(errorOf([] { closestApproachTimes(O::cassini, O::saturn, std::vector<double>{10}); }).kind(),
              SpiceError::ErrorKind::spiceError);
    // Scans that would never end: no step, or no end.
    constexpr double infinity = std::numeric_limits<double>::infinity();
    EXPECT_EQ(errorOf([] { eclipseIntervals(O::cassini, O::saturn, std::vector<double>{0, 10}, 0); }).kind(),
              SpiceError::ErrorKind::spiceError);
    EXPECT_EQ(errorOf([] { eclipseIntervals(O::cassini, O::saturn, std::vector<double>{0, infinity}, 3600); }).kind(),
              SpiceError::ErrorKind::spiceError);
    const auto endless = errorOf([] { closestApproachTimes(O::cassini, O::saturn, std::vector<double>{0, infinity}); });
    EXPECT_EQ(endless.message(), "The confinement interval [0, inf] does not have finite ends.");
}

TEST_F(EventSearch, ConsecutiveSearchesSeeOnlyTheirOwnWindow) {
    ASSERT_EQ(closestApproachTimes(O::cassini, O::saturn, std::vector<double>{2000, 1.2 * P}).size(), 1u);
    const auto second = closestApproachTimes(O::cassini, O::saturn, std::vector<double>{2.5 * P, 3.3 * P});
    ASSERT_EQ(second.size(), 1u);
    EXPECT_NEAR(second[0], 3 * P, eventTolerance);
}

TEST_F(EventSearch, OverflowingResultsFailInsteadOfBeingCut) {
    const double period = pioneerOrbit().period();
    // 2501 closest approaches do not fit the 2500 intervals of the distance result.
    const auto distance = errorOf([&] { closestApproachTimes(O::pioneer10, O::saturn, std::vector<double>{1000, 2501 * period + 1000}); });
    EXPECT_EQ(distance.kind(), SpiceError::ErrorKind::spiceError);
    EXPECT_NE(distance.message().find("room for 2500 intervals"), std::string::npos) << distance.message();
    // One more fits.
    EXPECT_EQ(closestApproachTimes(O::pioneer10, O::saturn, std::vector<double>{1000, 2500 * period + 1000}).size(), 2500u);
    // 251 eclipses (one about each periapsis) do not fit the 250 of the occultation result.
    const auto eclipses =
        errorOf([&] { occultationIntervals(O::pioneer10, O::sun, O::saturn, std::vector<double>{0.5 * period, 251.5 * period}); });
    EXPECT_NE(eclipses.message().find("room for 250 intervals"), std::string::npos) << eclipses.message();
    EXPECT_EQ(occultationIntervals(O::pioneer10, O::sun, O::saturn, std::vector<double>{0.5 * period, 250.5 * period}).size(), 250u);
}

TEST_F(EventSearch, SunSeparationIsSymmetric) {
    for (double t : {0.0, 20000.0, 70000.0}) {
        const double ab = sunSeparation(O::cassini, O::saturn, t), ba = sunSeparation(O::saturn, O::cassini, t);
        EXPECT_EQ(ab, ba);
        const Vec sc = orbit.position(t);
        const Vec a{saturnX + sc[0], sc[1], sc[2]}, b{saturnX, 0, 0};
        EXPECT_NEAR(ab, std::acos((a[0] * b[0] + a[1] * b[1] + a[2] * b[2]) / (norm(a) * norm(b))), 1e-9);
    }
    const auto e = errorOf([] { sunSeparation(O::cassini, O::earth, 42); });
    EXPECT_EQ(e.et(), 42.0);
    EXPECT_EQ(e.caller(), "spkezp(target:epoch:frame:abcorr:observer:caller:completion:).239");
}

class Flyby : public SearchSystemTest {
protected:
    static Length km(double v) { return Length(v, platform::UnitLength::kilometers()); }
    /// Europa seen from the spacecraft with one-way light time (one iteration after the
    /// geometric guess), relative to the fixed Saturn.
    static Vec seen(double t, bool lightTime) {
        const Vec sc = akatsukiPosition(t);
        if (!lightTime) return sub(europaPosition(t), sc);
        double lt = norm(sub(europaPosition(t), sc)) / lightSpeed;
        lt = norm(sub(europaPosition(t - lt), sc)) / lightSpeed;
        return sub(europaPosition(t - lt), sc);
    }
    static double closest(bool lightTime) {
        double a = 900, b = 1100;
        for (int k = 0; k < 200; ++k) {
            const double m1 = a + (b - a) / 3, m2 = b - (b - a) / 3;
            if (norm(seen(m1, lightTime)) < norm(seen(m2, lightTime))) b = m2;
            else a = m1;
        }
        return 0.5 * (a + b);
    }
};

TEST_F(Flyby, ClosestApproachBelowTheLimit) {
    const std::vector<double> window{0, 2000};
    const auto f = flybys(O::akatsuki, O::europa, km(40000), window, SpiceAberationCorrection::none);
    ASSERT_EQ(f.times.size(), 1u);
    ASSERT_EQ(f.altitudes.size(), 1u);
    ASSERT_EQ(f.subObserverPoints.size(), 1u);
    ASSERT_EQ(f.speeds.size(), 1u);
    EXPECT_NEAR(f.times[0], 1000, eventTolerance);
    EXPECT_NEAR(f.altitudes[0], 30000 - europaRadius, 1e-6);
    // The point below the spacecraft is on Europa's +x side: longitude and latitude 0 in degrees.
    EXPECT_NEAR(f.subObserverPoints[0][0], 0, 1e-6);
    EXPECT_NEAR(f.subObserverPoints[0][1], 0, 1e-6);
    EXPECT_NEAR(f.subObserverPoints[0][2], europaRadius, 1e-6);
    EXPECT_NEAR(f.speeds[0], std::sqrt(6.0 * 6 + 2 * 2) * 1000, 1e-6);
    // At or above the limit: in none of the lists. Without a closest approach: nothing.
    for (const auto& empty : {flybys(O::akatsuki, O::europa, km(30000 - europaRadius), window, SpiceAberationCorrection::none),
                              flybys(O::akatsuki, O::europa, km(40000), std::vector<double>{0, 900}, SpiceAberationCorrection::none)})
        EXPECT_TRUE(empty.times.empty() && empty.altitudes.empty() && empty.subObserverPoints.empty() && empty.speeds.empty());
    // A target without a body-fixed frame fails at its first closest approach.
    const auto e = errorOf([] { flybys(O::akatsuki, O::sun, km(1e12), std::vector<double>{-2000, 0}, SpiceAberationCorrection::none); });
    EXPECT_EQ(e.kind(), SpiceError::ErrorKind::spiceError);
    EXPECT_TRUE(e.et());
    EXPECT_EQ(e.caller(), "subpnt(method:target:et:bodyFrame:aberation:observer:caller:completion:).505");
}

TEST_F(Flyby, LightTimeMovesTheClosestApproach) {
    const double geometric = closest(false), corrected = closest(true);
    ASSERT_GT(std::abs(corrected - geometric), 0.05); // the correction is large enough to be seen
    const auto f = flybys(O::akatsuki, O::europa, km(40000), std::vector<double>{0, 2000}, SpiceAberationCorrection::lighttime);
    ASSERT_EQ(f.times.size(), 1u);
    EXPECT_NEAR(f.times[0], corrected, eventTolerance);
    // The altitude is taken to the surface point, whose light time is shorter by R/c than the
    // centre's: a few metres at Europa's speed.
    EXPECT_NEAR(f.altitudes[0], norm(seen(corrected, true)) - europaRadius, 0.05);
    const auto converged = flybys(O::akatsuki, O::europa, km(40000), std::vector<double>{0, 2000}, SpiceAberationCorrection::convergedNewtonianLT);
    ASSERT_EQ(converged.times.size(), 1u);
    EXPECT_NEAR(converged.times[0], corrected, eventTolerance);
}

} // namespace
