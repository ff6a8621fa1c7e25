/*
 * Builds rotations and 6×6 state transformations between named reference frames, with J2000 as the
 * hub. sxform_c turns both names into integer codes, inverts the step from J2000 to the first
 * frame and multiplies it into the step from J2000 to the second; pxform_c cuts the rotation out
 * of that result. Inertial codes lead to constant matrices, body-fixed codes to a binary PCK
 * segment or, when none covers the time, to constants in the kernel pool. Failures go into the
 * toolkit's shared error state while a placeholder matrix is still returned, so a result counts
 * only while failed_c() is false.
 */
#include "Spice/Toolkit/Frames/Frames.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include <fmt/format.h>

#include "Spice/Toolkit/Bodies.hpp"
#include "Spice/Toolkit/DAF/Daf.hpp"
#include "Spice/Toolkit/ErrorHandling.hpp"
#include "Spice/Toolkit/Kernels.hpp"
#include "Spice/Toolkit/Pool.hpp"
#include "Spice/Toolkit/SPK/Chebyshev.hpp"

namespace spice::toolkit {

namespace {

constexpr double pi = 3.141592653589793;
constexpr double rpd = pi / 180.0;
// Radians per arcsecond; the precession and obliquity constants further down are written in
// arcseconds.
constexpr double arcsec = rpd / 3600.0;
constexpr double secondsPerDay = 86400.0;
constexpr double secondsPerCentury = 36525.0 * secondsPerDay;
// Body-fixed frames get codes above every inertial one: offset + body code.
constexpr int bodyFrameOffset = 1000000000;

struct InertialFrame {
    int code;
    const char* name;
};
// Codes must be non-zero, because namfrm_c answers 0 for an unknown name, and must stay below
// bodyFrameOffset. Each entry other than J2000 also needs a case in inertialFromJ2000, which
// otherwise yields the identity.
constexpr InertialFrame inertialFrames[] = {{1, "J2000"},       {2, "B1950"},       {3, "FK4"},
                                            {13, "GALACTIC"},   {16, "MARSIAU"},    {17, "ECLIPJ2000"},
                                            {18, "ECLIPB1950"}};

Mat3 identity() { return {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}; }

Mat3 zero3() { return {}; }

Mat3 add(const Mat3& a, const Mat3& b) {
    Mat3 r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r[i][j] = a[i][j] + b[i][j];
    return r;
}

Mat3 scale(const Mat3& a, double s) {
    Mat3 r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r[i][j] = a[i][j] * s;
    return r;
}

// Derivative of rotate_c(angle, axis) with respect to the angle.
Mat3 drotate(double angle, int axis) {
    const double c = std::cos(angle), s = std::sin(angle);
    const int i = axis % 3, j = (axis + 1) % 3;
    // Starts from zero, not from the identity: the row and column of the rotation axis are
    // constant, so their derivative is zero.
    Mat3 r{};
    r[static_cast<std::size_t>(i)][static_cast<std::size_t>(i)] = -s;
    r[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = c;
    r[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)] = -c;
    r[static_cast<std::size_t>(j)][static_cast<std::size_t>(j)] = -s;
    return r;
}

// Assembles [[R, 0], [dR/dt, R]]. A rotated velocity is R·v plus dR/dt·r, so the derivative sits
// where it multiplies the position, and the upper right block stays zero because position does not
// depend on velocity.
Mat6 stateTransform(const Mat3& r, const Mat3& dr) {
    Mat6 t{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            t[i][j] = r[i][j];
            t[i + 3][j + 3] = r[i][j];
            t[i + 3][j] = dr[i][j];
        }
    return t;
}

// Transposes each 3×3 block where it stands instead of doing a general inversion. This works
// because R is orthogonal: its inverse is its transpose, and the derivative of that inverse is the
// transpose of dR/dt. The input must have the block form made by stateTransform.
Mat6 invertStateTransform(const Mat6& t) {
    Mat6 r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            r[i][j] = t[j][i];
            r[i + 3][j + 3] = t[j][i];
            r[i + 3][j] = t[j + 3][i];
        }
    return r;
}

Mat6 mxm6(const Mat6& a, const Mat6& b) {
    Mat6 r{};
    for (int i = 0; i < 6; ++i)
        for (int k = 0; k < 6; ++k) {
            // State transformations carry a 3×3 block of zeros, so at least 9 of the 36 (i, k)
            // pairs are skipped.
            if (a[i][k] == 0) continue;
            for (int j = 0; j < 6; ++j) r[i][j] += a[i][k] * b[k][j];
        }
    return r;
}

// Rotation R3(c)·R1(b)·R3(a) and its time derivative for angle rates da, db, dc.
void eulerWithRates(double a, double b, double c, double da, double db, double dc, Mat3& m, Mat3& dm) {
    const Mat3 ra = rotate_c(a, 3), rb = rotate_c(b, 1), rc = rotate_c(c, 3);
    m = mxm_c(rc, mxm_c(rb, ra));
    // Product rule over the three factors: each term differentiates one rotation by its own angle
    // and scales it by that angle's rate. The derivative is therefore per second when the rates
    // are in radians per second.
    dm = add(add(scale(mxm_c(drotate(c, 3), mxm_c(rb, ra)), dc), scale(mxm_c(rc, mxm_c(drotate(b, 1), ra)), db)),
             scale(mxm_c(rc, mxm_c(rb, drotate(a, 3))), da));
}

std::optional<int> bodyFromFrameName(std::string_view name) {
    const std::string upper = normalizeBodyName(name);
    if (!upper.starts_with("IAU_")) return std::nullopt;
    auto code = bodn2c_c(upper.substr(4));
    // The upper bound keeps offset + code at or below 1,999,999,999, which fits a 32-bit int.
    // Refusing negative codes keeps the sum from dropping below the offset, where frameBody would
    // answer 0.
    if (!code || *code < 0 || *code >= bodyFrameOffset) return std::nullopt;
    return *code;
}

// Binary PCK: the Euler angles (and rates) of the latest type-2 segment for the body that covers et.
bool binaryPckOrientation(int body, double et, Mat3& m, Mat3& dm) {
    // A false result has two meanings: no segment covers et, with no error set, or an error was
    // signalled. fromJ2000 tells them apart with failed_c().
    const auto files = loadedDafFiles("PCK");
    for (auto f = files.rbegin(); f != files.rend(); ++f) {
        const auto& summaries = (*f)->summaries();
        for (auto s = summaries.rbegin(); s != summaries.rend(); ++s) {
            // Guards the indexing below, which reads two doubles as the time span and five
            // integers.
            if (s->doubles.size() < 2 || s->integers.size() < 5) continue;
            if (s->integers[0] != body || et < s->doubles[0] || et > s->doubles[1]) continue;
            const int ref = s->integers[1];
            const int type = s->integers[2];
            if (type != 2) {
                detail::signal("SPICE(UNKNOWNPCKTYPE)",
                               fmt::format("The binary PCK segment '{}' of body {} in '{}' has type {}, which this reader does not read.",
                                           s->name, body, (*f)->source(), type));
                return false;
            }
            if (!frames::isInertial(ref)) {
                detail::signal("SPICE(INVALIDFRAME)",
                               fmt::format("The binary PCK segment '{}' is relative to frame {}, which is not inertial.", s->name, ref));
                return false;
            }
            double angles[3], rates[3];
            // evaluateChebyshev reports bad data by throwing DafError; it is turned into a
            // signalled error here so that callers have one way to detect failure.
            try {
                spk::evaluateChebyshev(**f, s->integers[3], s->integers[4], 3, false, et, angles, rates, s->name);
            } catch (const daf::DafError& e) {
                detail::signal("SPICE(INVALIDPCKSEGMENT)", e.what());
                return false;
            }
            if (!std::all_of(angles, angles + 3, [](double v) { return std::isfinite(v); }) ||
                !std::all_of(rates, rates + 3, [](double v) { return std::isfinite(v); })) {
                detail::signal("SPICE(INVALIDPCKSEGMENT)",
                               fmt::format("The binary PCK segment '{}' of '{}' is corrupt: its angles at ET {:.6f} are not finite.",
                                           s->name, (*f)->source(), et));
                return false;
            }
            Mat3 e, de;
            eulerWithRates(angles[0], angles[1], angles[2], rates[0], rates[1], rates[2], e, de);
            // The angles are relative to ref, so the rotation from J2000 to ref acts first. It is
            // constant and so adds no term of its own to the derivative.
            const Mat3 r = frames::inertialFromJ2000(ref);
            m = mxm_c(e, r);
            dm = mxm_c(de, r);
            return true;
        }
    }
    return false;
}

// An absent variable becomes an empty vector, so callers can treat missing and empty data alike.
std::vector<double> poolValues(int body, const char* item) {
    return gdpool_c(fmt::format("BODY{}_{}", body, item)).value_or(std::vector<double>{});
}

bool textPckOrientation(int body, double et, Mat3& m, Mat3& dm) {
    const auto ra = poolValues(body, "POLE_RA");
    const auto dec = poolValues(body, "POLE_DEC");
    const auto pm = poolValues(body, "PM");
    if (ra.empty() || dec.empty() || pm.empty()) {
        detail::signal("SPICE(FRAMEDATANOTFOUND)",
                       fmt::format("The orientation of body {} is not known: BODY{}_POLE_RA, _POLE_DEC and _PM "
                                   "are not all in the kernel pool and no binary PCK covers the time.",
                                   body, body));
        return false;
    }
    // Pole terms run in Julian centuries and the prime meridian in days, so the two time arguments
    // must not be swapped.
    const double t = et / secondsPerCentury, d = et / secondsPerDay;
    // Evaluates up to three coefficients together with the derivative by x. Coefficients {10, 2,
    // 3} at x = 2 give the value 10 + 4 + 12 = 26 and the rate 2 + 2·3·2 = 14. Further
    // coefficients are ignored.
    const auto poly = [](const std::vector<double>& c, double x, double& value, double& rate) {
        value = 0;
        rate = 0;
        double p = 1;
        for (std::size_t k = 0; k < c.size() && k < 3; ++k) {
            value += c[k] * p;
            if (k + 1 < c.size() && k < 2) rate += static_cast<double>(k + 1) * c[k + 1] * p;
            p *= x;
        }
    };
    double alpha, dalpha, delta, ddelta, w, dw;
    poly(ra, t, alpha, dalpha);
    poly(dec, t, delta, ddelta);
    poly(pm, d, w, dw);
    // Brings the rates to degrees per second before the periodic terms are added, because those
    // are already per second.
    dalpha /= secondsPerCentury;
    ddelta /= secondsPerCentury;
    dw /= secondsPerDay;
    const auto nra = poolValues(body, "NUT_PREC_RA");
    const auto ndec = poolValues(body, "NUT_PREC_DEC");
    const auto npm = poolValues(body, "NUT_PREC_PM");
    if (!nra.empty() || !ndec.empty() || !npm.empty()) {
        // The angles belong to the body's system: the barycentre 1…9 for planets and moons.
        const int system = (body > 100 && body < 1000) ? body / 100 : body;
        // For body 301 this reads BODY3_NUT_PREC_ANGLES, since 301 / 100 is 3; body 10 keeps its
        // own code.
        const auto angles = poolValues(system, "NUT_PREC_ANGLES");
        int degree = 1;
        if (auto maxDegree = gdpool_c(fmt::format("BODY{}_MAX_PHASE_DEGREE", system)); maxDegree && !maxDegree->empty())
            degree = static_cast<int>((*maxDegree)[0]);
        if (degree < 1 || degree > 3) {
            detail::signal("SPICE(DEGREEOUTOFRANGE)", fmt::format("BODY{}_MAX_PHASE_DEGREE is {}, not 1 to 3.", system, degree));
            return false;
        }
        // A polynomial of degree n has n + 1 coefficients. With the default degree 1, eight values
        // make four angles of a constant and a rate each; the integer division below drops an
        // incomplete tail.
        const std::size_t per = static_cast<std::size_t>(degree) + 1;
        const std::size_t count = angles.size() / per;
        // The loop below stops at count, so surplus terms would be left out of the sum without
        // notice if this did not refuse them.
        if (nra.size() > count || ndec.size() > count || npm.size() > count) {
            detail::signal("SPICE(INSUFFICIENTANGLES)",
                           fmt::format("Body {} has more nutation/precession terms than BODY{}_NUT_PREC_ANGLES has angles.", body, system));
            return false;
        }
        for (std::size_t i = 0; i < count; ++i) {
            double theta = 0, dtheta = 0, p = 1;
            for (std::size_t k = 0; k < per; ++k) {
                theta += angles[i * per + k] * p;
                if (k + 1 < per) dtheta += static_cast<double>(k + 1) * angles[i * per + k + 1] * p;
                p *= t;
            }
            theta *= rpd;
            // Radians per second, as the chain rule below needs; the amplitudes it multiplies stay
            // in degrees.
            dtheta *= rpd / secondsPerCentury;
            const double s = std::sin(theta), c = std::cos(theta);
            // Right ascension and meridian use sines and declination uses cosines, hence the minus
            // sign in the declination rate. The size tests let the three lists have different
            // lengths.
            if (i < nra.size()) alpha += nra[i] * s, dalpha += nra[i] * c * dtheta;
            if (i < ndec.size()) delta += ndec[i] * c, ddelta -= ndec[i] * s * dtheta;
            if (i < npm.size()) w += npm[i] * s, dw += npm[i] * c * dtheta;
        }
    }
    Mat3 e, de;
    // Turns pole and meridian into 3-1-3 angles: 90° plus right ascension, 90° minus declination,
    // then the meridian angle. The middle angle falls as declination grows, so its rate is
    // −ddelta. A pole at declination 90° gives a middle angle of 0.
    eulerWithRates((90.0 + alpha) * rpd, (90.0 - delta) * rpd, w * rpd, dalpha * rpd, -ddelta * rpd, dw * rpd, e, de);
    int ref = frames::j2000;
    if (auto r = gdpool_c(fmt::format("BODY{}_CONSTANTS_REF_FRAME", body)); r && !r->empty()) ref = static_cast<int>((*r)[0]);
    if (!frames::isInertial(ref)) {
        detail::signal("SPICE(INVALIDFRAME)", fmt::format("BODY{}_CONSTANTS_REF_FRAME is {}, not an inertial frame.", body, ref));
        return false;
    }
    const Mat3 r = frames::inertialFromJ2000(ref);
    m = mxm_c(e, r);
    dm = mxm_c(de, r);
    return true;
}

} // namespace

