/*
 * Converts between a position and velocity about a centre and the eight elements of the conic they
 * lie on. oscelt_c goes from the state through the angular momentum and eccentricity vectors to
 * the orientation angles and the mean anomaly. conics_c moves that anomaly to another epoch,
 * solves for the true anomaly and rotates the in-plane state back into the reference frame. Both
 * split into ellipse, hyperbola and parabola and must keep the same element order and anomaly
 * formulas, or a round trip no longer returns the state.
 */
#include "Spice/Toolkit/Geometry/Orbits.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "Spice/Toolkit/ErrorHandling.hpp"

namespace spice::toolkit {

namespace {

using V = std::array<double, 3>;
constexpr double pi = 3.141592653589793;
constexpr double twoPi = 2 * pi;

double dot(const V& a, const V& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
V cross(const V& a, const V& b) { return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]}; }
double norm(const V& a) { return std::sqrt(dot(a, a)); }
double angle0To2Pi(double a) {
    // fmod keeps the sign of its argument, so a negative remainder is moved up one turn: −π/2
    // becomes 3π/2.
    a = std::fmod(a, twoPi);
    return a < 0 ? a + twoPi : a;
}

// Solves f(x) = 0 for an increasing f with derivative df by Newton steps kept inside a bracket.
template <class F, class D> double solveIncreasing(F f, D df, double lo, double hi, double x) {
    for (int k = 0; k < 200; ++k) {
        const double fx = f(x);
        if (fx == 0) return x;
        // Since f increases, the sign of f(x) tells on which side the root lies, and the bracket
        // shrinks at every step.
        if (fx < 0) lo = x;
        else hi = x;
        double next = x - fx / df(x);
        // The negated test also catches a NaN or infinite step from a vanishing derivative;
        // bisection then replaces Newton.
        if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
        if (std::abs(next - x) <= 1e-15 * std::max(1.0, std::abs(x))) return next;
        x = next;
    }
    return x;
}

} // namespace

Elements oscelt_c(const std::array<double, 6>& state, double et, double mu) {
    Elements elts{};
    if (return_c()) return elts;
    // Written as a negation so that a NaN mu is rejected too.
    if (!(mu > 0) || !std::isfinite(mu)) {
        detail::signal("SPICE(NONPOSITIVEMASS)", fmt::format("The gravitational parameter {} is not positive.", mu));
        return elts;
    }
    const V r{state[0], state[1], state[2]}, v{state[3], state[4], state[5]};
    const V h = cross(r, v);
    const double rn = norm(r), hn = norm(h);
    // A zero angular momentum means purely radial motion, which leaves the orbit plane undefined
    // and would divide by zero below.
    if (rn == 0 || hn == 0 || !std::isfinite(rn) || !std::isfinite(norm(v))) {
        detail::signal("SPICE(DEGENERATECASE)", "The state has a zero or non-finite position or angular momentum: it lies on no conic.");
        return elts;
    }
    const double v2 = dot(v, v), rv = dot(r, v);
    V e{};
    // The eccentricity vector points to periapsis and its length is the eccentricity. With mu = 1,
    // r = (1, 0, 0) and v = (0, 1.2, 0) it is (0.44, 0, 0); p is 1.44 and rp = 1.44 / 1.44 = 1.
    for (int i = 0; i < 3; ++i) e[i] = ((v2 - mu / rn) * r[i] - rv * v[i]) / mu;
    double ecc = norm(e);
    const double p = hn * hn / mu;
    const double rp = p / (1 + ecc);
    // Rounding can push the ratio just past ±1, where acos would give NaN.
    const double inc = std::acos(std::clamp(h[2] / hn, -1.0, 1.0));
    // The node direction; along x for an equatorial orbit.
    V n{-h[1], h[0], 0};
    if (norm(n) <= 1e-15 * hn) n = {1, 0, 0};
    const double nn = norm(n);
    for (auto& c : n) c /= nn;
    const double lnode = angle0To2Pi(std::atan2(n[1], n[0]));
    // In-plane axes: the node and the direction 90° ahead of it.
    const V hUnit{h[0] / hn, h[1] / hn, h[2] / hn};
    const V m = cross(hUnit, n);
    double argp = 0, nu;
    const double u = std::atan2(dot(r, m), dot(r, n)); // argument of latitude
    // A circular orbit has no periapsis direction, so argp stays 0 and the anomaly is counted from
    // the node.
    if (ecc <= 1e-15) {
        ecc = 0;
        nu = u;
    } else {
        argp = angle0To2Pi(std::atan2(dot(e, m), dot(e, n)));
        nu = u - argp;
    }
    // Brings nu into [−π, π], so that the half angles below lie within ±π/2.
    nu = std::remainder(nu, twoPi);
    double mean;
    if (ecc < 1) {
        const double bigE = 2 * std::atan2(std::sqrt(1 - ecc) * std::sin(nu / 2), std::sqrt(1 + ecc) * std::cos(nu / 2));
        mean = angle0To2Pi(bigE - ecc * std::sin(bigE));
    } else if (ecc > 1) {
        const double f = 2 * std::atanh(std::sqrt((ecc - 1) / (ecc + 1)) * std::tan(nu / 2));
        mean = ecc * std::sinh(f) - f;
    } else {
        // Reached only when ecc is exactly 1; a value next to it takes one of the branches above.
        const double d = std::tan(nu / 2);
        mean = d + d * d * d / 3;
    }
    elts = {rp, ecc, inc, lnode, argp, mean, et, mu};
    return elts;
}

