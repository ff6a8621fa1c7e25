#include <cmath>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "Spice/SpiceTestSupport.hpp"
#include "Spice/Toolkit/Time.hpp"
#include "Spice/Toolkit/TimeParsing.hpp"

using namespace spice::toolkit;

namespace {

struct Reference {
    std::string utc;
    double tt, etModel, tdbErfa;
};

// Written by scripts/generate_spice_time_references.py with astropy (ERFA).
std::vector<Reference> references() {
    std::ifstream in(spicetest::fixture("time-references.csv"));
    std::string line;
    std::getline(in, line);
    std::vector<Reference> result;
    while (std::getline(in, line)) {
        std::stringstream fields(line);
        Reference r;
        std::string tt, et, tdb;
        std::getline(fields, r.utc, ',');
        std::getline(fields, tt, ',');
        std::getline(fields, et, ',');
        std::getline(fields, tdb, ',');
        r.tt = std::stod(tt);
        r.etModel = std::stod(et);
        r.tdbErfa = std::stod(tdb);
        result.push_back(r);
    }
    return result;
}

class TimeScales : public spicetest::SpiceTest {
protected:
    void SetUp() override {
        SpiceTest::SetUp();
        furnsh_c(spicetest::leapSecondKernel().string());
        ASSERT_FALSE(failed_c());
    }
    std::string shortError() {
        auto s = getmsg_c("SHORT", 100);
        reset_c();
        return s;
    }
};

} // namespace

TEST_F(TimeScales, UTCToEphemerisTimeAgreesWithERFA) {
    const auto table = references();
    ASSERT_GE(table.size(), 20u);
    for (const auto& r : table) {
        const double et = utc2et_c(r.utc);
        ASSERT_FALSE(failed_c()) << r.utc << ": " << getmsg_c("LONG", 2047);
        // TT from ERFA plus the kernel's periodic term, to a microsecond.
        EXPECT_NEAR(et, r.etModel, 1e-6) << r.utc;
        EXPECT_NEAR(unitim_c(et, "TDB", "TT"), r.tt, 1e-6) << r.utc;
        // ERFA's full TDB series differs from the kernel's one-term model by tens of microseconds.
        EXPECT_NEAR(et, r.tdbErfa, 5e-5) << r.utc;
    }
}

TEST_F(TimeScales, RoundTripsThroughEveryOutputForm) {
    for (const auto& r : references()) {
        const double et = utc2et_c(r.utc);
        for (const char* format : {"ISOC", "ISOD", "C", "D"}) {
            const auto text = et2utc_c(et, format, 6, 40);
            ASSERT_FALSE(failed_c()) << getmsg_c("LONG", 2047);
            EXPECT_NEAR(utc2et_c(text), et, 1e-6) << r.utc << " " << format << " " << text;
        }
    }
}

