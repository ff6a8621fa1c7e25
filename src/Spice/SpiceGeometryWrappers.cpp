// The call layer's wrappers of the ephemeris, orbit, surface-point and pointing routines.

#include <cmath>
#include <cstdint>
#include <limits>

#include "Spice/Spice.hpp"
#include "Spice/Time/EventTime.hpp"
#include "Spice/Time/TimeSupport.hpp"
#include "Spice/Toolkit/CK/Ck.hpp"
#include "Spice/Toolkit/Geometry/Orbits.hpp"
#include "Spice/Toolkit/Geometry/SurfacePoints.hpp"
#include "Spice/Toolkit/SPK/Spk.hpp"

namespace spice {

namespace tk = toolkit;

std::pair<Spice::State, double> Spice::spkez(SpiceObject target, double epoch, SpiceFrame frame, SpiceAberationCorrection abcorr,
                                             SpiceObject observer, const std::string& caller, const Completion& completion) {
    // The epoch goes in twice: to the toolkit as the time of the state, and to guarded so that an
    // error carries it. If the call fails, the half-filled pair is dropped, because guarded
    // throws.
    return guarded(
        [&] {
            std::pair<State, double> result{};
            tk::spkez_c(naifID(target), epoch, spiceName(frame), spiceText(abcorr), naifID(observer), result.first, result.second);
            return result;
        },
        caller, completion, epoch);
}

// Like spkez, but gives the position without the velocity, next to the same one-way light time.
std::pair<Spice::Vector, double> Spice::spkezp(SpiceObject target, double epoch, SpiceFrame frame, SpiceAberationCorrection abcorr,
                                               SpiceObject observer, const std::string& caller, const Completion& completion) {
    return guarded(
        [&] {
            std::pair<Vector, double> result{};
            tk::spkezp_c(naifID(target), epoch, spiceName(frame), spiceText(abcorr), naifID(observer), result.first, result.second);
            return result;
        },
        caller, completion, epoch);
}

Spice::Elements Spice::oscelt(const State& state, double et, double mu, const std::string& caller, const Completion& completion) {
    return guarded([&] { return tk::oscelt_c(state, et, mu); }, caller, completion, et);
}

// The inverse of oscelt. It takes no mu because the elements already hold it, together with their
// own epoch; et is the time to propagate to.
Spice::State Spice::conics(const Elements& elts, double et, const std::string& caller, const Completion& completion) {
    return guarded([&] { return tk::conics_c(elts, et); }, caller, completion, et);
}

Spice::SubPoint Spice::subpnt(SpiceSubpntMethod method, SpiceObject target, double et, SpiceFrame bodyFrame,
                              SpiceAberationCorrection aberation, SpiceObject observer, const std::string& caller,
                              const Completion& completion) {
    return guarded(
        [&] {
            SubPoint p{};
            // This routine takes bodies as text, and the toolkit accepts an ID written in decimal:
            // 699 goes in as "699", so no body name has to be looked up.
            tk::subpnt_c(spiceText(method), std::to_string(naifID(target)), et, spiceName(bodyFrame), spiceText(aberation),
                         std::to_string(naifID(observer)), p.point, p.epoch, p.vector);
            return p;
        },
        caller, completion, et);
}

std::vector<Spice::SpiceLimbPoint> Spice::limbpt(const SpiceLimbptMethod& method, SpiceObject, double, SpiceFrame,
                                                 SpiceAberationCorrection, SpiceAberrationLocus, SpiceObject, const Vector&, double,
                                                 int, double, double, int, const std::string& caller, const Completion& completion) {
    return guarded(
        [&] {
            tk::limbpt_c(method.spiceText());
            // Only gives the lambda its return type: the call above signals an error, so guarded
            // throws before this list can reach the caller.
            return std::vector<SpiceLimbPoint>{};
        },
        caller, completion);
}

std::vector<Spice::SpiceLimbPoint> Spice::termpt(const SpiceTermptMethod& method, SpiceObject, SpiceObject, double, SpiceFrame,
                                                 SpiceAberationCorrection, SpiceAberrationLocus, SpiceObject, const Vector&, double,
                                                 int, double, double, int, const std::string& caller, const Completion& completion) {
    return guarded(
        [&] {
            tk::termpt_c(method.description());
            return std::vector<SpiceLimbPoint>{};
        },
        caller, completion);
}

// Converts the time to clock ticks, derives the instrument code, looks up the pointing matrix and
// turns it into a quaternion. Missing pointing is logged and thrown as its own kind, so a caller
// can tell it from a toolkit failure.
std::array<double, 4> Spice::orientation(double at, SpiceObject of, SpiceFrame frame, const std::string& caller,
                                         const Completion& completion) {
    std::array<double, 4> result{0, 0, 0, 0};
    const int code = naifID(of);
    // A guarded call of its own: if the clock conversion fails, it throws here and no pointing is
    // looked up.
    const double ticks = sce2c(code, at);
    // The instrument code c × 1000 must be a toolkit integer.
    const std::int64_t instrument = static_cast<std::int64_t>(code) * 1000;
    // The product is formed in 64 bits, so it cannot overflow before this test. Code -82 gives
    // -82000 and passes; 2147484 gives 2147484000, above the int maximum of 2147483647, and is
    // refused.
    if (instrument < std::numeric_limits<int>::min() || instrument > std::numeric_limits<int>::max())
        throw SpiceError(SpiceError::ErrorKind::invalidSpiceObject, at, of, displayName(of) + " has no instrument code", caller);
    // Brings the found flag out of the lambda along with the quaternion, since a time without
    // pointing is not a toolkit error and guarded does not notice it.
    struct Lookup {
        bool found = false;
        tk::Quaternion q{};
    };
    const auto lookup = guarded(
        [&] {
            Lookup l;
            tk::Mat3 cmat{};
            double clock = 0;
            // The cast loses nothing after the range test above. The tolerance counts in ticks to
            // either side of the requested time; clock receives the time of the pointing actually
            // used and is not passed on.
            tk::ckgp_c(static_cast<int>(instrument), ticks, 10000.0, spiceName(frame), cmat, clock, l.found);
            // Without a match cmat is still all zeros, which is no rotation, and m2q_c would
            // signal an error for it.
            if (l.found) l.q = tk::m2q_c(cmat);
            return l;
        },
        caller, completion);
    if (!lookup.found) {
        // The date serves only the log line. Its conversion can throw a SpiceError too, and
        // catching that here keeps it from replacing the spiceNoCkForTime error below.
        try {
            const double jd = EventTime::et2jd(at);
            const auto date = EventTime::jd2date(jd);
            logger().error("no CK @t {:f} = {}", at, date ? detail::dateDescription(*date) : std::string());
        } catch (const SpiceError&) {
            logger().error("no CK @t {:f}", at);
        }
        throw SpiceError(SpiceError::ErrorKind::spiceNoCkForTime, at, of, "", "");
    }
    // The toolkit's quaternion has its scalar first; ours last.
    result = {lookup.q[1], lookup.q[2], lookup.q[3], lookup.q[0]};
    // The identity rotation, (1, 0, 0, 0) in the toolkit's order, leaves as (0, 0, 0, 1).
    return result;
}

} // namespace spice
