/*
 * Converts between UTC texts, Julian days, ephemeris time, Julian ephemeris dates and dates. UTC
 * values reach ephemeris time and come back through texts that the toolkit reads and prints, while
 * dates and Julian days meet in the layer's own calendar arithmetic. That arithmetic reports
 * failure as an absent value, which the conversions returning a plain date or time turn into a
 * SpiceError.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>

#include <fmt/format.h>

#include "Platform/Foundation/Logger.hpp"
#include "Spice/Spice.hpp"
#include "Spice/Text/LeadingNumber.hpp"
#include "Spice/Time/EventTime.hpp"
#include "Spice/Time/TimeSupport.hpp"
#include "Spice/Toolkit/Time.hpp"

namespace spice {

namespace {

// The lock ends with the return, so et2jed and jed2et take it twice in succession and never
// nested.
double j2000() {
    std::lock_guard lock(Spice::cspiceLock());
    return toolkit::j2000_c();
}

double spd() {
    std::lock_guard lock(Spice::cspiceLock());
    return toolkit::spd_c();
}


// et2utc_c as a guarded call with the wrapper's label; nothing when the text is not UTF-8.
std::optional<std::string> printed(double et, const char* format, int prec) {
    return Spice::et2utc(et, format, prec);
}

// Gives the conversions that return a plain date one common failure for the absent result of
// jd2date.
platform::Date dateOrFail(std::optional<platform::Date> date) {
    if (!date)
        throw detail::conversionError(SpiceError::ErrorKind::timeConversionError,
                              "EventTime.jd2date(_:): the Julian day has no calendar date");
    return *date;
}

} // namespace

namespace detail {

const platform::Logger& eventTimeLogger() {
    static const platform::Logger logger("Spice", "EventTime");
    return logger;
}

std::optional<platform::Date> dateFromFields(std::int64_t year, std::int64_t month, std::int64_t day, std::int64_t hour,
                                             std::int64_t minute, double seconds) {
    // Fields out of their ranges carry over, as the calendar does (month 13 is January of the next year).
    const std::int64_t months = year * 12 + (month - 1);
    // Division rounded down, because C++ rounds towards zero. Year 0, month 0 gives months = -1,
    // then y = -1 and m = 12, the December before.
    const std::int64_t y = months >= 0 ? months / 12 : -((-months + 11) / 12);
    const auto m = static_cast<unsigned>(months - y * 12 + 1);
    // Keeps the day count below within a modest range; larger years give no date.
    if (std::llabs(y) > 100000000) return std::nullopt;
    // Counts from 2001-01-01, the reference date of Date. The day is added to the first of the
    // month, so day 32 of January lands on 1 February.
    const double days = static_cast<double>(platform::daysFromCivil(y, m, 1) - platform::daysFromCivil(2001, 1, 1)) +
                        static_cast<double>(day - 1);
    const double total = days * 86400.0 + static_cast<double>(hour) * 3600.0 + static_cast<double>(minute) * 60.0 + seconds;
    // Also catches seconds that came in as NaN or infinity.
    if (!std::isfinite(total)) return std::nullopt;
    return platform::Date(total);
}

} // namespace detail

double EventTime::utc2et(const std::string& utc) { return Spice::utc2et(utc); }

// The toolkit reads the day from text. Near 2.45 million, neighbouring doubles are about 4.7e-10
// day (40 microseconds) apart, so 14 decimals lose nothing that the double held.
double EventTime::jd2et(double jd) { return utc2et(fmt::format("JD {:.14f}", jd)); }

double EventTime::et2jd(double et) {
    // Twelve decimals of a day are finer than the double that the text is read back into.
    auto text = printed(et, "J", 12);
    if (!text) {
        detail::eventTimeLogger().error("Failed to convert string to double");
        throw detail::conversionError(SpiceError::ErrorKind::failedStringConversion, "et2jd(_:).593");
    }
    // "JD " then the number, read leniently: the longest numeric prefix, 0 when there is none.
    return detail::leadingDouble(std::string_view(*text).substr(std::min<std::size_t>(3, text->size())));
}

double EventTime::utc2jd(const std::string& utc) { return et2jd(utc2et(utc)); }
platform::Date EventTime::utc2date(const std::string& utc) { return dateOrFail(jd2date(et2jd(utc2et(utc)))); }
platform::Date EventTime::et2date(double et) { return dateOrFail(jd2date(et2jd(et))); }

std::string EventTime::jd2utc(double jd) {
    // ISOD prints year and day of year, and precision 0 leaves out fractions of a second.
    auto text = printed(jd2et(jd), "ISOD", 0);
    if (!text) {
        detail::eventTimeLogger().error("Failed to convert to string");
        throw detail::conversionError(SpiceError::ErrorKind::failedStringConversion, "jd2utc(_:).634");
    }
    return *text;
}

std::string EventTime::et2utc(double et) {
    auto text = printed(et, "ISOD", 0);
    if (!text) {
        detail::eventTimeLogger().error("Failed to string conversion");
        throw detail::conversionError(SpiceError::ErrorKind::failedStringConversion, "et2utc(_:).653");
    }
    return *text;
}

std::optional<platform::Date> EventTime::jd2date(double jd) {
    const auto c = jd2components(jd);
    if (!c) return std::nullopt;
    // The fields carry astronomical years, as dateFromFields expects, so the year needs no shift
    // here, unlike in date2jd.
    return detail::dateFromFields(c->year, c->month, c->day, c->hour, c->minute,
                                  static_cast<double>(c->second) + static_cast<double>(c->nanosecond) / 1e9);
}

std::optional<double> EventTime::date2jd(platform::Date date) {
    const double total = date.timeIntervalSinceReferenceDate();
    // The bound limits the day count to about 1.2e10, well inside the integer it is cast to.
    if (!std::isfinite(total) || std::fabs(total) > 1e15) return std::nullopt;
    // Rounding down puts times before 2001 in the right day: -1 s gives day -1 and second 86399,
    // which is 2000-12-31 23:59:59.
    const double dayCount = std::floor(total / 86400.0);
    const double secondsOfDay = total - dayCount * 86400.0;
    const auto civil =
        platform::civilFromDays(static_cast<std::int64_t>(dayCount) + platform::daysFromCivil(2001, 1, 1));
    const std::int64_t day = civil.day;
    const std::int64_t month = civil.month;
    std::int64_t year = civil.year;
    // Astronomical year 0 becomes -1 and year -1 becomes -2.
    if (year <= 0) --year; // the calendar arithmetic reads negative years historically
    const auto whole = static_cast<std::int64_t>(std::floor(secondsOfDay));
    const auto nanosecond = static_cast<std::int64_t>((secondsOfDay - std::floor(secondsOfDay)) * 1e9);
    // Splits the seconds of the day: 45296 becomes 12:34:56.
    return julianDay(day, month, year, whole / 3600, (whole % 3600) / 60, whole % 60, nanosecond);
}

double EventTime::date2et(platform::Date date) {
    const auto jd = date2jd(date);
    if (!jd) {
        detail::eventTimeLogger().error("Time conversion error");
        throw detail::conversionError(SpiceError::ErrorKind::timeConversionError, "EventTime.date2et(_:).427");
    }
    return jd2et(*jd);
}

// A linear relation: 86400 s after J2000 is one day after it. The result counts ephemeris days,
// not UTC days.
double EventTime::et2jed(double et) { return j2000() + et / spd(); }
double EventTime::jed2et(double jed) { return (jed - j2000()) * spd(); }
platform::Date EventTime::jed2date(double jed) { return dateOrFail(jd2date(et2jd(jed2et(jed)))); }
double EventTime::date2jed(platform::Date date) { return et2jed(date2et(date)); }
// Reads an ephemeris day count as if it were a UTC Julian day, so the date shows TDB clock time.
// Passing it to date2et would add the offset between the scales a second time.
platform::Date EventTime::date2tdb(platform::Date date) { return dateOrFail(jd2date(et2jed(date2et(date)))); }

} // namespace spice
