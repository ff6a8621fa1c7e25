#pragma once

// Geometry event searches of an observing object (the receiver, first argument) over a search
// window, whose entries 0 and 1 are its start and end in ephemeris time (fewer entries are
// refused with a spiceError). Event times are the midpoints of the intervals the toolkit's
// geometry finder reports, ascending; interval lists are its intervals. Every failure is a
// SpiceError; a search stops at the first one and returns nothing of what it found before.

#include <array>
#include <span>
#include <vector>

#include "Spice/Bodies/BodyConstants.hpp"
#include "Spice/Bodies/SpiceObject.hpp"
#include "Spice/Spice.hpp"

namespace spice {

using IntervalList = Spice::IntervalList;

/// Closest and farthest approaches: times ascending, distances in metres.
struct Apsides {
    std::vector<double> minimumTimes;
    std::vector<Length> minimumDistances;
    std::vector<double> maximumTimes;
    std::vector<Length> maximumDistances;
};

/// Closest approaches below an altitude limit, one entry per flyby in each list.
struct Flybys {
    std::vector<double> times;
    /// Above the target's reference ellipsoid, km.
    std::vector<double> altitudes;
    /// The nearest surface point in the target's body-fixed frame: longitude and latitude in
    /// degrees, distance from the target's centre in km.
    std::vector<std::array<double, 3>> subObserverPoints;
    /// Of the target relative to the observer, m/s.
    std::vector<double> speeds;
};

/// Times at which the distance to the target is 0 km (the centres meet).
std::vector<double> equalDistanceTimes(SpiceObject observer, SpiceObject to, std::span<const double> during,
                                       SpiceAberationCorrection aberration, double stepSize);
/// Local minima of the distance (geometric, step 3600 s).
std::vector<double> closestApproachTimes(SpiceObject observer, SpiceObject to, std::span<const double> during);
/// Intervals in which the distance lies strictly between `between[0]` and `between[1]`.
IntervalList distanceBandIntervals(SpiceObject observer, SpiceObject to, std::span<const double> during,
                                   std::span<const Length> between, double stepSize);
/// Local minima and maxima of the distance with the distances there.
Apsides apsides(SpiceObject observer, SpiceObject of, std::span<const double> during, double adjust, double stepSize);
/// Intervals in which `of` is hidden, wholly or in part, by `by`. A body without a body-fixed
/// frame is a point, any other an ellipsoid; two points fail with incorrectFrame.
IntervalList occultationIntervals(SpiceObject observer, SpiceObject of, SpiceObject by, std::span<const double> during);

/// Closest approaches (with the aberration correction) whose altitude is below `below`.
Flybys flybys(SpiceObject observer, SpiceObject of, const Length& below, std::span<const double> during,
              SpiceAberationCorrection aberration);
/// Intervals in which `by` hides the Sun from the observer: a scan every half step for times at
/// which the observer and `by` are within 1.5 apparent radii of `by` as seen from the Sun, then
/// occultation searches in those candidate windows.
IntervalList eclipseIntervals(SpiceObject observer, SpiceObject by, std::span<const double> during, double stepSize);
/// Angle (radians) at the Sun between the directions to the receiver and to `from`.
double sunSeparation(SpiceObject observer, SpiceObject from, double at);

} // namespace spice
