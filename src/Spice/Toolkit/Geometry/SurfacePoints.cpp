/*
 * Finds points on a triaxial ellipsoid: the one nearest to a position, the one where a ray meets
 * it, and the one below an observer. subpnt_c checks its names, frame and radii, expresses the
 * observer in the target's body-fixed frame and hands that position to nearpt_c or surfpt_c. With
 * a light-time correction it repeats this, because the target's epoch depends on the distance to
 * the very point being sought. Outputs are reset on entry, and errors go through the toolkit's
 * shared error status.
 */
#include "Spice/Toolkit/Geometry/SurfacePoints.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "Spice/Toolkit/Bodies.hpp"
#include "Spice/Toolkit/ErrorHandling.hpp"
#include "Spice/Toolkit/Frames/Frames.hpp"
#include "Spice/Toolkit/SPK/Spk.hpp"

namespace spice::toolkit {

namespace {

// Makes comparisons indifferent to case and blanks: "Near point: ellipsoid" becomes
// "NEARPOINT:ELLIPSOID". Only the space character is dropped, not tabs. The cast to unsigned char
// is needed because toupper is undefined for negative values.
std::string normalized(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c != ' ') out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

} // namespace

// alt is negative for a position inside the ellipsoid. The axes may come in any order, and positn
// and the axes must share one unit.
void nearpt_c(const Point& positn, double a, double b, double c, Point& npoint, double& alt) {
    npoint = {0, 0, 0};
    alt = 0;
    if (return_c()) return;
    if (!(a > 0) || !(b > 0) || !(c > 0) || !std::isfinite(a + b + c)) {
        detail::signal("SPICE(BADAXISLENGTH)", fmt::format("The semi-axes {}, {}, {} are not all positive.", a, b, c));
        return;
    }
    // Work in units of the largest axis; the nearest point is p_i a_i² / (a_i² + λ) for the λ
    // with Σ (p_i a_i / (a_i² + λ))² = 1, found above −(smallest a_i)².
    const double scale = std::max({a, b, c});
    const std::array<double, 3> axes{a / scale, b / scale, c / scale};
    const Point p{positn[0] / scale, positn[1] / scale, positn[2] / scale};
    // Above the floor each term falls as lambda grows, so f has at most one root there and
    // bisection can rely on its sign.
    const auto f = [&](double lambda) {
        double s = 0;
        for (int i = 0; i < 3; ++i) {
            const double t = p[i] * axes[i] / (axes[i] * axes[i] + lambda);
            s += t * t;
        }
        return s - 1;
    };
    // On a tie the first of the smallest axes is taken; at the centre of a sphere this gives the
    // point (a, 0, 0) with alt = −a.
    const std::size_t k = static_cast<std::size_t>(std::min_element(axes.begin(), axes.end()) - axes.begin());
    const double floor = -axes[k] * axes[k];
    // No scaled axis exceeds 1, so at |p| + 1 the sum in f is below 1 and f is negative: the upper
    // end always lies beyond the root.
    double lo = floor, hi = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]) + 1.0;
    Point x{};
    // With p[k] = 0 the term that grows without limit at the floor is missing, so f may have no
    // root. The small offset from the floor keeps that term from being 0/0.
    if (p[k] == 0 && f(floor * (1 - 1e-15)) <= 0) {
        // The point lies in the plane of the smallest axis deep inside: the nearest point is
        // off that plane, at λ = −(smallest axis)².
        double sum = 0;
        for (std::size_t i = 0; i < 3; ++i)
            if (i != k) {
                const double d = axes[i] * axes[i] + floor;
                // d is zero when this axis ties with the smallest one; the coordinate is then set
                // to 0 instead of dividing.
                x[i] = d == 0 ? 0 : p[i] * axes[i] * axes[i] / d;
                sum += (x[i] / axes[i]) * (x[i] / axes[i]);
            }
        // The mirror point with −x[k] is equally near; the positive one is returned. For axes 2,
        // 2, 1 and position (1, 0, 0), x is (0.667, 0, 0.373) in scaled units, giving npoint
        // (1.333, 0, 0.745) and alt ≈ −0.816.
        x[k] = axes[k] * std::sqrt(std::max(0.0, 1 - sum));
    } else {
        for (int iteration = 0; iteration < 400 && hi - lo > 1e-17 * std::max(1.0, std::abs(hi)); ++iteration) {
            const double mid = 0.5 * (lo + hi);
            if (f(mid) > 0) lo = mid;
            else hi = mid;
        }
        const double lambda = 0.5 * (lo + hi);
        for (int i = 0; i < 3; ++i) x[i] = p[i] * axes[i] * axes[i] / (axes[i] * axes[i] + lambda);
        // Put the point exactly on the surface.
        const double level = std::sqrt((x[0] / axes[0]) * (x[0] / axes[0]) + (x[1] / axes[1]) * (x[1] / axes[1]) +
                                       (x[2] / axes[2]) * (x[2] / axes[2]));
        if (level > 0)
            for (auto& v : x) v /= level;
    }
    const double inside = (p[0] / axes[0]) * (p[0] / axes[0]) + (p[1] / axes[1]) * (p[1] / axes[1]) + (p[2] / axes[2]) * (p[2] / axes[2]);
    for (int i = 0; i < 3; ++i) npoint[i] = x[i] * scale;
    const double d = std::sqrt((positn[0] - npoint[0]) * (positn[0] - npoint[0]) + (positn[1] - npoint[1]) * (positn[1] - npoint[1]) +
                               (positn[2] - npoint[2]) * (positn[2] - npoint[2]));
    alt = inside < 1 ? -d : d;
}

