/*
 * Exercises one event-time type whose instant is held either as a calendar date or as a spacecraft
 * clock count, with the reference choosing which of the two is authoritative. The tests climb
 * through levels of loaded data: no kernels, leap seconds only, then a full meta-kernel. At each
 * level they check which views give a value, which stay empty and which throw. The fixture-based
 * tests share global toolkit state such as loaded kernels and the current spacecraft, so a test
 * loads what it needs before converting. The coding test runs without the fixture.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "LogCapture.hpp"
#include "Platform/Coding/Coding.hpp"
#include "Platform/Coding/JSONCoding.hpp"
#include "Platform/Coding/PropertyListCoding.hpp"
#include "Spice/SpiceTestSupport.hpp"
#include "Spice/Time/EventTime.hpp"

using namespace spice;
using O = SpiceObject;
using Kind = SpiceError::ErrorKind;
using Ref = EventTime::Reference;

namespace {

class EventTimes : public spicetest::SpiceTest {};

// 2000 is a leap year, so its start lies 366 × 86400 = 31622400 s before 2001-01-01; the 12 hours
// to noon bring that to 31579200 s.
constexpr double j2000Date = -31579200.0; // 2000-01-01 12:00:00 UTC since 2001-01-01

// Runs f and reports the kind of SpiceError it threw. A call that throws nothing yields
// unexpectedError, so an expectation of another kind also fails when no error occurs. Exceptions
// of other types pass through to the test framework.
Kind kindOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const SpiceError& error) {
        return error.kind();
    }
    return Kind::unexpectedError;
}

// The 5 s window absorbs the time between the call under test and this second reading of the
// clock.
bool isNow(platform::Date date) { return std::fabs(date.timeIntervalSince(platform::Date::now())) < 5; }

} // namespace

TEST_F(EventTimes, WithoutKernels) {
    const EventTime fresh;
    EXPECT_EQ(fresh.reference, Ref::date);
    EXPECT_FALSE(fresh.sclkStored);
    EXPECT_FALSE(fresh.stripSclkSubseconds);
    EXPECT_TRUE(isNow(fresh.date()));

    // An event that refers to a date but holds none still answers date() with the current time,
    // while the optional views stay empty. A caller therefore can't tell from date() alone that
    // nothing is stored.
    EventTime noDate;
    noDate.dateStored.reset();
    EXPECT_TRUE(isNow(noDate.date()));
    EXPECT_FALSE(noDate.jd());
    EXPECT_FALSE(noDate.et());
    EXPECT_FALSE(noDate.sclk());

    EXPECT_FALSE(EventTime::fromEt(0, Ref::date).dateStored); // nothing stored without kernels
    // Without kernels even the clock view is empty, although a count was passed in, and date()
    // falls back to the current time.
    const auto clock = EventTime::fromSclk(1465644281.165);
    EXPECT_FALSE(clock.sclk());
    EXPECT_FALSE(clock.jd());
    EXPECT_FALSE(clock.et());
    EXPECT_TRUE(isNow(clock.date()));

    // The Julian day of a date is arithmetic; the ephemeris time needs kernels.
    testsupport::LogCapture log("Spice", "EventTime");
    // Exact comparison is intended: 2451545.0 is the Julian day of 2000-01-01 12:00, and both it
    // and the seconds count are whole enough to be held in a double without rounding.
    const auto dated = EventTime::fromJD(2451545.0, Ref::date);
    EXPECT_EQ(dated.jd(), 2451545.0);
    EXPECT_EQ(dated.date().timeIntervalSinceReferenceDate(), j2000Date);
    EXPECT_EQ(dated.description(), "2000-01-01 12:00:00 +0000");
    try {
        dated.getEt();
        FAIL();
    } catch (const SpiceError& error) {
        EXPECT_EQ(error.kind(), Kind::spiceDataNotLoaded);
        EXPECT_EQ(error.message(), "EventTime.getEt().288");
    }
    // The whole captured log must be this one entry, so the date and Julian day calls above must
    // not log anything.
    EXPECT_EQ(log.take(), std::vector<std::string>{"error|Spice data not loaded!"});
}

// The flag's default is taken from the current spacecraft when the event is made. An explicit
// argument overrides it, and an event made from a Julian day with a date reference has it off.
TEST_F(EventTimes, StripFlagFollowsTheCurrentSpacecraft) {
    EXPECT_TRUE(EventTime::fromSclk(5).stripSclkSubseconds);
    EXPECT_FALSE(EventTime::fromSclk(5, false).stripSclkSubseconds);
    EXPECT_FALSE(EventTime::fromJD(2451545.0, Ref::date).stripSclkSubseconds);
    Spice::setCurrentSpacecraft(O::europa_clipper);
    EXPECT_FALSE(EventTime::fromSclk(5).stripSclkSubseconds);
}

TEST_F(EventTimes, ViewsWithLoadedKernels) {
    loadMetaKernel();
    auto clock = EventTime::fromUTC("2016-06-10T12:00:00", Ref::sclk);
    ASSERT_TRUE(clock.sclkStored);
    EXPECT_EQ(clock.sclk(), clock.sclkStored);
    const double et = *clock.et();
    // Rounding to the nearest tick costs at most half of 1/256 s, about 1.95 ms, which is just
    // inside the tolerance.
    EXPECT_NEAR(et, EventTime::utc2et("2016-06-10T12:00:00"), 2e-3); // the clock resolves 1/256 s
    EXPECT_NEAR(clock.date().timeIntervalSince(*EventTime::jd2date(*clock.jd())), 0, 1e-6);
    EXPECT_TRUE(clock.stripSclkSubseconds);
    // With the strip flag set, getEt() converts the whole part of the stored count, so it can lie
    // up to a second before the time et() gave above.
    EXPECT_NEAR(clock.getEt(), EventTime::sclk2et(std::trunc(*clock.sclkStored), O::cassini, 1, false), 1e-6);

    auto dated = EventTime::fromUTC("2016-06-10T12:00:00", Ref::date);
    EXPECT_NEAR(dated.getEt(), EventTime::utc2et("2016-06-10T12:00:00"), 1e-4);
    EXPECT_NEAR(*dated.sclk(), *clock.sclkStored, 0.01);
    // Kept for comparison, because refresh() changes the stored date in place.
    const auto before = dated.dateStored;
    dated.refresh(); // moves the date to the clock's resolution
    EXPECT_NEAR(dated.dateStored->timeIntervalSince(*before), 0, 0.01);

    // Writes.
    auto copy = dated;
    copy.setEt(EventTime::utc2et("2017-01-01T00:00:00"));
    EXPECT_EQ(copy.description(), "2017-01-01 00:00:00 +0000");
    // The copy refers to a date, so writing a clock count to it moves dateStored rather than only
    // recording the count.
    copy.setSclk(*clock.sclkStored);
    EXPECT_NEAR(copy.dateStored->timeIntervalSince(clock.date()), 0, 1e-3);
    // Writing an empty value through any of the four setters must leave the stored pair untouched.
    // The loop covers one event of each reference kind, since the setters act on different stored
    // fields.
    for (auto* t : {&copy, &clock}) {
        const auto stored = std::pair{t->dateStored, t->sclkStored};
        t->setDate(std::nullopt);
        t->setJd(std::nullopt);
        t->setEt(std::nullopt);
        t->setSclk(std::nullopt);
        EXPECT_EQ((std::pair{t->dateStored, t->sclkStored}), stored);
    }
    EventTime empty;
    empty.dateStored.reset();
    // The kind of error tells which field was missing: julianDayUndefined for an event referring
    // to a date, sclkUndefined below for one referring to the clock. A count that is present but
    // out of range gives timeConversionError instead.
    EXPECT_EQ(kindOf([&] { empty.getEt(); }), Kind::julianDayUndefined);
    EXPECT_EQ(kindOf([&] { EventTime::fromSclk(1e300).getEt(); }), Kind::timeConversionError);
    auto noClock = EventTime::fromSclk(5);
    noClock.sclkStored.reset();
    EXPECT_EQ(kindOf([&] { noClock.getEt(); }), Kind::sclkUndefined);
    EXPECT_EQ(kindOf([&] { EventTime::fromUTC("yesterday", Ref::date); }), Kind::spiceError);

    const auto fromEt = EventTime::fromEt(et, Ref::date);
    EXPECT_NEAR(*fromEt.jd(), EventTime::et2jd(et), 2e-7); // the calendar snaps to within ε hours of a full hour
    // The tolerance is a little more than one clock tick, 1/256 ≈ 0.0039.
    EXPECT_NEAR(*EventTime::fromEt(et, Ref::sclk).sclk(), *clock.sclkStored, 0.005);

    // A copy of a clock event keeps its reference and its exact count, and carries a date as well.
    const auto copied = EventTime::copying(clock);
    EXPECT_EQ(copied.reference, Ref::sclk);
    EXPECT_EQ(copied.sclkStored, clock.sclkStored);
    EXPECT_TRUE(copied.dateStored);
    EXPECT_TRUE(clock.etDate());
}

TEST_F(EventTimes, TimeScaleConversions) {
    // Leap seconds are enough here, since none of these conversions involves a spacecraft clock.
    loadLeapSeconds();
    EXPECT_EQ(EventTime::jd2et(2451545.0), Spice::utc2et("JD 2451545.00000000000000"));
    EXPECT_EQ(EventTime::jd2utc(2451545.0), "2000-001T12:00:00");
    // Ephemeris time 0 is 64.184 s before 12:00:00 UTC, or 11:58:55.816, which rounds to 56 in
    // whole seconds.
    EXPECT_EQ(EventTime::et2utc(0), "2000-001T11:58:56");
    const double et = EventTime::utc2et("2010-05-06T07:08:09");
    // Near 2.45 million days neighbouring doubles are 2^-31 day apart, about 4.0e-5 s, so a Julian
    // day in one double can't return the seconds more closely than this.
    EXPECT_NEAR(EventTime::jd2et(EventTime::et2jd(et)), et, 4.4e-5); // 12 decimals of a day
    EXPECT_NEAR(EventTime::et2jd(et), *EventTime::date2jd(EventTime::utc2date("2010-05-06T07:08:09")), 1e-11);
    // Across 1 A.D. and the span of DE441, Julian days before day 0 included.
    for (const double far : {-4.7808e11, -2.1e11, -6.3e10, -6.31e10, 1e9, 4.79e11}) {
        // The second term grows with distance because doubles do: at 4.79e11 s it adds about
        // 9.6e-4 s to the fixed 4.4e-5 s.
        const double within = 4.4e-5 + std::fabs(far) * 2e-15;
        EXPECT_NEAR(EventTime::jd2et(EventTime::et2jd(far)), far, within) << far;
        EXPECT_NEAR(EventTime::date2et(EventTime::et2date(far)), far, within) << far;
        EXPECT_NEAR(EventTime::utc2et(EventTime::et2utc(far)), far, 0.5) << far; // whole seconds
    }
    // Ephemeris days count from the same number without leap seconds, so this pair is exact. The
    // UTC Julian day below has the same value, yet names an instant about 64.18 s later.
    EXPECT_EQ(EventTime::et2jed(0), 2451545.0);
    EXPECT_EQ(EventTime::jed2et(2451545.0), 0);
    EXPECT_EQ(EventTime::date2jd(platform::Date(j2000Date)), 2451545.0);
    EXPECT_NEAR(EventTime::date2et(platform::Date(j2000Date)), 64.183927, 1e-5);
    // TDB − UTC at J2000: 32 leap seconds, 32.184 s and the periodic term.
    EXPECT_NEAR(EventTime::date2tdb(platform::Date(j2000Date)).timeIntervalSince(platform::Date(j2000Date)), 64.1839, 1e-3);
    // The two conversions fail differently: date2et throws for a date it can't convert, while
    // date2jd returns an empty value.
    EXPECT_EQ(kindOf([&] { EventTime::date2et(platform::Date(std::nan(""))); }), Kind::timeConversionError);
    EXPECT_FALSE(EventTime::date2jd(platform::Date(1e300)));
}

TEST_F(EventTimes, DatesFromFields) {
    const auto t = EventTime::fromComponents(2000, 1, 1, 12, 0, 0.5f);
    EXPECT_EQ(t.dateStored, platform::Date(j2000Date + 0.5));
    // Fields beyond their range carry over: month 13 of 1999 is January 2000.
    EXPECT_EQ(EventTime::fromComponents(1999, 13, 1, 12, 0, 0).dateStored, platform::Date(j2000Date));
    // Seconds that are not a number or are far too large leave the event without a date instead of
    // throwing.
    EXPECT_FALSE(EventTime::fromComponents(2000, 1, 1, 0, 0, std::nanf("")).dateStored);
    EXPECT_FALSE(EventTime::fromComponents(2000, 1, 1, 0, 0, 1e30f).dateStored);
}

// Fixes the stored form, which must stay readable: an absent date is written as null, and the
// reference as its number, 1 for the clock.
TEST(EventTimeCoding, StoredForm) {
    auto t = EventTime::fromSclk(12.5, false);
    const auto json = platform::JSONEncoder().encode(t);
    EXPECT_EQ(json, R"({"_date":null,"_sclk":12.5,"reference":1,"stripSclkSubseconds":false})");
    const auto back = platform::JSONDecoder().decode<EventTime>(json);
    EXPECT_EQ(back.reference, Ref::sclk);
    EXPECT_EQ(back.sclkStored, 12.5);
    EXPECT_FALSE(back.dateStored);
    // The two stored values may be missing and then decode as empty, whereas an unknown reference
    // number or a missing strip flag is refused.
    const auto minimal = platform::JSONDecoder().decode<EventTime>(R"({"reference":0,"stripSclkSubseconds":true})");
    EXPECT_FALSE(minimal.dateStored);
    EXPECT_TRUE(minimal.stripSclkSubseconds);
    EXPECT_THROW(platform::JSONDecoder().decode<EventTime>(R"({"reference":2,"stripSclkSubseconds":true})"),
                 platform::DecodingError);
    EXPECT_THROW(platform::JSONDecoder().decode<EventTime>(R"({"reference":0})"), platform::DecodingError);
    const auto dated = EventTime(platform::Date(100.0));
    const auto plist = platform::PropertyListDecoder().decode<EventTime>(platform::PropertyListEncoder().encode(dated));
    EXPECT_EQ(plist.dateStored, platform::Date(100.0));
}
