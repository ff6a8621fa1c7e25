#pragma once

// The time stamp of an event: one authoritative form (a date or a spacecraft-clock value, named
// by `reference`) from which the other forms (UTC Julian day, ephemeris time, clock value or
// date) are derived on every read through the toolkit. Views never fail: a failed conversion
// gives nothing (the date view: the current time). Clock conversions use the module's current
// spacecraft.
//
// The static members are the layer's time conversions: time scales (UTC texts, Julian days,
// ephemeris time, Julian ephemeris dates, dates), spacecraft clocks and calendar arithmetic.
// Conversions that can fail throw SpiceError.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "Platform/Coding/Coding.hpp"
#include "Platform/Coding/Enumeration.hpp"
#include "Platform/Foundation/Date.hpp"
#include "Spice/Bodies/SpiceObject.hpp"

namespace spice {

class EventTime {
public:
    enum class Reference : std::int64_t { date = 0, sclk = 1 };

    /// Calendar fields of the proleptic Gregorian calendar (astronomical years).
    struct Components {
        std::int64_t year, month, day, hour, minute, second, nanosecond;
        friend bool operator==(const Components&, const Components&) = default;
    };

    /// Reference `date`, the current time.
    EventTime();
    explicit EventTime(platform::Date date);
    static EventTime fromJD(double jd, Reference reference, std::optional<bool> stripSclkSubseconds = std::nullopt);
    static EventTime fromEt(double et, Reference reference, std::optional<bool> stripSclkSubseconds = std::nullopt);
    static EventTime fromSclk(double sclk, std::optional<bool> stripSclkSubseconds = std::nullopt);
    /// Throws the SpiceError of reading the text or of its Julian day.
    static EventTime fromUTC(const std::string& utc, Reference reference,
                             std::optional<bool> stripSclkSubseconds = std::nullopt);
    /// The date of Gregorian UTC fields; absent when the second is not finite or out of range.
    static EventTime fromComponents(std::int64_t year, std::int64_t month, std::int64_t day, std::int64_t hour,
                                    std::int64_t minute, float second);
    /// Reference and strip flag copied, the date from the other's date view, its stored clock value.
    static EventTime copying(const EventTime& other);

    std::optional<double> sclkStored;
    std::optional<platform::Date> dateStored;
    Reference reference = Reference::date;
    bool stripSclkSubseconds = false;

    platform::Date date() const;
    void setDate(std::optional<platform::Date> value);
    std::optional<double> jd() const;
    void setJd(std::optional<double> value);
    std::optional<double> et() const;
    void setEt(std::optional<double> value);
    std::optional<double> sclk() const;
    void setSclk(std::optional<double> value);

    double jdOrZero() const { return jd().value_or(0); }
    std::optional<platform::Date> etDate() const;
    /// The ephemeris time of the event; spiceDataNotLoaded, sclkUndefined, julianDayUndefined
    /// or the conversion's error.
    double getEt() const;
    /// Replaces the stored form by what the toolkit gives back for the clock view.
    void refresh();
    /// "yyyy-MM-dd HH:mm:ss +0000" of the date view.
    std::string description() const;

    void encode(platform::Encoder& encoder) const;
    static EventTime decode(platform::Decoder& decoder);

    // Time scales.
    static double utc2et(const std::string& utc);
    static double jd2et(double jd);
    static double et2jd(double et);
    static double utc2jd(const std::string& utc);
    static platform::Date utc2date(const std::string& utc);
    static platform::Date et2date(double et);
    static std::string jd2utc(double jd);
    static std::string et2utc(double et);
    /// Nothing when the Julian day cannot be split into calendar fields.
    static std::optional<platform::Date> jd2date(double jd);
    static std::optional<double> date2jd(platform::Date date);
    static double date2et(platform::Date date);
    static double et2jed(double et);
    static double jed2et(double jed);
    static platform::Date jed2date(double jed);
    static double date2jed(platform::Date date);
    static platform::Date date2tdb(platform::Date date);

    // Spacecraft clocks.
    static constexpr double subsecondUnit = 1.526e-5;
    static double sclk2et(double sclk, SpiceObject sc, std::int64_t partition, bool strip);
    static double sclk2et(std::int64_t seconds, std::int64_t ticks, std::int64_t partition, SpiceObject sc);
    static double et2sclk(double et, SpiceObject sc);
    /// (⌊v⌋, the nearest whole number of units in v − trunc(v)); nothing when either is not a
    /// 64-bit integer.
    static std::optional<std::pair<std::int64_t, std::int64_t>> splitClock(double value, double unit);
    static double jd2sclk(double jd, SpiceObject sc);
    static double jd2sclk(double jd, SpiceObject sc, double& et);
    static double sclk2jd(double sclk, SpiceObject sc);
    static double sclk2jd(double sclk, SpiceObject sc, double& et);

    // Calendar arithmetic (no leap seconds; negative years in historical numbering on input).
    /// Nothing for a month outside 1…12 or when the day number overflows.
    static std::optional<double> julianDay(std::int64_t day, std::int64_t month, std::int64_t year, std::int64_t hour,
                                           std::int64_t minute, std::int64_t second, std::int64_t nanosecond);
    /// Nothing when the day number is not finite or beyond ±2^60.
    static std::optional<Components> jd2components(double jd);
    static bool isLeapYear(std::int64_t year);
    /// Nothing for a month outside 1…12.
    static std::optional<std::int64_t> dayOfYear(std::int64_t day, std::int64_t month, std::int64_t year);
    /// (day, month); nothing beyond the year's last day.
    static std::optional<std::pair<std::int64_t, std::int64_t>> dayAndMonth(std::int64_t dayOfYear, std::int64_t year);
};

} // namespace spice

template <> struct platform::EnumerationTraits<spice::EventTime::Reference> {
    using E = spice::EventTime::Reference;
    static constexpr std::string_view name = "Reference";
    static constexpr EnumerationCase<E> cases[]{{E::date, "date"}, {E::sclk, "sclk"}};
};