// The two indices pick the rows that turn: axis 3 gives 0 and 1, axis 1 gives 1 and 2, axis 2
// gives 2 and 0. The signs turn the frame, not the vector, so +90° about axis 3 takes (1, 0, 0) to
// (0, −1, 0). drotate must keep the same layout.
Mat3 rotate_c(double angle, int axis) {
    const double c = std::cos(angle), s = std::sin(angle);
    Mat3 r = identity();
    const auto i = static_cast<std::size_t>(axis % 3), j = static_cast<std::size_t>((axis + 1) % 3);
    r[i][i] = c;
    r[i][j] = s;
    r[j][i] = -s;
    r[j][j] = c;
    return r;
}

Mat3 mxm_c(const Mat3& a, const Mat3& b) {
    Mat3 r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
    return r;
}

Mat3 xpose_c(const Mat3& m) {
    Mat3 r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r[i][j] = m[j][i];
    return r;
}

Mat3 eul313(double a, double b, double c) { return mxm_c(rotate_c(c, 3), mxm_c(rotate_c(b, 1), rotate_c(a, 3))); }

namespace frames {

bool isInertial(int code) {
    for (const auto& f : inertialFrames)
        if (f.code == code) return true;
    return false;
}

// Some frames are built by recursion: 13 multiplies onto 3, which multiplies onto 2. An unknown
// code gives the identity just as J2000 does, so callers test isInertial first.
Mat3 inertialFromJ2000(int code) {
    switch (code) {
    case 2: // B1950: IAU 1976 precession from J2000 back to B1950.
        return mxm_c(rotate_c(1152.84248596724 * arcsec, 3),
                     mxm_c(rotate_c(-1002.26108439117 * arcsec, 2), rotate_c(1153.04066200330 * arcsec, 3)));
    case 3: // FK4: B1950 with the equinox correction of 0.525".
        return mxm_c(rotate_c(0.525 * arcsec, 3), inertialFromJ2000(2));
    case 13: // Galactic system II, defined on FK4.
        return mxm_c(eul313(1016100.0 * arcsec, 225360.0 * arcsec, 1177200.0 * arcsec), inertialFromJ2000(3));
    case 16: // Mars mean equator and IAU vector of J2000 (pole 317.681°, 52.886°).
        return eul313((90.0 + 317.681) * rpd, (90.0 - 52.886) * rpd, 0.0);
    case 17: // Ecliptic and equinox of J2000 (obliquity 84381.448").
        return rotate_c(84381.448 * arcsec, 1);
    case 18: // Ecliptic and equinox of B1950 (obliquity 84404.836").
        return mxm_c(rotate_c(84404.836 * arcsec, 1), inertialFromJ2000(2));
    default:
        return identity();
    }
}

// 1000000399 gives 399. Body 0 and a code that is not body-fixed both give 0, which is why
// fromJ2000 also compares the code with bodyFrameOffset.
int frameBody(int code) { return code >= bodyFrameOffset ? code - bodyFrameOffset : 0; }

Mat6 fromJ2000(int code, double et) {
    if (isInertial(code)) return stateTransform(inertialFromJ2000(code), zero3());
    if (const int body = frameBody(code); body > 0 || code == bodyFrameOffset) {
        Mat3 m = identity(), dm = zero3();
        // The text constants are tried when the binary search found no coverage, but not after it
        // signalled an error, since falling back would hide a bad segment. If both fail, m and dm
        // keep their identity and zero start values.
        if (!binaryPckOrientation(body, et, m, dm) && !failed_c()) textPckOrientation(body, et, m, dm);
        return stateTransform(m, dm);
    }
    detail::signal("SPICE(UNKNOWNFRAME)", fmt::format("The frame code {} is not a frame this toolkit knows.", code));
    return stateTransform(identity(), zero3());
}

Mat6 toJ2000(int code, double et) { return invertStateTransform(fromJ2000(code, et)); }

} // namespace frames

