#include <cmath>

#include <gtest/gtest.h>

#include "Spice/SpiceTestSupport.hpp"
#include "Spice/Time/EventTime.hpp"
#include "Spice/Toolkit/Sclk.hpp"

using namespace spice;
using O = SpiceObject;
using Kind = SpiceError::ErrorKind;

namespace {

class Clocks : public spicetest::SpiceTest {
protected:
    void SetUp() override {
        SpiceTest::SetUp();
        loadLeapSeconds();
        loadClocks();
    }
    static Kind kindOf(const std::function<void()>& f) {
        try {
            f();
        } catch (const SpiceError& error) {
            return error.kind();
        }
        return Kind::unexpectedError;
    }
};

// Cassini's test clock: ticks of 1/256 count; −1e9 s at tick 0, rate 1 s per count, and from
// tick 2.56e11 on 1.000001 s per count starting at 0 s.
double cassiniEt(double count, double ticks) {
    const double encoded = count * 256 + ticks;
    return encoded < 2.56e11 ? -1e9 + encoded / 256 : (encoded - 2.56e11) * 1.000001 / 256;
}

} // namespace

TEST_F(Clocks, EncodeDecodeBothWaysOnAHandWrittenKernel) {
    EXPECT_EQ(Spice::scencd(-82, "1/1465644281.165"), 1465644281.0 * 256 + 165);
    const double et = Spice::scs2e(-82, "1/1465644281.165");
    EXPECT_NEAR(et, cassiniEt(1465644281, 165), 1e-6);
    EXPECT_EQ(Spice::sce2s(-82, et), "1/1465644281.165");
    EXPECT_NEAR(Spice::sce2c(-82, et), 1465644281.0 * 256 + 165, 1e-3);
    EXPECT_EQ(Spice::sce2s(-82, cassiniEt(1000, 5)), "1/0000001000.005"); // fields as wide as their largest value
    EXPECT_NEAR(Spice::scs2e(-82, "1/1000"), cassiniEt(1000, 0), 1e-9);  // missing fields are zero
    EXPECT_NEAR(Spice::scs2e(-82, "1000 5"), cassiniEt(1000, 5), 1e-9);   // partition found, blank delimiter

    // The second partition continues the encoded count where the first ends.
    const double encoded = Spice::scencd(-82, "2/1700000000.000");
    EXPECT_EQ(encoded, 4e11 + 1700000000.0 * 256 - 4.1e11);
    const double et2 = Spice::sct2e(-82, encoded);
    EXPECT_NEAR(et2, (encoded - 2.56e11) * 1.000001 / 256, 1e-6);
    EXPECT_EQ(Spice::sce2s(-82, et2), "2/1700000000.000");

    EXPECT_EQ(Spice::sce2s(-159, 6e8 + 100.5), "1/0000000100:32768");
    EXPECT_EQ(Spice::sce2s(-55, 121.65), "1/00002:01:65"); // 1 count = 60 s = 6000 ticks
}

TEST_F(Clocks, RefusedClockTexts) {
    for (const char* text : {"1/1700000000.000", "1/5.256", "3/5.0", "1/1.2.3", "1/x", "0/5.0", ""}) {
        EXPECT_THROW(Spice::scencd(-82, text), SpiceError) << text;
    }
    EXPECT_THROW(Spice::scencd(-77, "1/5"), SpiceError); // no clock for Galileo
    EXPECT_THROW(Spice::sct2e(-82, -1), SpiceError);
    EXPECT_THROW(Spice::sce2s(-82, 1e13), SpiceError);   // beyond the last partition
}

