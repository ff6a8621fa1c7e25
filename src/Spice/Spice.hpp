#pragma once

// The call layer of the toolkit: one process-wide recursive lock around every toolkit call, the
// error action "RETURN", and the guarded call that turns a toolkit failure into a SpiceError.
//
// A guarded call runs the routine, tests failed_c, reads the long message and resets the error
// state in one hold of the lock, so that another thread can neither see this call's error
// state nor have its own error reported here. The completion hook runs afterwards, without the
// lock, once and only on failure.
//
// Every wrapper takes, after its own arguments, a caller label (copied into the error) and an
// optional completion hook. Wrappers throw SpiceError and nothing else.

#include <array>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Foundation/Logger.hpp"
#include "Spice/Bodies/SpiceObject.hpp"
#include "Spice/Frames/SpiceFrame.hpp"
#include "Spice/SpiceError.hpp"
#include "Spice/SpiceOptions.hpp"
#include "Spice/Toolkit/ErrorHandling.hpp"

namespace spice {

using Completion = std::function<void()>;

namespace detail {
/// The text when it is valid UTF-8, else nothing.
std::optional<std::string> validUTF8(std::string text);
/// "<signature>.<line>": the default caller label of a wrapper.
std::string label(std::string_view signature, int line);
} // namespace detail

struct Spice {
    /// The lock held around every toolkit call of the program (recursive). Its first use also
    /// sets the error action "RETURN", so no toolkit error can end the process.
    static std::recursive_mutex& cspiceLock();

    /// The spacecraft whose clock the event times use; initially `cassini`.
    static SpiceObject currentSpacecraft();
    static void setCurrentSpacecraft(SpiceObject spacecraft);
    static void modifyCurrentSpacecraft(const std::function<void(SpiceObject&)>& change);

    /// The module's logger (subsystem "Spice", category "Spice").
    static const platform::Logger& logger();

    /// Error action "RETURN", error device "NULL". The caller holds cspiceLock().
    static void setErrorMode();
    static void initialize();

    /// The toolkit's message of the given option ("LONG", "SHORT"), or
    /// "Failed to obtain error string" when it is not valid UTF-8.
    static std::string getmsg(std::string_view option, std::string_view caller);

    /// Runs `call` as a guarded call; see the file comment.
    template <class F>
    static auto guarded(F&& call, const std::string& caller, const Completion& completion,
                        std::optional<double> et = std::nullopt) -> decltype(call());

    // Kernels.
    static void furnsh(const std::string& file, const std::string& caller = detail::label("furnsh(file:caller:completion:)", 73),
                       const Completion& completion = {});
    static void ldpool(const std::string& filename, const std::string& caller = detail::label("ldpool(filename:caller:completion:)", 23),
                       const Completion& completion = {});
    static void unload(const std::string& file, const std::string& caller = detail::label("unload(file:caller:completion:)", 50),
                       const Completion& completion = {});
    static int spklef(const std::string& file, const std::string& caller = detail::label("spklef(file:caller:completion:)", 222),
                      const Completion& completion = {});
    static void spkuef(int handle, const std::string& caller = detail::label("spkuef(handle:caller:completion:)", 257),
                       const Completion& completion = {});
    static int pcklof(const std::string& file, const std::string& caller = detail::label("pcklof(file:caller:completion:)", 160),
                      const Completion& completion = {});
    static void pckuof(int handle, const std::string& caller = detail::label("pckuof(handle:caller:completion:)", 195),
                       const Completion& completion = {});
    static int cklpf(const std::string& file, const std::string& caller = detail::label("cklpf(file:caller:completion:)", 100),
                     const Completion& completion = {});
    static void ckupf(int handle, const std::string& caller = detail::label("ckupf(handle:caller:completion:)", 131),
                      const Completion& completion = {});
    static int ktotal(SpiceKernelType kind, const std::string& caller = detail::label("ktotal(kind:caller:completion:)", 278),
                      const Completion& completion = {});