// u need not be a unit vector, as t counts in lengths of u. The semi-axes must be non-zero, since
// they are divisors. A miss returns false with spoint at zero and signals nothing.
bool surfpt_c(const Point& positn, const Point& u, double a, double b, double c, Point& spoint) {
    spoint = {0, 0, 0};
    // |(p + t u) / axes|² = 1: a quadratic in t; the smaller non-negative root.
    const double ax[3] = {a, b, c};
    double qa = 0, qb = 0, qc = -1;
    for (int i = 0; i < 3; ++i) {
        const double pi = positn[i] / ax[i], ui = u[i] / ax[i];
        qa += ui * ui;
        qb += 2 * pi * ui;
        qc += pi * pi;
    }
    if (qa == 0) return false;
    const double disc = qb * qb - 4 * qa * qc;
    if (disc < 0) return false;
    const double root = std::sqrt(disc);
    // From outside, the smaller root is the near side. From inside the roots have opposite signs,
    // so the second one, where the ray leaves, is used. For a unit sphere, position (3, 0, 0) and
    // u = (−3, 0, 0), t = (18 − 6) / 18 = 2/3 and the point is (1, 0, 0).
    double t = (-qb - root) / (2 * qa);
    if (t < 0) t = (-qb + root) / (2 * qa);
    if (t < 0) return false;
    for (int i = 0; i < 3; ++i) spoint[i] = positn[i] + t * u[i];
    return true;
}

