#pragma once

// A synthetic Saturn system for the event searches, with analytic motion throughout:
//   the Sun fixed at the solar-system barycentre; Saturn (and its barycentre) fixed at
//   (1.4e9, 0, 0) km, an oblate spheroid with its body-fixed axes along J2000; Tethys fixed at
//   (0, 294672, 0) km from Saturn, a sphere; Europa (used as a moving moon) on a straight line;
//   three spacecraft on two-body orbits about Saturn, each one state of a type-5 segment, so the
//   kernel reproduces the conic exactly:
//     cassini (−82): period one day, e = 0.3, periapsis at et 0, an orbit plane that passes
//                    through Saturn's shadow every revolution;
//     soho (−21):    circular in Saturn's equatorial plane, radius 150000 km;
//     pioneer10 (−23): a = 90000 km, e = 0.2, nearly equatorial (many short revolutions);
//   and akatsuki (−5) on a straight line passing Europa.

#include <cmath>
#include <optional>

#include "Spice/SpiceTestSupport.hpp"
#include "Spice/Toolkit/DAF/Daf.hpp"

namespace searchtest {

constexpr double pi = 3.14159265358979323846;
constexpr double saturnGM = 37931207.8;
constexpr double saturnX = 1.4e9;
constexpr double equatorialRadius = 60268, polarRadius = 54364;
constexpr double tethysY = 294672, tethysRadius = 533;
constexpr double europaRadius = 1560.8;
constexpr double coverage = 2e8; // seconds either side of et 0
constexpr double lightSpeed = 299792.458;

using Vec = std::array<double, 3>;

inline Vec sub(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline double norm(const Vec& v) { return std::hypot(v[0], v[1], v[2]); }

/// A two-body orbit about Saturn with periapsis passage at `tp`.
struct Kepler {
    double a, e, node, inclination, argp, tp = 0;

    double meanMotion() const { return std::sqrt(saturnGM / (a * a * a)); }
    double period() const { return 2 * pi / meanMotion(); }
    /// The time after periapsis at which the distance grows through r (outbound).
    double timeAtRadius(double r) const {
        const double bigE = std::acos((1 - r / a) / e);
        return (bigE - e * std::sin(bigE)) / meanMotion();
    }
    std::array<double, 6> state(double t) const {
        const double n = meanMotion();
        double m = std::fmod(n * (t - tp), 2 * pi);
        double bigE = m;
        for (int k = 0; k < 60; ++k) {
            const double step = (bigE - e * std::sin(bigE) - m) / (1 - e * std::cos(bigE));
            bigE -= step;
            if (std::abs(step) < 1e-15) break;
        }
        const double b = a * std::sqrt(1 - e * e), dE = n / (1 - e * std::cos(bigE));
        const double x = a * (std::cos(bigE) - e), y = b * std::sin(bigE);
        const double vx = -a * std::sin(bigE) * dE, vy = b * std::cos(bigE) * dE;
        const auto turn = [&](double px, double py) {
            const double x1 = px * std::cos(argp) - py * std::sin(argp), y1 = px * std::sin(argp) + py * std::cos(argp);
            const double y2 = y1 * std::cos(inclination), z2 = y1 * std::sin(inclination);
            return Vec{x1 * std::cos(node) - y2 * std::sin(node), x1 * std::sin(node) + y2 * std::cos(node), z2};
        };
        const Vec p = turn(x, y), v = turn(vx, vy);
        return {p[0], p[1], p[2], v[0], v[1], v[2]};
    }
    Vec position(double t) const {
        const auto s = state(t);
        return {s[0], s[1], s[2]};
    }
};

inline Kepler cassiniOrbit() {
    return {std::cbrt(saturnGM * std::pow(86400 / (2 * pi), 2)), 0.3, 0.1, 0.4, 2.5};
}
inline Kepler sohoOrbit() { return {150000, 0, 0, 0, 0}; }
inline Kepler pioneerOrbit() { return {90000, 0.2, 0, 0.05, 0}; }

/// Straight lines relative to Saturn (km, km/s): Europa, and the spacecraft passing it at a
/// geometric closest approach of 30000 km at et 1000.
inline Vec europaPosition(double t) { return {400000, 12 * t, 0}; }
inline Vec akatsukiPosition(double t) { return {430000, 12 * t - 6 * (t - 1000), 2 * (t - 1000)}; }

/// Distance along the ray p + s·u (s ≥ 0) to the Saturn spheroid, if it meets it.
inline std::optional<double> rayToSaturn(const Vec& p, const Vec& u) {
    const double k = equatorialRadius / polarRadius;
    const Vec q{p[0], p[1], p[2] * k}, w{u[0], u[1], u[2] * k};
    const double qa = w[0] * w[0] + w[1] * w[1] + w[2] * w[2], qb = 2 * (q[0] * w[0] + q[1] * w[1] + q[2] * w[2]);
    const double qc = q[0] * q[0] + q[1] * q[1] + q[2] * q[2] - equatorialRadius * equatorialRadius;
    const double disc = qb * qb - 4 * qa * qc;
    if (disc < 0) return std::nullopt;
    const double s = (-qb - std::sqrt(disc)) / (2 * qa);
    if (s < 0) return std::nullopt;
    return s * norm(u);
}

/// Whether the segment from `from` (Saturn-centred) to `to` passes through Saturn.
inline bool saturnBetween(const Vec& from, const Vec& to) {
    const Vec d = sub(to, from);
    const double range = norm(d);
    const auto hit = rayToSaturn(from, {d[0] / range, d[1] / range, d[2] / range});
    return hit && *hit < range;
}

/// The instants at which `state` changes over [a, b], from samples every second and bisection.
template <class F> std::vector<double> bruteForceTransitions(double a, double b, F state) {
    std::vector<double> out;
    bool previous = state(a);
    for (double t = a + 1; t <= b; t += 1) {
        const bool s = state(t);
        if (s != previous) {
            double lo = t - 1, hi = t;
            for (int k = 0; k < 40; ++k) {
                const double mid = 0.5 * (lo + hi);
                (state(mid) == previous ? lo : hi) = mid;
            }
            out.push_back(0.5 * (lo + hi));
        }
        previous = s;
    }
    return out;
}

/// Type-2 record of a straight line p0 + v·t over the whole coverage.
inline std::vector<double> line(const Vec& p0, const Vec& v) {
    std::vector<double> data{0, coverage};
    for (int i = 0; i < 3; ++i) data.insert(data.end(), {p0[i], v[i] * coverage});
    data.insert(data.end(), {-coverage, 2 * coverage, 8, 1});
    return data;
}

/// One state of a type-5 segment at et 0.
inline std::vector<double> conic(const Kepler& orbit) {
    const auto s = orbit.state(0);
    std::vector<double> data(s.begin(), s.end());
    data.insert(data.end(), {0.0, saturnGM, 1.0});
    return data;
}

class SearchSystemTest : public spicetest::SpiceTest {
protected:
    void SetUp() override {
        SpiceTest::SetUp();
        loadLeapSeconds();
        spice::Spice::furnsh(write("bodies.tpc", "\\begindata\nBODY699_GM = ( 37931207.8 )\n"
                                                  "BODY699_RADII = ( 60268 60268 54364 )\n"
                                                  "BODY699_POLE_RA = ( -90 0 0 )\nBODY699_POLE_DEC = ( 90 0 0 )\nBODY699_PM = ( 0 0 0 )\n"
                                                  "BODY603_RADII = ( 533 533 533 )\n"
                                                  "BODY603_POLE_RA = ( -90 0 0 )\nBODY603_POLE_DEC = ( 90 0 0 )\nBODY603_PM = ( 0 0 0 )\n"
                                                  "BODY502_RADII = ( 1560.8 1560.8 1560.8 )\n"
                                                  "BODY502_POLE_RA = ( -90 0 0 )\nBODY502_POLE_DEC = ( 90 0 0 )\nBODY502_PM = ( 0 0 0 )\n"
                                                  "BODY10_RADII = ( 696000 696000 696000 )\n")
                                 .string());
        spice::toolkit::daf::DafWriter spk("DAF/SPK", 2, 6, "SYNTHETIC SEARCHES");
        const std::vector<double> span{-coverage, coverage};
        spk.addArray(span, {10, 0, 1, 2}, "SUN", line({0, 0, 0}, {0, 0, 0}));
        spk.addArray(span, {6, 0, 1, 2}, "SATURN BARYCENTER", line({saturnX, 0, 0}, {0, 0, 0}));
        spk.addArray(span, {699, 6, 1, 2}, "SATURN", line({0, 0, 0}, {0, 0, 0}));
        spk.addArray(span, {603, 699, 1, 2}, "TETHYS", line({0, tethysY, 0}, {0, 0, 0}));
        spk.addArray(span, {502, 699, 1, 2}, "EUROPA", line(europaPosition(0), {0, 12, 0}));
        spk.addArray(span, {-5, 699, 1, 2}, "AKATSUKI", line(akatsukiPosition(0), {0, 6, 2}));
        spk.addArray(span, {-82, 699, 1, 5}, "CASSINI", conic(cassiniOrbit()));
        spk.addArray(span, {-21, 699, 1, 5}, "SOHO", conic(sohoOrbit()));
        spk.addArray(span, {-23, 699, 1, 5}, "PIONEER 10", conic(pioneerOrbit()));
        spk.write(folder_ / "searches.bsp");
        spice::Spice::furnsh((folder_ / "searches.bsp").string());
    }
};

} // namespace searchtest