TEST_F(Clocks, ClockValuesOfTheEventTimes) {
    // Cassini: the value as a decimal after the partition; with strip, whole seconds.
    EXPECT_DOUBLE_EQ(EventTime::sclk2et(1465644281.165, O::cassini, 1, false), Spice::scs2e(-82, "1/1465644281.165"));
    EXPECT_DOUBLE_EQ(EventTime::sclk2et(1465644281.165, O::cassini, 1, true), Spice::scs2e(-82, "1/1465644281.000"));
    EXPECT_DOUBLE_EQ(EventTime::sclk2et(1465644281.0, O::cassini, 1, false), Spice::scs2e(-82, "1/1465644281.0"));
    // Ticks with a trailing zero keep their three digits: .080 is 80 ticks, not 8.
    EXPECT_DOUBLE_EQ(EventTime::sclk2et(1465644281.08, O::cassini, 1, false), Spice::scs2e(-82, "1/1465644281.080"));
    EXPECT_DOUBLE_EQ(EventTime::et2sclk(EventTime::sclk2et(1465644281.08, O::cassini, 1, false), O::cassini), 1465644281.08);
    EXPECT_DOUBLE_EQ(EventTime::sclk2et(std::int64_t{1000}, 77, 1, O::cassini), Spice::scs2e(-82, "1/1000.000"));
    const double et = Spice::scs2e(-82, "1/1465644281.165");
    EXPECT_DOUBLE_EQ(EventTime::et2sclk(et, O::cassini), 1465644281.165);

    // Others: seconds and a count of 1.526e-5 s units.
    EXPECT_DOUBLE_EQ(EventTime::sclk2et(100.5, O::europa_clipper, 1, true), Spice::scs2e(-159, "1/100:32765"));
    EXPECT_DOUBLE_EQ(EventTime::sclk2et(std::int64_t{100}, 32765, 1, O::europa_clipper), Spice::scs2e(-159, "1/100:32765"));
    EXPECT_DOUBLE_EQ(EventTime::et2sclk(6e8 + 100.5, O::europa_clipper), 100 + 32768 * 1.526e-5);
    try {
        EventTime::et2sclk(150.0, O::ulysses); // three fields
        FAIL();
    } catch (const SpiceError& error) {
        EXPECT_EQ(error.kind(), Kind::failedStringConversion);
        EXPECT_EQ(error.message(), "et2sclk(_:sc:).567");
        EXPECT_EQ(error.caller(), "");
    }
    try {
        EventTime::sclk2et(1.0, O::galileo, 1, false);
        FAIL();
    } catch (const SpiceError& error) {
        EXPECT_EQ(error.kind(), Kind::spiceError);
        EXPECT_EQ(error.caller(), "scencd(sc:sclkch:caller:completion:).208");
    }
    try {
        EventTime::et2sclk(-3e9, O::cassini);
        FAIL();
    } catch (const SpiceError& error) {
        EXPECT_EQ(error.et(), -3e9);
        EXPECT_EQ(error.caller(), "sce2s(sc:et:caller:completion:).75");
    }
    double intermediate = 0;
    const double jd = EventTime::sclk2jd(1465644281.165, O::cassini, intermediate);
    EXPECT_DOUBLE_EQ(intermediate, et);
    EXPECT_NEAR(EventTime::jd2sclk(jd, O::cassini), 1465644281.165, 2e-3); // the Julian day keeps 12 decimals
}

TEST_F(Clocks, ValuesThatAreNoWholeNumbersAreRefused) {
    for (double bad : {std::nan(""), 1e300, -1e300, double(INFINITY)}) {
        EXPECT_EQ(kindOf([&] { EventTime::sclk2et(bad, O::europa_clipper, 1, false); }), Kind::timeConversionError);
        EXPECT_EQ(kindOf([&] { EventTime::sclk2et(bad, O::cassini, 1, true); }), Kind::timeConversionError);
    }
    EXPECT_EQ(kindOf([&] { EventTime::sclk2et(std::nan(""), O::cassini, 1, false); }), Kind::spiceError);
}

TEST(SplitClock, WholeSecondsAndRoundedUnits) {
    using P = std::pair<std::int64_t, std::int64_t>;
    EXPECT_EQ(EventTime::splitClock(100.5, 1.526e-5), (P{100, 32765}));
    EXPECT_EQ(EventTime::splitClock(1.125, 0.25), (P{1, 1}));    // halves away from zero
    EXPECT_EQ(EventTime::splitClock(-1.125, 0.25), (P{-2, -1})); // the fraction keeps the sign
    EXPECT_EQ(EventTime::splitClock(7.0, 1.526e-5), (P{7, 0}));
    EXPECT_FALSE(EventTime::splitClock(std::nan(""), 1.0));
    EXPECT_FALSE(EventTime::splitClock(9.3e18, 1.0));
    EXPECT_FALSE(EventTime::splitClock(0.5, 0.0));
    EXPECT_FALSE(EventTime::splitClock(0.5, 1e-320));
}
