/*
 * Finds the times within a confinement window at which a distance condition or an occultation
 * holds. Both searches sample a yes/no state at a fixed step in stateIntervals and bisect each
 * change in refineTransition, so an event shorter than the step can slip between two samples.
 * gfdist_c samples whether the distance is shrinking, cuts the window into monotone stretches and
 * compares distances at their ends. gfoclt_c samples the occultation itself, from positions and
 * orientations at each instant. Sampling functions report failure through the toolkit's shared
 * error state, so failed_c() is tested before their values are used.
 */
#include "Spice/Toolkit/Geometry/GeometryFinder.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "Spice/Toolkit/Bodies.hpp"
#include "Spice/Toolkit/ErrorHandling.hpp"
#include "Spice/Toolkit/Frames/Frames.hpp"
#include "Spice/Toolkit/Geometry/SurfacePoints.hpp"
#include "Spice/Toolkit/SPK/Spk.hpp"

namespace spice::toolkit {

namespace {

using Interval = std::pair<double, double>;

// Drops blanks and raises case, so " lt + s" and "LT+S" compare equal. The cast to unsigned char
// matters because toupper has undefined behaviour for negative char values.
std::string keyword(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c != ' ') out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

/// The intervals of one confinement window, or nothing after a signalled error.
std::optional<std::vector<Interval>> intervalsOf(const SpiceDoubleCell& cnfine) {
    std::vector<Interval> out;
    for (int i = 0; i < wncard_c(cnfine); ++i) {
        Interval interval{};
        wnfetd_c(cnfine, i, interval.first, interval.second);
        if (failed_c()) return std::nullopt;
        // A scan towards an infinite end would never finish.
        if (!std::isfinite(interval.first) || !std::isfinite(interval.second)) {
            detail::signal("SPICE(INVALIDVALUE)",
                           fmt::format("The confinement interval [{}, {}] does not have finite ends.", interval.first, interval.second));
            return std::nullopt;
        }
        out.push_back(interval);
    }
    return out;
}

/// Bisects [lo, hi], where the state is `stateLo` at lo and the opposite at hi, down to the
/// convergence tolerance; the transition is the middle of the last bracket.
template <class State> double refineTransition(double lo, double hi, bool stateLo, State& state) {
    // lo keeps the state stateLo and hi the opposite one, so a change stays enclosed while the
    // bracket halves. If the state changes several times inside the bracket, one of those changes
    // is found.
    while (hi - lo > gfConvergenceTolerance) {
        const double mid = 0.5 * (lo + hi);
        // Near 1e9 seconds neighbouring doubles are about 1.2e-7 apart, so the midpoint can round
        // onto an end. Without this exit the bracket could stop shrinking while still wider than
        // the tolerance, and the loop would not finish.
        if (mid <= lo || mid >= hi) break; // no double between the ends
        const bool s = state(mid);
        // This value means nothing after an error; callers test failed_c() before using it.
        if (failed_c()) return mid;
        if (s == stateLo) lo = mid;
        else hi = mid;
    }
    return 0.5 * (lo + hi);
}

/// The sub-intervals of [a, b] in which the state holds, from samples every `step` seconds.
template <class State> std::vector<Interval> stateIntervals(double a, double b, double step, State& state) {
    std::vector<Interval> out;
    bool previous = state(a);
    if (failed_c()) return out;
    double previousTime = a, start = a;
    // With a = 0, b = 10 and step = 4 the samples fall at 0, 4, 8 and 10. A state true from 5 to 9
    // changes within [4, 8] and within [8, 10] and gives about [5, 9], while one true from 5 to 7
    // goes unseen. If a equals b the loop is skipped, and a state that holds gives [a, a].
    for (long long k = 1; previousTime < b; ++k) {
        // Grid points from the start, not accumulated, so long windows do not drift.
        const double t = std::min(a + static_cast<double>(k) * step, b);
        const bool s = state(t);
        if (failed_c()) return out;
        if (s != previous) {
            const double x = refineTransition(previousTime, t, previous, state);
            if (failed_c()) return out;
            // A state that ends closes the open interval, and one that begins moves start.
            // Intervals that reach an end of the window carry a or b unchanged, which gfdist_c
            // relies on when it compares ends for equality.
            if (previous) out.emplace_back(start, x);
            else start = x;
        }
        previous = s;
        previousTime = t;
    }
    if (previous) out.emplace_back(start, b);
    return out;
}

// With a zero or negative step the grid in stateIntervals would never reach the end of the window
// and its loop would not finish. NaN fails the first comparison and is refused too.
bool checkStep(double step) {
    if (step > 0 && std::isfinite(step)) return true;
    detail::signal("SPICE(INVALIDSTEP)", fmt::format("The step size {} is not a positive number of seconds.", step));
    return false;
}

std::optional<int> bodyCode(std::string_view name) {
    auto code = bods2c_c(name);
    // bods2c_c may have signalled an error itself; the test avoids signalling a second one on top
    // of it.
    if (!code && !failed_c()) detail::signal("SPICE(IDCODENOTFOUND)", fmt::format("The body '{}' is not known.", name));
    return code;
}

/// The epoch at which a body whose light from the observer takes `lt` is seen.
double correctedEpoch(std::string_view abcorr, double et, double lt) {
    const std::string k = keyword(abcorr);
    if (k == "NONE") return et;
    // Corrections starting with X follow light that leaves the observer and arrives later; the
    // others follow light that left the body earlier. With et = 1000 and lt = 500, "XLT+S" gives
    // 1500 and "LT+S" gives 500.
    return k.starts_with("X") ? et + lt : et - lt;
}

// ---------------------------------------------------------------------------------------
// Distance search

enum class Relation { equal, less, greater, localMinimum, localMaximum, absoluteMinimum, absoluteMaximum };

std::optional<Relation> relation(std::string_view text) {
    const std::string k = keyword(text);
    if (k == "=") return Relation::equal;
    if (k == "<") return Relation::less;
    if (k == ">") return Relation::greater;
    if (k == "LOCMIN") return Relation::localMinimum;
    if (k == "LOCMAX") return Relation::localMaximum;
    if (k == "ABSMIN") return Relation::absoluteMinimum;
    if (k == "ABSMAX") return Relation::absoluteMaximum;
    return std::nullopt;
}

// Ties one target, observer and correction together so that distance and rate come from the same
// state vector. It does not test for errors: after a failed spkez_c the numbers mean nothing, and
// the callers check failed_c().
class DistanceSearch {
public:
    DistanceSearch(int target, int observer, std::string_view abcorr) : target_(target), observer_(observer), abcorr_(abcorr) {}

