/*
 * Writes synthetic trace files and checks what LecroyImport makes of them. A TraceFile holds the
 * descriptor fields and lays them out as bytes; the fixture stores those bytes in a temporary
 * folder of the running test and hands the path to convert. Samples become volts as raw * gain -
 * offset, and the expected amplitudes follow from the defaults of 0.5 and 1. Files with bad
 * content fail with a LecroyError whose kind is checked, while a missing file raises a StreamError
 * instead.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include <unistd.h>

#include "Support/ByteStream.hpp"
#include "Support/LecroyImport.hpp"
#include "SupportLogCapture.hpp"

using support::LecroyError;
using support::LecroyImport;
using support::VerticalCoupling;

namespace {

// A synthetic WaveSurfer file: 11-byte preamble, the 346-byte descriptor, the blocks whose
// lengths it names, then the first data array.
struct TraceFile {
    // The name field is 16 bytes wide. The NULs are appended as a counted string, because a
    // literal converted to std::string ends at its first NUL.
    std::string descriptorName = std::string("WAVEDESC") + std::string(8, '\0');
    // 1 means 16-bit samples and belongs with a pointSize of 2; a test that changes one usually
    // has to change the other.
    std::uint16_t commType = 1;
    // bytes() writes each length into the descriptor and also appends that much filler, so the two
    // agree unless a test patches the bytes afterwards.
    std::uint32_t userText = 0, trigtimeArray = 0, risTimeArray = 0, resArray1 = 0;
    std::int64_t waveArray1 = -1;      // -1: the size of the samples
    std::int64_t waveArrayCount = -1;  // -1: the samples' size over pointSize
    // Never stored in the file; it only serves to work out the default point count.
    std::size_t pointSize = 2;
    float gain = 0.5f, offset = 1.0f, maxValue = 10, minValue = -10, horizInterval = 1e-6f, probe = 10;
    double horizOffset = -2.5e-5, seconds = 5.25;
    std::uint8_t minutes = 30, hours = 12, days = 1, months = 2;
    std::uint16_t years = 2020, coupling = 2;
    platform::Data samples;

    // The width written is that of T, so constants need an explicit type such as
    // std::uint32_t{346}. memcpy is used because the 11-byte preamble leaves the fields unaligned.
    // The caller must make sure the value fits inside the buffer.
    template <typename T> static void put(platform::Data& bytes, std::size_t at, T value) {
        std::memcpy(bytes.data() + at, &value, sizeof value); // the test host is little-endian
    }

    platform::Data bytes() const {
        // Starts zeroed, so descriptor fields that are not set below read as 0.
        platform::Data file(11 + 346, 0);
        const std::size_t d = 11;
        std::memcpy(file.data() + d, descriptorName.data(), std::min<std::size_t>(16, descriptorName.size()));
        put(file, d + 32, commType);
        put(file, d + 36, std::uint32_t{346});
        put(file, d + 40, userText);
        put(file, d + 48, trigtimeArray);
        put(file, d + 52, risTimeArray);
        put(file, d + 56, resArray1);
        // An explicit length lets a test announce more data than it supplies, such as 8 bytes when
        // only 4 follow.
        put(file, d + 60, static_cast<std::uint32_t>(waveArray1 < 0 ? samples.size() : waveArray1));
        // Two int16 samples are 4 bytes, and 4 / 2 gives a count of 2.
        put(file, d + 116,
            static_cast<std::uint32_t>(waveArrayCount < 0 ? samples.size() / pointSize : waveArrayCount));
        put(file, d + 156, gain);
        put(file, d + 160, offset);
        put(file, d + 164, maxValue);
        put(file, d + 168, minValue);
        put(file, d + 176, horizInterval);
        put(file, d + 180, horizOffset);
        put(file, d + 296, seconds);
        put(file, d + 304, minutes);
        put(file, d + 305, hours);
        put(file, d + 306, days);
        put(file, d + 307, months);
        put(file, d + 308, years);
        put(file, d + 326, coupling);
        put(file, d + 328, probe);
        // The filler is not zero, so an importer that skipped too little would read 0x5555 as a
        // sample and give a visibly wrong amplitude.
        file.resize(file.size() + userText + trigtimeArray + risTimeArray + resArray1, 0x55);
        file.insert(file.end(), samples.begin(), samples.end());
        return file;
    }
};

platform::Data int16Samples(std::initializer_list<std::int16_t> values) {
    platform::Data bytes(values.size() * 2);
    std::memcpy(bytes.data(), values.begin(), bytes.size());
    return bytes;
}

platform::Data floatSamples(std::initializer_list<float> values) {
    platform::Data bytes(values.size() * 4);
    std::memcpy(bytes.data(), values.begin(), bytes.size());
    return bytes;
}

class LecroyImportTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep tests that run at the same time out of each
        // other's folders.
        folder_ = std::filesystem::temp_directory_path() /
                  ("velo-lecroy-" + std::to_string(::getpid()) + "-" +
                   testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // Each call gets a new file name, so one test can convert several traces. The stream is a
    // temporary that closes at the end of its statement, so the bytes are on file before the path
    // is returned.
    std::filesystem::path write(const platform::Data& bytes) {
        const auto file = folder_ / ("trace" + std::to_string(count_++) + ".trc");
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        return file;
    }

    support::WaveSurferTrace convert(const TraceFile& trace, bool inverted = false) {
        return LecroyImport{}.convert(write(trace.bytes()), inverted);
    }

    // Catches LecroyError only; any other exception leaves the helper and fails the test by
    // itself.
    LecroyError::Kind failure(const platform::Data& bytes) {
        try {
            (void)LecroyImport{}.convert(write(bytes), false);
        } catch (const LecroyError& error) {
            return error.kind();
        }
        ADD_FAILURE() << "the conversion should fail";
        // No test here expects this kind, so the caller's comparison fails as well.
        return LecroyError::Kind::fileAccessFailed;
    }

    std::filesystem::path folder_;
    int count_ = 0;
};

} // namespace

TEST_F(LecroyImportTest, ScalesInt16SamplesAndReadsTheTimeAxis) {
    TraceFile file;
    file.samples = int16Samples({2, -4});
    const auto trace = convert(file);
    // 2 * 0.5 - 1 = 0 and -4 * 0.5 - 1 = -3. Inverting negates the finished value, offset
    // included, which turns -3 into 3.
    EXPECT_EQ(trace.amplitudes, (std::vector<float>{0.0f, -3.0f}));
    EXPECT_EQ(convert(file, true).amplitudes, (std::vector<float>{0.0f, 3.0f}));
    EXPECT_EQ(trace.startTime, -2.5e-5);
    // The interval is stored as a float, so the expected value is the widened float; the double
    // 1e-6 would not be equal.
    EXPECT_EQ(trace.samplingTime, static_cast<double>(1e-6f));
    EXPECT_EQ(trace.probeAttenuation, 10.0);
    EXPECT_EQ(trace.verticalCoupling, VerticalCoupling::dc1MOhm);
    ASSERT_TRUE(trace.timeStamp);
    // 2020-02-01 12:30:05.25 UTC
    EXPECT_NEAR(trace.timeStamp->timeIntervalSince1970(), 1580560205.25, 1e-6);
}

TEST_F(LecroyImportTest, OtherSampleTypesAreBytesOrFloatsByTheirLength) {
    TraceFile bytes;
    bytes.commType = 0;
    bytes.pointSize = 1;
    bytes.samples = {0x02, 0xFC, 0x7F, 0x80}; // 2, -4, 127, -128
    // Bytes are signed: 0xFC is -4 and gives -3, 0x7F is 127 and gives 62.5, 0x80 is -128 and
    // gives -65.
    EXPECT_EQ(convert(bytes).amplitudes, (std::vector<float>{0.0f, -3.0f, 62.5f, -65.0f}));
    EXPECT_EQ(convert(bytes, true).amplitudes, (std::vector<float>{0.0f, 3.0f, -62.5f, 65.0f}));

    // With a type other than 1 the length decides: 8 bytes for two points are floats, whereas the
    // 4 bytes for four points above were single bytes, both under type 0.
    for (std::uint16_t commType : {0, 2}) {
        TraceFile floats;
        floats.commType = commType;
        floats.pointSize = 4;
        floats.gain = 2;
        floats.offset = 0;
        floats.samples = floatSamples({1.5f, -0.25f});
        EXPECT_EQ(convert(floats).amplitudes, (std::vector<float>{3.0f, -0.5f})) << commType;
    }

    // Eight bytes for three points, or a partial last float: no sample form fits.
    TraceFile fitsNone;
    fitsNone.commType = 0;
    fitsNone.samples = floatSamples({1.5f, -0.25f});
    fitsNone.waveArrayCount = 3;
    EXPECT_EQ(failure(fitsNone.bytes()), LecroyError::Kind::headerError);
    fitsNone.samples.push_back(0x7F);
    fitsNone.waveArrayCount = 2;
    EXPECT_EQ(failure(fitsNone.bytes()), LecroyError::Kind::headerError);
}

TEST_F(LecroyImportTest, RangeIsKeptAsStored) {
    TraceFile file;
    // The minimum lies above the maximum on purpose. The pair is neither sorted nor negated, even
    // though the conversion is inverted.
    file.minValue = 5;
    file.maxValue = -5;
    file.samples = int16Samples({1});
    EXPECT_EQ(convert(file, true).range, (std::array<float, 2>{5, -5}));
}

TEST_F(LecroyImportTest, EmptyDataArray) {
    // With no samples both the length and the count are 0, which is a valid empty trace and not an
    // error.
    TraceFile file;
    EXPECT_TRUE(convert(file).amplitudes.empty());
}

TEST_F(LecroyImportTest, DataBeyondTheFirstKilobyteIsReached) {
    TraceFile file;
    // The data starts at 11 + 346 + 1500 + 700 + 3 = 2560. The first sample, 10, then gives 10 *
    // 0.5 - 1 = 4.
    file.userText = 1500;
    file.trigtimeArray = 700;
    file.resArray1 = 3;
    file.samples = int16Samples({10, 20, 30});
    EXPECT_EQ(convert(file).amplitudes, (std::vector<float>{4.0f, 9.0f, 14.0f}));
}

TEST_F(LecroyImportTest, FailuresOfShortOrForeignFiles) {
    // 200 bytes end before the 357 that the preamble and descriptor need.
    EXPECT_EQ(failure(platform::Data(200, 0)), LecroyError::Kind::headerError);

    TraceFile foreign;
    foreign.descriptorName = "NOTADESCRIPTOR!!";
    EXPECT_EQ(failure(foreign.bytes()), LecroyError::Kind::headerError);

    TraceFile cut;
    cut.samples = int16Samples({1, 2});
    // Announces 8 bytes where two samples supply 4.
    cut.waveArray1 = 8;
    EXPECT_EQ(failure(cut.bytes()), LecroyError::Kind::incompleteFile);

    // The blocks before the data run past the end of the file.
    TraceFile shortBlocks;
    shortBlocks.userText = 5000;
    auto bytes = shortBlocks.bytes();
    // 5357 bytes shrink to 2357, while the data would start at 5357. The data array is empty here,
    // so the error has to come from the skipped blocks themselves.
    bytes.resize(bytes.size() - 3000);
    EXPECT_EQ(failure(bytes), LecroyError::Kind::incompleteFile);

    EXPECT_THROW(LecroyImport{}.convert(folder_ / "missing.trc", false), support::StreamError);
}

TEST_F(LecroyImportTest, VerticalCouplingCodes) {
    // Codes 1 and 3 both mean ground.
    const std::vector<std::pair<std::uint16_t, VerticalCoupling>> codes{{0, VerticalCoupling::dc50Ohms},
                                                                         {1, VerticalCoupling::ground},
                                                                         {2, VerticalCoupling::dc1MOhm},
                                                                         {3, VerticalCoupling::ground},
                                                                         {4, VerticalCoupling::ac1MOhm}};
    for (const auto& [code, coupling] : codes) {
        TraceFile file;
        file.coupling = code;
        EXPECT_EQ(convert(file).verticalCoupling, coupling) << code;
    }
    TraceFile undefined;
    undefined.coupling = 7;
    // Does not go through failure(), because the message with the offending code is checked, not
    // the kind.
    try {
        (void)convert(undefined);
        FAIL() << "an undefined coupling must fail";
    } catch (const LecroyError& error) {
        EXPECT_STREQ(error.what(), "Undefined VERTICAL_COUPLING 7");
    }
}

TEST_F(LecroyImportTest, TriggerTimeWithoutFiniteSecondsIsAbsent) {
    TraceFile file;
    file.seconds = std::numeric_limits<double>::infinity();
    // Only the time stamp is dropped; the rest of the trace still converts.
    EXPECT_FALSE(convert(file).timeStamp);
    file.seconds = 0;
    file.months = 13; // rolls over into the next year
    file.days = 1;
    file.hours = file.minutes = 0;
    ASSERT_TRUE(convert(file).timeStamp);
    // 2021-01-01 00:00:00 UTC
    EXPECT_EQ(convert(file).timeStamp->timeIntervalSince1970(), 1609459200.0);
}

TEST_F(LecroyImportTest, FieldsTheTraceDoesNotUseLeaveItAlone) {
    // Every descriptor byte outside the fields the trace is made of is filled: the reserved
    // ranges, COMM_ORDER, RES_DESC1 (not part of the data offset), WAVE_ARRAY_2, the unit and
    // label texts (then not UTF-8) and the 4-byte words (then with their top bit set).
    const std::vector<std::pair<std::size_t, std::size_t>> used{
        {0, 16},  {32, 2},   {36, 4},   {40, 4},  {48, 4},  {52, 4},  {56, 4},
        {60, 4},  {156, 16}, {176, 4},  {180, 8}, {296, 14}, {326, 2}, {328, 4}};
    TraceFile file;
    file.userText = 4;
    file.trigtimeArray = 16;
    file.risTimeArray = 6;
    file.resArray1 = 2;
    file.samples = int16Samples({2, -4, 100});
    // Converted before the bytes are filled, as the baseline for every comparison below.
    const auto expected = convert(file);
    ASSERT_EQ(expected.amplitudes, (std::vector<float>{0.0f, -3.0f, 49.0f}));

    auto bytes = file.bytes();
    for (std::size_t at = 0; at < 346; ++at) {
        const bool isUsed = std::any_of(used.begin(), used.end(),
                                        [&](const auto& field) { return at >= field.first && at < field.first + field.second; });
        if (!isUsed) bytes[11 + at] = 0xA5;
    }
    // The second data array follows the first and is not read.
    bytes.insert(bytes.end(), {0x11, 0x22, 0x33, 0x44});
    // The byte-order field must not influence the result; the samples stay little-endian for each
    // of these values.
    for (std::uint16_t order : {0, 1, 0xA5A5}) {
        TraceFile::put(bytes, 11 + 34, order);
        const auto trace = LecroyImport{}.convert(write(bytes), false);
        EXPECT_EQ(trace.amplitudes, expected.amplitudes) << order;
        EXPECT_EQ(trace.startTime, expected.startTime);
        EXPECT_EQ(trace.samplingTime, expected.samplingTime);
        EXPECT_EQ(trace.timeStamp, expected.timeStamp);
        EXPECT_EQ(trace.range, expected.range);
        EXPECT_EQ(trace.verticalCoupling, expected.verticalCoupling);
        EXPECT_EQ(trace.probeAttenuation, expected.probeAttenuation);
    }
}

TEST_F(LecroyImportTest, BlockLengthsAreUnsigned) {
    // 0x80000000 is a length of 2 GiB, far beyond the file, not a negative step back to its start.
    TraceFile file;
    file.samples = int16Samples({1, 2});
    auto bytes = file.bytes();
    // Patched into the finished bytes, because setting userText would make bytes() append 2 GiB of
    // filler. Offset 40 is the user text length.
    TraceFile::put(bytes, 11 + 40, std::uint32_t{0x80000000u});
    EXPECT_EQ(failure(bytes), LecroyError::Kind::incompleteFile);
}

TEST_F(LecroyImportTest, TriggerTimeFields) {
    struct Case {
        double seconds;
        std::uint8_t minutes, hours, days, months;
        std::uint16_t years;
        double since1970;
    };
    // The rows sit on calendar edges: the last half second of a leap day, a day before 1970
    // (-86400), the day after 29 February 2000, and 1900, which had no leap day.
    for (const Case& c : std::vector<Case>{{59.5, 59, 23, 29, 2, 2024, 1709251199.5},
                                           {0, 0, 0, 31, 12, 1969, -86400.0},
                                           {0, 0, 0, 1, 3, 2000, 951868800.0},
                                           {8.125, 7, 6, 1, 1, 1900, -2208966771.875},
                                           {0.75, 59, 23, 31, 12, 2099, 4102444740.75}}) {
        TraceFile file;
        file.seconds = c.seconds;
        file.minutes = c.minutes;
        file.hours = c.hours;
        file.days = c.days;
        file.months = c.months;
        file.years = c.years;
        const auto stamp = convert(file).timeStamp;
        ASSERT_TRUE(stamp) << c.years;
        EXPECT_NEAR(stamp->timeIntervalSince1970(), c.since1970, 1e-6) << c.years;
    }
    // 1e19 is finite but lies above the largest signed 64-bit integer, about 9.2e18, and counts as
    // no time stamp too.
    for (double seconds : {std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::infinity(), 1e19}) {
        TraceFile file;
        file.seconds = seconds;
        EXPECT_FALSE(convert(file).timeStamp) << seconds;
    }
}

TEST_F(LecroyImportTest, IncompleteFileIsLogged) {
    supporttests::LogCapture log("LecroyImportLog");
    TraceFile cut;
    cut.samples = int16Samples({1, 2});
    // 6 bytes are announced and 4 are there.
    cut.waveArray1 = 6;
    try {
        (void)LecroyImport{log.logger}.convert(write(cut.bytes()), false);
        FAIL() << "a cut data array must fail";
    } catch (const LecroyError& error) {
        EXPECT_EQ(error.kind(), LecroyError::Kind::incompleteFile);
    }
    // Comparing the whole list also proves that nothing else was logged. Each entry is the level
    // and the message, joined by a bar.
    EXPECT_EQ(log.take(), (std::vector<std::string>{"error|Incomplete wavesurfer file"}));
}
