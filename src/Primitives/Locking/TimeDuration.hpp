#pragma once

#include <cstdint>

namespace primitives {

/// Length of a timed wait, in one of four units.
class TimeDuration {
public:
    enum class Kind { nanoseconds, microseconds, milliseconds, seconds };

    constexpr TimeDuration(Kind kind, double value) : kind_(kind), value_(value) {}

    static constexpr TimeDuration nanoseconds(double value) { return {Kind::nanoseconds, value}; }
    static constexpr TimeDuration microseconds(double value) { return {Kind::microseconds, value}; }
    static constexpr TimeDuration milliseconds(double value) { return {Kind::milliseconds, value}; }
    static constexpr TimeDuration seconds(double value) { return {Kind::seconds, value}; }

    constexpr Kind kind() const { return kind_; }
    constexpr double value() const { return value_; }

    /// The duration in whole nanoseconds, truncated toward zero. A value that does not fit a
    /// signed 64-bit integer (or is not finite) stops the program.
    std::int64_t asNanoseconds() const;

    constexpr bool operator==(const TimeDuration&) const = default;

private:
    Kind kind_;
    double value_;
};

} // namespace primitives
