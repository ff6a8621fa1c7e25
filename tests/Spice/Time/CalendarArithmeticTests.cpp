/*
 * Checks the conversions between Julian days and calendar fields, the day-of-year helpers and
 * their refusal of input they cannot compute. Known dates fix the absolute values, and loops over
 * long spans check that each conversion undoes the other. Results are optional, so a test
 * dereferences one only where a value is expected.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "Spice/Time/EventTime.hpp"

using spice::EventTime;
using C = EventTime::Components;

TEST(CalendarArithmetic, JulianDaysAndFields) {
    // julianDay takes day, month, year, while Components lists year, month, day. A Julian day
    // begins at noon, so midnight of the same date is 0.5 lower.
    EXPECT_EQ(EventTime::julianDay(1, 1, 2000, 12, 0, 0, 0), 2451545.0);
    EXPECT_EQ(EventTime::julianDay(1, 1, 2000, 0, 0, 0, 0), 2451544.5);
    EXPECT_EQ(EventTime::jd2components(2451545.0), (C{2000, 1, 1, 12, 0, 0, 0}));
    EXPECT_EQ(EventTime::jd2components(2460310.5), (C{2024, 1, 1, 0, 0, 0, 0}));
    // Less than ε before a full hour reads as that hour; further before, as the seconds before it.
    EXPECT_EQ(EventTime::jd2components(2451545.0 - 0.003 / 86400), (C{2000, 1, 1, 12, 0, 0, 0}));
    const auto before = *EventTime::jd2components(2451545.0 - 0.010 / 86400);
    EXPECT_EQ((std::tuple{before.hour, before.minute, before.second}), (std::tuple{11, 59, 59}));
    // Near this date neighbouring doubles lie about 40 µs apart, so the nanoseconds can't be
    // exact; 1e5 ns allows for that.
    EXPECT_NEAR(static_cast<double>(before.nanosecond), 990000000.0, 1e5);
    // Round trips over many days and times.
    for (double jd = 2400000.5; jd < 2500000; jd += 3917.123456) {
        // The odd step varies the time of day as well as the date. A sample 3 ms before a full
        // hour would be rounded to it and miss by 3.5e-8 day, more than the tolerance.
        const auto c = *EventTime::jd2components(jd);
        EXPECT_NEAR(*EventTime::julianDay(c.day, c.month, c.year, c.hour, c.minute, c.second, c.nanosecond), jd, 1e-8);
    }
    // Negative years count historically on input: −1 is the year before 1.
    EXPECT_EQ(EventTime::julianDay(1, 1, -1, 12, 0, 0, 0), EventTime::julianDay(1, 1, 0, 12, 0, 0, 0));
    // Before day number 0 too (4714 B.C., astronomically −4713), across the span of DE441
    // (13,200 B.C. to A.D. 17,191).
    EXPECT_EQ(EventTime::jd2components(0.0), (C{-4713, 11, 24, 12, 0, 0, 0}));
    EXPECT_EQ(EventTime::jd2components(-0.5), (C{-4713, 11, 24, 0, 0, 0, 0}));
    EXPECT_EQ(EventTime::jd2components(-1.0), (C{-4713, 11, 23, 12, 0, 0, 0}));
    EXPECT_EQ(EventTime::julianDay(24, 11, -4714, 12, 0, 0, 0), 0.0);
    for (double jd = -3100015.5; jd < 8000016.5; jd += 97531.123456) {
        const auto c = *EventTime::jd2components(jd);
        // Output years are astronomical, with a year 0, while input years have none: 0 becomes -1
        // and -4713 becomes -4714 before the way back.
        const std::int64_t historical = c.year <= 0 ? c.year - 1 : c.year;
        EXPECT_NEAR(*EventTime::julianDay(c.day, c.month, historical, c.hour, c.minute, c.second, c.nanosecond), jd, 1e-7)
            << jd;
    }
}

TEST(CalendarArithmetic, LeapYearsAndDaysOfTheYear) {
    // -1 and 0 both mean the year before 1, a leap year.
    for (std::int64_t year : {2000, 2024, -1, 0}) EXPECT_TRUE(EventTime::isLeapYear(year)) << year;
    for (std::int64_t year : {1900, 2023}) EXPECT_FALSE(EventTime::isLeapYear(year)) << year;
    // 31 + 29 + 1 = 61 in a leap year, one less otherwise.
    EXPECT_EQ(EventTime::dayOfYear(1, 3, 2024), 61);
    EXPECT_EQ(EventTime::dayOfYear(1, 3, 2023), 60);
    using P = std::pair<std::int64_t, std::int64_t>;
    EXPECT_EQ(EventTime::dayAndMonth(60, 2024), (P{29, 2}));
    EXPECT_EQ(EventTime::dayAndMonth(60, 2023), (P{1, 3}));
    EXPECT_EQ(EventTime::dayAndMonth(366, 2024), (P{31, 12}));
    // Day 0 is not refused: it comes back as day 0 of January.
    EXPECT_EQ(EventTime::dayAndMonth(0, 2024), (P{0, 1}));
    for (std::int64_t d = 1; d <= 365; ++d) {
        const auto dm = *EventTime::dayAndMonth(d, 2023);
        EXPECT_EQ(EventTime::dayOfYear(dm.first, dm.second, 2023), d);
    }
}

TEST(CalendarArithmetic, InputsOutsideTheFormulasGiveNoResult) {
    EXPECT_FALSE(EventTime::dayOfYear(1, 13, 2024));
    EXPECT_FALSE(EventTime::dayOfYear(1, 0, 2024));
    EXPECT_FALSE(EventTime::dayAndMonth(367, 2024));
    EXPECT_FALSE(EventTime::dayAndMonth(366, 2023));
    EXPECT_FALSE(EventTime::julianDay(1, 0, 2000, 0, 0, 0, 0));
    EXPECT_FALSE(EventTime::julianDay(1, 13, 2000, 0, 0, 0, 0));
    EXPECT_FALSE(EventTime::julianDay(1, 1, INT64_MAX, 0, 0, 0, 0));
    // This year fits in 64 bits, but its number of days, some 365 times as many, does not.
    EXPECT_FALSE(EventTime::julianDay(1, 1, INT64_MAX / 300, 0, 0, 0, 0));
    EXPECT_FALSE(EventTime::julianDay(INT64_MAX, 1, 2000, 0, 0, 0, 0));
    EXPECT_FALSE(EventTime::jd2components(std::nan("")));
    EXPECT_FALSE(EventTime::jd2components(INFINITY));
    // 1e19 is above the largest 64-bit integer, about 9.22e18.
    EXPECT_FALSE(EventTime::jd2components(1e19));
    EXPECT_FALSE(EventTime::jd2date(-1e300));
    // Large but still representable, so the refusals above don't cut off too early.
    EXPECT_TRUE(EventTime::jd2components(1e15));
}