std::array<double, 6> conics_c(const Elements& elts, double et) {
    std::array<double, 6> state{};
    if (return_c()) return state;
    const double rp = elts[0], ecc = elts[1], inc = elts[2], lnode = elts[3], argp = elts[4], m0 = elts[5], t0 = elts[6], mu = elts[7];
    // Only a bound on rp separates a usable conic from a division by zero in the semi-major axis
    // and the mean motion; the negations also reject NaN.
    if (!(mu > 0) || !(rp > 0) || !(ecc >= 0) || !std::isfinite(rp) || !std::isfinite(ecc) || !std::isfinite(et - t0)) {
        detail::signal("SPICE(BADINPUT)",
                       fmt::format("The elements (perifocal distance {}, eccentricity {}, GM {}) describe no conic.", rp, ecc, mu));
        return state;
    }
    const double dt = et - t0;
    double nu;
    if (ecc < 1) {
        const double a = rp / (1 - ecc);
        // Whole revolutions are dropped, which keeps the root of Kepler's equation within one turn
        // of zero.
        const double mean = std::remainder(m0 + std::sqrt(mu / (a * a * a)) * dt, twoPi);
        // E differs from M by at most ecc < 1 and |M| ≤ π, so ±(π + 1) encloses the root. At high
        // eccentricity the curve is nearly flat around 0, and starting from ±π avoids wild first
        // steps.
        const double bigE = solveIncreasing([&](double x) { return x - ecc * std::sin(x) - mean; },
                                            [&](double x) { return 1 - ecc * std::cos(x); }, -pi - 1, pi + 1,
                                            ecc > 0.8 ? (mean < 0 ? -pi : pi) : mean);
        nu = 2 * std::atan2(std::sqrt(1 + ecc) * std::sin(bigE / 2), std::sqrt(1 - ecc) * std::cos(bigE / 2));
    } else if (ecc > 1) {
        const double a = rp / (ecc - 1);
        // Not wrapped, because hyperbolic motion does not repeat.
        const double mean = m0 + std::sqrt(mu / (a * a * a)) * dt;
        const double bound = std::asinh(std::abs(mean) / ecc) + 1 + std::log1p(std::abs(mean));
        const double f = solveIncreasing([&](double x) { return ecc * std::sinh(x) - x - mean; },
                                         [&](double x) { return ecc * std::cosh(x) - 1; }, -bound - 1, bound + 1,
                                         std::asinh(mean / ecc));
        nu = 2 * std::atan(std::sqrt((ecc + 1) / (ecc - 1)) * std::tanh(f / 2));
    } else {
        const double mean = m0 + std::sqrt(mu / (2 * rp * rp * rp)) * dt;
        // Barker's equation D + D³/3 = M, solved in closed form.
        const double w = std::cbrt(1.5 * mean + std::sqrt(2.25 * mean * mean + 1));
        nu = 2 * std::atan(w - 1 / w);
    }
    const double p = rp * (1 + ecc);
    const double r = p / (1 + ecc * std::cos(nu));
    const double k = std::sqrt(mu / p);
    const double px = r * std::cos(nu), py = r * std::sin(nu);
    const double vx = -k * std::sin(nu), vy = k * (ecc + std::cos(nu));
    // Perifocal axes in the reference frame.
    const double cO = std::cos(lnode), sO = std::sin(lnode), ci = std::cos(inc), si = std::sin(inc), cw = std::cos(argp),
                 sw = std::sin(argp);
    // These are the columns of the rotation by argp, inc and lnode; pAxis points to periapsis and
    // qAxis lies 90° ahead in the direction of motion.
    const V pAxis{cO * cw - sO * sw * ci, sO * cw + cO * sw * ci, sw * si};
    const V qAxis{-cO * sw - sO * cw * ci, -sO * sw + cO * cw * ci, cw * si};
    for (int i = 0; i < 3; ++i) {
        state[i] = px * pAxis[i] + py * qAxis[i];
        state[i + 3] = vx * pAxis[i] + vy * qAxis[i];
    }
    return state;
}

} // namespace spice::toolkit
