/*
 * Checks the four text forms of an event time, which differ in day of year or calendar date and in
 * having milliseconds or not, and the choice of the formatter's time zone. One sample instant is
 * formatted in each form, and the expected text is then given back to the same formatter to be
 * read.
 */
#include "Velorametrics/Core/Spectra/EventTimeFormat.hpp"

#include <gtest/gtest.h>

namespace {

using velorametrics::EventTimeFormat;

TEST(EventTimeFormat, EachFormGivesItsText) {
    // 2021-03-04T05:06:07.089Z, the 63rd day of 2021.
    const auto sample = platform::Date::fromTimeIntervalSince1970(1614834367.089);
    struct Case {
        EventTimeFormat format;
        const char* text;
    };
    for (const Case& c : {Case{EventTimeFormat::dayOfYear, "2021-063/05:06:07"},
                          Case{EventTimeFormat::isoSeconds, "2021-03-04T05:06:07"},
                          Case{EventTimeFormat::dayOfYearMilliseconds, "2021-063/05:06:07.089"},
                          Case{EventTimeFormat::isoMilliseconds, "2021-03-04T05:06:07.089"}}) {
        const auto formatter = velorametrics::makeEventTimeFormatter(c.format, std::nullopt, "en_US_POSIX");
        EXPECT_EQ(formatter->string(sample), c.text);
        // Here it counts that the text can be read at all; the resulting date is not compared.
        ASSERT_TRUE(formatter->date(c.text));
    }
}

TEST(EventTimeFormat, ZoneIsUTCUnlessAKnownOneIsGiven) {
    using velorametrics::makeEventTimeFormatter;
    EXPECT_EQ(makeEventTimeFormatter(EventTimeFormat::isoSeconds, std::nullopt, "en_US_POSIX")->timeZone(), "UTC");
    // An unknown zone name falls back to UTC, just as a missing one does, instead of failing.
    EXPECT_EQ(makeEventTimeFormatter(EventTimeFormat::isoSeconds, "Nowhere/Unknown", "en_US_POSIX")->timeZone(), "UTC");
    EXPECT_EQ(makeEventTimeFormatter(EventTimeFormat::isoSeconds, "Europe/Berlin", "en_US_POSIX")->timeZone(),
              "Europe/Berlin");
}

} // namespace