TEST_F(TimeScales, TimesBeforeOneADAndAcrossTheEphemeridesReadBack) {
    // From the start of DE441 (13,200 B.C.) to its end (A.D. 17,191), across 1 A.D. and the
    // day number 0 of the Julian dates (4714 B.C.): every form written reads back to its time.
    const double day = 86400.0;
    const double ahead = 42.184; // ET − UTC before 1972, to the millisecond
    const double times[] = {
        (-3100015.5 - 2451545.0) * day + 1e-3, // the first day of DE441
        (0.0 - 2451545.0) * day - 12345.678,   // before Julian day 0: "JD -0.14..."
        -1.0683e11,                            // 1386 B.C.
        (1721425.5 - 2451545.0) * day + ahead - 1.0, // the last second of 1 B.C.
        (1721425.5 - 2451545.0) * day + ahead + 0.5, // 1 A.D. JAN 01 00:00:00.5
        (1721425.5 - 2451545.0 - 366) * day,   // the start of 1 B.C.
        -6.3e10,                               // A.D. 3
        (8000016.5 - 2451545.0) * day - 2.25,  // the end of DE441
    };
    for (const double et : times) {
        for (const auto& [format, prec] : std::vector<std::pair<const char*, int>>{
                 {"C", 6}, {"D", 6}, {"ISOC", 6}, {"ISOD", 6}, {"J", 12}}) {
            const auto text = et2utc_c(et, format, prec, 40);
            ASSERT_FALSE(failed_c()) << getmsg_c("LONG", 2047);
            const double back = utc2et_c(text);
            ASSERT_FALSE(failed_c()) << text << ": " << getmsg_c("LONG", 2047);
            // To the decimals written (a 12-decimal Julian date: 0.1 µs), and to the last bits of
            // times 10^11 seconds from J2000.
            EXPECT_NEAR(back, et, 1e-6 + std::fabs(et) * 1e-15) << format << " " << text;
        }
    }
    EXPECT_EQ(et2utc_c(utc2et_c("1 B.C. DEC 31 23:59:59"), "C", 0, 40), "1 B.C. DEC 31 23:59:59");
    EXPECT_EQ(et2utc_c(utc2et_c("1 B.C. DEC 31 23:59:59") + 1, "ISOC", 0, 40), "0001-01-01T00:00:00");
    EXPECT_EQ(et2utc_c(utc2et_c("1351 BC JUL 9 12:00"), "C", 3, 40), "1351 B.C. JUL 09 12:00:00.000");
    EXPECT_EQ(utc2et_c("12 A.D.-03-04T00:00"), utc2et_c("0012-03-04T00:00"));
    for (const char* text : {"0 B.C. JAN 01", "1351 B.C.C. JUL 09", "B.C. 1351 JUL 09", "JD --5", "1 JAN 2000 B."}) {
        utc2et_c(text);
        EXPECT_EQ(shortError(), "SPICE(INVALIDTIMESTRING)") << text;
    }
}

TEST_F(TimeScales, PrintsLeapSecondsAndRoundsIntoThem) {
    const double et = utc2et_c("2016-12-31T23:59:60.5");
    EXPECT_EQ(et2utc_c(et, "ISOC", 3, 40), "2016-12-31T23:59:60.500");
    EXPECT_EQ(et2utc_c(et, "ISOD", 0, 40), "2017-001T00:00:00"); // halves round up
    EXPECT_EQ(et2utc_c(utc2et_c("2016-12-31T23:59:59.9999"), "ISOC", 2, 40), "2016-12-31T23:59:60.00");
    EXPECT_EQ(et2utc_c(utc2et_c("2016-12-31T23:59:60.9999"), "ISOC", 2, 40), "2017-01-01T00:00:00.00");
    EXPECT_EQ(et2utc_c(utc2et_c("2017-06-30T23:59:59.9999"), "ISOC", 2, 40), "2017-07-01T00:00:00.00");
    EXPECT_EQ(et2utc_c(0.0, "C", 3, 40), "2000 JAN 01 11:58:55.816");
    EXPECT_EQ(et2utc_c(0.0, "D", 3, 40), "2000-001 // 11:58:55.816");
    EXPECT_EQ(et2utc_c(utc2et_c("JD 2451545.0"), "J", 12, 40), "JD 2451545.000000000000");
    EXPECT_EQ(et2utc_c(utc2et_c("2000-01-01T12:00:00"), "ISOD", 0, 40), "2000-001T12:00:00");
    EXPECT_EQ(et2utc_c(utc2et_c("2000-01-01T12:00:00"), "ISOD", 0, 10), "2000-001T"); // cut to lenout − 1
    // 23:59:60 exists only before an increase of TAI − UTC.
    utc2et_c("2015-12-31T23:59:60");
    EXPECT_EQ(shortError(), "SPICE(INVALIDTIMESTRING)");
    et2utc_c(0.0, "ISOX", 0, 40);
    EXPECT_EQ(shortError(), "SPICE(INVALIDTIMEFORMAT)");
}