void subpnt_c(std::string_view method, std::string_view target, double et, std::string_view fixref, std::string_view abcorr,
              std::string_view obsrvr, Point& spoint, double& trgepc, Point& srfvec) {
    spoint = srfvec = {0, 0, 0};
    trgepc = et;
    if (return_c()) return;
    const std::string m = normalized(method);
    const bool nearPoint = m == "NEARPOINT:ELLIPSOID" || m == "NEARPOINT/ELLIPSOID";
    const bool intercept = m == "INTERCEPT:ELLIPSOID" || m == "INTERCEPT/ELLIPSOID";
    if (!nearPoint && !intercept) {
        detail::signal(m.find("DSK") != std::string::npos ? "SPICE(NOTSUPPORTED)" : "SPICE(INVALIDMETHOD)",
                       fmt::format("The sub-observer point method '{}' is not supported.", method));
        return;
    }
    const auto targetCode = bods2c_c(target), observerCode = bods2c_c(obsrvr);
    if (!targetCode || !observerCode) {
        // When both names are unknown, the message gives the target.
        detail::signal("SPICE(IDCODENOTFOUND)", fmt::format("The body '{}' is not known.", targetCode ? obsrvr : target));
        return;
    }
    if (*targetCode == *observerCode) {
        detail::signal("SPICE(BODIESNOTDISTINCT)", fmt::format("The observer and the target are both body {}.", *targetCode));
        return;
    }
    const int frame = namfrm_c(fixref);
    if (frame == 0) {
        detail::signal("SPICE(UNKNOWNFRAME)", fmt::format("The frame '{}' is not known.", fixref));
        return;
    }
    // The radii and the surface point are meaningful only in a frame fixed to the target itself.
    if (frames::frameBody(frame) != *targetCode) {
        detail::signal("SPICE(INVALIDFIXREF)", fmt::format("The frame '{}' is not centred on the target {}.", fixref, target));
        return;
    }
    const auto radii = bodvcd_c(*targetCode, "RADII", 3);
    if (failed_c()) return;
    if (radii.size() != 3) {
        detail::signal("SPICE(BADRADIUSCOUNT)", fmt::format("BODY{}_RADII has {} values, not 3.", *targetCode, radii.size()));
        return;
    }
    // The point for an observer position in the body-fixed frame.
    const auto surfacePoint = [&](const Point& observer) {
        if (nearPoint) {
            double alt = 0;
            nearpt_c(observer, radii[0], radii[1], radii[2], spoint, alt);
        } else if (!surfpt_c(observer, {-observer[0], -observer[1], -observer[2]}, radii[0], radii[1], radii[2], spoint)) {
            // A ray aimed from the observer at the centre meets the ellipsoid unless its direction
            // is the zero vector, hence this message.
            detail::signal("SPICE(DEGENERATECASE)", "The observer is at the centre of the target.");
            return;
        }
        for (int i = 0; i < 3; ++i) srfvec[i] = spoint[i] - observer[i];
    };
    const std::string correction = normalized(abcorr);
    if (correction == "NONE") {
        Point observer{};
        double lt = 0;
        // The roles are swapped, with the target as the centre, so that the observer's position
        // comes out directly in the body-fixed frame.
        spkezp_c(*observerCode, et, fixref, "NONE", *targetCode, observer, lt);
        if (failed_c()) return;
        surfacePoint(observer);
        return;
    }
    // Light time: the target is seen where it was (or, for the transmission forms, will be) when
    // light travels between it and the observer. The light time to the centre starts the
    // iteration; it is then taken to the surface point itself, once for "LT"/"XLT" and until it
    // settles (at most five times) for the converged forms.
    Point centre{};
    double lt = 0;
    // Only lt is used from this call; the geometry is rebuilt from barycentric states in the loop.
    spkezp_c(*targetCode, et, "J2000", abcorr, *observerCode, centre, lt);
    if (failed_c()) return;
    const double sign = correction.starts_with("X") ? 1.0 : -1.0;
    const int iterations = correction.find("CN") != std::string::npos ? 5 : 1;
    State observerState{};
    spkssb_c(*observerCode, et, observerState);
    // The first pass uses the light time to the centre, so "LT" makes up to two passes and the
    // converged forms up to six.
    for (int iteration = 0; iteration <= iterations && !failed_c(); ++iteration) {
        trgepc = et + sign * lt;
        State targetState{};
        spkssb_c(*targetCode, trgepc, targetState);
        // The orientation is taken at trgepc, not et, because the target turns while the light
        // travels.
        const Mat3 rotation = pxform_c("J2000", fixref, trgepc);
        if (failed_c()) return;
        Point observer{};
        // Rotates the vector from observer to target into the body-fixed frame and negates it,
        // giving the observer as seen from the target's centre.
        for (int i = 0; i < 3; ++i)
            observer[i] = -(rotation[i][0] * (targetState[0] - observerState[0]) + rotation[i][1] * (targetState[1] - observerState[1]) +
                            rotation[i][2] * (targetState[2] - observerState[2]));
        surfacePoint(observer);
        if (failed_c()) return;
        const double next = std::sqrt(srfvec[0] * srfvec[0] + srfvec[1] * srfvec[1] + srfvec[2] * srfvec[2]) / clight_c();
        // Leaving before lt is updated keeps trgepc, spoint and srfvec from the same pass.
        if (iteration == iterations || std::abs(next - lt) <= 1e-12 * std::max(1.0, lt)) break;
        lt = next;
    }
}

// Signals that the request is unsupported, unless return_c() already tells it to return at once.
void limbpt_c(std::string_view method) {
    if (return_c()) return;
    detail::signal("SPICE(NOTSUPPORTED)", fmt::format("Limb points ('{}') are not supported.", method));
}

void termpt_c(std::string_view method) {
    if (return_c()) return;
    detail::signal("SPICE(NOTSUPPORTED)", fmt::format("Terminator points ('{}') are not supported.", method));
}

} // namespace spice::toolkit
