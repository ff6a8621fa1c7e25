/*
 * Checks the locking and queue-based value boxes under real threads. Lock and Locked are tested
 * for mutual exclusion and for being free again after an exception; Synchronized and
 * SyncedProperty for visible, untorn writes and for which queue they use. Worker threads are
 * std::jthread objects in an inner scope, so leaving the scope joins them before results are read.
 * The last test runs in a child process because it ends that process.
 */
#include <atomic>
#include <chrono>
#include <future>
#include <map>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "NumericalMethods/Concurrency/Lock.hpp"
#include "NumericalMethods/Concurrency/Locked.hpp"
#include "NumericalMethods/Concurrency/SyncedProperty.hpp"
#include "NumericalMethods/Concurrency/Synchronized.hpp"

using namespace numericalmethods;

TEST(Lock, CopyMadeWhileHeldWaitsForTheHolder) {
    Lock lock;
    lock.acquire();
    // A copy refers to the same underlying lock, so it is already held at this point.
    Lock copy = lock;
    EXPECT_FALSE(copy.isFree());

    std::promise<void> acquired;
    auto acquiredThroughCopy = acquired.get_future();
    std::jthread waiter([&] {
        copy.acquire();
        acquired.set_value();
        copy.release();
    });
    // The timeout shows that the waiter is still blocked. The 30 seconds further down are only an
    // upper limit; the wait returns as soon as the promise is set.
    EXPECT_EQ(acquiredThroughCopy.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    lock.release();
    EXPECT_EQ(acquiredThroughCopy.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    // The waiter sets the promise before it releases the copy, so without this join isFree() could
    // still see the lock held.
    waiter.join();
    EXPECT_TRUE(lock.isFree());
}

TEST(Locked, ConcurrentInsertionsAreMutuallyExclusive) {
    Locked<std::map<int, int>> cache{std::map<int, int>{}};
    Locked<long> counter{0L};
    constexpr int threads = 8;
    constexpr int perThread = 2000;
    {
        std::vector<std::jthread> workers;
        for (int t = 0; t < threads; ++t) {
            workers.emplace_back([&, t] {
                for (int i = 0; i < perThread; ++i) {
                    // Reading and writing back happen inside one modify call. Done as two separate
                    // calls, two threads could read the same value and lose an increment.
                    counter.modify([](long& value) { value = value + 1; });
                    // Each thread writes its own key range: thread 7 uses 14000 to 15999. No key
                    // repeats, so the map must end with 8 * 2000 = 16000 entries.
                    cache.withLock([&](std::map<int, int>& map) { map[t * perThread + i] = i; });
                }
            });
        }
    }
    EXPECT_EQ(counter.wrappedValue(), threads * perThread);
    EXPECT_EQ(cache.withLock([](const auto& map) { return map.size(); }),
              static_cast<std::size_t>(threads * perThread));
}

TEST(Locked, ThrowingOperationLeavesTheLockFree) {
    Locked<int> box{1};
    EXPECT_THROW(box.withLock([](int& value) -> int {
        // The change made before the throw stays; there is no rollback. The next call thus
        // computes 2 + 1 = 3, and as it only returns that sum, the box still holds 2.
        value = 2;
        throw std::runtime_error("failed");
    }),
                 std::runtime_error);
    // A held lock would spin forever here.
    EXPECT_EQ(box.withLock([](int& value) { return value + 1; }), 3);
    EXPECT_EQ(box.wrappedValue(), 2);
}

TEST(Synchronized, WriteIsVisibleToAnotherThreadWhenTheCallReturns) {
    Synchronized<std::string> name{std::string("a")};
    name.setWrappedValue("written");
    std::string seen;
    // Joining the temporary thread at once makes it valid to read `seen` in the next line.
    std::jthread([&] { seen = name.wrappedValue(); }).join();
    EXPECT_EQ(seen, "written");
}

TEST(Synchronized, AllBoxesShareTheModuleQueueCreatedOnce) {
    std::shared_ptr<const SerialQueue> first, second;
    {
        // The boxes are temporaries and gone at once; the shared pointers keep the queue for the
        // comparison. Two threads and two value types make the first use concurrent.
        std::jthread a([&] { first = Synchronized<int>(1).syncQueue(); });
        std::jthread b([&] { second = Synchronized<double>(2.0).syncQueue(); });
    }
    ASSERT_TRUE(first);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->label(), "NumericalMethods.synchronized.queue");
    Synchronized<int> copy{Synchronized<int>(5)};
    EXPECT_EQ(copy.syncQueue(), first);
    EXPECT_EQ(copy.wrappedValue(), 5);
}

TEST(Synchronized, ModifyWritesBackEvenWhenTheMutationThrows) {
    Synchronized<std::vector<int>> values{std::vector<int>{1}};
    values.modify([](std::vector<int>& v) { v.push_back(2); });
    // The element 3 is added before the exception, and the final vector contains it: the partly
    // changed value is stored and the exception still reaches the caller.
    EXPECT_THROW(values.modify([](std::vector<int>& v) {
        v.push_back(3);
        throw std::runtime_error("stop");
    }),
                 std::runtime_error);
    EXPECT_EQ(values.wrappedValue(), (std::vector<int>{1, 2, 3}));
}

TEST(Synchronized, ConcurrentReadsAndWritesNeverTearTheValue) {
    // Each written vector is uniform; a torn read would mix two of them.
    Synchronized<std::vector<int>> box{std::vector<int>(64, 0)};
    std::atomic<bool> torn{false};
    {
        std::vector<std::jthread> workers;
        for (int t = 1; t <= 4; ++t) {
            workers.emplace_back([&, t] {
                // Each writer stores 64 copies of its own number, so elements that differ within
                // one read can only come from two different writes.
                for (int i = 0; i < 2000; ++i) box.setWrappedValue(std::vector<int>(64, t));
            });
            workers.emplace_back([&] {
                for (int i = 0; i < 2000; ++i) {
                    auto v = box.wrappedValue();
                    for (int x : v)
                        if (x != v.front()) torn = true;
                }
            });
        }
    }
    EXPECT_FALSE(torn.load());
}

TEST(SyncedProperty, EachBoxHasItsOwnQueueWithTheSameLabel) {
    SyncedProperty<int> a{1};
    SyncedProperty<int> b{2};
    EXPECT_NE(a.syncQueue(), b.syncQueue());
    EXPECT_EQ(a.syncQueue()->label(), "NumericsSyncQueue");
    EXPECT_EQ(b.syncQueue()->label(), "NumericsSyncQueue");
    // A queue passed in is used as it is, which lets several boxes share one; without it each box
    // makes its own.
    auto queue = std::make_shared<const SerialQueue>("given");
    SyncedProperty<int> c{3, queue};
    EXPECT_EQ(c.syncQueue(), queue);
    c = 4;
    EXPECT_EQ(c.wrappedValue(), 4);
}

TEST(SerialQueueDeathTest, NestedDispatchStopsInsteadOfHanging) {
    // In this style the child process starts the test binary afresh instead of only forking, which
    // matters as other tests in this program start threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    SerialQueue queue("q");
    // The inner block could run only after the outer one ends, and the outer one waits for the
    // inner. The queue must detect this and end the process with the message matched here.
    EXPECT_DEATH(queue.sync([&] { queue.sync([] {}); }), "nested synchronous dispatch");
}