    // Times and clocks.
    static double utc2et(const std::string& utcstr, const std::string& caller = detail::label("utc2et(utcstr:caller:completion:)", 287),
                         const Completion& completion = {});
    static std::optional<std::string> et2utc(double et, const std::string& format, int prec,
                                             const std::string& caller = detail::label("et2utc(et:format:prec:caller:completion:)", 248),
                                             const Completion& completion = {});
    static double scencd(int sc, const std::string& sclkch, const std::string& caller = detail::label("scencd(sc:sclkch:caller:completion:)", 208),
                         const Completion& completion = {});
    static double scs2e(int sc, const std::string& sclkch, const std::string& caller = detail::label("scs2e(sc:sclkch:caller:completion:)", 186),
                        const Completion& completion = {});
    static double sct2e(int sc, double sclkdp, const std::string& caller = detail::label("sct2e(sc:sclkdp:caller:completion:)", 155),
                        const Completion& completion = {});
    static std::optional<std::string> sce2s(int sc, double et, const std::string& caller = detail::label("sce2s(sc:et:caller:completion:)", 75),
                                            const Completion& completion = {});
    static double sce2c(int sc, double et, const std::string& caller = detail::label("sce2c(sc:et:caller:completion:)", 105),
                        const Completion& completion = {});

    // Bodies and constants.
    static std::vector<double> bodvcd(int bodyid, const std::string& item,
                                      const std::string& caller = detail::label("bodvcd(bodyid:item:caller:completion:)", 40),
                                      const Completion& completion = {});
    static std::optional<int> bodn2c(const std::string& name, const std::string& caller = detail::label("bodn2c(name:caller:completion:)", 126),
                                     const Completion& completion = {});
    static std::optional<std::string> bodc2n(int code, const std::string& caller = detail::label("bodc2n(code:caller:completion:)", 102),
                                             const Completion& completion = {});
    /// Planetographic longitude, latitude (radians) and altitude (km) of a body-fixed position.
    static std::array<double, 3> recpgr(int bodyID, const std::array<double, 3>& rectan,
                                        const std::string& caller = detail::label("recpgr(bodyID:rectan:caller:completion:)", 160),
                                        const Completion& completion = {});

    // Vectors and coordinates (the toolkit cannot fail here).
    using Vector = std::array<double, 3>;
    /// Position (km) and velocity (km/s).
    using State = std::array<double, 6>;
    /// The eight osculating elements in the toolkit's order (angles in radians).
    using Elements = std::array<double, 8>;

    // States, orbits and surface points. Errors carry the wrapper's et where it has one.
    /// State of the target relative to the observer and the one-way light time (s).
    static std::pair<State, double> spkez(SpiceObject target, double epoch, SpiceFrame frame, SpiceAberationCorrection abcorr,
                                          SpiceObject observer,
                                          const std::string& caller = detail::label("spkez(target:epoch:frame:abcorr:observer:caller:completion:)", 331),
                                          const Completion& completion = {});
    static std::pair<Vector, double> spkezp(SpiceObject target, double epoch, SpiceFrame frame, SpiceAberationCorrection abcorr,
                                            SpiceObject observer,
                                            const std::string& caller = detail::label("spkezp(target:epoch:frame:abcorr:observer:caller:completion:)", 366),
                                            const Completion& completion = {});
    static Elements oscelt(const State& state, double et, double mu,
                           const std::string& caller = detail::label("oscelt(state:et:mu:caller:completion:)", 30),
                           const Completion& completion = {});
    static State conics(const Elements& elts, double et, const std::string& caller = detail::label("conics(elts:et:caller:completion:)", 55),
                        const Completion& completion = {});

    struct SubPoint {
        Vector point;   // body-fixed, km
        double epoch;   // target epoch
        Vector vector;  // observer to point, km
    };
    static SubPoint subpnt(SpiceSubpntMethod method, SpiceObject target, double et, SpiceFrame bodyFrame,
                           SpiceAberationCorrection aberation, SpiceObject observer,
                           const std::string& caller = detail::label("subpnt(method:target:et:bodyFrame:aberation:observer:caller:completion:)", 84),
                           const Completion& completion = {});

