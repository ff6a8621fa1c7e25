/*
 * Finds the orientation of an instrument at a spacecraft-clock time in the loaded CK files and
 * converts between rotation matrices and quaternions. ckgp_c walks the files and their segments
 * from the back, evaluateSegment decodes a matching segment by its data type, and the result is
 * combined with the rotation from the requested frame. Damaged segments raise DafError inside the
 * decoders, which evaluateSegment turns into a signalled toolkit error. The type 2 and type 3
 * decoders also compute rotations through the quaternion routines at the end.
 */
#include "Spice/Toolkit/CK/Ck.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include <fmt/format.h>

#include "Spice/Toolkit/DAF/Daf.hpp"
#include "Spice/Toolkit/ErrorHandling.hpp"
#include "Spice/Toolkit/Kernels.hpp"
#include "Spice/Toolkit/Sclk.hpp"

namespace spice::toolkit {

namespace {

using daf::DafError;

// begin and last are the first and last word addresses in the file, both inclusive. The file is
// borrowed and must outlive the segment.
struct CkSegment {
    const daf::DafFile* file;
    double start, end;
    int instrument, frame, type;
    bool rates;
    std::int64_t begin, last;
    std::string name;
};

// clock is the time the matrix holds for, which differs from the requested one when the nearest
// record was taken.
struct Pointing {
    Mat3 cmat;
    double clock;
};

// Ends the decoding of the segment; evaluateSegment catches the exception and signals
// SPICE(INVALIDCKSEGMENT).
[[noreturn]] void corrupt(const CkSegment& s, const std::string& what) {
    throw DafError(fmt::format("The CK segment '{}' (type {}) of '{}' is corrupt: {}.", s.name, s.type, s.file->source(), what));
}

// Counts are stored as doubles. The upper bound keeps the cast exact and the address products
// computed from it far from overflow.
std::int64_t count(const CkSegment& s, double value) {
    if (!std::isfinite(value) || value != std::floor(value) || value < 1 || value > 1e12) corrupt(s, fmt::format("its count is {}", value));
    return static_cast<std::int64_t>(value);
}

// Uses the first four words, so type2 can pass its whole eight-word record.
Mat3 quaternionMatrix(std::span<const double> q) { return q2m_c({q[0], q[1], q[2], q[3]}); }

// Rotation of vectors by `angle` about `axis` (unit or zero).
Mat3 vectorRotation(const std::array<double, 3>& axis, double angle) {
    const double n = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
    if (n == 0 || angle == 0) return q2m_c({1, 0, 0, 0});
    // Dividing by the axis length gives a unit quaternion. A quarter turn about z is (0.707, 0, 0,
    // 0.707), which carries x to y.
    const double s = std::sin(angle / 2) / n;
    return q2m_c({std::cos(angle / 2), s * axis[0], s * axis[1], s * axis[2]});
}

// The last index with times[i] <= t, or −1.
std::int64_t lastAtOrBefore(std::span<const double> times, double t) {
    // The times must ascend. For 10, 20, 30 the time 20 gives index 1, 25 also gives 1, and 5
    // gives -1.
    return static_cast<std::int64_t>(std::upper_bound(times.begin(), times.end(), t) - times.begin()) - 1;
}

// Discrete pointing: takes the nearest record within the tolerance and does not interpolate.
std::optional<Pointing> type1(const CkSegment& s, double t, double tol) {
    const auto& f = *s.file;
    const std::int64_t n = count(s, f.array(s.last, s.last)[0]);
    const std::int64_t size = s.rates ? 7 : 4;
    // The segment holds the records, one time per record, a directory entry for every hundred
    // times and the count. With rates, 250 records need 250 * 8 + 2 + 1 = 2003 words.
    if (n * (size + 1) + (n - 1) / 100 + 1 != s.last - s.begin + 1) corrupt(s, "its length does not fit its count");
    const auto times = f.array(s.begin + n * size, s.begin + n * size + n - 1);
    const std::int64_t i = lastAtOrBefore(times, t);
    std::int64_t best = -1;
    // With ascending times only the neighbours of t can be nearest. The strict comparison keeps
    // the earlier one on a tie.
    for (std::int64_t k : {i, i + 1})
        if (k >= 0 && k < n && std::abs(times[static_cast<std::size_t>(k)] - t) <= tol &&
            (best < 0 || std::abs(times[static_cast<std::size_t>(k)] - t) < std::abs(times[static_cast<std::size_t>(best)] - t)))
            best = k;
    if (best < 0) return std::nullopt;
    return Pointing{quaternionMatrix(f.array(s.begin + best * size, s.begin + best * size + 3)), times[static_cast<std::size_t>(best)]};
}

// Intervals of constant angular velocity: each record holds a quaternion, the velocity vector and
// the seconds per clock tick, valid from its start to its stop.
std::optional<Pointing> type2(const CkSegment& s, double t, double tol) {
    const auto& f = *s.file;
    const std::int64_t length = s.last - s.begin + 1;
    // length = 10 n + (n − 1) / 100 (eight words per record, a start and a stop per record, the directory).
    const std::int64_t blocks = length >= 10 ? (length - 10) / 1001 : -1;
    // No count is stored, so it is worked out from the length. For 2502 words, blocks is 2492 /
    // 1001 = 2 and n is 200 + 490 / 10 + 1 = 250; the next line confirms 10 * 250 + 2 = 2502.
    const std::int64_t n = blocks < 0 ? 0 : 100 * blocks + (length - 10 - 1001 * blocks) / 10 + 1;
    if (n < 1 || 10 * n + (n - 1) / 100 != length) corrupt(s, "its length fits no record count");
    const auto starts = f.array(s.begin + 8 * n, s.begin + 9 * n - 1);
    const auto stops = f.array(s.begin + 9 * n, s.begin + 10 * n - 1);
    const auto at = [&](std::int64_t k, double time) {
        const auto r = f.array(s.begin + 8 * k, s.begin + 8 * k + 7);
        // Speed in radians per second, times elapsed ticks, times seconds per tick.
        const double angle = std::sqrt(r[4] * r[4] + r[5] * r[5] + r[6] * r[6]) * (time - starts[static_cast<std::size_t>(k)]) * r[7];
        // The matrix takes reference coordinates to the instrument, so a turn of the instrument by
        // +angle enters as -angle. It stands on the right because it acts on reference coordinates
        // first.
        return Pointing{mxm_c(quaternionMatrix(r), vectorRotation({r[4], r[5], r[6]}, -angle)), time};
    };
    const std::int64_t i = lastAtOrBefore(starts, t);
    if (i >= 0 && t <= stops[static_cast<std::size_t>(i)]) return at(i, t);
    // Between intervals: the nearer end within the tolerance.
    std::optional<std::pair<std::int64_t, double>> best;
    const auto consider = [&](std::int64_t k, double time) {
        if (k < 0 || k >= n || std::abs(time - t) > tol) return;
        if (!best || std::abs(time - t) < std::abs(best->second - t)) best = {{k, time}};
    };
    // In a gap the only candidates are the end of the interval before t and the start of the one
    // after it.
    if (i >= 0) consider(i, stops[static_cast<std::size_t>(i)]);
    if (i + 1 < n) consider(i + 1, starts[static_cast<std::size_t>(i + 1)]);
    if (!best) return std::nullopt;
    // Evaluated at the interval's end, not at t, so no motion is extrapolated into the gap.
    return at(best->first, best->second);
}

// The rotation that carries c1 a fraction of the way to c2 (about the axis of c2·c1ᵀ).
Mat3 interpolate(const Mat3& c1, const Mat3& c2, double fraction) {
    // m2q_c returns a non-negative scalar part, so the half angle below is at most a quarter turn
    // and the path is the shorter way round.
    Quaternion q = m2q_c(mxm_c(c2, xpose_c(c1)));
    const double v = std::sqrt(q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    // Equal orientations have no axis to turn about, and v is a divisor below.
    if (v == 0) return c1;
    // Only the angle is scaled: for matrices 40 degrees apart and a fraction of 0.25, the half
    // angle goes from 20 to 5 degrees, a turn of 10.
    const double half = std::atan2(v, q[0]) * fraction;
    const double s = std::sin(half) / v;
    return mxm_c(q2m_c({std::cos(half), s * q[1], s * q[2], s * q[3]}), c1);
}

// Pointing instances that may be interpolated, but only inside the intervals the segment declares.
// The last two words are the interval count and the instance count.
std::optional<Pointing> type3(const CkSegment& s, double t, double tol) {
    const auto& f = *s.file;
    const auto tail = f.array(s.last - 1, s.last);
    const std::int64_t intervals = count(s, tail[0]), n = count(s, tail[1]);
    const std::int64_t size = s.rates ? 7 : 4;
    // Both the times and the interval starts carry a directory. Without rates, 250 instances in 3
    // intervals need 1250 + 2 + 3 + 0 + 2 = 1257 words.
    if (n * (size + 1) + (n - 1) / 100 + intervals + (intervals - 1) / 100 + 2 != s.last - s.begin + 1)
        corrupt(s, "its length does not fit its counts");
    const auto times = f.array(s.begin + n * size, s.begin + n * size + n - 1);
    // Skips the instances, their times and the directory of times.
    const std::int64_t startsAt = s.begin + n * size + n + (n - 1) / 100;
    const auto starts = f.array(startsAt, startsAt + intervals - 1);
    const auto instance = [&](std::int64_t k) { return quaternionMatrix(f.array(s.begin + k * size, s.begin + k * size + 3)); };
    const auto time = [&](std::int64_t k) { return times[static_cast<std::size_t>(k)]; };
    const std::int64_t i = lastAtOrBefore(times, t);
    // An exact match needs neither a neighbour nor the tolerance.
    if (i >= 0 && time(i) == t) return Pointing{instance(i), t};
    if (i >= 0 && i + 1 < n) {
        // Interpolate when both neighbours lie in the same interpolation interval.
        const std::int64_t a = lastAtOrBefore(starts, time(i)), b = lastAtOrBefore(starts, time(i + 1));
        // With instances at 100 and 200 and t = 125, the fraction is 0.25 and the clock returned
        // is t itself. Different intervals mean a gap, which falls through to the nearest
        // instance.
        if (a == b) return Pointing{interpolate(instance(i), instance(i + 1), (t - time(i)) / (time(i + 1) - time(i))), t};
    }
    std::int64_t best = -1;
    for (std::int64_t k : {i, i + 1})
        if (k >= 0 && k < n && std::abs(time(k) - t) <= tol && (best < 0 || std::abs(time(k) - t) < std::abs(time(best) - t)))
            best = k;
    if (best < 0) return std::nullopt;
    return Pointing{instance(best), time(best)};
}

} // namespace

namespace ck {

// False means either no pointing within the tolerance or a signalled error, so callers must check
// failed_c. cmat takes the segment's frame to the instrument, and both outputs are written only on
// success.
bool evaluateSegment(const daf::DafFile& file, const daf::DafSummary& summary, double sclkdp, double tol, Mat3& cmat,
                     double& clock) {
    if (summary.doubles.size() < 2 || summary.integers.size() < 6) return false;
    // The values follow the member order of CkSegment; changing one means changing the other.
    const CkSegment s{&file, summary.doubles[0], summary.doubles[1], summary.integers[0], summary.integers[1], summary.integers[2],
                      summary.integers[3] != 0, summary.integers[4], summary.integers[5], summary.name};
    std::optional<Pointing> p;
    try {
        switch (s.type) {
        case 1: p = type1(s, sclkdp, tol); break;
        case 2: p = type2(s, sclkdp, tol); break;
        case 3: p = type3(s, sclkdp, tol); break;
        default:
            detail::signal("SPICE(CKUNKNOWNDATATYPE)",
                           fmt::format("The CK segment '{}' of instrument {} in '{}' has type {}, which this reader does not read.",
                                       s.name, s.instrument, file.source(), s.type));
            return false;
        }
    } catch (const DafError& e) {
        detail::signal("SPICE(INVALIDCKSEGMENT)", e.what());
        return false;
    }
    if (!p) return false;
    cmat = p->cmat;
    clock = p->clock;
    return true;
}

} // namespace ck

void ckgp_c(int inst, double sclkdp, double tol, std::string_view ref, Mat3& cmat, double& clkout, bool& found) {
    // A caller that gets found = false has clkout = 0 and an unchanged cmat.
    found = false;
    clkout = 0;
    if (return_c()) return;
    const int requested = namfrm_c(ref);
    if (requested == 0) {
        detail::signal("SPICE(UNKNOWNFRAME)", fmt::format("The frame '{}' is not known.", ref));
        return;
    }
    const auto files = loadedDafFiles("CK");
    // Going from back to front lets later entries override earlier ones, both among files and
    // among the segments of a file. The first hit ends the search even if another segment has a
    // closer time.
    for (auto file = files.rbegin(); file != files.rend(); ++file) {
        const auto& summaries = (*file)->summaries();
        for (auto sum = summaries.rbegin(); sum != summaries.rend(); ++sum) {
            if (sum->doubles.size() < 2 || sum->integers.size() < 6 || sum->integers[0] != inst) continue;
            // A quick test on the segment's bounds, widened by the tolerance. A segment that
            // passes can still have a gap at this time, in which case the search goes on.
            if (sclkdp < sum->doubles[0] - tol || sclkdp > sum->doubles[1] + tol) continue;
            Pointing pointing{};
            const bool hit = ck::evaluateSegment(**file, *sum, sclkdp, tol, pointing.cmat, pointing.clock);
            // An error in a segment stops the search instead of falling back to one of lower
            // priority.
            if (failed_c()) return;
            if (!hit) continue;
            const int segmentFrame = sum->integers[1];
            double et = 0.0;
            // Between inertial frames the rotation does not depend on time, so et stays 0 and no
            // clock conversion is needed. Otherwise the clock is found from the instrument code:
            // -82360 / 1000 gives -82.
            if (!frames::isInertial(segmentFrame) || !frames::isInertial(requested)) {
                // Body-fixed frames need the time of the pointing.
                et = sct2e_c(inst / 1000, pointing.clock);
                if (failed_c()) return;
            }
            const Mat3 toSegment = pxform_c(ref, frmnam_c(segmentFrame), et);
            if (failed_c()) return;
            // Applied from right to left: requested frame to segment frame, then segment frame to
            // instrument.
            cmat = mxm_c(pointing.cmat, toSegment);
            clkout = pointing.clock;
            found = true;
            return;
        }
    }
}

Quaternion m2q_c(const Mat3& r) {
    // The identity is what callers get when an error is pending or the matrix is refused.
    Quaternion q{1, 0, 0, 0};
    if (return_c()) return q;
    const double det = r[0][0] * (r[1][1] * r[2][2] - r[1][2] * r[2][1]) - r[0][1] * (r[1][0] * r[2][2] - r[1][2] * r[2][0]) +
                       r[0][2] * (r[1][0] * r[2][1] - r[1][1] * r[2][0]);
    // The determinant and each column length may be off by 0.1, which tolerates rounded input but
    // refuses reflections, whose determinant is -1.
    bool rotation = std::isfinite(det) && std::abs(det - 1) <= 0.1;
    for (int i = 0; i < 3 && rotation; ++i) {
        const double n = std::sqrt(r[0][i] * r[0][i] + r[1][i] * r[1][i] + r[2][i] * r[2][i]);
        rotation = std::abs(n - 1) <= 0.1;
    }
    if (!rotation) {
        detail::signal("SPICE(NOTAROTATION)", "The matrix given to m2q_c is not a rotation matrix.");
        return q;
    }
    // Shepperd's method: start from the largest of the four squared components.
    const double trace = r[0][0] + r[1][1] + r[2][2];
    // Each entry is four times a squared component, and together they add up to 4. The largest is
    // therefore at least 1, which keeps the division below well away from zero.
    const double c[4] = {1 + trace, 1 + r[0][0] - r[1][1] - r[2][2], 1 - r[0][0] + r[1][1] - r[2][2], 1 - r[0][0] - r[1][1] + r[2][2]};
    const int k = static_cast<int>(std::max_element(c, c + 4) - c);
    // c[k] * f is half the root of c[k], the component itself. For a half turn about z the entries
    // are 0, 0, 0, 4, so f is 0.25 and the result is (0, 0, 0, 1).
    const double f = 0.5 / std::sqrt(c[k]);
    switch (k) {
    case 0: q = {c[0] * f, (r[2][1] - r[1][2]) * f, (r[0][2] - r[2][0]) * f, (r[1][0] - r[0][1]) * f}; break;
    case 1: q = {(r[2][1] - r[1][2]) * f, c[1] * f, (r[0][1] + r[1][0]) * f, (r[0][2] + r[2][0]) * f}; break;
    case 2: q = {(r[0][2] - r[2][0]) * f, (r[0][1] + r[1][0]) * f, c[2] * f, (r[1][2] + r[2][1]) * f}; break;
    default: q = {(r[1][0] - r[0][1]) * f, (r[0][2] + r[2][0]) * f, (r[1][2] + r[2][1]) * f, c[3] * f}; break;
    }
    // q and -q are the same rotation; interpolate relies on the non-negative choice.
    if (q[0] < 0) q = {-q[0], -q[1], -q[2], -q[3]};
    return q;
}

Mat3 q2m_c(const Quaternion& quaternion) {
    // The quaternion is normalized first, so its scale does not matter: (2, 0, 0, 0) gives the
    // identity, as does the zero quaternion.
    const double n = std::sqrt(quaternion[0] * quaternion[0] + quaternion[1] * quaternion[1] + quaternion[2] * quaternion[2] +
                               quaternion[3] * quaternion[3]);
    if (n == 0) return {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    const double w = quaternion[0] / n, x = quaternion[1] / n, y = quaternion[2] / n, z = quaternion[3] / n;
    // Acts on column vectors: a quarter turn about z gives the rows (0, -1, 0), (1, 0, 0), (0, 0,
    // 1).
    return {{{1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y)},
             {2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x)},
             {2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)}}};
}

} // namespace spice::toolkit
