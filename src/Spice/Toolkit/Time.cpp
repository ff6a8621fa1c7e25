#include "Spice/Toolkit/Time.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "Spice/Toolkit/ErrorHandling.hpp"
#include "Spice/Toolkit/Pool.hpp"
#include "Spice/Toolkit/TimeParsing.hpp"

namespace spice::toolkit {

namespace {

constexpr const char* monthNames[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                      "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

struct LeapSeconds {
    std::uint64_t generation = 0;
    bool valid = false;
    /// Why the pool's leap-second data cannot be used, when its variables are there.
    std::string fault;
    double deltaTA = 0, k = 0, eb = 0, m0 = 0, m1 = 0;
    std::vector<double> offsets;    // TAI − UTC
    std::vector<double> formal;     // UTC (without leap seconds) from which each offset holds
};

// The calendar day of a formal UTC time, for messages.
std::string dayText(double formal) {
    std::int64_t year;
    int month, day;
    calendarFromDaysSinceJ2000(static_cast<std::int64_t>(std::floor((formal + 43200.0) / 86400.0)), year, month, day);
    return fmt::format("{:04d}-{:02d}-{:02d}", year, month, day);
}

// Why the DELTET/DELTA_AT pairs (TAI − UTC, the date from which it holds) cannot be right, or
// nothing: the dates increase and each value is one second more than the one before, as every
// leap second so far has added one.
std::optional<std::string> deltaATFault(const std::vector<double>& at) {
    const std::string lead = "The leap-second kernel's DELTET/DELTA_AT ";
    if (at.size() % 2 != 0)
        return lead + fmt::format("holds {} values, not pairs of TAI − UTC and the date from which it holds.", at.size());
    for (std::size_t i = 0; i < at.size(); i += 2) {
        const double offset = at[i], formal = at[i + 1];
        const std::size_t entry = i / 2 + 1;
        if (!std::isfinite(formal) || std::fabs(formal) > maximumSecondsFromJ2000)
            return lead + fmt::format("entry {} has no date that can be right ({}).", entry, formal);
        const std::string named = fmt::format("entry {} ({} s from {})", entry, offset, dayText(formal));
        if (!std::isfinite(offset) || offset != std::floor(offset))
            return lead + named + " is not a whole number of seconds.";
        // TAI − UTC was 10 s when leap seconds began in 1972 and has grown by one a year and a
        // half since; a thousand seconds lie centuries ahead.
        if (offset < 0 || offset > 1000) return lead + named + " lies outside the physical range of TAI − UTC, 0 to 1000 s.";
        if (i == 0) continue;
        const double previousOffset = at[i - 2], previousFormal = at[i - 1];
        const std::string previous = fmt::format("entry {} ({} s from {})", entry - 1, previousOffset, dayText(previousFormal));
        if (!(formal > previousFormal)) return lead + named + " does not come after " + previous + ".";
        if (offset != previousOffset + 1)
            return lead + named + " is not one second more than " + previous + ".";
    }
    return std::nullopt;
}

// The constants of the periodic term and of TT − TAI that a leap-second kernel can hold: NAIF's
// kernels have always given the same values, so a value far from them is a damaged or mistyped
// kernel (K = 1.657D3 for 1.657D-3) that would put every time off without a word.
struct ConstantRange {
    const char* subject;
    double low, high;
    const char* meaning;
};
constexpr ConstantRange deltaTARange{"DELTET/DELTA_T_A", 32.183, 32.185, "TT − TAI in seconds, 32.184 by definition"};
constexpr ConstantRange kRange{"DELTET/K", 1.6e-3, 1.7e-3, "the amplitude of TDB − TT in seconds, 1.657D-3"};
constexpr ConstantRange ebRange{"DELTET/EB", 0.016, 0.0175, "the eccentricity of the Earth-Moon barycentre's orbit, 1.671D-2"};
constexpr ConstantRange m0Range{"DELTET/M's first value M0", 6.19, 2 * 3.14159265358979323846,
                                "taken modulo 2π; the mean anomaly at J2000 in radians, 6.239996"};
constexpr ConstantRange m1Range{"DELTET/M's second value M1", 1.9909e-7, 1.9911e-7,
                                "the mean motion in radians per second, 1.99096871D-7"};

// `reduced` is the value as compared: M0 taken modulo 2π, the others as they are.
std::optional<std::string> constantFault(const ConstantRange& range, double value, double reduced) {
    if (std::isfinite(value) && reduced >= range.low && reduced <= range.high) return std::nullopt;
    return fmt::format("The leap-second kernel's {} is {}, outside its physical range {:g} to {:g} ({}).", range.subject,
                       value, range.low, range.high, range.meaning);
}

// Why a leap-second variable that is in the pool cannot be used as it is: text where a number
// belongs, or another count of values than `count` (0: any count).
std::optional<std::string> shapeFault(const char* variable, std::size_t count, const char* what) {
    int n = 0;
    char type = 'N';
    dtpool_c(variable, n, type);
    if (type == 'C') {
        const auto texts = gcpool_c(variable);
        const std::string first = texts && !texts->empty() ? texts->front() : std::string();
        return fmt::format("The leap-second kernel's {} holds text ('{}'), not a number.", variable, first);
    }
    if (count != 0 && static_cast<std::size_t>(n) != count)
        return fmt::format("The leap-second kernel's {} holds {} value{}, not {}.", variable, n, n == 1 ? "" : "s", what);
    return std::nullopt;
}

// Why the leap-second variables of the pool cannot be used, or nothing; `missing` is set when
// none of them is in the pool.
std::optional<std::string> leapSecondFault(bool& missing) {
    struct Variable {
        const char* name;
        std::size_t count;
        const char* what;
    };
    static constexpr Variable variables[] = {
        {"DELTET/DELTA_T_A", 1, "one"},
        {"DELTET/K", 1, "one"},
        {"DELTET/EB", 1, "one"},
        {"DELTET/M", 2, "the two of M0 and M1 (M = M0 + M1·t)"},
        {"DELTET/DELTA_AT", 0, ""},
    };
    std::vector<std::string> absent;
    for (const auto& v : variables) {
        int n = 0;
        char type = 'N';
        if (!dtpool_c(v.name, n, type) || n == 0) absent.emplace_back(v.name);
    }
    missing = absent.size() == std::size(variables);
    if (missing) return std::nullopt;
    if (!absent.empty())
        return fmt::format("The leap-second kernel in the kernel pool is incomplete: {} {} not there.", fmt::join(absent, ", "),
                           absent.size() == 1 ? "is" : "are");
    for (const auto& v : variables)
        if (auto fault = shapeFault(v.name, v.count, v.what)) return fault;
    const double dta = (*gdpool_c("DELTET/DELTA_T_A"))[0], k = (*gdpool_c("DELTET/K"))[0], eb = (*gdpool_c("DELTET/EB"))[0];
    const auto m = *gdpool_c("DELTET/M");
    const double twoPi = 2 * 3.14159265358979323846;
    const double m0 = std::isfinite(m[0]) ? m[0] - twoPi * std::floor(m[0] / twoPi) : m[0];
    if (auto fault = constantFault(deltaTARange, dta, dta)) return fault;
    if (auto fault = constantFault(kRange, k, k)) return fault;
    if (auto fault = constantFault(ebRange, eb, eb)) return fault;
    if (auto fault = constantFault(m0Range, m[0], m0)) return fault;
    if (auto fault = constantFault(m1Range, m[1], m[1])) return fault;
    return deltaATFault(*gdpool_c("DELTET/DELTA_AT"));
}

// The leap-second data of the pool, re-read only when the pool has changed.
const LeapSeconds* leapSeconds() {
    static LeapSeconds cache;
    if (cache.generation == poolGeneration()) {
        if (cache.valid) return &cache;
    } else {
        cache = LeapSeconds{};
        cache.generation = poolGeneration();
        bool missing = false;
        if (auto fault = leapSecondFault(missing)) {
            cache.fault = std::move(*fault);
        } else if (!missing) {
            const auto m = *gdpool_c("DELTET/M");
            const auto at = *gdpool_c("DELTET/DELTA_AT");
            cache.deltaTA = (*gdpool_c("DELTET/DELTA_T_A"))[0];
            cache.k = (*gdpool_c("DELTET/K"))[0];
            cache.eb = (*gdpool_c("DELTET/EB"))[0];
            cache.m0 = m[0];
            cache.m1 = m[1];
            for (std::size_t i = 0; i < at.size(); i += 2) {
                cache.offsets.push_back(at[i]);
                cache.formal.push_back(at[i + 1]);
            }
            cache.valid = true;
            return &cache;
        }
    }
    if (!cache.fault.empty()) {
        detail::signal("SPICE(BADLEAPSECONDS)", cache.fault);
        return nullptr;
    }
    detail::signal("SPICE(NOLEAPSECONDS)",
                   "The variables of a leap-second kernel (DELTET/DELTA_T_A, DELTET/K, DELTET/EB, DELTET/M, "
                   "DELTET/DELTA_AT) are not in the kernel pool; load a leap-second kernel first.");
    return nullptr;
}

// TAI − UTC for a UTC reading given as formal seconds of the start of its day.
double offsetAt(const LeapSeconds& ls, double formalDayStart) {
    double offset = ls.offsets.front();
    for (std::size_t i = 0; i < ls.formal.size(); ++i) {
        if (ls.formal[i] <= formalDayStart) offset = ls.offsets[i];
        else break;
    }
    return offset;
}

double tdbMinusTT(const LeapSeconds& ls, double tt) {
    const double m = ls.m0 + ls.m1 * tt;
    return ls.k * std::sin(m + ls.eb * std::sin(m));
}

double ttFromTDB(const LeapSeconds& ls, double tdb) {
    double tt = tdb;
    for (int i = 0; i < 4; ++i) tt = tdb - tdbMinusTT(ls, tt);
    return tt;
}

std::string upper(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return r;
}

} // namespace

double j2000_c() { return 2451545.0; }
double spd_c() { return 86400.0; }
double pi_c() { return 3.14159265358979323846; }

double utc2et_c(std::string_view utcstr) {
    if (return_c()) return 0;
    std::string why;
    auto reading = parseUTC(utcstr, why);
    if (!reading) {
        detail::signal("SPICE(INVALIDTIMESTRING)", fmt::format("The time text '{}' cannot be read: {}.", utcstr, why));
        return 0;
    }
    const LeapSeconds* ls = leapSeconds();
    if (!ls) return 0;
    const double dayStart = static_cast<double>(daysFromJ2000(reading->year, reading->month, reading->day)) * 86400.0 - 43200.0;
    const double offset = offsetAt(*ls, dayStart);
    if (!reading->julianDate && reading->secondsOfDay >= 86400.0) {
        // Only the last minute of a day before an increase of TAI − UTC has a 60th second.
        const double extra = offsetAt(*ls, dayStart + 86400.0) - offset;
        if (reading->secondsOfDay >= 86400.0 + extra) {
            detail::signal("SPICE(INVALIDTIMESTRING)",
                           fmt::format("The time text '{}' names a leap second that the leap-second kernel does not have.",
                                       utcstr));
            return 0;
        }
    }
    const double tai = dayStart + reading->secondsOfDay + offset;
    const double tt = tai + ls->deltaTA;
    return tt + tdbMinusTT(*ls, tt);
}

std::string et2utc_c(double et, std::string_view format, int prec, int lenout) {
    if (return_c()) return {};
    const std::string f = upper(format);
    if (f != "C" && f != "D" && f != "J" && f != "ISOC" && f != "ISOD") {
        detail::signal("SPICE(INVALIDTIMEFORMAT)", fmt::format("The output format '{}' is not one of C, D, J, ISOC, ISOD.", format));
        return {};
    }
    if (!std::isfinite(et) || std::fabs(et) > maximumSecondsFromJ2000) {
        detail::signal("SPICE(INVALIDEPOCH)", fmt::format("The ephemeris time {} lies outside the range that can be printed.", et));
        return {};
    }
    const LeapSeconds* ls = leapSeconds();
    if (!ls) return {};
    prec = std::clamp(prec, 0, 14);
    const double tai = ttFromTDB(*ls, et) - ls->deltaTA;

    // Which TAI − UTC applies: the last entry whose start (in TAI) has passed.
    std::size_t index = 0;
    for (std::size_t i = 0; i < ls->formal.size(); ++i)
        if (ls->formal[i] + ls->offsets[i] <= tai) index = i;
    const double offset = ls->offsets[index];
    const double formal = tai - offset;
    std::int64_t day = static_cast<std::int64_t>(std::floor((formal + 43200.0) / 86400.0));
    double secondsOfDay = formal + 43200.0 - static_cast<double>(day) * 86400.0;
    double dayLength = 86400.0;
    if (index + 1 < ls->formal.size() && ls->offsets[index + 1] > offset) {
        // The day before the next entry ends with its leap second(s).
        const double next = ls->formal[index + 1];
        const std::int64_t lastDay = static_cast<std::int64_t>(std::floor((next + 43200.0) / 86400.0)) - 1;
        if (formal >= next) {
            day = lastDay;
            secondsOfDay = 86400.0 + (formal - next);
        }
        if (day == lastDay) dayLength = 86400.0 + (ls->offsets[index + 1] - offset);
    }

    if (f == "J") {
        const double jd = 2451545.0 + formal / 86400.0;
        std::string text = fmt::format("JD {:.{}f}", jd, prec);
        if (text.size() > static_cast<std::size_t>(std::max(lenout - 1, 0))) text.resize(static_cast<std::size_t>(std::max(lenout - 1, 0)));
        return text;
    }

    // Round the seconds of the day to the precision, carrying into the next day.
    std::int64_t scale = 1;
    for (int i = 0; i < prec; ++i) scale *= 10;
    std::int64_t units = std::llround(secondsOfDay * static_cast<double>(scale));
    const std::int64_t dayUnits = static_cast<std::int64_t>(dayLength) * scale;
    if (units >= dayUnits) {
        units -= dayUnits;
        ++day;
    }
    std::int64_t wholeSeconds = units / scale;
    const std::int64_t fraction = units % scale;
    int hour, minute;
    std::int64_t second;
    if (wholeSeconds >= 86400) {
        hour = 23;
        minute = 59;
        second = 60 + (wholeSeconds - 86400);
    } else {
        hour = static_cast<int>(wholeSeconds / 3600);
        minute = static_cast<int>((wholeSeconds % 3600) / 60);
        second = wholeSeconds % 60;
    }
    std::int64_t year;
    int month, dom;
    calendarFromDaysSinceJ2000(day, year, month, dom);
    const int doy = static_cast<int>(day - daysFromJ2000(year, 1, 1)) + 1;
    const std::string secondsText =
        prec == 0 ? fmt::format("{:02d}", second) : fmt::format("{:02d}.{:0{}d}", second, fraction, prec);
    const std::string clock = fmt::format("{:02d}:{:02d}:{}", hour, minute, secondsText);
    std::string yearText = year < 1 ? fmt::format("{} B.C.", 1 - year) : fmt::format("{:04d}", year);
    std::string text;
    if (f == "C") text = fmt::format("{} {} {:02d} {}", yearText, monthNames[month - 1], dom, clock);
    else if (f == "D") text = fmt::format("{}-{:03d} // {}", yearText, doy, clock);
    else if (f == "ISOC") text = fmt::format("{}-{:02d}-{:02d}T{}", yearText, month, dom, clock);
    else text = fmt::format("{}-{:03d}T{}", yearText, doy, clock);
    if (text.size() > static_cast<std::size_t>(std::max(lenout - 1, 0))) text.resize(static_cast<std::size_t>(std::max(lenout - 1, 0)));
    return text;
}

double unitim_c(double epoch, std::string_view insys, std::string_view outsys) {
    if (return_c()) return 0;
    const std::string in = upper(insys), out = upper(outsys);
    const LeapSeconds* ls = leapSeconds();
    if (!ls) return 0;
    // To TDB seconds past J2000.
    double tdb;
    if (in == "TDB" || in == "ET") tdb = epoch;
    else if (in == "JDTDB" || in == "JED") tdb = (epoch - 2451545.0) * 86400.0;
    else if (in == "TDT" || in == "TT") tdb = epoch + tdbMinusTT(*ls, epoch);
    else if (in == "JDTDT") {
        const double tt = (epoch - 2451545.0) * 86400.0;
        tdb = tt + tdbMinusTT(*ls, tt);
    } else if (in == "TAI") {
        const double tt = epoch + ls->deltaTA;
        tdb = tt + tdbMinusTT(*ls, tt);
    } else {
        detail::signal("SPICE(BADTIMETYPE)", fmt::format("The time system '{}' is not known.", insys));
        return 0;
    }
    if (out == "TDB" || out == "ET") return tdb;
    if (out == "JDTDB" || out == "JED") return 2451545.0 + tdb / 86400.0;
    const double tt = ttFromTDB(*ls, tdb);
    if (out == "TDT" || out == "TT") return tt;
    if (out == "JDTDT") return 2451545.0 + tt / 86400.0;
    if (out == "TAI") return tt - ls->deltaTA;
    detail::signal("SPICE(BADTIMETYPE)", fmt::format("The time system '{}' is not known.", outsys));
    return 0;
}

} // namespace spice::toolkit