    struct SpiceLimbPoint {
        Vector limb;
        double epoch;
        Vector tangent;
        friend bool operator==(const SpiceLimbPoint&, const SpiceLimbPoint&) = default;
    };
    /// Limb and terminator searches are not supported by the toolkit layer: both fail with its
    /// "not supported" error.
    static std::vector<SpiceLimbPoint> limbpt(const SpiceLimbptMethod& method, SpiceObject target, double et, SpiceFrame fixref,
                                              SpiceAberationCorrection abcorr, SpiceAberrationLocus corloc, SpiceObject observer,
                                              const Vector& refvec, double rolstp, int ncuts, double schstp, double soltol, int maxn,
                                              const std::string& caller = detail::label("limbpt(method:target:et:fixref:abcorr:corloc:observer:refvec:rolstp:ncuts:schstp:soltol:maxn:caller:completion:)", 123),
                                              const Completion& completion = {});
    static std::vector<SpiceLimbPoint> termpt(const SpiceTermptMethod& method, SpiceObject ilusrc, SpiceObject target, double et,
                                              SpiceFrame fixref, SpiceAberationCorrection abcorr, SpiceAberrationLocus corloc,
                                              SpiceObject observer, const Vector& refvec, double rolstp, int ncuts, double schstp,
                                              double soltol, int maxn,
                                              const std::string& caller = detail::label("termpt(method:ilusrc:target:et:fixref:abcorr:corloc:observer:refvec:rolstp:ncuts:schstp:soltol:maxn:caller:completion:)", 190),
                                              const Completion& completion = {});

    // Pointing.
    /// The pointing quaternion (x, y, z, w) of the spacecraft relative to the frame: the C-kernel
    /// pointing of instrument code × 1000 within 10000 ticks; spiceNoCkForTime when none.
    static std::array<double, 4> orientation(double at, SpiceObject of, SpiceFrame frame,
                                             const std::string& caller = detail::label("orientation(at:of:frame:caller:completion:)", 36),
                                             const Completion& completion = {});
    // Event searches. The first two values of `during` are the start and the end of the
    // confinement window (fewer are refused with a spiceError). The distance search keeps up to
    // 2500 result intervals with a workspace of 5000, the occultation search up to 250; a search
    // that finds more fails instead of cutting its result.
    /// [start, end] intervals of ephemeris time, ascending.
    using IntervalList = std::vector<std::array<double, 2>>;
    static IntervalList gfdist(SpiceObject target, SpiceObject observer, SpiceDistanceRelation relation, double reference,
                               double adjust, std::span<const double> during, SpiceAberationCorrection aberration, double stepSize,
                               const std::string& caller = detail::label("gfdist(target:observer:relation:reference:adjust:during:aberration:stepSize:caller:completion:)", 715),
                               const Completion& completion = {});
    /// The back frame is not handed over for a point back body.
    static IntervalList gfoclt(SpiceOccultationType type, SpiceObject observer, SpiceObject frontBody, const SpiceBodyShape& frontBodyShape,
                               SpiceFrame frontBodyFrame, SpiceObject backBody, const SpiceBodyShape& backBodyShape,
                               SpiceFrame backBodyFrame, std::span<const double> during, SpiceAberationCorrection aberration,
                               double stepSize,
                               const std::string& caller = detail::label("gfoclt(type:observer:frontBody:frontBodyShape:frontBodyFrame:backBody:backBodyShape:backBodyFrame:during:aberration:stepSize:caller:completion:)", 752),
                               const Completion& completion = {});

    static double vnorm(const Vector& v);
    static std::pair<Vector, double> unorm(const Vector& v);
    static Vector vcrss(const Vector& a, const Vector& b);
    static Vector ucrss(const Vector& a, const Vector& b);
    static double vsep(const Vector& a, const Vector& b);
    /// [longitude, latitude, radius]
    static Vector reclat(const Vector& rectan);
    /// [right ascension, declination, range]
    static Vector recrad(const Vector& rectan);
    static Vector latrec(double radius, double longitude, double latitude);
};

template <class F>
auto Spice::guarded(F&& call, const std::string& caller, const Completion& completion, std::optional<double> et)
    -> decltype(call()) {
    using Result = decltype(call());
    std::optional<std::string> failure;
    auto finish = [&] {
        if (!toolkit::failed_c()) return;
        failure = getmsg("LONG", caller);
        toolkit::reset_c();
    };
    auto raise = [&] {
        if (completion) completion();
        throw SpiceError(SpiceError::ErrorKind::spiceError, et, std::nullopt, *failure, caller);
    };
    if constexpr (std::is_void_v<Result>) {
        {
            std::lock_guard lock(cspiceLock());
            call();
            finish();
        }
        if (failure) raise();
    } else {
        std::optional<Result> result;
        {
            std::lock_guard lock(cspiceLock());
            result.emplace(call());
            finish();
        }
        if (failure) raise();
        return std::move(*result);
    }
}

} // namespace spice
