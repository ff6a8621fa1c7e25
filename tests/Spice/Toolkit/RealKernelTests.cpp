// Kernels written by NAIF's toolkit and JPL (the shared spice-kernels folder), against the values
// that independent readers give for them (scripts/generate_real_kernel_reference_values.py:
// jplephem for SPK types 2 and 3, NAIF's description of type 1, astropy for UTC).

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <map>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "PlatformArchives.hpp"
#include "Spice/SpiceTestSupport.hpp"
#include "Spice/Toolkit/DAF/Daf.hpp"
#include "Spice/Toolkit/SPK/Spk.hpp"
#include "Spice/Toolkit/SPK/SpkSegments.hpp"
#include "Spice/Toolkit/Time.hpp"

namespace {

namespace tk = spice::toolkit;

class RealKernels : public spicetest::SpiceTest {
protected:
    void SetUp() override {
        SpiceTest::SetUp();
        folder = testsupport::spiceKernelsFolder();
        if (!folder) GTEST_SKIP() << "the shared spice-kernels folder is absent";
        std::ifstream in(spicetest::fixture("real-kernel-reference.json"));
        reference = nlohmann::json::parse(in);
    }

    std::filesystem::path kernel(const std::string& name) const { return *folder / name; }

    std::string bytes(const std::string& name) const {
        std::ifstream in(kernel(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    /// Reads segment `index` of the file's bytes at et through the segment reader alone; the
    /// toolkit's message when it fails (and the error is reset), else empty.
    static std::string evaluateSegment(const std::string& data, std::size_t index, double et, tk::State& state) {
        const auto file = tk::daf::DafFile::parse(data, "damaged.bsp");
        const auto& s = file->summaries().at(index);
        const auto& n = s.integers;
        std::lock_guard lock(spice::Spice::cspiceLock());
        if (tk::spk::evaluate({file.get(), s.doubles[0], s.doubles[1], n[0], n[1], n[2], n[3], n[4], n[5], s.name}, et, state))
            return "";
        const auto text = tk::getmsg_c("SHORT", 100) + " " + tk::getmsg_c("LONG", 1000);
        tk::reset_c();
        return text;
    }

    // Evaluates each listed segment state through the segment reader alone and compares.
    void expectSegmentStates(const nlohmann::json& rows, double positionTolerance, double velocityTolerance) {
        std::map<std::string, std::shared_ptr<const tk::daf::DafFile>> files;
        std::lock_guard lock(spice::Spice::cspiceLock());
        for (const auto& row : rows) {
            const std::string name = row["file"];
            auto& file = files[name];
            if (!file) file = tk::daf::DafFile::open(kernel(name));
            const auto& s = file->summaries().at(row["segment"].get<std::size_t>());
            const auto& n = s.integers;
            ASSERT_EQ(n[0], row["target"].get<int>());
            const double et = row["et"];
            tk::State state{};
            const bool read = tk::spk::evaluate({file.get(), s.doubles[0], s.doubles[1], n[0], n[1], n[2], n[3], n[4], n[5], s.name},
                                                et, state);
            const std::string what = name + " segment " + std::to_string(row["segment"].get<int>()) + " at " + std::to_string(et);
            ASSERT_TRUE(read) << what << ": " << tk::getmsg_c("LONG", 1000);
            for (int i = 0; i < 6; ++i) {
                const double expected = row["state"][static_cast<std::size_t>(i)];
                // Absolute at small values, relative (a few units of the last place) at planetary distances.
                const double tolerance = (i < 3 ? positionTolerance : velocityTolerance) + 4e-15 * std::fabs(expected);
                EXPECT_NEAR(state[static_cast<std::size_t>(i)], expected, tolerance) << what << " component " << i;
            }
        }
    }

    struct DamagedLeapSeconds {
        const char* what;
        std::string text;
        std::string reason;
    };

    // Each kernel loads, and then every conversion is refused with the reason, in both directions.
    void expectEveryUseRefused(const std::vector<DamagedLeapSeconds>& cases) const {
        std::lock_guard lock(spice::Spice::cspiceLock());
        for (const auto& c : cases) {
            tk::kclear_c();
            tk::furnsh_c(write("damaged.tls", c.text).string());
            ASSERT_FALSE(tk::failed_c()) << c.what << ": " << tk::getmsg_c("LONG", 1000);
            EXPECT_EQ(tk::utc2et_c("2016-12-31T23:59:60"), 0.0) << c.what;
            EXPECT_EQ(tk::getmsg_c("SHORT", 100), "SPICE(BADLEAPSECONDS)") << c.what;
            const auto text = tk::getmsg_c("LONG", 1000);
            EXPECT_NE(text.find(c.reason), std::string::npos) << c.what << ": " << text;
            tk::reset_c();
            EXPECT_EQ(tk::et2utc_c(4e8, "ISOC", 3, 40), "") << c.what;
            EXPECT_EQ(tk::getmsg_c("SHORT", 100), "SPICE(BADLEAPSECONDS)") << c.what << ": every use is refused";
            tk::reset_c();
            tk::unitim_c(4e8, "TDB", "TAI");
            EXPECT_EQ(tk::getmsg_c("SHORT", 100), "SPICE(BADLEAPSECONDS)") << c.what;
            tk::reset_c();
        }
    }

    std::optional<std::filesystem::path> folder;
    nlohmann::json reference;
};

TEST_F(RealKernels, ChebyshevSegmentsAgreeWithJplephem) {
    ASSERT_GT(reference["chebyshev"].size(), 400u);
    expectSegmentStates(reference["chebyshev"], 1e-6, 1e-9);
}

TEST_F(RealKernels, TheCassiniDifferenceLinesReadOverTheirWholeSpan) {
    const auto& rows = reference["differenceLines"];
    ASSERT_FALSE(rows.empty());
    expectSegmentStates(rows, 1e-6, 1e-9);

    // Through the loaded kernels, from the first to the last second of the span: every segment is
    // found and read, the one of 1,000 records too, and the velocity is the position's derivative.
    spice::Spice::furnsh(kernel("130212AP_SK_13043_13058.bsp").string());
    spice::Spice::furnsh(kernel("130220AP_SE_13043_13073.bsp").string());
    std::lock_guard lock(spice::Spice::cspiceLock());
    const double start = 413899200.0, end = 415195200.0, h = 1;
    for (int k = 0; k <= 400; ++k) {
        const double et = std::clamp(start + (end - start) * k / 400.0, start + h, end - h);
        tk::State at{}, before{}, after{};
        double lt = 0;
        tk::spkez_c(-82, et, "J2000", "NONE", 6, at, lt);
        tk::spkez_c(-82, et - h, "J2000", "NONE", 6, before, lt);
        tk::spkez_c(-82, et + h, "J2000", "NONE", 6, after, lt);
        ASSERT_FALSE(tk::failed_c()) << et << ": " << tk::getmsg_c("LONG", 1000);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(at[i + 3], (after[i] - before[i]) / (2 * h), 1e-4) << et;
    }
}

TEST_F(RealKernels, EveryLeapSecondOfNaif0012AgreesWithAstropy) {
    spice::Spice::furnsh(kernel("naif0012.tls").string());
    const auto& rows = reference["leapSeconds"];
    ASSERT_EQ(rows.size(), 27u * 4);
    std::lock_guard lock(spice::Spice::cspiceLock());
    for (const auto& row : rows) {
        const std::string utc = row["utc"];
        EXPECT_NEAR(tk::utc2et_c(utc), row["et"].get<double>(), 1e-6) << utc;
        ASSERT_FALSE(tk::failed_c()) << utc << ": " << tk::getmsg_c("LONG", 1000);
    }
    // Days without a leap second have no 60th second.
    for (const char* text : {"2015-12-31T23:59:60", "2016-06-30T23:59:60.5", "1972-01-01T23:59:60", "2016-12-31T12:00:60"}) {
        tk::utc2et_c(text);
        EXPECT_TRUE(tk::failed_c()) << text;
        tk::reset_c();
    }
}

// Puts a double at a word address (1-based) of a DAF's bytes, in the file's byte order.
void setWord(std::string& data, std::int64_t address, double value) {
    const bool big = data.compare(88, 8, "BIG-IEEE") == 0;
    char word[8];
    std::memcpy(word, &value, 8);
    if (big != (std::endian::native == std::endian::big)) std::reverse(word, word + 8);
    std::memcpy(data.data() + (address - 1) * 8, word, 8);
}

TEST_F(RealKernels, DamagedRecordsAreErrorsNamingTheSegmentNotStates) {
    // The Cassini difference lines: record 2 of the first segment (71 words: TL, G(1..15), the
    // reference state, the differences, KQMAX1, KQ(3)), read halfway through its interval.
    const std::string mda = bytes("130212AP_SK_13043_13058.bsp");
    const auto sound = tk::daf::DafFile::parse(mda, "sound.bsp");
    const auto& first = sound->summaries().at(0);
    const std::int64_t begin = first.integers[4], last = first.integers[5];
    const auto count = static_cast<std::int64_t>(sound->array(last, last)[0]);
    const auto finals = sound->array(begin + 71 * count, begin + 71 * count + 1);
    const double et = (finals[0] + finals[1]) / 2;
    const std::int64_t record = begin + 71;
    const double tl = sound->array(record, record)[0];
    tk::State state{};
    ASSERT_EQ(evaluateSegment(mda, 0, et, state), "");

    // A Chebyshev record of DE405 (type 2): its first coefficient.
    const std::string chebyshev = bytes("de405s_littleendian.bsp");
    const auto de405 = tk::daf::DafFile::parse(chebyshev, "de405.bsp");
    const auto& planet = de405->summaries().at(0);
    const auto directory = de405->array(planet.integers[5] - 3, planet.integers[5]);
    const double chebyshevEt = directory[0] + directory[1] / 2;
    ASSERT_EQ(evaluateSegment(chebyshev, 0, chebyshevEt, state), "");

    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        const std::string* kernel;
        std::int64_t address;
        double value;
        double et;
        const char* reason;
    };
    const std::vector<Case> cases{
        {"a step far below its epoch's resolution", &mda, record + 1, 1e-300, et, "below the resolution"},
        {"a step smaller than the one before", &mda, record + 3, 1e-308, et, "wrong sign or size"},
        {"a step of the other sign", &mda, record + 2, -682.0388333987885, et, "wrong sign or size"},
        {"a reference epoch that is no number", &mda, record, nan, et, "reference epoch of record 2"},
        {"a reference epoch far from the record", &mda, record, tl + 1e6, et, "outside the segment's span"},
        {"a difference that is no number", &mda, record + 22, nan, et, "not finite"},
        {"an order past the record", &mda, record + 67, 17, et, "KQMAX1"},
        {"a Chebyshev coefficient that is no number", &chebyshev, planet.integers[4] + 2, nan, chebyshevEt, "not finite"},
    };
    for (const auto& c : cases) {
        std::string damaged = *c.kernel;
        setWord(damaged, c.address, c.value);
        const auto text = evaluateSegment(damaged, 0, c.et, state);
        EXPECT_NE(text.find("SPICE(INVALIDSPKSEGMENT)"), std::string::npos) << c.what << ": " << text;
        EXPECT_NE(text.find(c.reason), std::string::npos) << c.what << ": " << text;
        EXPECT_NE(text.find(c.kernel == &mda ? "'" + first.name + "'" : "'" + planet.name + "'"), std::string::npos)
            << c.what << ": " << text;
        EXPECT_EQ(state, tk::State{}) << c.what;
    }
}

// naif0012.tls with one text replaced.
std::string edited(const std::string& text, const std::string& from, const std::string& to) {
    std::string result = text;
    const auto at = result.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) result.replace(at, from.size(), to);
    return result;
}

TEST_F(RealKernels, LeapSecondsOutOfOrderAreRefusedNamingTheEntry) {
    const std::string sound = bytes("naif0012.tls");
    expectEveryUseRefused(
        {
            {"values 36 and 37 swapped",
             edited(sound, "36,   @2015-JUL-1 \n                           37,", "37,   @2015-JUL-1 \n                           36,"),
             "entry 27 (37 s from 2015-07-01) is not one second more than entry 26 (35 s from 2012-07-01)"},
            {"dates swapped",
             edited(sound, "@2015-JUL-1 \n                           37,   @2017-JAN-1",
                    "@2017-JAN-1 \n                           37,   @2015-JUL-1"),
             "entry 28 (37 s from 2015-07-01) does not come after entry 27 (36 s from 2017-01-01)"},
            {"a step of two seconds", edited(sound, "11,   @1972-JUL-1", "12,   @1972-JUL-1"),
             "entry 2 (12 s from 1972-07-01) is not one second more than entry 1 (10 s from 1972-01-01)"},
            {"a value dropped", edited(sound, "37,   @2017-JAN-1", "@2017-JAN-1"), "holds 55 values"},
        });
}

TEST_F(RealKernels, LeapSecondConstantsOutOfTheirRangeAreRefusedNamingTheVariable) {
    const std::string sound = bytes("naif0012.tls");
    const auto with = [&sound](const std::string& from, const std::string& to) { return edited(sound, from, to); };
    const std::string k = "DELTET/K               =    1.657D-3", dta = "DELTET/DELTA_T_A       =   32.184";
    const std::string eb = "DELTET/EB              =    1.671D-2";
    const std::string m = "DELTET/M               = (  6.239996D0   1.99096871D-7 )";
    expectEveryUseRefused(
        {
            {"K a thousand times too large (D3 for D-3)", with(k, "DELTET/K = 1.657D3"), "DELTET/K is 1657, outside its physical range"},
            {"K far beyond any time", with(k, "DELTET/K = 1.657D300"), "DELTET/K is 1.657e+300, outside"},
            {"K of the other sign", with(k, "DELTET/K = -1.657D-3"), "DELTET/K is -0.001657, outside"},
            {"DELTA_T_A a hundred times too large", with(dta, "DELTET/DELTA_T_A = 3218.4"), "DELTET/DELTA_T_A is 3218.4, outside"},
            {"DELTA_T_A a hair off", with(dta, "DELTET/DELTA_T_A = 32.284"), "DELTET/DELTA_T_A is 32.284, outside"},
            {"EB ten times too large", with(eb, "DELTET/EB = 1.671D-1"), "DELTET/EB is 0.1671, outside"},
            {"M0 ten times too large", with(m, "DELTET/M = ( 62.39996D0 1.99096871D-7 )"), "DELTET/M's first value M0 is 62.39996, outside"},
            {"M1 ten times too large", with(m, "DELTET/M = ( 6.239996D0 1.99096871D-6 )"), "DELTET/M's second value M1 is 1.99096871e-06, outside"},
            {"a one-value M", with(m, "DELTET/M = 6.239996D0"), "DELTET/M holds 1 value, not the two of M0 and M1"},
            {"three values of K", with(k, "DELTET/K = ( 1.657D-3 0 0 )"), "DELTET/K holds 3 values, not one"},
            {"a quoted DELTA_T_A", with(dta, "DELTET/DELTA_T_A = '32.184'"), "DELTET/DELTA_T_A holds text ('32.184'), not a number"},
            {"EB left out", with(eb, ""), "incomplete: DELTET/EB is not there"},
            {"a first TAI − UTC far beyond any", with("( 10,   @1972-JAN-1", "( 1D300,   @1972-JAN-1"),
             "entry 1 (1e+300 s from 1972-01-01) lies outside the physical range of TAI − UTC"},
        });
}

} // namespace
