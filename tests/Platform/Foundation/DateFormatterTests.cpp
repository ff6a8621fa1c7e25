/*
 * Checks that dates turn into text and back by pattern, time zone and locale. Nearly every test
 * formats one fixed moment through a helper that pins locale and zone, so the machine's own
 * settings cannot change the expected texts.
 */
#include "Platform/Foundation/DateFormatter.hpp"

#include <gtest/gtest.h>

namespace {

using platform::Date;
using platform::DateFormatter;

// 2021-03-04T05:06:07.089Z, the 63rd day of 2021.
const Date sample = Date::fromTimeIntervalSince1970(1614834367.089);

// Sets up the caller's formatter in place and returns that same object. The zone must be known, or
// every text checked later would be shifted.
DateFormatter& utcFormatter(DateFormatter& formatter, const char* pattern) {
    formatter.setLocale("en_US_POSIX");
    EXPECT_TRUE(formatter.setTimeZone("UTC"));
    formatter.setDateFormat(pattern);
    return formatter;
}

TEST(DateFormatter, FormatsAndReadsPatterns) {
    struct Case {
        const char* pattern;
        const char* text;
    };
    for (const Case& c : {Case{"yyyy-MM-dd'T'HH:mm:ss", "2021-03-04T05:06:07"},
                          Case{"y-DDD/HH:mm:ss'.'SSS", "2021-063/05:06:07.089"},
                          Case{"y-DDD/HH:mm:ss", "2021-063/05:06:07"}}) {
        DateFormatter formatter;
        utcFormatter(formatter, c.pattern);
        EXPECT_EQ(formatter.string(sample), c.text) << c.pattern;
        const auto read = formatter.date(c.text);
        ASSERT_TRUE(read) << c.pattern;
        // The texts are compared, not the dates: a pattern without milliseconds drops the .089, so
        // the date read back is a little earlier than the sample.
        EXPECT_EQ(formatter.string(*read), c.text);
    }
}

TEST(DateFormatter, ZoneShiftsTheText) {
    DateFormatter formatter;
    utcFormatter(formatter, "yyyy-MM-dd HH:mm");
    ASSERT_TRUE(formatter.setTimeZone("Asia/Kolkata"));
    // India is 5 hours 30 minutes ahead of UTC: 05:06 becomes 10:36 on the same day.
    EXPECT_EQ(formatter.string(sample), "2021-03-04 10:36");
    EXPECT_FALSE(formatter.setTimeZone("Nowhere/Unknown"));
    // A refused zone name must leave the earlier zone in force.
    EXPECT_EQ(formatter.timeZone(), "Asia/Kolkata");
}

TEST(DateFormatter, RejectsPartialAndForeignTexts) {
    DateFormatter formatter;
    utcFormatter(formatter, "yyyy-MM-dd'T'HH:mm:ss");
    EXPECT_FALSE(formatter.date("2021-03-04T05:06:07 and more"));
    // Month 13 and day 40 must be refused, not carried over into the next year.
    EXPECT_FALSE(formatter.date("2021-13-40T05:06:07"));
    EXPECT_FALSE(formatter.date(""));
}

TEST(DateFormatter, InvalidPatternGivesNothing) {
    DateFormatter formatter;
    // An unquoted reserved letter ("T") is not a valid pattern.
    utcFormatter(formatter, "yyyy-MM-ddTHH:mm:ss");
    EXPECT_EQ(formatter.string(sample), "");
    EXPECT_FALSE(formatter.date("2021-03-04T05:06:07"));
}

TEST(DateFormatter, StylesFollowTheLocale) {
    DateFormatter formatter;
    formatter.setLocale("en_US_POSIX");
    formatter.setTimeZone("UTC");
    formatter.setDateStyle(DateFormatter::Style::shortStyle);
    formatter.setTimeStyle(DateFormatter::Style::none);
    // Styles leave the pattern empty; the text then comes from the locale's short form.
    EXPECT_EQ(formatter.dateFormat(), "");
    EXPECT_EQ(formatter.string(sample), "3/4/21");
}

} // namespace