int namfrm_c(std::string_view name) {
    const std::string upper = normalizeBodyName(name);
    for (const auto& f : inertialFrames)
        if (upper == f.name) return f.code;
    if (auto body = bodyFromFrameName(upper)) return bodyFrameOffset + *body;
    return 0;
}

std::string frmnam_c(int code) {
    for (const auto& f : inertialFrames)
        if (f.code == code) return f.name;
    if (code >= bodyFrameOffset) {
        if (auto name = bodc2n_c(code - bodyFrameOffset, 64)) return "IAU_" + normalizeBodyName(*name);
    }
    return "";
}

Mat6 sxform_c(std::string_view from, std::string_view to, double et) {
    // After an error the caller receives this zero matrix, not the identity.
    Mat6 t{};
    if (return_c()) return t;
    const int a = namfrm_c(from), b = namfrm_c(to);
    for (auto [code, name] : {std::pair{a, from}, std::pair{b, to}})
        if (code == 0) {
            detail::signal("SPICE(UNKNOWNFRAME)", fmt::format("The frame '{}' is not known.", name));
            return t;
        }
    // Equal frames need no orientation data, so IAU_MARS to IAU_MARS works without a PCK.
    if (a == b) return stateTransform(identity(), zero3());
    const Mat6 toJ = frames::toJ2000(a, et);
    if (failed_c()) return t;
    const Mat6 fromJ = frames::fromJ2000(b, et);
    if (failed_c()) return t;
    // The right factor acts first: from the first frame to J2000, then on to the second.
    return mxm6(fromJ, toJ);
}

Mat3 pxform_c(std::string_view from, std::string_view to, double et) {
    const Mat6 t = sxform_c(from, to, et);
    Mat3 r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r[i][j] = t[i][j];
    return r;
}

} // namespace spice::toolkit
