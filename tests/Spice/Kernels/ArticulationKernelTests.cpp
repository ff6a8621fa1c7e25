/*
 * Feeds small text files to the articulation loader and checks the whole-degree angle returned for
 * a time. The table is a step function: an entry's angle holds until the next entry, and -1 stands
 * for a time before the first. The meta kernel is loaded first because the times in the files and
 * in the tests are UTC and need leap seconds. Loaded angles are static state, so every test has to
 * unload them.
 */
#include <gtest/gtest.h>

#include "Spice/SpiceTestSupport.hpp"
#include "Spice/Time/EventTime.hpp"

namespace {

using spice::SpiceError;
using spice::SpiceKernelPool;

class ArticulationKernel : public spicetest::SpiceTest {
protected:
    void SetUp() override {
        SpiceTest::SetUp();
        loadMetaKernel();
    }
    // Unloads before the base class cleans up; otherwise the angles would carry over and the next
    // test's "not loaded" checks would fail.
    void TearDown() override {
        SpiceKernelPool::unloadArticulationKernel();
        SpiceTest::TearDown();
    }
    static double et(const char* utc) { return spice::Spice::utc2et(utc); }
    // Returns unexpectedError when nothing was thrown, so a lookup that succeeds by mistake still
    // differs from the kinds expected below.
    static SpiceError::ErrorKind kindOf(double at) {
        try {
            SpiceKernelPool::getArticulation(at);
        } catch (const SpiceError& e) {
            return e.kind();
        }
        return SpiceError::ErrorKind::unexpectedError;
    }
};

TEST_F(ArticulationKernel, StepsAtTheEntries) {
    // The blank line and the lone word are skipped. Angles are cut toward zero, so 20.9 becomes 20
    // and -12.9 becomes -12. Reading stops at the first character that is not part of the number:
    // "7.5e1xyz" gives 75 and "none" gives 0.
    SpiceKernelPool::load(write("art.txt", "2004-01-01T00:00:00 10\n\nnote\n2004-01-02T00:00:00 20.9\n2004-01-03T00:00:00 30\n"
                                           "2004-01-04T00:00:00 -12.9\n2004-01-05T00:00:00  7.5e1xyz\n2004-01-06T00:00:00 none\n"));
    const std::vector<std::pair<const char*, std::int64_t>> cases{
        {"2003-12-31T00:00:00", -1}, {"2004-01-01T00:00:00", 10}, {"2004-01-01T12:00:00", 10},
        {"2004-01-02T00:00:00", 20}, {"2004-01-03T06:00:00", 30}, {"2004-01-04T01:00:00", -12},
        {"2004-01-05T01:00:00", 75},
        // At exactly the last entry's day: the entry before it; after it: the last entry.
        {"2004-01-06T00:00:00", 75}, {"2004-01-07T00:00:00", 0}};
    for (const auto& [utc, angle] : cases) EXPECT_EQ(SpiceKernelPool::getArticulation(et(utc)), angle) << utc;
}

TEST_F(ArticulationKernel, LoadingFailuresAndUnloading) {
    EXPECT_EQ(kindOf(0), SpiceError::ErrorKind::articulationDataNotLoaded);
    try {
        SpiceKernelPool::load(folder_ / "absent.txt");
        FAIL();
    } catch (const SpiceError& e) {
        EXPECT_EQ(e.kind(), SpiceError::ErrorKind::articulationDataNotFound);
        EXPECT_EQ(e.message(), "Articulation data not found");
    }
    SpiceKernelPool::load(write("words.txt", "nothing\nhere\n"));
    // A file without a usable entry still counts as loaded, so the lookup answers -1 instead of
    // throwing.
    EXPECT_EQ(SpiceKernelPool::getArticulation(0), -1);
    SpiceKernelPool::unloadArticulationKernel();
    try {
        SpiceKernelPool::getArticulation(0);
        FAIL();
    } catch (const SpiceError& e) {
        EXPECT_EQ(e.kind(), SpiceError::ErrorKind::articulationDataNotLoaded);
        EXPECT_EQ(e.message(), "Spice.getArticulation(at:).206 Articulation kernel not loaded");
    }
    EXPECT_THROW(SpiceKernelPool::load(write("bad.txt", "2004-01-01T00:00:00 10\nyesterday 20\n")), SpiceError);
    // The first line of the file was valid, yet a failed load keeps none of its entries.
    EXPECT_EQ(kindOf(et("2004-01-02T00:00:00")), SpiceError::ErrorKind::articulationDataNotLoaded);
}

TEST_F(ArticulationKernel, AnglesWithoutAWholeDegreeValueFail) {
    // Loading accepts these angles, and the range is checked only at lookup. A 64-bit integer ends
    // near 9.22e18, so 9.3e18 fails while -9.2e18 still fits.
    SpiceKernelPool::load(write("huge.txt", "2004-01-01T00:00:00 1e300\n2004-01-02T00:00:00 9.3e18\n2004-01-03T00:00:00 -9.2e18\n"
                                            "2004-01-04T00:00:00 1\n"));
    EXPECT_EQ(kindOf(et("2004-01-01T12:00:00")), SpiceError::ErrorKind::failedDoubleConversion);
    EXPECT_EQ(kindOf(et("2004-01-02T12:00:00")), SpiceError::ErrorKind::failedDoubleConversion);
    EXPECT_EQ(SpiceKernelPool::getArticulation(et("2004-01-03T12:00:00")), -9200000000000000000);
}

} // namespace
