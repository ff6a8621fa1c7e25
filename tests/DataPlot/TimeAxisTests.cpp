/*
 * Checks how a range of Julian days turns into a time axis: tick locations, their label texts and
 * styles, and a title. Ranges are built from calendar dates, passed to timeAxisLabels, and the
 * result is compared with expected texts and positions. As the span shrinks, the labels go from
 * years to days of the year, hours and minutes, and the tests follow that order. Two tests also
 * call the hour and minute tick functions directly to check the step. The last test covers ranges
 * that yield an empty axis.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "DataPlot/ColorConversions.hpp"
#include "DataPlot/TimeAxis.hpp"
#include "Spice/Time/EventTime.hpp"

namespace dataplot {
namespace {

// The result is dereferenced unchecked, so pass valid calendar dates. Julian days begin at noon,
// so a midnight ends in .5.
double jd(std::int64_t year, std::int64_t month, std::int64_t day, std::int64_t hour = 0, std::int64_t minute = 0) {
    return *spice::EventTime::julianDay(day, month, year, hour, minute, 0, 0);
}

std::vector<std::string> texts(const TimeAxisLabels& axis) {
    std::vector<std::string> out;
    for (const auto& label : axis.labels) out.push_back(label.text);
    return out;
}

using Texts = std::vector<std::string>;

// Locations are compared exactly, so a label must carry the very value of its tick. The size
// assertion keeps the loop in bounds, but a failure leaves this helper and not the calling test.
void expectConsistent(const TimeAxisLabels& axis) {
    ASSERT_EQ(axis.labels.size(), axis.tickLocations.size());
    for (std::size_t i = 0; i < axis.labels.size(); ++i) EXPECT_EQ(axis.labels[i].tickLocation, axis.tickLocations[i]);
}

TEST(TimeAxis, Years) {
    const auto axis = timeAxisLabels(PlotTheme::black, jd(2019, 12, 31), jd(2021, 1, 1, 12));
    expectConsistent(axis);
    EXPECT_EQ(axis.title, "2019-2021");
    EXPECT_EQ(texts(axis), (Texts{"2019", "2020", "2021"}));
    // The first tick, 1 January 2019, lies almost a year before the range starts: the starting
    // year is labelled too.
    EXPECT_EQ(axis.tickLocations, (std::vector<double>{jd(2019, 1, 1), jd(2020, 1, 1), jd(2021, 1, 1)}));
    for (const auto& label : axis.labels) EXPECT_EQ(label.textStyle.color, graphColor(plotColor(PlotTheme::black)));
    EXPECT_EQ(timeAxisLabels(PlotTheme::print, jd(2019, 12, 31), jd(2021, 1, 1)).labels[0].textStyle.color,
              (GraphColor{0, 0, 0, 1}));
}

TEST(TimeAxis, DaysAcrossAYearBoundary) {
    const auto nine = timeAxisLabels(PlotTheme::white, jd(2018, 12, 27, 6), jd(2019, 1, 5, 6));
    expectConsistent(nine);
    EXPECT_EQ(nine.title, "Days of 2018-2019");
    EXPECT_EQ(texts(nine), (Texts{"362", "363", "364", "365", "001", "002", "003", "004", "005"}));
    // Day ticks sit 1e-6 day (about 0.09 s) after midnight. Doubles of this size are about 5e-10
    // day apart, so the 1e-9 tolerance still detects a lost offset.
    EXPECT_NEAR(nine.tickLocations[0], jd(2018, 12, 28) + 1e-6, 1e-9);

    // 25 midnights: every second day, the first moved so that its day of the year counted from
    // doyMin + 1 is even.
    const auto many = timeAxisLabels(PlotTheme::white, jd(2018, 12, 20, 6), jd(2019, 1, 14, 6));
    // The first midnight is day 355, moved on to 356. 2018 has 365 days, so two days after 364
    // comes 001 and the labels turn odd.
    EXPECT_EQ(texts(many), (Texts{"356", "358", "360", "362", "364", "001", "003", "005", "007", "009", "011", "013"}));
    EXPECT_NEAR(many.tickLocations[1] - many.tickLocations[0], 2, 1e-9);
}

TEST(TimeAxis, DaysWithinAYear) {
    const auto tens = timeAxisLabels(PlotTheme::black, jd(2019, 2, 9, 12), jd(2019, 4, 5, 12)); // days 40 to 95
    expectConsistent(tens);
    EXPECT_EQ(tens.title, "Days of 2019");
    EXPECT_EQ(texts(tens), (Texts{"040", "050", "060", "070", "080", "090"}));
    // Within one year the first tick is the midnight of the starting day, half a day before the
    // range begins. Across a year boundary it is the next midnight.
    EXPECT_NEAR(tens.tickLocations[0], jd(2019, 2, 9) + 1e-6, 1e-9);

    const auto ones = timeAxisLabels(PlotTheme::black, jd(2019, 1, 3, 12), jd(2019, 1, 12, 12)); // days 3 to 12
    EXPECT_EQ(texts(ones), (Texts{"003", "004", "005", "006", "007", "008", "009", "010", "011", "012"}));

    // A step that lifts the first tick past the year's end starts on the next year's day.
    const auto late = timeAxisLabels(PlotTheme::black, jd(2019, 12, 29, 12), jd(2019, 12, 31, 12));
    EXPECT_EQ(late.title, "Days of 2019");
    EXPECT_EQ(texts(late), (Texts{"363", "364", "365"}));
}

TEST(TimeAxis, Hours) {
    const auto short_ = timeAxisLabels(PlotTheme::black, jd(2019, 3, 10, 13, 10), jd(2019, 3, 10, 15, 40));
    expectConsistent(short_);
    EXPECT_EQ(short_.title, "Hours 2019-069");
    EXPECT_EQ(texts(short_), (Texts{"13:00", "14:00", "15:00"}));

    const auto twoDays = timeAxisLabels(PlotTheme::black, jd(2019, 3, 10, 0, 30), jd(2019, 3, 11, 23, 30));
    EXPECT_EQ(twoDays.title, "Hours 2019-069");
    // The 47-hour span gets a step of 4 hours. The title names the starting day, 069, although the
    // second half belongs to day 070.
    EXPECT_EQ(texts(twoDays), (Texts{"00:00", "04:00", "08:00", "12:00", "16:00", "20:00", "00:00", "04:00", "08:00",
                                     "12:00", "16:00", "20:00"}));

    // Four minutes across midnight get hour labels, while the four minutes within one hour in the
    // Minutes test get none.
    const auto midnight = timeAxisLabels(PlotTheme::black, jd(2019, 3, 10, 23, 58), jd(2019, 3, 11, 0, 2));
    EXPECT_EQ(midnight.title, "Hours 2019-069");
    EXPECT_EQ(texts(midnight), (Texts{"23:00", "00:00"}));

    // With a step of 8 hours counted from noon the ticks fall on 12:00, 20:00 and 04:00.
    const auto eights = hourTickLocations(jd(2019, 3, 10, 12), jd(2019, 3, 13, 12));
    ASSERT_GE(eights.size(), 3u);
    EXPECT_NEAR(eights[1] - eights[0], 8.0 / 24, 1e-9);
    EXPECT_NEAR(eights[0], jd(2019, 3, 10, 12) + 1e-6, 1e-9);
}

// Spans are in minutes, and 1440 minutes make a day. The pairs 35 and 40 enclose the change from a
// 10 to a 15 minute step.
TEST(TimeAxis, Minutes) {
    const struct {
        std::int64_t span;
        double step;
    } cases[]{{25, 5}, {35, 10}, {40, 15}, {90, 15}, {8, 1}, {10, 1}};
    const double start = jd(2019, 3, 10, 14, 3);
    for (const auto& c : cases) {
        const auto ticks = minuteTickLocations(start, start + static_cast<double>(c.span) / 1440);
        ASSERT_GE(ticks.size(), 2u) << c.span;
        EXPECT_NEAR((ticks[1] - ticks[0]) * 1440, c.step, 1e-6) << c.span;
    }
    const auto axis = timeAxisLabels(PlotTheme::black, jd(2019, 3, 10, 14, 3), jd(2019, 3, 10, 14, 28));
    expectConsistent(axis);
    EXPECT_EQ(axis.title, "2019-069");
    // From 14:03 the first multiple of the 5 minute step is 14:05, and 14:30 would pass the end at
    // 14:28.
    EXPECT_EQ(texts(axis), (Texts{"14:05", "14:10", "14:15", "14:20", "14:25"}));

    const auto fourMinutes = timeAxisLabels(PlotTheme::black, jd(2019, 3, 10, 14, 3), jd(2019, 3, 10, 14, 7));
    // A valid range too short for ticks keeps its title, unlike the rejected ranges below.
    EXPECT_EQ(fourMinutes.title, "2019-069");
    EXPECT_TRUE(fourMinutes.tickLocations.empty());
    EXPECT_TRUE(fourMinutes.labels.empty());
}

TEST(TimeAxis, RangesOutsideTheDomainGiveNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Reversed, NaN and infinite bounds, then a pair that is finite and ordered but far too large
    // for a calendar date, which a finiteness check alone would let through.
    const std::pair<double, double> cases[]{
        {jd(2019, 3, 11), jd(2019, 3, 10)}, {nan, jd(2019, 3, 10)}, {jd(2019, 3, 10), inf}, {-inf, 0}, {1e300, 2e300}};
    for (auto [from, to] : cases) {
        const auto axis = timeAxisLabels(PlotTheme::black, from, to);
        EXPECT_TRUE(axis.tickLocations.empty()) << from << " " << to;
        EXPECT_TRUE(axis.labels.empty());
        EXPECT_TRUE(axis.title.empty());
    }
}

} // namespace
} // namespace dataplot
