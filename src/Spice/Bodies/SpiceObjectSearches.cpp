/*
 * Finds when geometric events happen by handing distance and occultation searches to the SPICE
 * toolkit and reshaping the intervals it returns. Events that belong to one moment are collapsed
 * to interval midpoints, and some searches then ask for the geometry at those times to add
 * distances, altitudes or speeds. The eclipse search has two stages: its own coarse scan of the
 * angle at the Sun yields candidate windows, and each of these goes through the occultation
 * search. Nothing is kept between calls.
 */
#include "Spice/Bodies/SpiceObjectSearches.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Spice/Bodies/SpiceObjectGeometry.hpp"
#include "Spice/Frames/SpiceFrame.hpp"

namespace spice {

namespace {

using Relation = SpiceDistanceRelation;
constexpr auto none = SpiceAberationCorrection::none;
// The toolkit reads no reference value for local extrema; this one is handed over regardless.
constexpr double extremumReference = 400000;
// Seconds between the toolkit's samples where the caller's step is not used. An event that begins
// and ends between two samples can be missed.
constexpr double fixedStep = 3600;

std::string positionLabel() { return detail::label("spkezp(target:epoch:frame:abcorr:observer:caller:completion:)", 239); }

double kilometres(const Length& length) { return length.converted(platform::UnitLength::kilometers()).value(); }

// Keeps order and count: the interval 100 to 104 becomes 102, one whose ends coincide keeps its
// time, and an empty list stays empty.
std::vector<double> midpoints(const IntervalList& intervals) {
    std::vector<double> times;
    times.reserve(intervals.size());
    for (const auto& i : intervals) times.push_back((i[0] + i[1]) * 0.5);
    return times;
}

/// Each time with the observer's distance from the target there, sorted by time.
std::pair<std::vector<double>, std::vector<Length>> withDistances(SpiceObject observer, SpiceObject target, std::vector<double> times) {
    std::vector<std::pair<double, Length>> pairs;
    pairs.reserve(times.size());
    for (double t : times) {
        // The first body is the one located and the fifth the one it is seen from, so p runs from
        // target to observer. Only its length is used, which is the same in both directions
        // without aberration correction.
        const auto [p, lt] = Spice::spkezp(observer, t, SpiceFrame::j2000, none, target, positionLabel());
        const double d = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        pairs.emplace_back(t, Length(d, platform::UnitLength::kilometers()).converted(platform::UnitLength::meters()));
    }
    // Time and distance are sorted as pairs, so each distance stays with its time when the pairs
    // are split into two lists.
    std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::pair<std::vector<double>, std::vector<Length>> out;
    for (auto& [t, d] : pairs) {
        out.first.push_back(t);
        out.second.push_back(std::move(d));
    }
    return out;
}

} // namespace

std::vector<double> equalDistanceTimes(SpiceObject observer, SpiceObject to, std::span<const double> during,
                                       SpiceAberationCorrection aberration, double stepSize) {
    return midpoints(Spice::gfdist(to, observer, Relation::equal, 0, 0, during, aberration, stepSize));
}

std::vector<double> closestApproachTimes(SpiceObject observer, SpiceObject to, std::span<const double> during) {
    return midpoints(Spice::gfdist(to, observer, Relation::localMinimum, extremumReference, 0, during, none, fixedStep));
}

IntervalList distanceBandIntervals(SpiceObject observer, SpiceObject to, std::span<const double> during,
                                   std::span<const Length> between, double stepSize) {
    if (between.size() < 2)
        throw SpiceError(SpiceError::ErrorKind::spiceError, std::nullopt, std::nullopt,
                         "A distance band needs a lower and an upper bound", "");
    // The band is cut out in two passes: first the intervals nearer than the upper bound, then,
    // inside each, the parts farther than the lower one. With bounds of 1000 and 5000 km, an outer
    // interval 0 to 36000 s that dips below 1000 km from 10000 to 20000 s gives 0 to 10000 and
    // 20000 to 36000.
    const auto outer = Spice::gfdist(to, observer, Relation::less, kilometres(between[1]), 0, during, none, stepSize);
    IntervalList result;
    for (const auto& interval : outer) {
        const std::array<double, 2> window{interval[0], interval[1]};
        const auto inner = Spice::gfdist(to, observer, Relation::greater, kilometres(between[0]), 0, window, none, fixedStep);
        result.insert(result.end(), inner.begin(), inner.end());
    }
    return result;
}

Apsides apsides(SpiceObject observer, SpiceObject of, std::span<const double> during, double adjust, double stepSize) {
    const auto minima = midpoints(Spice::gfdist(of, observer, Relation::localMinimum, extremumReference, adjust, during, none, stepSize));
    auto [minimumTimes, minimumDistances] = withDistances(observer, of, minima);
    const auto maxima = midpoints(Spice::gfdist(of, observer, Relation::localMaximum, extremumReference, adjust, during, none, stepSize));
    auto [maximumTimes, maximumDistances] = withDistances(observer, of, maxima);
    return {std::move(minimumTimes), std::move(minimumDistances), std::move(maximumTimes), std::move(maximumDistances)};
}

IntervalList occultationIntervals(SpiceObject observer, SpiceObject of, SpiceObject by, std::span<const double> during) {
    // The toolkit call below takes the front body before the back one, the reverse of this
    // method's parameter order.
    const SpiceFrame backFrame = bodyFixedFrame(of), frontFrame = bodyFixedFrame(by);
    if (backFrame == SpiceFrame::undefined && frontFrame == SpiceFrame::undefined) {
        static constexpr const char* message = "At least one body needs to have a body fixed frame";
        Spice::logger().error("{}", message);
        throw SpiceError(SpiceError::ErrorKind::incorrectFrame, std::nullopt, observer, message, "");
    }
    const auto shape = [](SpiceFrame frame) {
        return frame == SpiceFrame::undefined ? SpiceBodyShape::point() : SpiceBodyShape::ellipsoid();
    };
    // "ANY" is the only type the toolkit accepts when one body is a point.
    return Spice::gfoclt(SpiceOccultationType::any, observer, by, shape(frontFrame), frontFrame, of, shape(backFrame), backFrame,
                         during, none, fixedStep);
}

// Candidates are minima of the distance between centres; the altitude is worked out afterwards at
// each of those times and decides which stay. The result lists grow together, so one index
// describes one flyby in all of them.
Flybys flybys(SpiceObject observer, SpiceObject of, const Length& below, std::span<const double> during,
              SpiceAberationCorrection aberration) {
    Flybys result;
    const auto times = midpoints(Spice::gfdist(of, observer, Relation::localMinimum, extremumReference, 0, during, aberration, fixedStep));
    const SpiceFrame frame = bodyFixedFrame(of);
    for (double t : times) {
        const auto sub = Spice::subpnt(SpiceSubpntMethod::nearpoint, of, t, frame, aberration, observer,
                                       detail::label("subpnt(method:target:et:bodyFrame:aberation:observer:caller:completion:)", 505));
        const double h = Spice::vnorm(sub.vector);
        // The limit itself is excluded: with 500 km, a pass at exactly 500 is dropped and one at
        // 499.9 is kept.
        if (h >= kilometres(below)) continue;
        Spice::logger().debug("{:f} {:f}km", t, h);
        result.times.push_back(t);
        result.altitudes.push_back(h);
        constexpr double degrees = 180 / 3.14159265358979323846;
        // The two angles arrive in radians and are scaled, so 0.5 becomes about 28.65 degrees; the
        // third entry is a length and stays as it is.
        const auto lonLatRadius = Spice::reclat(sub.point);
        result.subObserverPoints.push_back({lonLatRadius[0] * degrees, lonLatRadius[1] * degrees, lonLatRadius[2]});
        result.speeds.push_back(speed(of, observer, SpiceFrame::j2000, platform::UnitSpeed::metersPerSecond(), t).value());
    }
    return result;
}

double sunSeparation(SpiceObject observer, SpiceObject from, double at) {
    // Both vectors point towards the Sun. Reversing both leaves the angle between them unchanged,
    // so it equals the angle at the Sun.
    const auto [toSunFromA, ltA] = Spice::spkezp(SpiceObject::sun, at, SpiceFrame::j2000, none, from, positionLabel());
    const auto [toSunFromB, ltB] = Spice::spkezp(SpiceObject::sun, at, SpiceFrame::j2000, none, observer, positionLabel());
    return Spice::vsep(toSunFromA, toSunFromB);
}

IntervalList eclipseIntervals(SpiceObject observer, SpiceObject by, std::span<const double> during, double stepSize) {
    if (during.size() < 2)
        throw SpiceError(SpiceError::ErrorKind::spiceError, std::nullopt, std::nullopt, "The search window needs a start and an end time",
                         "");
    // A scan that cannot advance, or has no end, would never finish.
    if (!(stepSize > 0) || !std::isfinite(stepSize))
        throw SpiceError(SpiceError::ErrorKind::spiceError, std::nullopt, std::nullopt, "The step size must be a positive number of seconds",
                         "");
    if (!std::isfinite(during[0]) || !std::isfinite(during[1]))
        throw SpiceError(SpiceError::ErrorKind::spiceError, std::nullopt, std::nullopt, "The search window must have finite ends", "");
    const double t0 = during[0], t1 = during[1];
    const double radius = getMeanRadius(by).converted(platform::UnitLength::meters()).value();
    const auto sunDistance = [&](double t) {
        const auto p = position(by, SpiceObject::sun, SpiceFrame::j2000, platform::UnitLength::meters(), t);
        return std::sqrt(p[0].value() * p[0].value() + p[1].value() * p[1].value() + p[2].value() * p[2].value());
    };
    const double d0 = sunDistance(t0), d1 = sunDistance(t1);
    // Radius and Sun distance must share a unit, here metres. A radius of 250 km at 1.43e9 km
    // gives about 2.6e-7 rad. The distance is averaged from the window's two ends and held fixed
    // for the whole scan.
    const double threshold = 1.5 * std::atan(radius / ((d0 + d1) / 2));
    const double h = stepSize / 2;

    IntervalList candidates;
    double start = t0;
    bool inside = sunSeparation(observer, by, t0) < threshold;
    double t = t0 + h;
    for (long long k = 1; t <= t1; ++k) {
        const double value = sunSeparation(observer, by, t);
        // With samples every 1800 s from 0, being inside at 3600 and 5400 and outside at 7200
        // gives the candidate 3600 to 7200.
        if (inside && value > threshold) {
            candidates.push_back({start, t});
            inside = false;
        } else if (!inside && value <= threshold) {
            start = t;
            inside = true;
        }
        // Grid points from the start, not accumulated, so long windows do not drift.
        t = t0 + static_cast<double>(k + 1) * h;
    }
    // A candidate still open after the loop ends at the first grid point past t1.
    if (inside) candidates.push_back({start, t});

    IntervalList result;
    for (const auto& candidate : candidates) {
        // A small angle at the Sun also occurs when the observer is on the sunward side of the
        // body; this search drops such candidates, as the body must be in front of the Sun.
        const auto found = occultationIntervals(observer, SpiceObject::sun, by, candidate);
        result.insert(result.end(), found.begin(), found.end());
    }
    return result;
}

} // namespace spice
