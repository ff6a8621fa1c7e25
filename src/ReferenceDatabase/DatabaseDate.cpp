/*
 * Writes a date as fixed-width UTC text and reads that form back strictly, giving none for text
 * that breaks the pattern or names no real day or time. The two functions share no state and are
 * plain inverses in layout, so a change to the format string needs the same change to the pattern
 * and the offsets read from it.
 */
#include "ReferenceDatabase/DatabaseDate.hpp"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <ctime>

#include <fmt/format.h>

namespace referencedatabase {

std::string databaseDateText(const platform::Date& date) {
    // The floor matters before 1970, where a bare cast would cut towards zero and so round up.
    const auto milliseconds = static_cast<std::int64_t>(std::floor(date.timeIntervalSince1970() * 1000.0));
    std::int64_t seconds = milliseconds / 1000;
    std::int64_t fraction = milliseconds % 1000;
    // The remainder takes the dividend's sign: -1 ms gives seconds 0 and fraction -1, which become
    // -1 and 999, written as 1969-12-31T23:59:59.999.
    if (fraction < 0) {
        fraction += 1000;
        seconds -= 1;
    }
    const auto time = static_cast<std::time_t>(seconds);
    std::tm parts{};
    gmtime_r(&time, &parts);
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}", parts.tm_year + 1900, parts.tm_mon + 1,
                       parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec, fraction);
}

std::optional<platform::Date> databaseDate(std::string_view text) {
    // Exactly 23 characters: digits where the pattern has them, the fixed separators elsewhere.
    constexpr std::string_view pattern = "dddd-dd-ddTdd:dd:dd.ddd";
    if (text.size() != pattern.size()) return std::nullopt;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const bool digit = std::isdigit(static_cast<unsigned char>(text[i])) != 0;
        if (pattern[i] == 'd' ? !digit : text[i] != pattern[i]) return std::nullopt;
    }
    // Needs no check of its own, since the loop above has proved these positions to be digits.
    const auto number = [&](std::size_t at, std::size_t length) {
        int value = 0;
        for (std::size_t i = at; i < at + length; ++i) value = value * 10 + (text[i] - '0');
        return value;
    };
    const int year = number(0, 4), month = number(5, 2), day = number(8, 2);
    const int hour = number(11, 2), minute = number(14, 2), second = number(17, 2), millisecond = number(20, 3);
    if (month < 1 || month > 12 || day < 1 || hour > 23 || minute > 59 || second > 59) return std::nullopt;
    static constexpr int monthDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // The table allows 29 for February, so the leap test decides: 2000-02-29 passes, 1900-02-29
    // gives none. The month's range is checked first because it indexes the table.
    if (day > monthDays[month - 1] || (month == 2 && day == 29 && !leap)) return std::nullopt;
    const auto days = platform::daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    const double seconds = static_cast<double>(days) * 86400.0 + hour * 3600.0 + minute * 60.0 + second +
                           millisecond / 1000.0;
    return platform::Date::fromTimeIntervalSince1970(seconds);
}

} // namespace referencedatabase
