/*
 * Holds one moment either as a date or as a spacecraft clock value, with reference telling which
 * of the two stored fields counts. Getters convert from that field and setters write back to it,
 * passing through ephemeris time and Julian day; clock values need loaded kernels. Optional
 * getters give nothing when a conversion yields no value, and setters then keep what was stored.
 * getEt, refresh and fromUTC instead let errors reach the caller.
 */
#include "Spice/Time/EventTime.hpp"

#include <cmath>

#include <fmt/format.h>

#include "Spice/Kernels/SpiceKernelPool.hpp"
#include "Spice/Spice.hpp"
#include "Spice/Time/TimeSupport.hpp"

namespace spice {

namespace {

bool loaded() { return SpiceKernelPool::isSpiceDataLoadedLocked(); }
// Asked anew at each conversion and not stored with the time, so a stored clock value is read as
// that of whichever spacecraft is current at that moment.
SpiceObject spacecraft() { return Spice::currentSpacecraft(); }

// An explicit choice wins. Otherwise ticks are stripped only for clock-based times of Cassini, as
// decided when the object is made; a later change of spacecraft does not alter the flag.
bool defaultStrip(EventTime::Reference reference, std::optional<bool> strip) {
    if (strip) return *strip;
    return reference == EventTime::Reference::sclk && spacecraft() == SpiceObject::cassini;
}

} // namespace

EventTime::EventTime() : dateStored(platform::Date::now()) {}

EventTime::EventTime(platform::Date date) : dateStored(date) {}

EventTime EventTime::fromJD(double jd, Reference reference, std::optional<bool> strip) {
    EventTime t;
    // The default constructor has stored the current time, which must not remain if the conversion
    // fails or the clock is the reference.
    t.dateStored.reset();
    t.reference = reference;
    t.stripSclkSubseconds = defaultStrip(reference, strip);
    if (reference == Reference::date) t.dateStored = jd2date(jd);
    else t.sclkStored = absentOnSpiceError([&] { return et2sclk(jd2et(jd), spacecraft()); });
    return t;
}

EventTime EventTime::fromEt(double et, Reference reference, std::optional<bool> strip) {
    EventTime t;
    t.dateStored.reset();
    t.reference = reference;
    t.stripSclkSubseconds = defaultStrip(reference, strip);
    // Comes after reference is set, because setEt chooses the field to fill by it. Without loaded
    // kernels setEt does nothing, and the new object holds neither a date nor a clock value.
    t.setEt(et);
    return t;
}

EventTime EventTime::fromSclk(double sclk, std::optional<bool> strip) {
    EventTime t;
    t.dateStored.reset();
    t.reference = Reference::sclk;
    t.stripSclkSubseconds = defaultStrip(Reference::sclk, strip);
    // Stored as given, without any conversion, so this works before kernels are loaded.
    t.sclkStored = sclk;
    return t;
}

EventTime EventTime::fromUTC(const std::string& utc, Reference reference, std::optional<bool> strip) {
    // Both conversions run outside absentOnSpiceError, so an error they throw is not turned into
    // an empty time.
    const double et = utc2et(utc);
    const double jd = et2jd(et);
    return fromJD(jd, reference, strip);
}

EventTime EventTime::fromComponents(std::int64_t year, std::int64_t month, std::int64_t day, std::int64_t hour,
                                    std::int64_t minute, float second) {
    EventTime t;
    t.dateStored.reset();
    const float whole = std::trunc(second);
    // Casting a float outside the integer's range is undefined, so such seconds, infinities and
    // NaN return a time without a stored date. The limits are -2^63 and 2^63, both exact as
    // floats.
    if (!std::isfinite(second) || whole < -9223372036854775808.0f || whole >= 9223372036854775808.0f) return t;
    const auto wholeSeconds = static_cast<std::int64_t>(whole);
    // Nanoseconds computed in single precision, as the fields are given.
    const float fraction = (second - std::floor(second)) * 1e9f;
    const auto nanoseconds = static_cast<std::int64_t>(fraction);
    t.dateStored = detail::dateFromFields(year, month, day, hour, minute,
                                          static_cast<double>(wholeSeconds) + static_cast<double>(nanoseconds) / 1e9);
    return t;
}

EventTime EventTime::copying(const EventTime& other) {
    EventTime t;
    t.reference = other.reference;
    t.stripSclkSubseconds = other.stripSclkSubseconds;
    // Not a plain member copy: date() computes the date from the clock value where that is the
    // reference, and gives the current time if it cannot. The copy therefore has a stored date in
    // every case.
    t.dateStored = other.date();
    t.sclkStored = other.sclkStored;
    return t;
}

platform::Date EventTime::date() const {
    // Never fails: without a usable stored value the current time is returned. Callers who need to
    // know whether a time is set should ask jd() or et(), which return nothing instead.
    if (reference == Reference::date) return dateStored.value_or(platform::Date::now());
    if (loaded() && sclkStored)
        if (auto d = absentOnSpiceError([&] { return jd2date(et2jd(sclk2et(*sclkStored, spacecraft(), 1, false))); }); d && *d)
            return **d;
    return platform::Date::now();
}

void EventTime::setDate(std::optional<platform::Date> value) {
    if (!value) return;
    if (reference == Reference::date) {
        dateStored = value;
        return;
    }
    // The clock reading changes only if the whole chain from date to Julian day to ephemeris time
    // to clock succeeds.
    if (auto julian = date2jd(*value))
        if (auto s = absentOnSpiceError([&] { return et2sclk(jd2et(*julian), spacecraft()); })) sclkStored = s;
}

std::optional<double> EventTime::jd() const {
    // Needs no kernels, unlike the clock branch below.
    if (reference == Reference::date) return dateStored ? date2jd(*dateStored) : std::nullopt;
    if (!loaded() || !sclkStored) return std::nullopt;
    return absentOnSpiceError([&] { return et2jd(sclk2et(*sclkStored, spacecraft(), 1, false)); });
}

void EventTime::setJd(std::optional<double> value) {
    if (!value) return;
    if (reference == Reference::date) {
        if (auto d = jd2date(*value)) dateStored = d;
        return;
    }
    if (auto s = absentOnSpiceError([&] { return et2sclk(jd2et(*value), spacecraft()); })) sclkStored = s;
}

std::optional<double> EventTime::et() const {
    if (reference == Reference::date) {
        if (!loaded()) return std::nullopt;
        const auto julian = jd();
        if (!julian) return std::nullopt;
        return absentOnSpiceError([&] { return jd2et(*julian); });
    }
    if (!loaded() || !sclkStored) return std::nullopt;
    // Keeps the ticks regardless of stripSclkSubseconds, which only getEt obeys. For Cassini the
    // two can therefore differ by up to a second.
    return absentOnSpiceError([&] { return sclk2et(*sclkStored, spacecraft(), 1, false); });
}

void EventTime::setEt(std::optional<double> value) {
    if (!value || !loaded()) return;
    if (reference == Reference::date) {
        // Goes through setJd, so the stored date is the one that fits the Julian day.
        if (auto julian = absentOnSpiceError([&] { return et2jd(*value); })) setJd(julian);
        return;
    }
    if (auto s = absentOnSpiceError([&] { return et2sclk(*value, spacecraft()); })) sclkStored = s;
}

std::optional<double> EventTime::sclk() const {
    // Needs no conversion, yet the stored value is withheld until kernels are loaded.
    if (reference == Reference::sclk) return loaded() ? sclkStored : std::nullopt;
    if (!loaded()) return std::nullopt;
    const auto julian = jd();
    if (!julian) return std::nullopt;
    return absentOnSpiceError([&] { return et2sclk(jd2et(*julian), spacecraft()); });
}

void EventTime::setSclk(std::optional<double> value) {
    if (!value) return;
    if (reference == Reference::sclk) {
        // Accepted without loaded kernels too; sclk() shows it once they are there.
        sclkStored = value;
        return;
    }
    if (!loaded()) return;
    if (auto d = absentOnSpiceError([&] { return jd2date(et2jd(sclk2et(*value, spacecraft(), 1, false))); }); d && *d)
        dateStored = *d;
}

std::optional<platform::Date> EventTime::etDate() const {
    const auto e = et();
    if (!e) return std::nullopt;
    auto d = absentOnSpiceError([&] {
        const double jed = et2jed(*e);
        return jd2date(et2jd(jed2et(jed)));
    });
    // Joins the two ways of having no date, a failed conversion and an empty jd2date, into one
    // empty result.
    return d ? *d : std::nullopt;
}

double EventTime::getEt() const {
    const auto& log = detail::eventTimeLogger();
    // Checked first, so that an empty sclk() further down can only mean that no clock value is
    // stored.
    if (!loaded()) {
        log.error("Spice data not loaded!");
        throw SpiceError(SpiceError::ErrorKind::spiceDataNotLoaded, std::nullopt, std::nullopt, "EventTime.getEt().288", "");
    }
    if (reference == Reference::sclk) {
        const auto value = sclk();
        if (!value) {
            log.error("Undefined SCLK");
            throw SpiceError(SpiceError::ErrorKind::sclkUndefined, std::nullopt, std::nullopt, "EventTime.getEt().302", "");
        }
        // The one place where stripSclkSubseconds takes effect. Errors of this conversion go
        // straight to the caller.
        return sclk2et(*value, spacecraft(), 1, stripSclkSubseconds);
    }
    const auto julian = jd();
    if (!julian) {
        log.error("Undefined Julian Day");
        throw SpiceError(SpiceError::ErrorKind::julianDayUndefined, std::nullopt, std::nullopt, "EventTime.getEt().295", "");
    }
    return jd2et(*julian);
}

void EventTime::refresh() {
    if (!loaded()) return;
    const auto value = sclk();
    if (!value) return;
    // Not wrapped in absentOnSpiceError, so a failing conversion throws out of refresh before
    // anything is changed.
    const double e = sclk2et(*value, spacecraft(), 1, false);
    const double julian = et2jd(e);
    setJd(julian);
    // Comes last on purpose of precision: with the clock as reference setJd stores a value that
    // went through a Julian day, whose steps are about 40 microseconds, and this replaces it with
    // one taken directly from the ephemeris time.
    setEt(e);
}

std::string EventTime::description() const {
    const double total = date().timeIntervalSince1970();
    // Rounding down keeps the time of day positive before 1970: -1 second gives day -1 and 86400 -
    // 1 = 86399 seconds, shown as 1969-12-31 23:59:59. Fractions of a second are cut off, not
    // rounded.
    const double dayCount = std::floor(total / 86400.0);
    const auto seconds = static_cast<std::int64_t>(std::floor(total - dayCount * 86400.0));
    const std::string iso = platform::Date::fromTimeIntervalSince1970(dayCount * 86400.0).iso8601();
    return fmt::format("{} {:02d}:{:02d}:{:02d} +0000", iso.substr(0, 10), seconds / 3600, (seconds % 3600) / 60, seconds % 60);
}

void EventTime::encode(platform::Encoder& encoder) const {
    auto c = encoder.container();
    // Both stored fields are written whatever the reference, and the key names have to match those
    // in decode.
    c.encode("reference", reference);
    c.encode("_date", dateStored);
    c.encode("stripSclkSubseconds", stripSclkSubseconds);
    c.encode("_sclk", sclkStored);
}

EventTime EventTime::decode(platform::Decoder& decoder) {
    auto c = decoder.container();
    EventTime t;
    t.reference = c.decode<Reference>("reference");
    // Replaces the current time set by the default constructor, so data without "_date" gives a
    // time without a stored date. reference and stripSclkSubseconds, by contrast, are read as
    // required fields.
    t.dateStored = c.decodeIfPresent<platform::Date>("_date");
    t.stripSclkSubseconds = c.decode<bool>("stripSclkSubseconds");
    t.sclkStored = c.decodeIfPresent<double>("_sclk");
    return t;
}

} // namespace spice
