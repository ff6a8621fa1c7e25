/*
 * Forces toolkit calls to fail on purpose and checks what the thrown SpiceError carries, when the
 * completion hook runs, and that neither the shared lock nor the toolkit's error state stays
 * behind. The toolkit keeps one error state for the whole process, so a wrapper has to read and
 * reset it while it still holds the lock, and only then run the hook and throw. The last tests
 * need no kernels: they fix the raw values of the error kinds and the numeric edge cases of the
 * vector routines.
 */
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "Spice/SpiceTestSupport.hpp"
#include "Spice/Toolkit/Pool.hpp"

using namespace spice;
using Kind = SpiceError::ErrorKind;

namespace {

class CallLayer : public spicetest::SpiceTest {};

// Tries the lock from a second thread, because a try from the calling thread would prove nothing
// if that thread already held it. The join makes the write to free visible before it is returned,
// and the helper thread releases what it took.
bool lockIsFreeForOtherThreads() {
    bool free = false;
    std::thread([&] {
        free = Spice::cspiceLock().try_lock();
        if (free) Spice::cspiceLock().unlock();
    }).join();
    return free;
}

} // namespace

TEST_F(CallLayer, FailureCarriesMessageAndLabelAndRunsTheHookOnceWithoutTheLock) {
    int calls = 0;
    bool lockFree = false;
    try {
        Spice::spklef((folder_ / "missing.bsp").string(), "caller-label", [&] {
            ++calls;
            lockFree = lockIsFreeForOtherThreads();
            EXPECT_FALSE(toolkit::failed_c()); // the error state is reset before the hook runs
            // A hook may call the toolkit again.
            EXPECT_EQ(Spice::ktotal(SpiceKernelType::all), 0);
        });
        FAIL() << "no error";
    } catch (const SpiceError& error) {
        EXPECT_EQ(error.kind(), Kind::spiceError);
        // A kernel load concerns no time and no body, so both optionals must be empty rather than
        // hold a zero.
        EXPECT_FALSE(error.et());
        EXPECT_FALSE(error.object());
        EXPECT_EQ(error.caller(), "caller-label");
        EXPECT_NE(error.message().find("missing.bsp"), std::string::npos);
        EXPECT_EQ(std::string(error.what()), error.message());
    }
    // Checked outside the handler, so a hook that never ran (0) or ran twice (2) is caught as
    // well.
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(lockFree);
    EXPECT_FALSE(toolkit::failed_c());

    // The default label is the wrapper's signature and line; success never calls the hook.
    try {
        Spice::utc2et("not a time");
        FAIL();
    } catch (const SpiceError& error) {
        // The whole label is compared, so altering the signature text or the number in the default
        // breaks this check.
        EXPECT_EQ(error.caller(), "utc2et(utcstr:caller:completion:).287");
    }
    loadLeapSeconds();
    // With leap seconds loaded the conversion succeeds, and passing a hook must not change its
    // result. Had the hook run, calls would now be 2.
    EXPECT_DOUBLE_EQ(Spice::utc2et("2000-01-01T11:58:55.816", "", [&] { ++calls; }), 0.0 + (Spice::utc2et("2000-01-01T11:58:55.816")));
    EXPECT_EQ(calls, 1);
}

TEST_F(CallLayer, ErrorsOfTimeOutputsCarryTheTime) {
    try {
        // No leap seconds are loaded yet, which makes the conversion fail. 12.5 has an exact
        // binary form, so the time can be compared with plain equality.
        Spice::et2utc(12.5, "ISOD", 0);
        FAIL();
    } catch (const SpiceError& error) {
        EXPECT_EQ(error.et(), 12.5);
        EXPECT_EQ(error.caller(), "et2utc(et:format:prec:caller:completion:).248");
        EXPECT_NE(error.message().find("leap-second"), std::string::npos);
    }
    loadClocks();
    try {
        Spice::sce2s(-82, -2e9);
        FAIL();
    } catch (const SpiceError& error) {
        EXPECT_EQ(error.et(), -2e9);
    }
}

TEST_F(CallLayer, MessagesThatAreNotUTF8) {
    try {
        // The bytes ff and fe never occur in UTF-8. The toolkit's message quotes the file name, so
        // the message as a whole cannot be decoded and a fixed text takes its place.
        Spice::furnsh((folder_ / "bad\xff\xfe.tk").string());
        FAIL();
    } catch (const SpiceError& error) {
        EXPECT_EQ(error.message(), "Failed to obtain error string");
    }
    // Well-formed text comes back unchanged and malformed text gives an empty optional. Here c3 a9
    // is one two-byte character.
    EXPECT_EQ(detail::validUTF8("caf\xc3\xa9"), "caf\xc3\xa9");
    EXPECT_FALSE(detail::validUTF8("\xc0\xaf"));       // overlong
    EXPECT_FALSE(detail::validUTF8("\xed\xa0\x80"));   // surrogate
    EXPECT_FALSE(detail::validUTF8("\xe2\x82"));       // cut short
}

