/*
 * Tests durations, mutexes, locks and condition variables, both for their results and for the
 * misuse that stops the program. Cases with two threads start the second one while the mutex is
 * held, so it can act only once the wait has released the mutex. Whether a lock was released after
 * an exception is shown by taking it again. The death tests build their objects inside the
 * statement, and each one sets up a single reason for the stop.
 */
#include "Primitives/Locking/Condition.hpp"
#include "Primitives/Locking/Lock.hpp"
#include "Primitives/Locking/Mutex.hpp"
#include "Primitives/Locking/TimeDuration.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace primitives {
namespace {

using Clock = std::chrono::steady_clock;

TEST(TimeDurationTest, ConvertsToWholeNanosecondsTruncatingTowardZero) {
    struct Case {
        TimeDuration duration;
        std::int64_t nanoseconds;
    };
    // The fraction is dropped, not rounded: 2.9999 microseconds are 2999.9 ns and give 2999, and
    // -0.5 ns gives 0 rather than -1. The last case, 9.2e18 ns, lies just below the largest 64-bit
    // value of about 9.22e18.
    const Case cases[] = {
        {TimeDuration::seconds(1.5), 1'500'000'000},
        {TimeDuration::microseconds(2.9999), 2999},
        {TimeDuration::nanoseconds(-0.5), 0},
        {TimeDuration::milliseconds(-2.5), -2'500'000},
        {TimeDuration::milliseconds(250), 250'000'000},
        {TimeDuration::seconds(9.2e9), 9'200'000'000'000'000'000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.duration.asNanoseconds(), c.nanoseconds) << c.duration.value();
    }
}

TEST(MutexTest, TypeFromRawValue) {
    EXPECT_EQ(platform::enumFromRawValue<Mutex::MutexType>(0), Mutex::MutexType::normal);
    EXPECT_EQ(platform::enumFromRawValue<Mutex::MutexType>(1), Mutex::MutexType::recursive);
    // Raw values on either side of the two known types give no value instead of an invalid
    // enumerator.
    EXPECT_EQ(platform::enumFromRawValue<Mutex::MutexType>(2), std::nullopt);
    EXPECT_EQ(platform::enumFromRawValue<Mutex::MutexType>(-1), std::nullopt);
}

TEST(MutexTest, TryLockFailsWhileAnotherThreadHoldsIt) {
    Mutex mutex;
    mutex.lock();
    // Starts as true, so a false afterwards must come from tryLock(). Joining the thread makes its
    // write visible here.
    bool taken = true;
    std::thread([&] { taken = mutex.tryLock(); }).join();
    EXPECT_FALSE(taken);
    mutex.unlock();
    std::thread([&] {
        taken = mutex.tryLock();
        // The mutex has to be released by the thread that took it, so this happens before the
        // thread ends.
        if (taken) {
            mutex.unlock();
        }
    }).join();
    EXPECT_TRUE(taken);
}

TEST(MutexTest, WithLockGivesTheResultAndReleasesOnFailure) {
    Mutex mutex;
    EXPECT_EQ(mutex.withLock([] { return std::string("result"); }), "result");
    EXPECT_THROW(mutex.withLock([]() -> int { throw std::runtime_error("body failed"); }), std::runtime_error);
    // Answers at once if the failed body had left the mutex held, where lock() would hang.
    ASSERT_TRUE(mutex.tryLock());
    mutex.unlock();
}

TEST(LockTest, WithLockReleasesOnFailure) {
    DarwinLock darwinLock;
    EXPECT_THROW(darwinLock.withLock([]() -> int { throw std::runtime_error("body failed"); }), std::runtime_error);
    EXPECT_EQ(darwinLock.withLock([] { return 7; }), 7); // would block for ever if still held

    Lock lock;
    EXPECT_THROW(lock.withLock([] { throw std::runtime_error("body failed"); }), std::runtime_error);
    EXPECT_EQ(lock.withLock([] { return 8; }), 8);
}

TEST(LockTest, CopiesGuardOneThing) {
    Lock lock;
    const Lock copy = lock;
    long counter = 0;
    // The counter is a plain long. If the two copies did not share one lock, increments could be
    // lost and the sum could fall short of 2 times 20000.
    auto add = [&counter](const Lock& l) {
        for (int i = 0; i < 20000; ++i) {
            l.withLock([&] { ++counter; });
        }
    };
    std::thread first(add, lock);
    std::thread second(add, copy);
    first.join();
    second.join();
    EXPECT_EQ(counter, 40000);
}

TEST(ConditionTest, PredicateWaitsReturnAtOnceWhenAlreadySatisfied) {
    Mutex mutex;
    Condition condition;
    std::lock_guard guard(mutex);
    int evaluations = 0;
    // The first predicate sees 1 > 0 and is true, the second sees 2 < 0 and is false, so neither
    // wait blocks. A total of 2 shows that each was evaluated exactly once.
    condition.waitUntil(mutex, [&] { return ++evaluations > 0; });
    condition.waitWhile(mutex, [&] { return ++evaluations < 0; });
    EXPECT_EQ(evaluations, 2);
}

TEST(ConditionTest, PredicateWaitReturnsOnceAnotherThreadMakesItTrue) {
    Mutex mutex;
    Condition condition;
    bool ready = false;
    std::thread setter;
    {
        // The setter starts while the mutex is held, so it can only get it once the wait has
        // released it: the wait is always entered before the predicate turns true.
        std::lock_guard guard(mutex);
        setter = std::thread([&] {
            std::lock_guard setterGuard(mutex);
            ready = true;
            condition.broadcast();
        });
        // Gives up the mutex while waiting and holds it again on return, so reading ready
        // afterwards needs no further locking.
        condition.waitUntil(mutex, [&] { return ready; });
        EXPECT_TRUE(ready);
    }
    setter.join();
}

TEST(ConditionTest, TimedWaitsTimeOut) {
    Mutex mutex;
    Condition condition;
    std::lock_guard guard(mutex);

    // A timeout of zero is allowed and counts as timed out.
    EXPECT_FALSE(condition.wait(mutex, TimeDuration::seconds(0)));

    const auto start = Clock::now();
    EXPECT_FALSE(condition.wait(mutex, TimeDuration::milliseconds(30)));
    // Asks for 29 ms and not 30 to leave a little room for differences in clocks and rounding.
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(29));

}

TEST(ConditionTest, TimedWaitWokenBeforeTheDeadlineAnswersTrue) {
    Mutex mutex;
    Condition condition;
    bool signalled = false;
    bool woken = false;
    std::thread signaller;
    {
        // Started with the mutex held: it signals only once the timed wait has released it.
        std::lock_guard guard(mutex);
        signaller = std::thread([&] {
            std::lock_guard signallerGuard(mutex);
            signalled = true;
            condition.signal();
        });
        // Waits again if a wake-up comes before the flag is set, so woken holds the answer of the
        // wait that saw the signal. The 10 seconds are only an upper limit.
        while (!signalled) {
            woken = condition.wait(mutex, TimeDuration::seconds(10));
        }
    }
    signaller.join();
    EXPECT_TRUE(woken);
}

class LockDeathTest : public testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(LockDeathTest, DurationsThatDoNotFitStopTheProgram) {
    // 1e10 seconds are 1e19 ns, more than a signed 64-bit number can hold.
    EXPECT_DEATH(TimeDuration::seconds(10'000'000'000.0).asNanoseconds(), "Fatal error");
    EXPECT_DEATH(TimeDuration::milliseconds(std::numeric_limits<double>::infinity()).asNanoseconds(), "Fatal error");
}

TEST_F(LockDeathTest, WaitsRefuseAFreeOrRecursiveMutex) {
    // The predicate is already true, so no blocking would be needed; the free mutex is refused all
    // the same.
    EXPECT_DEATH(
        {
            Mutex mutex;
            Condition condition;
            condition.waitUntil(mutex, [] { return true; });
        },
        "Fatal error");
    // The mutex is held here, which leaves its recursive type as the reason for the stop.
    EXPECT_DEATH(
        {
            Mutex mutex(Mutex::MutexType::recursive);
            Condition condition;
            mutex.lock();
            condition.wait(mutex, TimeDuration::seconds(0));
        },
        "Fatal error");
}

TEST_F(LockDeathTest, NegativeOrNaNTimeoutStopsTheProgram) {
    EXPECT_DEATH(
        {
            Mutex mutex;
            Condition condition;
            mutex.lock();
            condition.wait(mutex, TimeDuration::milliseconds(-1));
        },
        "Fatal error");
    // NaN needs a case of its own because every ordered comparison with it is false, so a test for
    // "less than zero" alone would let it through.
    EXPECT_DEATH(
        {
            Mutex mutex;
            Condition condition;
            mutex.lock();
            condition.wait(mutex, TimeDuration::seconds(std::numeric_limits<double>::quiet_NaN()));
        },
        "Fatal error");
}

} // namespace
} // namespace primitives
