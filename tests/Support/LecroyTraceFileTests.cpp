// Real trace files written by LeCroy oscilloscopes, checked against an independent reader's values.
// The files are not part of the repository: they are read from VELO_LECROY_TRACES or from
// ../shared/data/lecroy-traces beside the project, and the tests are skipped when neither exists.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Platform/Foundation/Date.hpp"
#include "Support/LecroyImport.hpp"

using support::LecroyError;
using support::LecroyImport;

namespace {

std::filesystem::path tracesFolder() {
    if (const char* folder = std::getenv("VELO_LECROY_TRACES")) return folder;
    return std::filesystem::path(VELO_FIXTURES_DIR) / ".." / ".." / ".." / "shared" / "data" / "lecroy-traces";
}

/// Seconds since 1970 of "YYYY-MM-DDTHH:MM:SS.ffffff" read as UTC.
double since1970(const std::string& text) {
    int year = 0;
    unsigned month = 0, day = 0, hour = 0, minute = 0;
    double seconds = 0;
    if (std::sscanf(text.c_str(), "%d-%u-%uT%u:%u:%lf", &year, &month, &day, &hour, &minute, &seconds) != 6)
        ADD_FAILURE() << text;
    return static_cast<double>(platform::daysFromCivil(year, month, day)) * 86400.0 + hour * 3600.0 + minute * 60.0 +
           seconds;
}

struct Reference {
    const char* file;
    std::size_t samples;
    double verticalOffset;            // volts
    std::array<double, 3> amplitudes; // volts
    std::array<double, 3> times;      // seconds
    const char* trigger;
};

// Values of the folder's README. COMM_TYPE 1 (16-bit) except the two snolab files (8-bit);
// the pulse_sequence and run0182 files are sequence records whose segments follow one another.
const std::vector<Reference> references{
    {"feniker_data_C1--Trace--00007.trc", 400002, 0, {-0.0240000011, -0.00400000019, -0.0120000006},
     {-0.00200002112, -0.00199997112, -0.00199992112}, "2019-11-14T13:43:34.378569"},
    {"lobis_issue_1.trc", 100002, -0.330000013, {0.329982574, 0.329870095, 0.329751513},
     {-0.00100006822, -0.000999968222, -0.000999868222}, "2023-05-16T18:51:19.888565"},
    {"lobis_pulse.trc", 502, -1, {-0.0239590406, 0.00803967938, -0.0239590406},
     {-1.20745007e-07, -1.19745007e-07, -1.18745007e-07}, "2022-11-09T09:23:52.112417"},
    {"lobis_pulse_sequence.trc", 10040, -1, {0.00803967938, 0.0400383994, 0.00803967938},
     {-3.64579368e-07, -3.63579368e-07, -3.62579368e-07}, "2022-11-09T09:26:40.329165"},
    {"oxford_example_trc.trc", 50001, -0.0234999992, {0.0351232699, 0.0666721475, 0.0949000906},
     {-1.50000442e-05, -1.49990442e-05, -1.49980442e-05}, "2019-03-11T11:38:40.463210"},
    {"snolab_C3_flarecheck_00000.trc", 1002, 0.699999988, {0.00397187285, -0.0152273597, 0.00397187285},
     {-5.36607705e-07, -5.34607705e-07, -5.32607705e-07}, "2018-04-19T17:53:15.665789"},
    {"snolab_C3_run0182_5mv_seq_00000.trc", 135000, 0.0175000001, {-6.06698741e-05, -6.06698741e-05, -6.06698741e-05},
     {-1.42512212e-08, -1.22512212e-08, -1.02512213e-08}, "2018-04-19T12:44:58.114648"},
};

class LecroyTraceFileTest : public testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::is_directory(tracesFolder()))
            GTEST_SKIP() << "no LeCroy trace files at " << tracesFolder();
    }

    LecroyError::Kind failure(const char* file) {
        try {
            (void)LecroyImport{}.convert(tracesFolder() / file, false);
        } catch (const LecroyError& error) {
            return error.kind();
        }
        ADD_FAILURE() << file << " should be refused";
        return LecroyError::Kind::fileAccessFailed;
    }
};

} // namespace

TEST_F(LecroyTraceFileTest, ReadsWhatTheReferenceReaderReads) {
    for (const Reference& reference : references) {
        SCOPED_TRACE(reference.file);
        const auto trace = LecroyImport{}.convert(tracesFolder() / reference.file, false);
        ASSERT_EQ(trace.amplitudes.size(), reference.samples);
        for (std::size_t i = 0; i < 3; ++i) {
            // Single-precision scaling (two roundings of terms up to |amplitude| + |offset|)
            // against a double-precision reference printed to 9 digits.
            const double terms = std::abs(reference.amplitudes[i]) + std::abs(reference.verticalOffset);
            EXPECT_NEAR(trace.amplitudes[i], reference.amplitudes[i], 1.2e-7 * terms + 1e-12);
            const double time = trace.startTime + static_cast<double>(i) * trace.samplingTime;
            EXPECT_NEAR(time, reference.times[i], 1e-8 * std::abs(reference.times[i]));
        }
        ASSERT_TRUE(trace.timeStamp);
        EXPECT_NEAR(trace.timeStamp->timeIntervalSince1970(), since1970(reference.trigger), 1e-6);
    }
}

TEST_F(LecroyTraceFileTest, RefusesHeaderOnlyAndUnprefixedFiles) {
    // A descriptor that announces 400400 samples without any of them.
    EXPECT_EQ(failure("lobis_header.trc"), LecroyError::Kind::incompleteFile);
    // The descriptor at byte 0 (a remote-control dump and a LECROY_1_0 file), not after the
    // 11-byte prefix the scopes write to disk.
    EXPECT_EQ(failure("rdemaria_test.trc"), LecroyError::Kind::headerError);
    EXPECT_EQ(failure("schilling_trace1.000"), LecroyError::Kind::headerError);
}
