#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

/// Days since 1970-01-01 of a date of the proleptic Gregorian calendar (month 1...12, day 1...31).
std::int64_t daysFromCivil(std::int64_t year, unsigned month, unsigned day);

/// A date of the proleptic Gregorian calendar (astronomical year numbering: 0 is 1 BC).
struct CivilDate {
    std::int64_t year;
    unsigned month; // 1...12
    unsigned day;   // 1...31
};
/// The date `days` days after 1970-01-01 (before it when negative): the inverse of daysFromCivil.
CivilDate civilFromDays(std::int64_t days);

/// A point in time: seconds since 2001-01-01T00:00:00Z (the reference date), as a double.
class Date {
public:
    /// Seconds between 1970-01-01T00:00:00Z and the reference date.
    static constexpr double timeIntervalBetween1970AndReferenceDate = 978307200.0;

    constexpr Date(double timeIntervalSinceReferenceDate = 0) : seconds_(timeIntervalSinceReferenceDate) {}

    static Date now();
    static constexpr Date fromTimeIntervalSince1970(double seconds) {
        return Date(seconds - timeIntervalBetween1970AndReferenceDate);
    }

    constexpr double timeIntervalSinceReferenceDate() const noexcept { return seconds_; }
    constexpr double timeIntervalSince1970() const noexcept {
        return seconds_ + timeIntervalBetween1970AndReferenceDate;
    }
    /// Seconds from `other` to this date.
    constexpr double timeIntervalSince(const Date& other) const noexcept { return seconds_ - other.seconds_; }
    constexpr Date addingTimeInterval(double seconds) const noexcept { return Date(seconds_ + seconds); }

    /// "yyyy-MM-ddTHH:mm:ssZ" in UTC (whole seconds, rounded down).
    std::string iso8601() const;
    /// Reads "yyyy-MM-ddTHH:mm:ss" with optional fractional seconds and a zone "Z", "+hh:mm",
    /// "+hhmm" or "+hh" (or "-"); nothing for any other text or an impossible date.
    static std::optional<Date> fromISO8601(std::string_view text);

    friend constexpr bool operator==(const Date&, const Date&) = default;
    friend constexpr auto operator<=>(const Date&, const Date&) = default;

private:
    double seconds_;
};

} // namespace platform
