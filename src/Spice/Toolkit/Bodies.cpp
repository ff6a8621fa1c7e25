/*
 * Resolves body names and codes, reads body constants and does the vector and coordinate geometry.
 * Names come from two layers, a fixed built-in table and a cache of the kernel pool's assignments,
 * which is reread when the pool's generation changes. Failures are signalled through the toolkit's
 * error state, so an absent or empty result can mean either not found or failed, and failed_c
 * tells which. The geometry builds on vnorm_c, and recpgr_c joins both halves by looking up the
 * body before it converts.
 */
#include "Spice/Toolkit/Bodies.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include <fmt/format.h>

#include "Spice/Toolkit/BuiltinBodies.hpp"
#include "Spice/Toolkit/ErrorHandling.hpp"
#include "Spice/Toolkit/Pool.hpp"
#include "Spice/Toolkit/Time.hpp"

namespace spice::toolkit {

namespace {

// The code maps are keyed by normalized names, while the name maps keep the spelling to show. The
// pool maps and poolValid describe the pool as it was at `generation`.
struct NameTables {
    std::unordered_map<std::string, int> builtinCodes;
    std::unordered_map<int, std::string> builtinNames;
    std::uint64_t generation = 0;
    bool poolValid = true;
    std::unordered_map<std::string, int> poolCodes;
    std::unordered_map<int, std::string> poolNames;
};

// One object for the whole process, with the built-in part filled on first use. Later entries
// overwrite earlier ones in both maps, so the last name listed for a code is the one that bodc2n_c
// gives back.
NameTables& tables() {
    static NameTables t = [] {
        NameTables n;
        for (const auto& b : detail::builtinBodies()) {
            n.builtinCodes[normalizeBodyName(b.name)] = b.code;
            n.builtinNames[b.code] = std::string(b.name);
        }
        return n;
    }();
    return t;
}

// Refreshes the kernel-defined names; false (with an error signalled) when they are inconsistent.
bool refreshPoolNames() {
    auto& t = tables();
    // Nothing is reread while the pool is unchanged, but a bad assignment is signalled again on
    // each lookup.
    if (t.generation == poolGeneration()) {
        if (!t.poolValid)
            detail::signal("SPICE(SIZEMISMATCH)", "The kernel variables NAIF_BODY_NAME and NAIF_BODY_CODE have different numbers of values.");
        return t.poolValid;
    }
    // Recorded before reading, so that a failed read is remembered too and not repeated until the
    // pool changes.
    t.generation = poolGeneration();
    t.poolCodes.clear();
    t.poolNames.clear();
    t.poolValid = true;
    auto names = gcpool_c("NAIF_BODY_NAME");
    auto codes = gdpool_c("NAIF_BODY_CODE");
    // Having neither variable is the ordinary case of no kernel-defined names; having just one is
    // an error.
    if (!names && !codes) return true;
    if (!names || !codes || names->size() != codes->size()) {
        t.poolValid = false;
        detail::signal("SPICE(SIZEMISMATCH)", "The kernel variables NAIF_BODY_NAME and NAIF_BODY_CODE have different numbers of values.");
        return false;
    }
    for (std::size_t i = 0; i < names->size(); ++i) {
        const double c = (*codes)[i];
        // NaN fails the first comparison and infinity the second. The bound also keeps the cast to
        // int in range.
        if (!(c == std::floor(c) && std::fabs(c) < 2147483647.0)) {
            // The maps may be half filled at this point; the lookups stop on the false result
            // before they read them.
            t.poolValid = false;
            detail::signal("SPICE(BADBODYCODE)", fmt::format("The body code {} of '{}' is not an integer.", c, (*names)[i]));
            return false;
        }
        const int code = static_cast<int>(c);
        std::string name = (*names)[i];
        while (!name.empty() && name.back() == ' ') name.pop_back();
        // Overwriting makes the later assignment of a name or a code win.
        t.poolCodes[normalizeBodyName(name)] = code;
        t.poolNames[code] = name;
    }
    return true;
}

} // namespace

std::string normalizeBodyName(std::string_view name) {
    std::string result;
    bool blank = false;
    for (char c : name) {
        if (c == ' ' || c == '\t') {
            // A blank is only noted here and written before the next letter, so leading and
            // trailing blanks vanish: "  solar   system " becomes "SOLAR SYSTEM".
            blank = !result.empty();
            continue;
        }
        if (blank) result += ' ';
        blank = false;
        // The cast to unsigned char is needed because toupper is undefined for negative values.
        result += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return result;
}

std::optional<int> bodn2c_c(std::string_view name) {
    // An earlier error that is still pending also ends the lookup with nothing.
    if (return_c() || !refreshPoolNames()) return std::nullopt;
    const auto& t = tables();
    const std::string key = normalizeBodyName(name);
    if (key.empty()) return std::nullopt;
    if (auto it = t.poolCodes.find(key); it != t.poolCodes.end()) return it->second;
    if (auto it = t.builtinCodes.find(key); it != t.builtinCodes.end()) return it->second;
    return std::nullopt;
}

std::optional<int> bods2c_c(std::string_view name) {
    // Names go first, so a kernel may define a name made of digits and it wins over the number.
    if (auto code = bodn2c_c(name)) return code;
    std::string trimmed(name);
    // For a text of blanks the search gives npos and everything is erased; the next line then
    // works on an empty string.
    trimmed.erase(0, trimmed.find_first_not_of(' '));
    trimmed.erase(trimmed.find_last_not_of(' ') + 1);
    int value = 0;
    const auto* end = trimmed.data() + trimmed.size();
    auto [ptr, ec] = std::from_chars(trimmed.data(), end, value);
    // The whole text must be the number: "-82" gives -82, while "399x" and "+5" give nothing.
    if (ec == std::errc() && ptr == end && !trimmed.empty()) return value;
    return std::nullopt;
}

std::optional<std::string> bodc2n_c(int code, int lenout) {
    if (return_c() || !refreshPoolNames()) return std::nullopt;
    const auto& t = tables();
    std::optional<std::string> name;
    if (auto it = t.poolNames.find(code); it != t.poolNames.end()) name = it->second;
    else if (auto b = t.builtinNames.find(code); b != t.builtinNames.end()) {
        // A built-in name that the kernels gave to another code no longer names this one.
        auto masked = t.poolCodes.find(normalizeBodyName(b->second));
        if (masked == t.poolCodes.end() || masked->second == code) name = b->second;
    }
    // lenout counts a C terminator: "EARTH" with lenout 4 becomes "EAR". Zero or a negative value
    // means no limit.
    if (name && lenout > 0 && name->size() > static_cast<std::size_t>(lenout - 1)) name->resize(static_cast<std::size_t>(lenout - 1));
    return name;
}

// Checks presence, type and size in that order, so the values read at the end belong to a numeric
// variable that fits. The item is used as given, without changing its case.
std::vector<double> bodvcd_c(int bodyid, std::string_view item, int maxn) {
    if (return_c()) return {};
    const std::string variable = fmt::format("BODY{}_{}", bodyid, item);
    int n = 0;
    char type = ' ';
    if (!dtpool_c(variable, n, type)) {
        detail::signal("SPICE(KERNELVARNOTFOUND)", fmt::format("The variable {} could not be found in the kernel pool.", variable));
        return {};
    }
    if (type != 'N') {
        detail::signal("SPICE(TYPEMISMATCH)", fmt::format("The variable {} holds texts, not numbers.", variable));
        return {};
    }
    if (n > maxn) {
        detail::signal("SPICE(ARRAYTOOSMALL)",
                       fmt::format("The variable {} has {} values; there is room for {}.", variable, n, maxn));
        return {};
    }
    return *gdpool_c(variable);
}

double vnorm_c(const Vec3& v) {
    // Dividing by the largest component keeps the squares from overflowing: (3e200, 4e200, 0)
    // scales to (0.75, 1, 0), whose length 1.25 gives 5e200.
    const double m = std::max({std::fabs(v[0]), std::fabs(v[1]), std::fabs(v[2])});
    if (m == 0) return 0;
    const double a = v[0] / m, b = v[1] / m, c = v[2] / m;
    return m * std::sqrt(a * a + b * b + c * c);
}

void unorm_c(const Vec3& v, Vec3& vout, double& vmag) {
    vmag = vnorm_c(v);
    // The new vector is complete before it is assigned, so vout may be the same object as v.
    vout = vmag > 0 ? Vec3{v[0] / vmag, v[1] / vmag, v[2] / vmag} : Vec3{0, 0, 0};
}

Vec3 vcrss_c(const Vec3& a, const Vec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

Vec3 ucrss_c(const Vec3& a, const Vec3& b) {
    // Scaled first, so that tiny or huge inputs neither underflow nor overflow.
    const double ma = vnorm_c(a), mb = vnorm_c(b);
    if (ma == 0 || mb == 0) return {0, 0, 0};
    const Vec3 c = vcrss_c({a[0] / ma, a[1] / ma, a[2] / ma}, {b[0] / mb, b[1] / mb, b[2] / mb});
    Vec3 u;
    double m;
    // A zero cross product, from parallel inputs, comes out as the zero vector.
    unorm_c(c, u, m);
    return u;
}

double vsep_c(const Vec3& a, const Vec3& b) {
    Vec3 ua, ub;
    double ma, mb;
    unorm_c(a, ua, ma);
    unorm_c(b, ub, mb);
    if (ma == 0 || mb == 0) return 0;
    const double dot = ua[0] * ub[0] + ua[1] * ub[1] + ua[2] * ub[2];
    // Half-chord forms keep the angle accurate near 0 and π.
    if (dot > 0) {
        // The chord between two unit vectors is 2 sin(angle/2): a chord of 1 gives 60 degrees. An
        // arc cosine of the product would lose digits near 0.
        const Vec3 d{ua[0] - ub[0], ua[1] - ub[1], ua[2] - ub[2]};
        return 2.0 * std::asin(0.5 * vnorm_c(d));
    }
    if (dot < 0) {
        // For obtuse angles the sum is the short side: at 120 degrees its length is 1, and π less
        // 60 degrees gives the angle.
        const Vec3 s{ua[0] + ub[0], ua[1] + ub[1], ua[2] + ub[2]};
        return pi_c() - 2.0 * std::asin(0.5 * vnorm_c(s));
    }
    return pi_c() / 2;
}

void reclat_c(const Vec3& r, double& radius, double& longitude, double& latitude) {
    radius = vnorm_c(r);
    if (radius == 0) {
        longitude = latitude = 0;
        return;
    }
    // On the polar axis the longitude is set to 0, since atan2 with a negative zero could give π.
    // Elsewhere it runs from -π to π.
    longitude = (r[0] == 0 && r[1] == 0) ? 0.0 : std::atan2(r[1], r[0]);
    latitude = std::atan2(r[2], std::hypot(r[0], r[1]));
}

void recrad_c(const Vec3& r, double& range, double& ra, double& dec) {
    reclat_c(r, range, ra, dec);
    // Moves the negative half up by a full turn: -90 degrees becomes 270.
    if (ra < 0) ra += 2 * pi_c();
}

Vec3 latrec_c(double radius, double longitude, double latitude) {
    return {radius * std::cos(longitude) * std::cos(latitude), radius * std::sin(longitude) * std::cos(latitude),
            radius * std::sin(latitude)};
}

void recgeo_c(const Vec3& r, double re, double f, double& lon, double& lat, double& alt) {
    // Written as negations so that NaN is refused too. The outputs stay untouched on this path.
    if (!(re > 0) || !(f < 1)) {
        detail::signal("SPICE(VALUEOUTOFRANGE)",
                       fmt::format("The equatorial radius {} must be positive and the flattening {} below 1.", re, f));
        return;
    }
    const double e2 = 1 - (1 - f) * (1 - f);
    const double p = std::hypot(r[0], r[1]);
    lon = (r[0] == 0 && r[1] == 0) ? 0.0 : std::atan2(r[1], r[0]);
    // This first guess is exact for a point on the surface; the loop corrects it for altitude.
    lat = std::atan2(r[2], p * (1 - e2));
    for (int i = 0; i < 30; ++i) {
        const double s = std::sin(lat), c = std::cos(lat);
        const double n = re / std::sqrt(1 - e2 * s * s);
        // p / c breaks down near the poles, where the polar form takes over. With re = 2, f = 0.5
        // and the point (0, 0, 3), n is 4 and the altitude is 3 - 4 * 0.25 = 2.
        alt = std::fabs(c) > 1e-9 ? p / c - n : std::fabs(r[2]) / std::fabs(s) - n * (1 - e2);
        const double next = std::atan2(r[2], p * (1 - e2 * n / (n + alt)));
        if (std::fabs(next - lat) < 1e-15) {
            lat = next;
            break;
        }
        lat = next;
    }
    // The loop changes lat after computing alt, so alt is computed once more for the final
    // latitude.
    const double s = std::sin(lat), c = std::cos(lat);
    const double n = re / std::sqrt(1 - e2 * s * s);
    alt = std::fabs(c) > 1e-9 ? p / c - n : std::fabs(r[2]) / std::fabs(s) - n * (1 - e2);
}

void recpgr_c(std::string_view body, const Vec3& rectan, double re, double f, double& lon, double& lat, double& alt) {
    if (return_c()) return;
    // Looks up names alone; a code written in decimal is not read as a number here.
    auto code = bodn2c_c(body);
    // Separates a failed lookup, already signalled, from a name that is merely unknown.
    if (failed_c()) return;
    if (!code) {
        detail::signal("SPICE(IDCODENOTFOUND)", fmt::format("The body name '{}' has no NAIF code.", body));
        return;
    }
    bool eastPositive;
    // An explicit kernel setting comes first, then the three fixed bodies, and last the direction
    // of rotation.
    if (auto sense = gcpool_c(fmt::format("BODY{}_PGR_POSITIVE_LON", *code)); sense && !sense->empty()) {
        const std::string s = normalizeBodyName((*sense)[0]);
        if (s != "EAST" && s != "WEST") {
            detail::signal("SPICE(INVALIDOPTION)", fmt::format("BODY{}_PGR_POSITIVE_LON is '{}', neither EAST nor WEST.", *code, (*sense)[0]));
            return;
        }
        eastPositive = s == "EAST";
    } else if (*code == 399 || *code == 301 || *code == 10) {
        eastPositive = true;
    } else {
        auto pm = gdpool_c(fmt::format("BODY{}_PM", *code));
        if (!pm || pm->size() < 2) {
            detail::signal("SPICE(MISSINGDATA)",
                           fmt::format("The sense of rotation of body {} is unknown: BODY{}_PM is not in the kernel pool.", *code, *code));
            return;
        }
        // The second PM coefficient is the rotation rate. A negative rate means retrograde and
        // counts east as positive; zero is treated as prograde.
        eastPositive = (*pm)[1] < 0;
    }
    recgeo_c(rectan, re, f, lon, lat, alt);
    if (failed_c()) return;
    // At 30 degrees east on a prograde body the longitude becomes -30 and, after the wrap below,
    // 330.
    if (!eastPositive) lon = -lon;
    lon = std::fmod(lon, 2 * pi_c());
    if (lon < 0) lon += 2 * pi_c();
}

} // namespace spice::toolkit
