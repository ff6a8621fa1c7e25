// Kernels written by NAIF's toolkit and JPL (the shared spice-kernels folder), against the values
// that independent readers give for them (scripts/generate_real_kernel_reference_values.py:
// jplephem for SPK types 2 and 3, NAIF's description of type 1, astropy for UTC).

#include <cmath>
#include <fstream>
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

} // namespace