TEST_F(TimeScales, ReadsTheUTCForms) {
    const double reference = utc2et_c("2004-03-05T06:07:08.5");
    const char* forms[] = {"2004-03-05T06:07:08.5", "2004-065T06:07:08.5", "2004 MAR 05 06:07:08.5",
                           "2004-MAR-5 06:07:08.5", "5 March 2004 06:07:08.5", "Mar 5, 2004 06:07:08.5",
                           "2004-065 // 06:07:08.5", "2004-03-05 06:07:08.5 UTC", "  2004-03-05T06:07:08.500  "};
    for (const char* form : forms) {
        EXPECT_DOUBLE_EQ(utc2et_c(form), reference) << form;
        EXPECT_FALSE(failed_c()) << form << ": " << getmsg_c("LONG", 2047);
        reset_c();
    }
    EXPECT_DOUBLE_EQ(utc2et_c("2004-03-05"), utc2et_c("2004-03-05T00:00:00"));
    EXPECT_NEAR(utc2et_c("JD 2453069.75492476851852"), utc2et_c("2004-03-05T06:07:05.5"), 1e-5);
    const char* bad[] = {"", "2004-02-30", "2003-366T00:00", "2004-03-05T24:00:00", "2004-03-05T12:60:00",
                         "2004-03-05T12:00:61", "2004-13-01", "tomorrow", "2004-03-05T1.5:00", "JD", "JD 1 2",
                         // A 60th second outside the last minute, even of a leap-second day.
                         "2016-12-31T12:00:60", "2016-12-31T23:58:60.5", "2016-12-31T00:59:60"};
    for (const char* text : bad) {
        utc2et_c(text);
        EXPECT_EQ(shortError(), "SPICE(INVALIDTIMESTRING)") << text;
    }
}

TEST_F(TimeScales, TimesBeyondThePrintableRangeAreRefusedBeforeTheyAreComputed) {
    // Within ±1e13 s of J2000 a time reads and prints back; beyond it, and for a year or day too
    // large for any integer, it is refused with the reason.
    const double far = utc2et_c("300000-01-01T00:00:00");
    ASSERT_FALSE(failed_c()) << getmsg_c("LONG", 2047);
    EXPECT_EQ(et2utc_c(far, "ISOC", 0, 40), "300000-01-01T00:00:00");
    const std::vector<std::pair<const char*, const char*>> bad{
        {"99999999999999999999-01-01", "the year is out of range"},
        {"JAN 1, 99999999999999999999", "the year is out of range"},
        {"1 JAN 99999999999999999999", "the year is out of range"},
        {"2000-01-99999999999999999999", "not a day of that month"},
        {"2000 JAN 99999999999999999999", "not a day of that month"},
        {"400000-01-01", "more than"},
        {"999999999-01-01", "more than"},
        {"JD 99999999999", "more than"},
    };
    for (const auto& [text, reason] : bad) {
        utc2et_c(text);
        const auto message = getmsg_c("LONG", 2047);
        EXPECT_EQ(shortError(), "SPICE(INVALIDTIMESTRING)") << text;
        EXPECT_NE(message.find(reason), std::string::npos) << text << ": " << message;
    }
}

TEST_F(TimeScales, NeedsALeapSecondKernel) {
    kclear_c();
    utc2et_c("2000-01-01");
    EXPECT_EQ(shortError(), "SPICE(NOLEAPSECONDS)");
    EXPECT_EQ(j2000_c(), 2451545.0);
    EXPECT_EQ(spd_c(), 86400.0);
}

TEST(TimeParsing, CalendarDays) {
    std::int64_t y;
    int m, d;
    for (std::int64_t days : {-730485LL, -36524LL, -1LL, 0LL, 59LL, 60LL, 365LL, 9131LL, 146097LL}) {
        calendarFromDaysSinceJ2000(days, y, m, d);
        EXPECT_EQ(daysFromJ2000(y, m, d), days);
    }
    calendarFromDaysSinceJ2000(59, y, m, d);
    EXPECT_EQ((std::tuple{y, m, d}), (std::tuple{std::int64_t{2000}, 2, 29}));
    std::string error;
    EXPECT_EQ(tparse("1972-JAN-1", error), -883656000.0);
}
