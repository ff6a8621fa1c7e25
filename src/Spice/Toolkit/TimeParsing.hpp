#pragma once

// Reading the UTC texts of the toolkit: ISO forms ("2000-01-01T12:00:00.5", "2000-001T12:00"),
// calendar forms with month names ("2000 JAN 01 12:00:00", "1972-JAN-1", "1 JAN 2000",
// "JAN 1, 2000"), the day-of-year form of et2utc_c ("1986-102 // 16:31:12.814") and Julian
// dates ("JD 2451545.0", "JD -1234.5"). A year may carry an era mark, as et2utc_c writes the
// years before 1 A.D.: "1351 B.C. JUL 09", "1 B.C.-001T00:00", "12 A.D.-03-04" (dots optional).
// Pure arithmetic: a 60th second is read only in the minute 23:59, and
// whether that day has a leap second is the caller's business.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace spice::toolkit {

/// The farthest a time may lie from J2000 in seconds (about 317,000 years): texts beyond it are
/// not read, ephemeris times beyond it are not printed.
inline constexpr double maximumSecondsFromJ2000 = 1e13;

/// A UTC reading: a calendar day and the seconds into it (up to 61 on a leap-second day).
struct UTCReading {
    std::int64_t year = 2000;
    int month = 1;
    int day = 1;
    double secondsOfDay = 0;
    /// Set when the text was a Julian date: the day fraction is then in `secondsOfDay` too.
    bool julianDate = false;
};

/// Reads a time text; on failure gives nothing and an explanation in `error`.
std::optional<UTCReading> parseUTC(std::string_view text, std::string& error);

/// Days from 2000-01-01 (proleptic Gregorian) to the given calendar day (month 1...12, day 1...31).
std::int64_t daysFromJ2000(std::int64_t year, int month, int day);
/// The calendar day `days` days after 2000-01-01.
void calendarFromDaysSinceJ2000(std::int64_t days, std::int64_t& year, int& month, int& day);
bool isGregorianLeapYear(std::int64_t year);
int daysInMonth(std::int64_t year, int month);

/// tparse_c: seconds past J2000 of a UTC reading counted without leap seconds ("formal" time).
/// Signals SPICE(INVALIDTIMESTRING)-style errors through `error` only; no toolkit state changes.
std::optional<double> tparse(std::string_view text, std::string& error);

} // namespace spice::toolkit