    /// Distance (km) and its rate (km/s) at t.
    std::pair<double, double> sample(double t) const {
        State s{};
        double lt = 0;
        spkez_c(target_, t, "J2000", abcorr_, observer_, s, lt);
        const double r = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
        // Avoids a division by zero; the rate 0 counts as not decreasing.
        if (r == 0) return {0, 0};
        // The rate is the velocity component along the line of sight, r·v / |r|. Position (3, 4,
        // 0) with velocity (1, −2, 0) gives 5 km and (3 − 8) / 5 = −1 km/s.
        return {r, (s[0] * s[3] + s[1] * s[4] + s[2] * s[5]) / r};
    }
    double distance(double t) const { return sample(t).first; }
    // Strictly below zero, so a constant distance belongs to the increasing stretches.
    bool decreasing(double t) const { return sample(t).second < 0; }

private:
    int target_, observer_;
    std::string abcorr_;
};

/// One confinement interval split where the distance turns: breakpoints from its start to its
/// end, and the decreasing stretches.
struct Monotone {
    Interval span;
    std::vector<Interval> decreasing;
    // Ascending, with at least two entries even for a zero-length span, because compare takes the
    // first as its start and then walks in pairs.
    std::vector<double> breakpoints;
};

void insert(double left, double right, SpiceDoubleCell& result) { wninsd_c(left, right, result); }

/// The times of [p, q] at which the distance crosses `refval` ("=") or where it is below
/// ("<") or above (">"), inserted into the result; the distance is monotone on every stretch.
void compare(const DistanceSearch& search, const Monotone& m, Relation rel, double refval, SpiceDoubleCell& result) {
    // For "=" the tested state is "below refval", because a crossing in either direction flips it.
    // Both comparisons are strict, so a distance equal to refval does not hold.
    auto holds = [&](double t) {
        const double d = search.distance(t);
        return rel == Relation::greater ? d > refval : d < refval;
    };
    bool previous = holds(m.breakpoints.front());
    if (failed_c()) return;
    for (std::size_t i = 1; i < m.breakpoints.size(); ++i) {
        const double p = m.breakpoints[i - 1], q = m.breakpoints[i];
        const bool s = holds(q);
        if (failed_c()) return;
        // Between two breakpoints the distance is monotone, so different end states mean one
        // crossing and equal ones mean none. With refval 100 and distances 150, 80 and 120, "<"
        // gives one piece from the first crossing to the middle breakpoint and one from there to
        // the second crossing; wninsd_c joins them.
        if (s != previous) {
            const double x = refineTransition(p, q, previous, holds);
            if (failed_c()) return;
            if (rel == Relation::equal) insert(x, x, result);
            else if (previous) insert(p, x, result);
            else insert(x, q, result);
        } else if (s && rel != Relation::equal) {
            insert(p, q, result);
        }
        if (failed_c()) return;
        previous = s;
    }
}

} // namespace

void gfdist_c(std::string_view target, std::string_view abcorr, std::string_view obsrvr, std::string_view relate, double refval,
              double adjust, double step, int nintvls, const SpiceDoubleCell& cnfine, SpiceDoubleCell& result) {
    if (return_c()) return;
    // Cleared before the arguments are checked, so a refused call leaves an empty window and not
    // old intervals. It also means result must not be the same cell as cnfine, which is read
    // later.
    result.clear();
    const auto rel = relation(relate);
    if (!rel) {
        detail::signal("SPICE(NOTRECOGNIZED)", fmt::format("The relation '{}' is not recognised.", relate));
        return;
    }
    if (!checkStep(step)) return;
    if (nintvls < 2) {
        detail::signal("SPICE(INVALIDDIMENSION)", fmt::format("The workspace of {} intervals is too small; at least 2 are needed.", nintvls));
        return;
    }
    // Written as a negated >= so that NaN is refused as well.
    if (!(adjust >= 0) || !std::isfinite(adjust)) {
        detail::signal("SPICE(VALUEOUTOFRANGE)", fmt::format("The adjustment {} is negative.", adjust));
        return;
    }
    // The adjustment has a meaning just for the two absolute extremes.
    if (adjust > 0 && rel != Relation::absoluteMinimum && rel != Relation::absoluteMaximum) adjust = 0;
    const auto targetCode = bodyCode(target);
    if (!targetCode) return;
    const auto observerCode = bodyCode(obsrvr);
    if (!observerCode) return;
    if (*targetCode == *observerCode) {
        detail::signal("SPICE(BODIESNOTDISTINCT)", fmt::format("The target and the observer are both body {}.", *targetCode));
        return;
    }
    const auto spans = intervalsOf(cnfine);
    if (!spans) return;

    const DistanceSearch search(*targetCode, *observerCode, abcorr);
    auto decreasing = [&](double t) { return search.decreasing(t); };
    std::vector<Monotone> stretches;
    // The decreasing and the increasing stretches each fill a workspace window.
    std::size_t decreasingCount = 0, increasingCount = 0;
    for (const auto& span : *spans) {
        Monotone m{span, stateIntervals(span.first, span.second, step, decreasing), {}};
        // stateIntervals returns whatever it had gathered when an error struck, so the list must
        // not be used before this test.
        if (failed_c()) return;
        decreasingCount += m.decreasing.size();
        // Increasing stretches are the gaps around the decreasing ones: one more than their
        // number, less one for each end of the interval that a decreasing stretch touches. In [0,
        // 100] with decreasing [0, 30] and [60, 100] that is 2 + 1 − 1 − 1 = 1, the gap [30, 60].
        // Both counts run on over all confinement intervals.
        increasingCount += m.decreasing.size() + 1;
        if (!m.decreasing.empty() && m.decreasing.front().first == span.first) --increasingCount;
        if (!m.decreasing.empty() && m.decreasing.back().second == span.second && increasingCount > 0) --increasingCount;
        if (std::max(decreasingCount, increasingCount) > static_cast<std::size_t>(nintvls)) {
            detail::signal("SPICE(WINDOWEXCESS)",
                           fmt::format("The distance turns more often than the workspace of {} intervals can hold.", nintvls));
            return;
        }
        // Collects the turning times strictly inside the interval, ascending and without repeats.
        // A decreasing stretch [20, 50] in [0, 100] gives 0, 20, 50, 100.
        m.breakpoints.push_back(span.first);
        for (const auto& d : m.decreasing)
            for (double t : {d.first, d.second})
                if (t > m.breakpoints.back() && t < span.second) m.breakpoints.push_back(t);
        // The second condition gives a zero-length interval its end point, so that compare still
        // finds two breakpoints.
        if (span.second > m.breakpoints.back() || m.breakpoints.size() == 1) m.breakpoints.push_back(span.second);
        stretches.push_back(std::move(m));
    }

    switch (*rel) {
    case Relation::localMinimum:
    case Relation::localMaximum:
        for (const auto& m : stretches)
            for (const auto& d : m.decreasing) {
                // A decreasing stretch ends in a minimum and starts after a maximum, unless it
                // touches the end of its confinement interval.
                const double t = *rel == Relation::localMinimum ? d.second : d.first;
                const bool inside = *rel == Relation::localMinimum ? t < m.span.second : t > m.span.first;
                // An extremum is a single instant and is stored as an interval of length zero.
                if (inside) insert(t, t, result);
                if (failed_c()) return;
            }
        return;
    case Relation::equal:
    case Relation::less:
    case Relation::greater:
        for (const auto& m : stretches) {
            compare(search, m, *rel, refval, result);
            if (failed_c()) return;
        }
        return;
    case Relation::absoluteMinimum:
    case Relation::absoluteMaximum: {
        const bool minimum = *rel == Relation::absoluteMinimum;
        // A monotone stretch has its extremes at its ends, so testing the breakpoints is enough.
        // The strict comparison keeps the first of several equal distances.
        std::optional<std::pair<double, double>> best; // time, distance
        for (const auto& m : stretches)
            for (double t : m.breakpoints) {
                const double d = search.distance(t);
                if (failed_c()) return;
                if (!best || (minimum ? d < best->second : d > best->second)) best = std::pair{t, d};
            }
        // An empty confinement window has no extreme; the result stays empty and no error is set.
        if (!best) return;
        if (adjust == 0) {
            insert(best->first, best->first, result);
            return;
        }
        const Relation band = minimum ? Relation::less : Relation::greater;
        // For a minimum of 1000 km and an adjustment of 50 km the result is where the distance is
        // below 1050 km; for a maximum of 1000 km it is where the distance is above 950 km. Times
        // around other extrema count too if they reach that band.
        const double limit = minimum ? best->second + adjust : best->second - adjust;
        for (const auto& m : stretches) {
            compare(search, m, band, limit, result);
            if (failed_c()) return;
        }
        return;
    }
    }
}

// ---------------------------------------------------------------------------------------
// Occultation search

namespace {

using Vec = std::array<double, 3>;

double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double norm(const Vec& a) { return std::sqrt(dot(a, a)); }
Vec scaled(const Vec& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
Vec mxv(const Mat3& m, const Vec& v) {
    return {dot(m[0], v), dot(m[1], v), dot(m[2], v)};
}
// Multiplies by the transpose, which for a rotation is the inverse: it takes a body-fixed vector
// back to J2000.
Vec mtxv(const Mat3& m, const Vec& v) {
    return {m[0][0] * v[0] + m[1][0] * v[1] + m[2][0] * v[2], m[0][1] * v[0] + m[1][1] * v[1] + m[2][1] * v[2],
            m[0][2] * v[0] + m[1][2] * v[1] + m[2][2] * v[2]};
}
double angleBetween(const Vec& a, const Vec& b) {
    // atan2 of |a × b| and a · b stays accurate for small angles.
    const Vec c{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    return std::atan2(norm(c), dot(a, b));
}

// Shape data that readShape fills once per search. frame and radii are set just for an ellipsoid,
// so point must be tested before they are used; the default radii are zero and would be divided
// by.
struct Body {
    int code = 0;
    bool point = true;
    std::string frame;
    Vec radii{};
};

/// A body at one instant as the observer sees it: centre relative to the observer (J2000) and,
/// for an ellipsoid, the rotation from J2000 to its body-fixed frame.
struct Seen {
    // Not owned, so the Body must outlive this view of it; gfoclt_c keeps both bodies as locals
    // for the whole search.
    const Body* body;
    Vec centre;
    Mat3 rotation;
};

/// Distance from the observer along the unit direction `u` (J2000) to where it first meets the
/// ellipsoid, or nothing when it misses.
std::optional<double> hitDistance(const Seen& e, const Vec& u) {
    // Seen from the body's centre the observer is at minus the centre. Rotating that position and
    // the direction into the body-fixed frame lines them up with the semi-axes. Rotation keeps
    // lengths, so the distance found there also holds in J2000.
    const Vec p = mxv(e.rotation, scaled(e.centre, -1)), d = mxv(e.rotation, u);
    Point spoint{};
    if (!surfpt_c(p, d, e.body->radii[0], e.body->radii[1], e.body->radii[2], spoint)) return std::nullopt;
    return norm({spoint[0] - p[0], spoint[1] - p[1], spoint[2] - p[2]});
}

/// True when the observer lies inside the ellipsoid.
bool contains(const Seen& e) {
    const Vec p = mxv(e.rotation, scaled(e.centre, -1));
    double s = 0;
    // Dividing by the semi-axes turns the ellipsoid into the unit sphere. Radii 2, 1, 1 and the
    // point (1, 0.5, 0) give 0.25 + 0.25 = 0.5, which is inside; a sum of exactly 1, on the
    // surface, counts as inside too.
    for (int i = 0; i < 3; ++i) s += (p[i] / e.body->radii[i]) * (p[i] / e.body->radii[i]);
    return s <= 1;
}

enum class Occultation { none, partial, annular, full };

/// How the front ellipsoid hides the back one. Both are mapped by the linear map that turns the
/// front ellipsoid into the unit sphere; lines of sight stay lines of sight and tangent cones stay
/// tangent cones, so the front body's silhouette becomes a circle of angular radius α about its
/// centre direction U. The back body's silhouette is bounded by the image of its limb, an ellipse
/// sampled and refined for its least and largest angle from U.
Occultation ellipsoids(const Seen& front, const Seen& back) {
    const auto toFrontSpace = [&](const Vec& v) {
        const Vec w = mxv(front.rotation, v);
        return Vec{w[0] / front.body->radii[0], w[1] / front.body->radii[1], w[2] / front.body->radii[2]};
    };
    const Vec U = toFrontSpace(front.centre);
    // A unit sphere at distance 2 has the angular radius asin(1/2) = 30°. The clamp keeps the
    // argument in range when rounding lifts it above 1 for an observer just outside the surface.
    const double alpha = std::asin(std::min(1.0, 1 / norm(U)));

    // The back body's limb: on the unit sphere of its own scaled frame it is the circle of
    // tangency seen from the observer o'.
    const Vec o = mxv(back.rotation, scaled(back.centre, -1));
    const Vec os{o[0] / back.body->radii[0], o[1] / back.body->radii[1], o[2] / back.body->radii[2]};
    const double n2 = dot(os, os);
    // Tangent points x on the unit sphere satisfy x·os = 1: a circle centred at os / |os|² with
    // radius sqrt(1 − 1/|os|²). For |os| = 2 the centre is 0.5 from the middle of the sphere and
    // the radius is about 0.866.
    const Vec c = scaled(os, 1 / n2);
    const double rho = std::sqrt(std::max(0.0, 1 - 1 / n2));
    const Vec axis = scaled(os, 1 / std::sqrt(n2));
    // The helper must not be nearly parallel to the axis, or the cross product below would vanish.
    // If the x component is below 0.6 the x axis serves; otherwise the y component is at most 0.8,
    // so the y axis does.
    const Vec helper = std::abs(axis[0]) < 0.6 ? Vec{1, 0, 0} : Vec{0, 1, 0};
    Vec e1{axis[1] * helper[2] - axis[2] * helper[1], axis[2] * helper[0] - axis[0] * helper[2], axis[0] * helper[1] - axis[1] * helper[0]};
    e1 = scaled(e1, 1 / norm(e1));
    const Vec e2{axis[1] * e1[2] - axis[2] * e1[1], axis[2] * e1[0] - axis[0] * e1[2], axis[0] * e1[1] - axis[1] * e1[0]};
    const auto limbPoint = [&](double theta) {
        Vec x{};
        // Takes a point of the circle of tangency back from the scaled sphere: stretched by the
        // radii into the body-fixed frame, rotated to J2000, then shifted by the centre so that it
        // starts at the observer.
        for (int i = 0; i < 3; ++i) x[i] = back.body->radii[i] * (c[i] + rho * (std::cos(theta) * e1[i] + std::sin(theta) * e2[i]));
        const Vec j = mtxv(back.rotation, x);
        return Vec{j[0] + back.centre[0], j[1] + back.centre[1], j[2] + back.centre[2]}; // from the observer
    };
    const auto angleAt = [&](double theta) { return angleBetween(toFrontSpace(limbPoint(theta)), U); };

    // The samples lie 5° apart and just have to land next to the extremum; refine then searches
    // one step to either side.
    constexpr int samples = 72;
    constexpr double pi = 3.14159265358979323846, width = 2 * pi / samples;
    int low = 0, high = 0;
    std::array<double, samples> angles{};
    for (int i = 0; i < samples; ++i) {
        angles[static_cast<std::size_t>(i)] = angleAt(i * width);
        if (angles[static_cast<std::size_t>(i)] < angles[static_cast<std::size_t>(low)]) low = i;
        if (angles[static_cast<std::size_t>(i)] > angles[static_cast<std::size_t>(high)]) high = i;
    }
    // Golden-section refinement of a sampled extremum over its two neighbouring steps.
    const auto refine = [&](int index, bool minimum) {
        const double g = 0.5 * (std::sqrt(5.0) - 1);
        // Index 0 gives a bracket from −5° to 5°; sine and cosine are periodic, so the angle needs
        // no wrapping.
        double a = (index - 1) * width, b = (index + 1) * width;
        double x1 = b - g * (b - a), x2 = a + g * (b - a);
        double f1 = angleAt(x1), f2 = angleAt(x2);
        // Each pass shrinks the bracket to about 0.618 of its width and reuses one of the two
        // inner values, so it costs one new evaluation. The 10° bracket falls below 1e-12 radians
        // after about 54 passes, within the limit of 60.
        for (int k = 0; k < 60 && b - a > 1e-12; ++k) {
            if (minimum ? f1 < f2 : f1 > f2) {
                // The order matters: x2 and f2 must take over the old x1 and f1 before those are
                // computed anew.
                b = x2, x2 = x1, f2 = f1, x1 = b - g * (b - a), f1 = angleAt(x1);
            } else {
                a = x1, x1 = x2, f1 = f2, x2 = a + g * (b - a), f2 = angleAt(x2);
            }
        }
        const double x = 0.5 * (a + b);
        return std::pair{x, angleAt(x)};
    };
    const auto [thetaMin, minAngle] = refine(low, true);
    const double maxAngle = refine(high, false).second;

    const Vec towardsFront = scaled(front.centre, 1 / norm(front.centre));
    // The line to the front body's centre is the axis of its circular silhouette, so a hit means
    // that this axis lies inside the back silhouette. If it misses and even the nearest limb point
    // is outside the circle, the silhouettes do not overlap.
    const auto backOnFrontAxis = hitDistance(back, towardsFront);
    if (!backOnFrontAxis && minAngle >= alpha) return Occultation::none;

    // Two disjoint convex bodies keep one order along every line of sight through both: one
    // such line tells which is in front.
    bool frontFirst = false;
    if (backOnFrontAxis) {
        const auto f = hitDistance(front, towardsFront);
        frontFirst = f && *f < *backOnFrontAxis;
    } else {
        // Here the limb point nearest the axis lies within the front circle, so its line of sight
        // should meet both bodies. It touches the back body at the limb, which makes range the
        // distance to that body. A miss caused by rounding counts as no occultation.
        const Vec q = limbPoint(thetaMin);
        const double range = norm(q);
        const auto f = hitDistance(front, scaled(q, 1 / range));
        if (!f) return Occultation::none;
        frontFirst = *f < range;
    }
    if (!frontFirst) return Occultation::none;
    // With alpha = 0.5° and the axis inside the back silhouette, limb angles from 0.1° to 0.4° are
    // full, from 0.3° to 0.7° partial and from 0.6° to 0.9° annular. Without the axis inside, that
    // last range has already returned none.
    if (maxAngle < alpha) return Occultation::full;
    if (backOnFrontAxis && minAngle > alpha) return Occultation::annular;
    return Occultation::partial;
}

// Fills the body from the caller's shape and frame text. On false an error has been signalled and
// the body may be half filled, so it must not be used. For a point the frame text is not looked
// at.
bool readShape(std::string_view shape, std::string_view frame, int code, Body& body) {
    body.code = code;
    const std::string k = keyword(shape);
    if (k == "POINT") {
        body.point = true;
        return true;
    }
    if (k.starts_with("DSK")) {
        detail::signal("SPICE(NOTSUPPORTED)", fmt::format("Digital shape models ('{}') are not supported.", shape));
        return false;
    }
    if (k != "ELLIPSOID") {
        detail::signal("SPICE(INVALIDSHAPE)", fmt::format("The shape '{}' is not recognised.", shape));
        return false;
    }
    body.point = false;
    const int frameCode = namfrm_c(frame);
    if (frameCode == 0) {
        detail::signal("SPICE(UNKNOWNFRAME)", fmt::format("The frame '{}' is not known.", frame));
        return false;
    }
    // An inertial frame gives 0 here and so does not match a planet or moon. The frame has to
    // belong to this body because the radii are measured along its axes.
    if (frames::frameBody(frameCode) != code) {
        detail::signal("SPICE(INVALIDFRAME)", fmt::format("The frame '{}' is not centred on body {}.", frame, code));
        return false;
    }
    body.frame = std::string(frame);
    const auto radii = bodvcd_c(code, "RADII", 3);
    if (failed_c()) return false;
    // Testing for > 0 and negating also refuses NaN. The geometry above divides by each radius, so
    // a zero must not get through.
    if (radii.size() != 3 || !(radii[0] > 0 && radii[1] > 0 && radii[2] > 0)) {
        detail::signal("SPICE(BADRADIUSCOUNT)", fmt::format("BODY{}_RADII does not hold three positive semi-axes.", code));
        return false;
    }
    body.radii = {radii[0], radii[1], radii[2]};
    return true;
}

} // namespace

void gfoclt_c(std::string_view occtyp, std::string_view front, std::string_view fshape, std::string_view fframe,
              std::string_view back, std::string_view bshape, std::string_view bframe, std::string_view abcorr,
              std::string_view obsrvr, double step, const SpiceDoubleCell& cnfine, SpiceDoubleCell& result) {
    if (return_c()) return;
    result.clear();
    const std::string type = keyword(occtyp);
    if (type != "ANY" && type != "FULL" && type != "ANNULAR" && type != "PARTIAL") {
        detail::signal("SPICE(NOTRECOGNIZED)", fmt::format("The occultation type '{}' is not recognised.", occtyp));
        return;
    }
    if (!checkStep(step)) return;
    const auto frontCode = bodyCode(front);
    if (!frontCode) return;
    const auto backCode = bodyCode(back);
    if (!backCode) return;
    const auto observerCode = bodyCode(obsrvr);
    if (!observerCode) return;
    if (*frontCode == *backCode || *observerCode == *frontCode || *observerCode == *backCode) {
        detail::signal("SPICE(BODIESNOTDISTINCT)",
                       fmt::format("The front body {}, the back body {} and the observer {} must be distinct.", *frontCode, *backCode,
                                   *observerCode));
        return;
    }
    Body frontBody, backBody;
    if (!readShape(fshape, fframe, *frontCode, frontBody) || !readShape(bshape, bframe, *backCode, backBody)) return;
    if (frontBody.point && backBody.point) {
        detail::signal("SPICE(INVALIDSHAPECOMBO)", "At least one of the two bodies must be an ellipsoid.");
        return;
    }
    // A point is either hidden or not, so the finer types do not apply to it. This check also lets
    // the point branches of occulted ignore type.
    if ((frontBody.point || backBody.point) && type != "ANY") {
        detail::signal("SPICE(BADTYPESHAPECOMBO)",
                       fmt::format("The occultation type '{}' needs two ellipsoids; with a point body only 'ANY' is possible.", occtyp));
        return;
    }
    const auto spans = intervalsOf(cnfine);
    if (!spans) return;

    const auto see = [&](const Body& body, double t) {
        Seen s{&body, {}, {}};
        double lt = 0;
        spkezp_c(body.code, t, "J2000", abcorr, *observerCode, s.centre, lt);
        // The position comes first because its light time fixes the epoch at which the body's
        // rotation is seen. After a failed lookup lt is unusable, so the rotation is left at zero
        // and the caller stops on failed_c().
        if (!body.point && !failed_c()) s.rotation = pxform_c("J2000", body.frame, correctedEpoch(abcorr, t, lt));
        return s;
    };
    const auto occulted = [&](double t) {
        const Seen f = see(frontBody, t);
        if (failed_c()) return false;
        const Seen b = see(backBody, t);
        if (failed_c()) return false;
        // ellipsoids needs an observer outside both bodies, since the tangent cones do not exist
        // from within. Points are skipped because they have no radii.
        for (const Seen* e : {&f, &b})
            if (!e->body->point && contains(*e)) {
                detail::signal("SPICE(NOTDISJOINT)", fmt::format("The observer {} is inside body {}.", *observerCode, e->body->code));
                return false;
            }
        // The front body must be an ellipsoid here, as two points were refused earlier. The back
        // point is hidden when the line to it meets the front surface at a shorter distance; a
        // range of 0 has no direction and gives false.
        if (backBody.point) {
            const double range = norm(b.centre);
            const auto d = range > 0 ? hitDistance(f, scaled(b.centre, 1 / range)) : std::nullopt;
            return d && *d < range;
        }
        // The reverse case, a point passing before an ellipsoid: the line through the point must
        // go on to meet the back surface farther away.
        if (frontBody.point) {
            const double range = norm(f.centre);
            const auto d = range > 0 ? hitDistance(b, scaled(f.centre, 1 / range)) : std::nullopt;
            return d && range < *d;
        }
        const Occultation o = ellipsoids(f, b);
        if (type == "ANY") return o != Occultation::none;
        if (type == "FULL") return o == Occultation::full;
        if (type == "ANNULAR") return o == Occultation::annular;
        return o == Occultation::partial;
    };
    for (const auto& span : *spans) {
        for (const auto& interval : stateIntervals(span.first, span.second, step, occulted)) {
            // After an error stateIntervals may still return the intervals found so far; this test
            // keeps them out of the result, and the one behind the loop catches an error that left
            // no interval at all.
            if (failed_c()) return;
            wninsd_c(interval.first, interval.second, result);
            if (failed_c()) return;
        }
        if (failed_c()) return;
    }
}

} // namespace spice::toolkit
