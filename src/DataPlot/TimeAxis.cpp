/*
 * Turns a range of Julian dates into tick positions, tick texts and a title. timeAxisLabels reads
 * the calendar at both ends and picks years, days, hours or minutes from the spans between them.
 * Except for whole years, positions come from ticks and each text is read back from the calendar
 * at its position. Julian days turn over at noon and calendar days at midnight, so the code counts
 * both side by side. Nothing is kept between calls.
 */
#include "DataPlot/TimeAxis.hpp"

#include <cmath>
#include <cstdint>
#include <optional>

#include <fmt/format.h>

#include "DataPlot/ColorConversions.hpp"
#include "Spice/Time/EventTime.hpp"

namespace dataplot {

namespace {

using spice::EventTime;

// Ticks sit 1e-6 days past their instant so that their calendar components never fall a
// rounding error short of it.
constexpr double nudge = 1e-6;

std::int64_t integerPart(double v) { return static_cast<std::int64_t>(std::trunc(v)); }

// Integer division truncates toward zero, so a negative inexact quotient is lowered by one: -7 / 5
// gives -1 and becomes -2.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}
// Negating twice turns the floor into a ceiling: 7 with step 5 gives -(-2) * 5 = 10, while 10
// stays 10. The step must not be zero.
std::int64_t raiseToMultiple(std::int64_t v, std::int64_t step) { return -floorDiv(-v, step) * step; }
std::int64_t lowerToMultiple(std::int64_t v, std::int64_t step) { return floorDiv(v, step) * step; }

// The Julian day number of a civil date (integer divisions truncate).
std::int64_t julianDayNumber(std::int64_t year, std::int64_t month, std::int64_t day) {
    // January and February count as months 10 and 11 of the previous year, which puts the leap day
    // last, so (153 * m + 2) / 5 gives the days before any month: 31 for April (m = 1), 306 for
    // January. 2000-01-01 gives 2451545, the day that begins at noon; callers subtract 0.5 to
    // reach midnight.
    const std::int64_t a = month <= 2 ? 1 : 0;
    const std::int64_t y = year + 4800 - a;
    const std::int64_t m = month + 12 * a - 3;
    return day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
}

struct Calendar {
    std::int64_t year, dayOfYear, hour, minute;
};

std::optional<Calendar> calendar(double jd) {
    const auto c = EventTime::jd2components(jd);
    if (!c) return std::nullopt;
    const auto doy = EventTime::dayOfYear(c->day, c->month, c->year);
    if (!doy) return std::nullopt;
    return Calendar{c->year, *doy, c->hour, c->minute};
}

std::vector<double> ticks(double first, double step, std::int64_t count) {
    std::vector<double> result;
    if (count <= 0) return result;
    result.reserve(static_cast<std::size_t>(count));
    for (std::int64_t i = 0; i < count; ++i) result.push_back(first + static_cast<double>(i) * step + nudge);
    return result;
}

// The 1e-6 absorbs rounding: three hours in one-hour steps may divide to 2.9999999 and still give
// 4 ticks, both ends included. A span of minus half a step gives 0, for which ticks returns an
// empty list.
std::int64_t tickCount(double span, double step) {
    return integerPart(std::floor(span / step + 1e-6)) + 1;
}

} // namespace

std::vector<double> hourTickLocations(double from, double to) {
    // The 1e-9 keeps a start that rounding left just below noon from being counted as hour 23 of
    // the day before.
    const std::int64_t dayMin = integerPart(from + 1e-9);
    const std::int64_t hMin = integerPart((from - static_cast<double>(dayMin)) * 24);
    const std::int64_t dayMax = integerPart(to);
    const std::int64_t hMax = integerPart((to - static_cast<double>(dayMax)) * 24);
    const std::int64_t span = hMax - hMin + 24 * (dayMax - dayMin);

    std::int64_t step = integerPart(std::max(static_cast<double>(span) / 10, 1.0));
    if (step > 12) step = 12;
    // Odd steps above 1 become even: a span of 35 hours gives 3, then 4.
    if (step > 1 && step % 2 == 1) ++step;

    const std::int64_t start = raiseToMultiple(hMin, step);
    const std::int64_t end = lowerToMultiple(hMax, step);
    const double first = static_cast<double>(dayMin) + static_cast<double>(start) / 24;
    const double stepDays = static_cast<double>(step) / 24;
    const double last = static_cast<double>(dayMax) + static_cast<double>(end) / 24;
    // A step of 10 does not divide a day, so last need not lie on the grid that begins at first.
    // From hour 0 to hour 8 four days later, last - first is 96 hours and tickCount rounds 9.6
    // down, giving 10 ticks, the last at hour 90.
    return ticks(first, stepDays, tickCount(last - first, stepDays));
}

std::vector<double> minuteTickLocations(double from, double to) {
    const std::int64_t dayMin = integerPart(from + 1e-9);
    const std::int64_t mMin = integerPart((from - static_cast<double>(dayMin)) * 24 * 60);
    const std::int64_t dayMax = integerPart(to);
    const std::int64_t mMax = integerPart((to - static_cast<double>(dayMax)) * 24 * 60);
    // Across noon the minutes restart at 0, so the span is the rest of the first day plus the
    // start of the next; this assumes the two days are adjacent. 11:50 to 12:20 gives 1440 - 1430
    // + 20 = 30 and a step of 5.
    const std::int64_t span = dayMin == dayMax ? mMax - mMin : 1440 - mMin + mMax;

    std::int64_t step = 1;
    if (span >= 11 && span <= 30) step = 5;
    else if (span >= 31 && span <= 39) step = 10;
    else if (span >= 40 && span <= 1000) step = 15;

    const std::int64_t start = raiseToMultiple(mMin, step);
    const std::int64_t end = lowerToMultiple(mMax, step);
    const double first = static_cast<double>(dayMin) + static_cast<double>(start) / 1440;
    const double stepDays = static_cast<double>(step) / 1440;
    const double last = static_cast<double>(dayMax) + static_cast<double>(end) / 1440;
    return ticks(first, stepDays, tickCount(last - first, stepDays));
}

TimeAxisLabels timeAxisLabels(PlotTheme theme, double minimum, double maximum) {
    TimeAxisLabels result;
    if (!std::isfinite(minimum) || !std::isfinite(maximum) || maximum < minimum) return result;
    const auto start = calendar(minimum);
    const auto end = calendar(maximum);
    if (!start || !end) return result;

    const std::int64_t dayMin = integerPart(minimum + 1e-9);
    const std::int64_t dayMax = integerPart(maximum);
    const double hMin = (minimum - static_cast<double>(dayMin)) * 24;
    const double hMax = (maximum - static_cast<double>(dayMax)) * 24;
    // Counts hour marks crossed, not time elapsed: 12:59 to 14:01 gives 2 after only 62 minutes.
    const std::int64_t hourSpan = integerPart(hMax) - integerPart(hMin) + 24 * (dayMax - dayMin);
    const std::int64_t minuteSpan = integerPart(hMax * 60) - integerPart(hMin * 60) + 1440 * (dayMax - dayMin);
    const std::int64_t yearMin = start->year, yearMax = end->year;
    const std::int64_t doyMin = start->dayOfYear;
    const std::int64_t yearSpan = yearMax - yearMin;
    const std::int64_t doySpan = end->dayOfYear - doyMin;

    TextStyle style;
    style.color = graphColor(plotColor(theme));

    // Ticks from a list, labelled by the calendar of each tick.
    auto label = [&](const std::vector<double>& locations, auto text) {
        for (double t : locations) {
            // The tick is read slightly late, since one stored a rounding error before 13:00 would
            // otherwise be labelled 12:59.
            const auto c = calendar(t + nudge);
            // Earlier ticks are already in the result here, so the caller must drop it when this
            // returns false.
            if (!c) return false;
            result.tickLocations.push_back(t);
            result.labels.push_back(AxisLabel{text(*c), style, t, 0, 0});
        }
        return true;
    };
    auto dayLabel = [](const Calendar& c) { return fmt::format("{:03}", c.dayOfYear); };
    auto clockLabel = [](const Calendar& c) { return fmt::format("{:02}:{:02}", c.hour, c.minute); };

    bool complete = true;
    // The year tests must come first: across a New Year doySpan is negative, or compares days of
    // different years, and would choose a wrong unit below.
    if (yearSpan >= 2) {
        result.title = fmt::format("{:4}-{:4}", yearMin, yearMax);
        for (std::int64_t y = yearMin; y <= yearMax; ++y) {
            const double t = static_cast<double>(julianDayNumber(y, 1, 1)) - 0.5;
            result.tickLocations.push_back(t);
            result.labels.push_back(AxisLabel{fmt::format("{:4}", y), style, t, 0, 0});
        }
    } else if (yearSpan == 1) {
        result.title = fmt::format("Days of {:4}-{:4}", yearMin, yearMax);
        const double f = std::floor(minimum);
        // The first midnight after the minimum: x.2 gives x.5, x.7 gives the next day's x.5.
        double first = minimum - f < 0.5 ? f + 0.5 : f + 1.5;
        const double g = std::floor(maximum);
        const double last = maximum - g >= 0.5 ? g + 0.5 : g - 0.5;
        const std::int64_t n = integerPart(last - first + 1e-6) + 1;
        std::int64_t step = 1, count = n;
        if (n >= 10) {
            step = n / 10;
            count = n / step;
            // The first tick falls on day doyMin + 1 and is moved to a multiple of the step: with
            // doyMin 301 and step 10, day 302 moves by 8 to day 310. The move is at most step - 1
            // days and count is n / step rounded down, so the final tick still does not pass last.
            // After New Year the day numbers restart and need not be multiples.
            if (const std::int64_t r = (doyMin + 1) % step; r != 0) first += static_cast<double>(step - r);
        }
        complete = label(ticks(first, static_cast<double>(step), count), dayLabel);
    } else if (doySpan >= 2) {
        result.title = fmt::format("Days of {:4}", yearMin);
        std::int64_t step = 1;
        if (doySpan >= 10 && doySpan <= 49) step = 5;
        else if (doySpan >= 50 && doySpan <= 99) step = 10;
        else if (doySpan >= 100 && doySpan <= 199) step = 20;
        else if (doySpan >= 200 && doySpan <= 1000) step = 25;
        std::int64_t day = raiseToMultiple(doyMin, step);
        std::int64_t year = yearMin;
        if (const std::int64_t days = EventTime::isLeapYear(yearMin) ? 366 : 365; day > days) {
            day -= days;
            year = yearMin + 1;
        }
        const auto date = EventTime::dayAndMonth(day, year);
        if (!date) return {};
        // The pair holds the day first and the month second, the reverse of the order
        // julianDayNumber takes.
        const double first = static_cast<double>(julianDayNumber(year, date->second, date->first)) - 0.5;
        const double stepDays = static_cast<double>(step);
        complete = label(ticks(first, stepDays, tickCount(maximum - first, stepDays)), dayLabel);
    } else if (doySpan == 1 || hourSpan >= 2) {
        result.title = fmt::format("Hours {:4}-{:03}", yearMin, doyMin);
        complete = label(hourTickLocations(minimum, maximum), clockLabel);
    } else {
        result.title = fmt::format("{:4}-{:03}", yearMin, doyMin);
        // A range crossing fewer than 5 minute marks, including one of zero length, keeps its
        // title but gets no ticks.
        if (minuteSpan >= 5) complete = label(minuteTickLocations(minimum, maximum), clockLabel);
    }
    if (!complete) return {};
    return result;
}

} // namespace dataplot
