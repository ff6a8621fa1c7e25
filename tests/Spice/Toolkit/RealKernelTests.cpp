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

#include <fmt/format.h>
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

// Shared ground of the tests on real kernels: it finds the kernel folder, loads the reference
// values and offers helpers that read a segment directly, without the search through loaded
// kernels. Damaged variants are made by changing a copy of a file's bytes in memory and writing it
// to the test's own folder where a load is needed.
class RealKernels : public spicetest::SpiceTest {
protected:
    void SetUp() override {
        SpiceTest::SetUp();
        folder = testsupport::spiceKernelsFolder();
        // GTEST_SKIP leaves SetUp at once and keeps the test body from running, so the helpers
        // below can dereference the folder without asking again.
        if (!folder) GTEST_SKIP() << "the shared spice-kernels folder is absent";
        std::ifstream in(spicetest::fixture("real-kernel-reference.json"));
        reference = nlohmann::json::parse(in);
    }

    std::filesystem::path kernel(const std::string& name) const { return *folder / name; }

    std::string bytes(const std::string& name) const {
        // Binary mode matters, since a translated line end would shift the words of a DAF. A file
        // that cannot be opened yields an empty string.
        std::ifstream in(kernel(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    /// Reads segment `index` of the file's bytes at et through the segment reader alone; the
    /// toolkit's message when it fails (and the error is reset), else empty.
    static std::string evaluateSegment(const std::string& data, std::size_t index, double et, tk::State& state) {
        const auto file = tk::daf::DafFile::parse(data, "damaged.bsp");
        const auto& s = file->summaries().at(index);
        const auto& n = s.integers;
        // The type 1 test calls this while it holds the lock already, so the lock has to allow its
        // owner to take it again.
        std::lock_guard lock(spice::Spice::cspiceLock());
        // The first two integers are target and centre, the next two frame and type, and the last
        // two the addresses of the segment's first and last word.
        if (tk::spk::evaluate({file.get(), s.doubles[0], s.doubles[1], n[0], n[1], n[2], n[3], n[4], n[5], s.name}, et, state))
            return "";
        // Both messages are fetched before the reset, which erases them. They are joined so that a
        // caller can search one text for the error's name and for its details.
        const auto text = tk::getmsg_c("SHORT", 100) + " " + tk::getmsg_c("LONG", 1000);
        tk::reset_c();
        return text;
    }

    // Evaluates each listed segment state through the segment reader alone and compares.
    void expectSegmentStates(const nlohmann::json& rows, double positionTolerance, double velocityTolerance) {
        // Keeps each file open after its first row, because many rows share a file.
        std::map<std::string, std::shared_ptr<const tk::daf::DafFile>> files;
        std::lock_guard lock(spice::Spice::cspiceLock());
        for (const auto& row : rows) {
            const std::string name = row["file"];
            auto& file = files[name];
            if (!file) file = tk::daf::DafFile::open(kernel(name));
            const auto& s = file->summaries().at(row["segment"].get<std::size_t>());
            const auto& n = s.integers;
            // Guards against a reference that was made from another file: the segment number must
            // still point to the same target.
            ASSERT_EQ(n[0], row["target"].get<int>());
            const double et = row["et"];
            tk::State state{};
            const bool read = tk::spk::evaluate({file.get(), s.doubles[0], s.doubles[1], n[0], n[1], n[2], n[3], n[4], n[5], s.name},
                                                et, state);
            const std::string what = name + " segment " + std::to_string(row["segment"].get<int>()) + " at " + std::to_string(et);
            // The message is read while the error is still pending. Failing here ends the helper
            // but not the test that called it.
            ASSERT_TRUE(read) << what << ": " << tk::getmsg_c("LONG", 1000);
            for (int i = 0; i < 6; ++i) {
                const double expected = row["state"][static_cast<std::size_t>(i)];
                // Absolute at small values, relative (a few units of the last place) at planetary distances.
                const double tolerance = (i < 3 ? positionTolerance : velocityTolerance) + 4e-15 * std::fabs(expected);
                EXPECT_NEAR(state[static_cast<std::size_t>(i)], expected, tolerance) << what << " component " << i;
            }
        }
    }

    // One damaged leap-seconds kernel: a label for failure messages, the full kernel text, and a
    // part of the long message that must appear.
    struct DamagedLeapSeconds {
        const char* what;
        std::string text;
        std::string reason;
    };

    // Each kernel loads, and then every conversion is refused with the reason, in both directions.
    void expectEveryUseRefused(const std::vector<DamagedLeapSeconds>& cases) const {
        std::lock_guard lock(spice::Spice::cspiceLock());
        for (const auto& c : cases) {
            // Removes the kernel of the previous case, whose constants would otherwise still be in
            // the pool. The file name is the same for all cases.
            tk::kclear_c();
            tk::furnsh_c(write("damaged.tls", c.text).string());
            // Loading must succeed, because the damage is reported on use and not on loading.
            ASSERT_FALSE(tk::failed_c()) << c.what << ": " << tk::getmsg_c("LONG", 1000);
            // A refused conversion gives 0.0, which is also a valid time, so the pending error is
            // what tells the two apart.
            EXPECT_EQ(tk::utc2et_c("2016-12-31T23:59:60"), 0.0) << c.what;
            EXPECT_EQ(tk::getmsg_c("SHORT", 100), "SPICE(BADLEAPSECONDS)") << c.what;
            const auto text = tk::getmsg_c("LONG", 1000);
            EXPECT_NE(text.find(c.reason), std::string::npos) << c.what << ": " << text;
            // The resets between the conversions are needed: with the first error still pending,
            // the next call would be skipped and would prove nothing about its own check.
            tk::reset_c();
            EXPECT_EQ(tk::et2utc_c(4e8, "ISOC", 3, 40), "") << c.what;
            EXPECT_EQ(tk::getmsg_c("SHORT", 100), "SPICE(BADLEAPSECONDS)") << c.what << ": every use is refused";
            tk::reset_c();
            tk::unitim_c(4e8, "TDB", "TAI");
            EXPECT_EQ(tk::getmsg_c("SHORT", 100), "SPICE(BADLEAPSECONDS)") << c.what;
            tk::reset_c();
        }
    }

    // The shared kernels, which are read but not changed. The inherited folder_ is a different
    // one, in which the tests write their files.
    std::optional<std::filesystem::path> folder;
    nlohmann::json reference;
};

TEST_F(RealKernels, ChebyshevSegmentsAgreeWithJplephem) {
    // A short or empty list would let the comparison pass without comparing much.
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
    // The span is 1,296,000 s, or 15 days, so the 401 samples lie 3240 s apart.
    const double start = 413899200.0, end = 415195200.0, h = 1;
    for (int k = 0; k <= 400; ++k) {
        // The clamp moves the first and last samples inward by h, so that et - h and et + h stay
        // within the span.
        const double et = std::clamp(start + (end - start) * k / 400.0, start + h, end - h);
        tk::State at{}, before{}, after{};
        double lt = 0;
        tk::spkez_c(-82, et, "J2000", "NONE", 6, at, lt);
        tk::spkez_c(-82, et - h, "J2000", "NONE", 6, before, lt);
        tk::spkez_c(-82, et + h, "J2000", "NONE", 6, after, lt);
        ASSERT_FALSE(tk::failed_c()) << et << ": " << tk::getmsg_c("LONG", 1000);
        // Central difference over two seconds. Its error grows with the square of h, and the
        // tolerance of 1e-4 leaves room for that and for the rounding of the subtracted positions.
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(at[i + 3], (after[i] - before[i]) / (2 * h), 1e-4) << et;
    }
}

TEST_F(RealKernels, EveryLeapSecondOfNaif0012AgreesWithAstropy) {
    spice::Spice::furnsh(kernel("naif0012.tls").string());
    const auto& rows = reference["leapSeconds"];
    // 108 rows; fewer would leave some of the leap seconds unchecked.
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
    // Bytes 88 to 95 of the file record name the byte order of the file.
    const bool big = data.compare(88, 8, "BIG-IEEE") == 0;
    char word[8];
    std::memcpy(word, &value, 8);
    // The bytes are reversed when file and machine differ in order, whichever of the two is
    // big-endian.
    if (big != (std::endian::native == std::endian::big)) std::reverse(word, word + 8);
    // Address 1 is byte 0 and address 129 is byte 1024, the start of the second record. The
    // address must lie within the data, as nothing here checks it.
    std::memcpy(data.data() + (address - 1) * 8, word, 8);
}

TEST_F(RealKernels, DamagedRecordsAreErrorsNamingTheSegmentNotStates) {
    // The Cassini difference lines: record 2 of the first segment (71 words: TL, G(1..15), the
    // reference state, the differences, KQMAX1, KQ(3)), read halfway through its interval.
    const std::string mda = bytes("130212AP_SK_13043_13058.bsp");
    const auto sound = tk::daf::DafFile::parse(mda, "sound.bsp");
    const auto& first = sound->summaries().at(0);
    const std::int64_t begin = first.integers[4], last = first.integers[5];
    // The last word of the segment holds its number of records.
    const auto count = static_cast<std::int64_t>(sound->array(last, last)[0]);
    // The records are followed by a table of their final epochs. Its first two entries bound the
    // interval of record 2, so the midpoint between them is sure to select that record.
    const auto finals = sound->array(begin + 71 * count, begin + 71 * count + 1);
    const double et = (finals[0] + finals[1]) / 2;
    const std::int64_t record = begin + 71;
    const double tl = sound->array(record, record)[0];
    tk::State state{};
    // The undamaged segment must read without error at this time; otherwise the failures below
    // could have another cause than the damage.
    ASSERT_EQ(evaluateSegment(mda, 0, et, state), "");

    // Chebyshev records: the first of DE405's first segment and of its Moon (type 2), and of
    // Jupiter's first satellite (type 3, velocity series after the position series), each read at
    // its midpoint.
    struct Record {
        std::int64_t begin;
        double et;
        std::size_t coefficients;
    };
    const auto firstRecord = [](const std::string& data, std::size_t index, int series) {
        const auto file = tk::daf::DafFile::parse(data, "sound.bsp");
        const auto& n = file->summaries().at(index).integers;
        // The last four words are the directory: start time, interval length, words per record and
        // number of records.
        const auto directory = file->array(n[5] - 3, n[5]);
        // The midpoint of the first interval is its start plus half its length. Two words of a
        // record are midpoint and radius, and the rest is divided among the series: 32 words with
        // 3 series would give 10 coefficients each. Type 3 has 6 series, three for position and
        // three for velocity.
        return Record{n[4], directory[0] + directory[1] / 2, static_cast<std::size_t>(directory[2] - 2) / series};
    };
    const std::string de405 = bytes("de405s_littleendian.bsp"), jupiter = bytes("jup310.bsp");
    const std::size_t moonSegment = 10;
    const Record planet = firstRecord(de405, 0, 3), moon = firstRecord(de405, moonSegment, 3), io = firstRecord(jupiter, 0, 6);
    ASSERT_EQ(evaluateSegment(de405, 0, planet.et, state), "");
    ASSERT_EQ(evaluateSegment(de405, moonSegment, moon.et, state), "");
    ASSERT_EQ(evaluateSegment(jupiter, 0, io.et, state), "");
    // The radius is the second word of a record, after the midpoint. The damaged value is derived
    // from it, so that it is twice the true one.
    const double moonRadius = tk::daf::DafFile::parse(de405, "")->array(moon.begin + 1, moon.begin + 1)[0];

    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        const std::string* kernel;
        std::size_t segment;
        std::int64_t address;
        double value;
        double et;
        const char* reason;
    };
    // Offsets in a difference-line record follow from its layout: TL at 0, the 15 steps at 1 to
    // 15, the reference state at 16 to 21, the differences at 22 to 66 and KQMAX1 at 67. In the
    // Chebyshev records, offset 2 is the first position coefficient, and the first velocity
    // coefficient comes after three position series.
    const std::vector<Case> cases{
        {"a step far below its epoch's resolution", &mda, 0, record + 1, 1e-300, et, "below the resolution"},
        {"a step smaller than the one before", &mda, 0, record + 3, 1e-308, et, "wrong sign or size"},
        {"a step of the other sign", &mda, 0, record + 2, -682.0388333987885, et, "wrong sign or size"},
        {"a reference epoch that is no number", &mda, 0, record, nan, et, "reference epoch of record 2"},
        {"a reference epoch far from the record", &mda, 0, record, tl + 1e6, et, "outside the segment's span"},
        {"a difference that is no number", &mda, 0, record + 22, nan, et, "not finite"},
        {"an order past the record", &mda, 0, record + 67, 17, et, "KQMAX1"},
        {"a Chebyshev coefficient that is no number", &de405, 0, planet.begin + 2, nan, planet.et, "not finite"},
        {"the Moon's record radius doubled", &de405, moonSegment, moon.begin + 1, 2 * moonRadius, moon.et,
         "record 1 has the midpoint"},
        {"the Moon's record midpoint a second late", &de405, moonSegment, moon.begin, moon.et + 1, moon.et,
         "record 1 has the midpoint"},
        {"a position coefficient of 1e200", &de405, moonSegment, moon.begin + 2, 1e200, moon.et, "beyond the reach of any body"},
        {"a velocity coefficient of 1e200", &jupiter, 0, io.begin + 2 + 3 * static_cast<std::int64_t>(io.coefficients), 1e200,
         io.et, "beyond the reach of any body"},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case, so that exactly one word is wrong at a time.
        std::string damaged = *c.kernel;
        setWord(damaged, c.address, c.value);
        const auto text = evaluateSegment(damaged, c.segment, c.et, state);
        EXPECT_NE(text.find("SPICE(INVALIDSPKSEGMENT)"), std::string::npos) << c.what << ": " << text;
        EXPECT_NE(text.find(c.reason), std::string::npos) << c.what << ": " << text;
        // Taken from the undamaged file, so that the expected name does not depend on the damaged
        // bytes.
        const auto name = tk::daf::DafFile::parse(*c.kernel, "sound.bsp")->summaries().at(c.segment).name;
        EXPECT_NE(text.find("'" + name + "'"), std::string::npos) << c.what << ": " << text;
        // When the loop starts, state still holds the last good reading, so zeros show that a
        // failed read clears its output and leaves no stale or half-computed state.
        EXPECT_EQ(state, tk::State{}) << c.what;
    }
}

// The 32-bit integer at a byte offset of a DAF's file record (FWARD at 76, BWARD at 80), in the
// file's byte order.
std::int32_t fileRecordInteger(const std::string& data, std::size_t offset) {
    std::int32_t value;
    char bytes[4];
    std::memcpy(bytes, data.data() + offset, 4);
    // The same rule as in setWord, here for four bytes.
    if ((data.compare(88, 8, "BIG-IEEE") == 0) != (std::endian::native == std::endian::big)) std::reverse(bytes, bytes + 4);
    std::memcpy(&value, bytes, 4);
    return value;
}

// Counterpart of fileRecordInteger: it takes the same offsets and applies the same byte order, so
// a value written here is read back unchanged.
void setFileRecordInteger(std::string& data, std::size_t offset, std::int32_t value) {
    char bytes[4];
    std::memcpy(bytes, &value, 4);
    if ((data.compare(88, 8, "BIG-IEEE") == 0) != (std::endian::native == std::endian::big)) std::reverse(bytes, bytes + 4);
    std::memcpy(data.data() + offset, bytes, 4);
}

// The word address of the first word of a record (1-based), and of summary `index` in the first
// summary record.
std::int64_t recordAddress(std::int64_t record) { return (record - 1) * 128 + 1; }

std::int64_t summaryAddress(const std::string& data, std::size_t index) {
    const auto file = tk::daf::DafFile::parse(data, "sound.bsp");
    // A summary holds its doubles one to a word and its integers two to a word, rounded up: 2
    // doubles and 6 integers take 2 + 3 = 5 words.
    const auto words = static_cast<std::size_t>(file->nd() + (file->ni() + 1) / 2);
    // The first three words of a summary record are the links to the next and previous record and
    // the count, so the summaries start after them. The index must belong to the first summary
    // record, as the chain is not followed.
    return recordAddress(fileRecordInteger(data, 76)) + 3 + static_cast<std::int64_t>(index * words);
}

TEST_F(RealKernels, TypeOneSegmentsAreNotReadPastTheirLastRecord) {
    // The descriptor of the Cassini kernel's last segment claims 3e6 s more than its records hold.
    const std::string sound = bytes("130212AP_SK_13043_13058.bsp");
    const auto file = tk::daf::DafFile::parse(sound, "sound.bsp");
    const std::size_t last = file->summaries().size() - 1;
    const auto& segment = file->summaries().back();
    const double end = segment.doubles[1];
    std::string damaged = sound;
    // The second double of a summary is the end of the segment's time span, one word after its
    // start.
    setWord(damaged, summaryAddress(damaged, last) + 1, end + 3e6);
    spice::Spice::furnsh(write("damaged.bsp", damaged).string());
    std::lock_guard lock(spice::Spice::cspiceLock());
    // Up to the true end the damaged descriptor must make no difference: the state through the
    // loaded kernel equals, bit for bit, the one read directly from the undamaged bytes.
    for (const double et : {end - 86400, end - 1, end}) {
        tk::State expected{}, state{};
        ASSERT_EQ(evaluateSegment(sound, last, et, expected), "");
        double lt = 0;
        tk::spkez_c(-82, et, "J2000", "NONE", 6, state, lt);
        ASSERT_FALSE(tk::failed_c()) << et << ": " << tk::getmsg_c("LONG", 1000);
        EXPECT_EQ(state, expected) << et;
    }
    // One second, 10 days and 30 days past the records. The false claim reaches 3e6 s, about 34.7
    // days, so all three times lie inside it: the segment is selected, and the refusal has to come
    // from the records themselves.
    for (const double days : {1.0 / 86400, 10.0, 30.0}) {
        tk::State state{};
        double lt = 0;
        tk::spkez_c(-82, end + days * 86400, "J2000", "NONE", 6, state, lt);
        EXPECT_EQ(tk::getmsg_c("SHORT", 100), "SPICE(INVALIDSPKSEGMENT)") << days;
        const auto text = tk::getmsg_c("LONG", 1000);
        EXPECT_NE(text.find("'" + segment.name + "' (type 1)"), std::string::npos) << text;
        EXPECT_NE(text.find("records end at ET 415195200.000000, their last final epoch, before ET"), std::string::npos) << text;
        EXPECT_EQ(state, tk::State{}) << days;
        tk::reset_c();
    }
}

TEST_F(RealKernels, SummaryChainsThatDisagreeWithTheFileRecordAreRefused) {
    const std::string satellites = bytes("130220AP_SE_13043_13073.bsp"), de441 = bytes("de441-1969.bsp");
    // The cases below and their expected messages use the record numbers 62 and 71, so these are
    // confirmed first.
    ASSERT_EQ(fileRecordInteger(de441, 76), 62);
    ASSERT_EQ(fileRecordInteger(de441, 80), 71);
    // The number of whole records in the file, so records + 1 is the first of those appended
    // below.
    const auto records = static_cast<std::int32_t>(satellites.size() / 1024);
    struct Case {
        const char* what;
        std::string kernel;
        std::string reason;
    };
    std::vector<Case> cases;
    {
        std::string zeroed = satellites;
        // Records are numbered from 1, so the byte offset of a record is its number less one,
        // times 1024.
        const auto first = static_cast<std::size_t>(fileRecordInteger(zeroed, 76) - 1) * 1024;
        std::fill(zeroed.begin() + static_cast<std::ptrdiff_t>(first), zeroed.begin() + static_cast<std::ptrdiff_t>(first + 1024), '\0');
        cases.push_back({"its summary record zeroed", zeroed, "its summary records name no arrays, although 158 records follow them"});
        std::string appended = satellites + std::string(2048, '\0');
        // The forward pointer now leads to an empty record, while the backward pointer still names
        // the old last one, and this disagreement is what gives the damage away.
        setFileRecordInteger(appended, 76, records + 1);
        cases.push_back({"FWARD naming an added record of zeros", appended,
                         fmt::format("its summary records end at record {}, while its file record names record 4 as the last", records + 1)});
        std::string both = appended;
        // With both pointers changed they agree with each other, so the damage has to be found in
        // another way: the records lie past the first free address.
        setFileRecordInteger(both, 80, records + 1);
        cases.push_back({"FWARD and BWARD naming an added record of zeros", both,
                         "its summary records name no arrays, although they lie past the first free address 20844"});
    }
    {
        std::string back = de441;
        // The second control word of a summary record is the link to the one before it.
        setWord(back, recordAddress(71) + 1, 0);
        cases.push_back({"the second summary record linking back to none", back, "summary record 71 links back to record 0, not to 62 before it"});
        std::string cut = de441;
        // The first control word is the link to the next record, and zero ends the chain there.
        setWord(cut, recordAddress(62), 0);
        cases.push_back({"the chain cut after its first record", cut,
                         "its summary records end at record 62, while its file record names record 71 as the last"});
    }
    std::lock_guard lock(spice::Spice::cspiceLock());
    for (const auto& c : cases) {
        tk::furnsh_c(write("damaged.bsp", c.kernel).string());
        EXPECT_EQ(tk::getmsg_c("SHORT", 100), "SPICE(INVALIDDAFFILE)") << c.what;
        const auto text = tk::getmsg_c("LONG", 1000);
        EXPECT_NE(text.find(c.reason), std::string::npos) << c.what << ": " << text;
        tk::reset_c();
        // A refused file must not stay in the kernel list.
        EXPECT_EQ(tk::ktotal_c("SPK"), 0) << c.what;
    }
}

TEST_F(RealKernels, AStateRelativeToACentreReadsOnlyTheSegmentsBelowIt) {
    // Mimas (segment 9: 601 about the Saturn barycentre 6), Saturn (15: 699 about 6) and the Saturn
    // barycentre (16: 6 about the solar-system barycentre).
    const std::string sound = bytes("130220AP_SE_13043_13073.bsp");
    const auto file = tk::daf::DafFile::parse(sound, "sound.bsp");
    // The segment numbers used below are tied to the bodies they should describe, so a different
    // file would fail here and not in the comparisons.
    ASSERT_EQ(file->summaries().at(9).integers[0], 601);
    ASSERT_EQ(file->summaries().at(16).integers[0], 6);
    const double et = 415e6;
    tk::State mimas{}, saturn{};
    ASSERT_EQ(evaluateSegment(sound, 9, et, mimas), "");
    ASSERT_EQ(evaluateSegment(sound, 15, et, saturn), "");
    const auto state = [et](int target, int observer) {
        tk::State s{};
        double lt = 0;
        tk::spkez_c(target, et, "J2000", "NONE", observer, s, lt);
        return s;
    };
    // The Saturn barycentre's directory damaged: its own segment cannot be read at any time.
    std::string damaged = sound;
    // The third word from the end, which in a Chebyshev directory is the interval length. A
    // negative length fits no record, so the directory fails whatever time is asked for.
    setWord(damaged, file->summaries().at(16).integers[5] - 2, -1);
    // The cast gives both list entries the same pointer type, without which the list's type could
    // not be deduced.
    for (const std::string* kernel : {&sound, static_cast<const std::string*>(&damaged)}) {
        const bool isDamaged = kernel == &damaged;
        std::lock_guard lock(spice::Spice::cspiceLock());
        // The second pass writes a file of the same name, so the kernel of the first pass has to
        // be gone before that.
        tk::kclear_c();
        tk::furnsh_c(write("satellites.bsp", *kernel).string());
        EXPECT_EQ(state(601, 6), mimas) << isDamaged;
        tk::State relativeToSaturn = state(601, 699), expected{};
        // Both bodies are given about 6, so their difference needs nothing above it. The
        // comparison is exact, which holds if the toolkit subtracts the same two states in the
        // same order.
        for (int i = 0; i < 6; ++i) expected[i] = mimas[i] - saturn[i];
        EXPECT_EQ(relativeToSaturn, expected) << isDamaged;
        ASSERT_FALSE(tk::failed_c()) << isDamaged << ": " << tk::getmsg_c("LONG", 1000);
        // Neither observer is below the Saturn barycentre, so the path has to pass through segment
        // 16, and the damage now shows. With the undamaged file both requests succeed.
        for (const int observer : {0, 399}) {
            state(601, observer);
            EXPECT_EQ(tk::getmsg_c("SHORT", 100), isDamaged ? "SPICE(INVALIDSPKSEGMENT)" : "") << observer;
            if (isDamaged) {
                EXPECT_NE(tk::getmsg_c("LONG", 1000).find("directory is invalid"), std::string::npos) << tk::getmsg_c("LONG", 1000);
            }
            tk::reset_c();
        }
    }
}

// naif0012.tls with one text replaced.
std::string edited(const std::string& text, const std::string& from, const std::string& to) {
    std::string result = text;
    const auto at = result.find(from);
    // A pattern that no longer occurs in the kernel is reported here. Otherwise the text would
    // stay as it was, and the later failure would not tell why. Only the first occurrence is
    // replaced.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) result.replace(at, from.size(), to);
    return result;
}

TEST_F(RealKernels, LeapSecondsOutOfOrderAreRefusedNamingTheEntry) {
    const std::string sound = bytes("naif0012.tls");
    // Entries are counted from 1, and the message names the first one that breaks the order. With
    // 36 and 37 swapped, that is entry 27, which jumps from 35 to 37. The list has 28 pairs, or 56
    // values, so dropping one leaves an odd 55.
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
    // These lines must match the kernel text to the letter, spaces included, because edited
    // searches for them as they stand.
    const std::string k = "DELTET/K               =    1.657D-3", dta = "DELTET/DELTA_T_A       =   32.184";
    const std::string eb = "DELTET/EB              =    1.671D-2";
    const std::string m = "DELTET/M               = (  6.239996D0   1.99096871D-7 )";
    // The cases replace a whole assignment or remove it. They cover a value out of range, the
    // wrong number of values, text in place of a number, and a variable that is absent. The last
    // case changes the first leap-second entry, which has no predecessor to be compared with, so
    // just a check of its range can refuse it.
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