TEST_F(CallLayer, ConcurrentFailuresReportTheirOwnErrors) {
    // Each thread's error is read and reset inside the hold of its own call.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    // The index t is captured by value, since the loop goes on changing it while earlier threads
    // are running.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                // The name differs per thread, so a message picked up from another thread's
                // failure would not contain it.
                const std::string name = "missing-" + std::to_string(t) + ".tk";
                try {
                    Spice::furnsh((folder_ / name).string());
                    // Reached only if the load of an absent file did not throw, which counts as
                    // wrong too.
                    ++wrong;
                } catch (const SpiceError& error) {
                    if (error.message().find(name) == std::string::npos) ++wrong;
                }
            }
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST(SpiceErrorKinds, RawValues) {
    // 0 and 18 are accepted while their outer neighbours -1 and 19 give an empty result instead of
    // a made-up kind.
    EXPECT_EQ(platform::enumFromRawValue<Kind>(18), Kind::unexpectedError);
    EXPECT_EQ(platform::enumFromRawValue<Kind>(0), Kind::spiceError);
    EXPECT_FALSE(platform::enumFromRawValue<Kind>(19));
    EXPECT_FALSE(platform::enumFromRawValue<Kind>(-1));
    const SpiceError error(Kind::sclkUndefined, 1.0, SpiceObject::saturn, "m", "c");
    EXPECT_EQ(SpiceError::errorDomain, "SpiceError");
    EXPECT_EQ(SpiceError::errorCode, 1);
    EXPECT_TRUE(error.errorUserInfo().empty());
}

TEST(SpiceCoordinates, VectorsAndCoordinates) {
    using V = Spice::Vector;
    const double pi = 3.141592653589793;
    // The result is ordered longitude, latitude, radius, whereas latrec below takes the radius
    // first: (2, pi/2, 0) gives (0, 2, 0).
    const V lat = Spice::reclat({0, 1, 0});
    EXPECT_DOUBLE_EQ(lat[0], pi / 2);
    EXPECT_DOUBLE_EQ(lat[1], 0);
    EXPECT_DOUBLE_EQ(lat[2], 1);
    const V rad = Spice::recrad({0, 0, 1});
    EXPECT_DOUBLE_EQ(rad[0], 0);
    EXPECT_DOUBLE_EQ(rad[1], pi / 2);
    EXPECT_DOUBLE_EQ(rad[2], 1);
    EXPECT_NEAR(Spice::recrad({0, -1, 0})[0], 1.5 * pi, 1e-15); // right ascension 0…2π
    const V back = Spice::latrec(2, pi / 2, 0);
    EXPECT_NEAR(back[0], 0, 1e-15);
    EXPECT_DOUBLE_EQ(back[1], 2);
    EXPECT_DOUBLE_EQ(Spice::vnorm({3, 4, 12}), 13);
    // Squaring 3e300 directly would need 9e600, far beyond the range of a double, so the
    // components have to be scaled before they are squared.
    EXPECT_DOUBLE_EQ(Spice::vnorm({3e300, 4e300, 0}), 5e300); // no overflow
    EXPECT_EQ(Spice::unorm({0, 0, 0}).first, (V{0, 0, 0}));
    EXPECT_EQ(Spice::vcrss({1, 0, 0}, {0, 1, 0}), (V{0, 0, 1}));
    EXPECT_EQ(Spice::ucrss({2, 0, 0}, {0, 3, 0}), (V{0, 0, 1}));
    // Parallel vectors have a zero cross product, which must stay zero instead of being divided by
    // its own length.
    EXPECT_EQ(Spice::ucrss({1, 0, 0}, {2, 0, 0}), (V{0, 0, 0}));
    EXPECT_DOUBLE_EQ(Spice::vsep({1, 0, 0}, {0, 5, 0}), pi / 2);
    // The cosine of 1e-10 rounds to exactly 1, so an arc cosine of the dot product would return 0.
    // The tight tolerance demands a formula that keeps small angles.
    EXPECT_NEAR(Spice::vsep({1, 0, 0}, {1, 1e-10, 0}), 1e-10, 1e-24);
    EXPECT_DOUBLE_EQ(Spice::vsep({1, 0, 0}, {-1, 0, 0}), pi);
}
