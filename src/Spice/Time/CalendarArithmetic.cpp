/*
 * Converts calendar dates to Julian days and back, and days of the year to months and back,
 * applying the Gregorian leap rule to all years. The Julian day formulas let the year begin in
 * March, which puts the leap day at its end, and work on whole days, with the time of day handled
 * apart as a fraction. The functions share no state, and an input outside their range gives an
 * empty result.
 */
#include <cmath>

#include "Spice/Time/EventTime.hpp"

namespace spice {

namespace {

// True when the sum fits. r may be one of the operands, which lets julianDay add up in place and
// stop at the first overflow.
bool add(std::int64_t a, std::int64_t b, std::int64_t& r) { return !__builtin_add_overflow(a, b, &r); }
bool mul(std::int64_t a, std::int64_t b, std::int64_t& r) { return !__builtin_mul_overflow(a, b, &r); }

// Division rounded down: the formulas count days and years from 4801 B.C. on, and rounded down
// they hold before it too (the ephemerides reach 13,200 B.C.); from then on it is the plain
// integer division, whose operands are not negative.
std::int64_t down(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

} // namespace

std::optional<double> EventTime::julianDay(std::int64_t day, std::int64_t month, std::int64_t year, std::int64_t hour,
                                           std::int64_t minute, std::int64_t second, std::int64_t nanosecond) {
    if (month < 1 || month > 12) return std::nullopt;
    // B.C. years come in as negative numbers with -1 right before 1, so -1 becomes 0 and the leap
    // rule runs on without a gap.
    const std::int64_t y0 = year < 0 ? year + 1 : year;
    // January and February count as months 10 and 11 of the year before. For 1 January 2000: a =
    // 1, y = 6799, m = 10, and the sum below is 1 + 306 + 2481635 + 1699 - 67 + 16 - 32045 =
    // 2451545.
    const std::int64_t a = month < 3 ? 1 : 0;
    std::int64_t y;
    if (!add(y0, 4800 - a, y)) return std::nullopt;
    const std::int64_t m = month + 12 * a - 3;
    // JDN = day + (153m + 2)/5 + 365y + y/4 − y/100 + y/400 − 32045, each step checked.
    std::int64_t jdn, term;
    if (!mul(365, y, term) || !add(day, (153 * m + 2) / 5, jdn) || !add(jdn, term, jdn) || !add(jdn, down(y, 4), jdn) ||
        !add(jdn, -down(y, 100), jdn) || !add(jdn, down(y, 400), jdn) || !add(jdn, -32045, jdn))
        return std::nullopt;
    const double epsilon = 2.220446049250313e-16; // 2^−52
    // 2^-52 for any day number other than 0, and 0 for that one.
    const double tol = std::min(std::fabs(static_cast<double>(jdn)) * epsilon, epsilon);
    // Julian days begin at noon, hence the -0.5: 12:00 gives a fraction of 0 and midnight one of
    // -0.5. The small terms are summed before the large day number is added, which keeps their
    // rounding errors low. Hours, minutes and seconds are not range-checked; an hour of 24 simply
    // runs into the next day.
    return ((((static_cast<double>(hour) / 24 + (-0.5)) + static_cast<double>(minute) / 1440) +
             (static_cast<double>(nanosecond) / 1e9 + static_cast<double>(second)) / 86400) +
            tol) +
           static_cast<double>(jdn);
}

std::optional<EventTime::Components> EventTime::jd2components(double jd) {
    // Moves the start of the day from noon to midnight, so that the whole part is the date and the
    // rest the time.
    const double x = jd + 0.5;
    const double floorX = std::floor(x);
    // The day number must be an integer the date arithmetic below cannot overflow.
    if (!std::isfinite(floorX) || std::fabs(floorX) > 1152921504606846976.0) return std::nullopt;
    const auto z = static_cast<std::int64_t>(floorX);
    const double f = x - floorX;
    // A time just below a full hour or minute through rounding would otherwise fall into the one
    // before. The tolerance grows with the day number, as the spacing of doubles does: near
    // 2451545 that spacing is 2^-31 day, about 40 microseconds, which also limits what the
    // nanosecond field can tell.
    const double eps = std::max(std::fabs(static_cast<double>(z)) * 1e-12, 1e-12);
    Components c{};
    // The clamp keeps the tolerance from producing hour 24 at the very end of a day.
    c.hour = std::clamp<std::int64_t>(static_cast<std::int64_t>(std::floor(f * 24 + eps)), 0, 23);
    const double f1 = f - static_cast<double>(c.hour) / 24;
    c.minute = std::clamp<std::int64_t>(static_cast<std::int64_t>(std::floor(eps + f1 * 1440)), 0, 59);
    double s = (f1 - static_cast<double>(c.minute) / 1440) * 86400;
    // The tolerance may have rounded the minute up, which leaves slightly less than nothing for
    // the seconds.
    if (s < 0) s = 0;
    c.second = static_cast<std::int64_t>(s);
    c.nanosecond = static_cast<std::int64_t>((s - std::floor(s)) * 1e9);
    // The day formula backwards: centuries, then years, then months counted from March. For z =
    // 2451545: A = 2483589, b = 67, cc = 36465, d = 99, e = 306, m = 10, which gives 1 January
    // 2000.
    const std::int64_t A = z + 32044;
    const std::int64_t b = down(4 * A + 3, 146097);
    const std::int64_t cc = A - down(146097 * b, 4);
    const std::int64_t d = down(4 * cc + 3, 1461);
    const std::int64_t e = cc - down(1461 * d, 4);
    const std::int64_t m = down(5 * e + 2, 153);
    c.day = e - down(153 * m + 2, 5) + 1;
    c.month = m + 3 - 12 * down(m, 10);
    c.year = 100 * b + d - 4800 + down(m, 10);
    return c;
}

bool EventTime::isLeapYear(std::int64_t year) {
    // The same shift as in julianDay: -1 becomes 0 and -5 becomes -4, both leap years.
    const std::int64_t y = year < 0 ? year + 1 : year;
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

std::optional<std::int64_t> EventTime::dayOfYear(std::int64_t day, std::int64_t month, std::int64_t year) {
    if (month < 1 || month > 12) return std::nullopt;
    static const std::int64_t lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    std::int64_t total = day;
    // The day is added as given, without a check against the month's length. 1 March 2000 gives 1
    // + 31 + 29 = 61.
    for (std::int64_t m = 1; m < month; ++m) total += m == 2 && isLeapYear(year) ? 29 : lengths[m - 1];
    return total;
}

std::optional<std::pair<std::int64_t, std::int64_t>> EventTime::dayAndMonth(std::int64_t d, std::int64_t year) {
    const std::int64_t f = isLeapYear(year) ? 29 : 28;
    // 337 is the length of a year without February, so the limit is 365 or 366.
    if (d > 337 + f) return std::nullopt; // beyond 31 December
    if (d < 32) return std::pair{d, std::int64_t{1}};
    const std::int64_t d1 = d - 31;
    if (d1 <= f) return std::pair{d1, std::int64_t{2}};
    const std::int64_t d2 = d1 - f;
    // Counted from 1 March, so leap years no longer matter: each limit is the first day past its
    // month, and each offset the days before it. Day 61 of 2000 leaves d2 = 61 - 31 - 29 = 1,
    // which is below 32 and so 1 March.
    static const std::int64_t limits[] = {32, 62, 93, 123, 154, 185, 215, 246, 276, 307};
    static const std::int64_t offsets[] = {0, 31, 61, 92, 122, 153, 184, 214, 245, 275};
    for (std::int64_t i = 0; i < 10; ++i)
        if (d2 < limits[i]) return std::pair{d2 - offsets[i], i + 3};
    // Not reached: after the check at the top d2 is at most 306, below the last limit.
    return std::nullopt;
}

} // namespace spice
