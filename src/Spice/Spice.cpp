/*
 * Forwards kernel, time, clock, body and vector requests to the toolkit. The kernel, time and body
 * wrappers put the toolkit call in a lambda for guarded, which returns its result or throws, while
 * the vector helpers just take the lock and call. Text from the toolkit goes through validUTF8
 * before it leaves. The toolkit's loaded kernels and its error state are shared by the whole
 * process, so a lookup that depends on kernel data works only after furnsh or one of the loaders
 * has brought that data in.
 */
#include "Spice/Spice.hpp"

#include "Primitives/Locking/Locked.hpp"
#include "Spice/GlobalLock.hpp"
#include "Spice/Toolkit/Bodies.hpp"
#include "Spice/Toolkit/Kernels.hpp"
#include "Spice/Toolkit/Pool.hpp"
#include "Spice/Toolkit/Sclk.hpp"
#include "Spice/Toolkit/Time.hpp"

namespace spice {

namespace tk = toolkit;

namespace detail {

// Walks the text one sequence at a time: the lead byte gives the number of continuation bytes and
// the first bits of the code point, and each continuation byte adds six more. For C3 A9, extra is
// 1 and cp starts at 3, then becomes (3 << 6) | 0x29 = 0xE9. Empty text is valid and comes back
// empty.
std::optional<std::string> validUTF8(std::string text) {
    std::size_t i = 0;
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    while (i < text.size()) {
        const unsigned char c = byte(i);
        std::size_t extra;
        std::uint32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            // A stray continuation byte (80 to BF) or a lead byte of F8 and above cannot start a
            // sequence.
            return std::nullopt;
        }
        // The last byte of the sequence is at i + extra, so this refuses a text cut off inside a
        // sequence and keeps the loop below within bounds.
        if (i + extra >= text.size()) return std::nullopt;
        for (std::size_t k = 1; k <= extra; ++k) {
            if ((byte(i + k) & 0xC0) != 0x80) return std::nullopt;
            cp = (cp << 6) | (byte(i + k) & 0x3F);
        }
        // Overlong forms, surrogates and code points beyond Unicode are not UTF-8.
        if ((extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) ||
            (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
            return std::nullopt;
        i += extra + 1;
    }
    return text;
}

std::string label(std::string_view signature, int line) { return std::string(signature) + "." + std::to_string(line); }

} // namespace detail

// The initialiser of the static runs once, even when several threads arrive together, and sets the
// error mode before anyone can obtain the lock. The mutex is never deleted, so it stays usable
// while other statics are destroyed at exit.
std::recursive_mutex& Spice::cspiceLock() {
    static std::recursive_mutex* lock = [] {
        auto* m = new std::recursive_mutex;
        std::lock_guard guard(*m);
        // setErrorMode must not call cspiceLock() itself: that would re-enter the initialisation
        // of this static, which is undefined behaviour.
        setErrorMode();
        return m;
    }();
    return *lock;
}

namespace {
// The three spacecraft accessors share this one box. Being a function-local static, it is built on
// first use and does not depend on the initialisation order of other files.
primitives::Locked<SpiceObject, GlobalLock>& currentSpacecraftBox() {
    static primitives::Locked<SpiceObject, GlobalLock> box(SpiceObject::cassini);
    return box;
}
} // namespace

SpiceObject Spice::currentSpacecraft() { return currentSpacecraftBox().wrappedValue(); }
void Spice::setCurrentSpacecraft(SpiceObject spacecraft) { currentSpacecraftBox().setWrappedValue(spacecraft); }
// Changes the value in one operation on the box. A getter call followed by a setter call would be
// two, and another thread's write between them would be lost.
void Spice::modifyCurrentSpacecraft(const std::function<void(SpiceObject&)>& change) {
    currentSpacecraftBox().modifyWrappedValue(change);
}

const platform::Logger& Spice::logger() {
    static const platform::Logger logger("Spice", "Spice");
    return logger;
}

// guarded depends on "RETURN": it tests failed_c after the routine has come back, which the
// toolkit's aborting default would prevent. The "NULL" device keeps the toolkit from printing its
// messages, so the text has to be fetched with getmsg.
void Spice::setErrorMode() {
    tk::erract_c("SET", "RETURN");
    tk::errdev_c("SET", "NULL");
}

void Spice::initialize() {
    std::lock_guard lock(cspiceLock());
    setErrorMode();
}

std::string Spice::getmsg(std::string_view option, std::string_view) {
    std::string message;
    {
        // guarded calls this while it already holds the lock, which works because the mutex is
        // recursive.
        std::lock_guard lock(cspiceLock());
        message = tk::getmsg_c(option, 2047);
    }
    return detail::validUTF8(std::move(message)).value_or("Failed to obtain error string");
}

// The lambda may capture by reference, here and in the wrappers below, because guarded runs it
// before returning and does not keep it.
void Spice::furnsh(const std::string& file, const std::string& caller, const Completion& completion) {
    guarded([&] { tk::furnsh_c(file); }, caller, completion);
}
void Spice::ldpool(const std::string& filename, const std::string& caller, const Completion& completion) {
    guarded([&] { tk::ldpool_c(filename); }, caller, completion);
}
void Spice::unload(const std::string& file, const std::string& caller, const Completion& completion) {
    guarded([&] { tk::unload_c(file); }, caller, completion);
}
// The returned handle is what spkuef needs to unload the file again; pcklof pairs with pckuof and
// cklpf with ckupf in the same way. On failure guarded throws, so no handle comes back.
int Spice::spklef(const std::string& file, const std::string& caller, const Completion& completion) {
    return guarded([&] { return tk::spklef_c(file); }, caller, completion);
}
void Spice::spkuef(int handle, const std::string& caller, const Completion& completion) {
    guarded([&] { tk::spkuef_c(handle); }, caller, completion);
}
int Spice::pcklof(const std::string& file, const std::string& caller, const Completion& completion) {
    return guarded([&] { return tk::pcklof_c(file); }, caller, completion);
}
void Spice::pckuof(int handle, const std::string& caller, const Completion& completion) {
    guarded([&] { tk::pckuof_c(handle); }, caller, completion);
}
int Spice::cklpf(const std::string& file, const std::string& caller, const Completion& completion) {
    return guarded([&] { return tk::cklpf_c(file); }, caller, completion);
}
void Spice::ckupf(int handle, const std::string& caller, const Completion& completion) {
    guarded([&] { tk::ckupf_c(handle); }, caller, completion);
}
int Spice::ktotal(SpiceKernelType kind, const std::string& caller, const Completion& completion) {
    return guarded([&] { return tk::ktotal_c(spiceText(kind)); }, caller, completion);
}

double Spice::utc2et(const std::string& utcstr, const std::string& caller, const Completion& completion) {
    return guarded([&] { return tk::utc2et_c(utcstr); }, caller, completion);
}
// There are two kinds of failure: a toolkit error throws with et attached, while a result that is
// not valid UTF-8 gives nothing.
std::optional<std::string> Spice::et2utc(double et, const std::string& format, int prec, const std::string& caller,
                                         const Completion& completion) {
    return detail::validUTF8(guarded([&] { return tk::et2utc_c(et, format, prec, 40); }, caller, completion, et));
}
double Spice::scencd(int sc, const std::string& sclkch, const std::string& caller, const Completion& completion) {
    return guarded([&] { return tk::scencd_c(sc, sclkch); }, caller, completion);
}
double Spice::scs2e(int sc, const std::string& sclkch, const std::string& caller, const Completion& completion) {
    return guarded([&] { return tk::scs2e_c(sc, sclkch); }, caller, completion);
}
double Spice::sct2e(int sc, double sclkdp, const std::string& caller, const Completion& completion) {
    return guarded([&] { return tk::sct2e_c(sc, sclkdp); }, caller, completion);
}
std::optional<std::string> Spice::sce2s(int sc, double et, const std::string& caller, const Completion& completion) {
    return detail::validUTF8(guarded([&] { return tk::sce2s_c(sc, et, 40); }, caller, completion, et));
}
// Gives continuous ticks, which may have a fraction; orientation uses them as the time of its
// pointing lookup.
double Spice::sce2c(int sc, double et, const std::string& caller, const Completion& completion) {
    return guarded([&] { return tk::sce2c_c(sc, et); }, caller, completion, et);
}

std::vector<double> Spice::bodvcd(int bodyid, const std::string& item, const std::string& caller,
                                  const Completion& completion) {
    return guarded([&] { return tk::bodvcd_c(bodyid, item, 8); }, caller, completion);
}
// An unknown name is no toolkit error, so it gives an empty optional and does not throw.
std::optional<int> Spice::bodn2c(const std::string& name, const std::string& caller, const Completion& completion) {
    return guarded([&] { return tk::bodn2c_c(name); }, caller, completion);
}
// Empty both when the code has no name and when the name is not valid UTF-8; recpgr treats the two
// alike.
std::optional<std::string> Spice::bodc2n(int code, const std::string& caller, const Completion& completion) {
    auto name = guarded([&] { return tk::bodc2n_c(code, 1024); }, caller, completion);
    if (!name) return std::nullopt;
    return detail::validUTF8(std::move(*name));
}

// Needs the body's name and its radii before the conversion itself, so it makes three guarded
// calls in turn, each with its own hold of the lock.
std::array<double, 3> Spice::recpgr(int bodyID, const std::array<double, 3>& rectan, const std::string& caller,
                                    const Completion& completion) {
    // The hook is passed on, so a toolkit failure in here runs it and throws at once. The branch
    // below handles only a missing name, for which the hook has not run yet.
    auto name = bodc2n(bodyID, detail::label("bodc2n(code:caller:completion:)", 102), completion);
    if (!name) {
        // Reset before the hook, as in every guarded call, so the hook never runs on a dirty state.
        {
            std::lock_guard lock(cspiceLock());
            tk::reset_c();
        }
        if (completion) completion();
        throw SpiceError(SpiceError::ErrorKind::spiceError, std::nullopt, std::nullopt,
                         "Undefined body ID " + std::to_string(bodyID), caller);
    }
    const auto radii = bodvcd(bodyID, "RADII");
    if (radii.size() < 3)
        throw SpiceError(SpiceError::ErrorKind::spiceError, std::nullopt, std::nullopt,
                         "BODY" + std::to_string(bodyID) + "_RADII has fewer than three values", caller);
    const double re = radii[0];
    // Flattening from the equatorial and polar radii: 60268 and 54364 give 5904 / 60268, about
    // 0.098, and a sphere gives 0. The second radius plays no part, because the toolkit routine
    // works on a spheroid.
    const double f = (re - radii[2]) / re;
    return guarded(
        [&] {
            std::array<double, 3> out{0, 0, 0};
            tk::recpgr_c(*name, rectan, re, f, out[0], out[1], out[2]);
            return out;
        },
        caller, completion);
}

double Spice::vnorm(const Vector& v) {
    std::lock_guard lock(cspiceLock());
    return tk::vnorm_c(v);
}
// A zero vector has no direction: the toolkit then returns a zero vector with magnitude 0.
std::pair<Spice::Vector, double> Spice::unorm(const Vector& v) {
    std::lock_guard lock(cspiceLock());
    std::pair<Vector, double> result{{0, 0, 0}, 0};
    tk::unorm_c(v, result.first, result.second);
    return result;
}
Spice::Vector Spice::vcrss(const Vector& a, const Vector& b) {
    std::lock_guard lock(cspiceLock());
    return tk::vcrss_c(a, b);
}
// Parallel or zero inputs give the zero vector, so the result is not always of unit length.
Spice::Vector Spice::ucrss(const Vector& a, const Vector& b) {
    std::lock_guard lock(cspiceLock());
    return tk::ucrss_c(a, b);
}
// The angle is in radians, from 0 to pi, and is 0 when either vector is zero.
double Spice::vsep(const Vector& a, const Vector& b) {
    std::lock_guard lock(cspiceLock());
    return tk::vsep_c(a, b);
}
Spice::Vector Spice::reclat(const Vector& rectan) {
    std::lock_guard lock(cspiceLock());
    Vector out{0, 0, 0};
    // The toolkit delivers the radius first, but it is stored last: (0, 2, 0) gives [pi/2, 0, 2].
    // To go back with latrec, pass out[2], out[0], out[1].
    tk::reclat_c(rectan, out[2], out[0], out[1]);
    return out;
}
Spice::Vector Spice::recrad(const Vector& rectan) {
    std::lock_guard lock(cspiceLock());
    Vector out{0, 0, 0};
    // Same reordering as in reclat, but right ascension runs from 0 to 2 pi where longitude runs
    // from -pi to pi: (0, -1, 0) gives 3 pi/2 here and -pi/2 there.
    tk::recrad_c(rectan, out[2], out[0], out[1]);
    return out;
}
Spice::Vector Spice::latrec(double radius, double longitude, double latitude) {
    std::lock_guard lock(cspiceLock());
    return tk::latrec_c(radius, longitude, latitude);
}

} // namespace spice
