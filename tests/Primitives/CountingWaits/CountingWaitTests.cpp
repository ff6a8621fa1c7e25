/*
 * Tests the counting primitives with thread orders that are mostly enforced by standard latches,
 * atomic waits and futures, and with a sleep where the order cannot be observed. Bodies that could
 * hang on one thread go through a helper that runs them detached and waits for a limited time. In
 * the other cases threads record their progress in an atomic before they touch the primitive, and
 * waiters compare that record after their release. Threads that borrow the test's locals are
 * joined before the test ends, while detached ones share ownership of what they use.
 */
#include "Primitives/CountingWaits/Barrier.hpp"
#include "Primitives/CountingWaits/Latch.hpp"
#include "Primitives/CountingWaits/Once.hpp"
#include "Primitives/CountingWaits/Semaphore.hpp"
#include "Primitives/CountingWaits/WaitGroup.hpp"
#include "Primitives/Threads/WaitType.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <latch>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace primitives {
namespace {

using namespace std::chrono_literals;

/// Runs `body` on a thread of its own and tells whether it returned within the limit. A body that
/// hangs is left behind, so that the test fails instead of hanging; it must therefore own (or
/// share) everything it touches.
template <class Body>
bool returnsWithin(Body body, std::chrono::seconds limit = 30s) {
    // Shared with the detached thread, because a body that finishes after the limit still sets the
    // promise when this call has long returned.
    auto returned = std::make_shared<std::promise<void>>();
    auto future = returned->get_future();
    // The lambda is mutable so that a body with a non-const call operator can be invoked too. An
    // exception that escapes the body ends the program, since nothing on this thread catches it.
    std::thread([body = std::move(body), returned]() mutable {
        body();
        returned->set_value();
    }).detach();
    // Returns as soon as the body is done, so the full limit is spent only on a hang. A future
    // taken from a promise does not block in its destructor, unlike one from std::async.
    return future.wait_for(limit) == std::future_status::ready;
}

TEST(BarrierTest, BarrierForOneNeverWaits) {
    // The barrier lives inside the body, as the helper requires: a hung thread must not refer to a
    // local of the test.
    EXPECT_TRUE(returnsWithin([] {
        Barrier barrier(1);
        barrier.arriveAndWait();
        barrier.arriveAndWait();
        barrier.arrive();
        barrier.arriveAndWait();
    }));
}

TEST(BarrierTest, WaiterReturnsOnlyAfterTheOtherArrivalWhicheverComesFirst) {
    for (bool workerFirst : {false, true}) {
        Barrier barrier(2);
        std::atomic<bool> arrived{false};
        std::latch workerArrived(1);
        std::thread worker([&] {
            if (!workerFirst) {
                // Gives the main thread time to start waiting; the barrier offers nothing to
                // observe that, and the check below holds in either order.
                std::this_thread::sleep_for(20ms);
            }
            arrived = true;
            barrier.arrive();
            // Counted down after the arrival at the barrier, so in the worker-first round the main
            // thread is certain to be the second to arrive.
            workerArrived.count_down();
        });
        if (workerFirst) {
            workerArrived.wait();
        }
        barrier.arriveAndWait();
        EXPECT_TRUE(arrived) << "worker first: " << workerFirst;
        worker.join();
    }
}

TEST(BarrierTest, CyclesFollowEachOtherWithoutLosingWaiters) {
    // Threads race straight into the next cycle after each release: a waiter of the old cycle
    // must still return although the count has already risen again.
    constexpr int threads = 4;
    constexpr int rounds = 300;
    Barrier barrier(threads);
    std::atomic<int> passed{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) {
        pool.emplace_back([&] {
            for (int r = 0; r < rounds; ++r) {
                // The fourth arrival of a round releases the other three, and any of them may
                // arrive for the next round before the rest have woken.
                barrier.arriveAndWait();
                passed.fetch_add(1);
            }
        });
    }
    for (auto& thread : pool) {
        thread.join();
    }
    EXPECT_EQ(passed, threads * rounds);
}

TEST(LatchTest, LatchForOneOpensForGood) {
    EXPECT_TRUE(returnsWithin([] {
        Latch latch(1);
        latch.countDownAndWait();
        latch.countDown();
        latch.wait();
        latch.countDownAndWait();
    }));
}

TEST(LatchTest, NoneReturnsBeforeTheLastCountDown) {
    Latch latch(3);
    std::atomic<int> countedDown{0};
    std::atomic<int> returnedEarly{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 3; ++i) {
        threads.emplace_back([&, i] {
            // The threads count down one after another, in the order of their index.
            for (int seen = countedDown.load(); seen != i; seen = countedDown.load()) {
                // Blocks only while the value still equals the one seen, so a change between load
                // and wait is not missed. The loop is needed because not every change is this
                // thread's turn: thread 2 may wake at 1 and has to wait again until 2.
                countedDown.wait(seen);
            }
            countedDown.fetch_add(1);
            // Wakes all, since more than one thread may be waiting. After the first count, waking
            // only thread 2 would leave thread 1 asleep although it is next.
            countedDown.notify_all();
            latch.countDownAndWait();
            // Each thread raised the atomic before counting down the latch, so any value other
            // than 3 means that the latch opened before the last count.
            if (countedDown.load() != 3) {
                returnedEarly.fetch_add(1);
            }
        });
    }
    latch.wait();
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(returnedEarly, 0);
}

TEST(WaitGroupTest, WaitsUntilEveryItemIsDone) {
    WaitGroup group;
    group.wait(); // nothing outstanding
    group.done(); // absorbed at 0
    group.wait();

    std::atomic<int> finished{0};
    std::latch lastMayFinish(1);
    std::vector<std::thread> workers;
    for (int i = 0; i < 3; ++i) {
        // Counted before the thread exists, so the group cannot look empty while workers are still
        // starting.
        group.add();
        workers.emplace_back([&, i] {
            // The third worker is held back, which keeps at least one item outstanding until the
            // test lets it go.
            if (i == 2) {
                lastMayFinish.wait();
            }
            finished.fetch_add(1);
            group.done();
        });
    }
    // Waits on another thread so that the test can observe that the wait is still blocked. It
    // returns the number finished at the moment of release.
    auto waited = std::async(std::launch::async, [&] {
        group.wait();
        return finished.load();
    });
    // An expectation and not an assertion: leaving the test here would destroy joinable threads
    // and never open the latch they need.
    EXPECT_EQ(waited.wait_for(50ms), std::future_status::timeout) << "returned with an item outstanding";
    // Must come before get(), which would otherwise wait for ever on the held worker.
    lastMayFinish.count_down();
    EXPECT_EQ(waited.get(), 3);
    for (auto& worker : workers) {
        worker.join();
    }
}

TEST(SemaphoreTest, CountOfZeroIsOpenAndCopiesShareTheCount) {
    EXPECT_TRUE(returnsWithin([] { Semaphore(0).wait(); }));

    Semaphore semaphore(2);
    const Semaphore copy = semaphore;
    // The waiter is detached and may still be blocked when the assertion below leaves the test, so
    // the counter and the promise are shared and the semaphore is copied into it.
    auto signalsSent = std::make_shared<std::atomic<int>>(0);
    auto released = std::make_shared<std::promise<int>>();
    auto signalsSeen = released->get_future();
    std::thread([semaphore, signalsSent, released] {
        semaphore.wait();
        released->set_value(signalsSent->load());
    }).detach();
    for (int i = 0; i < 3; ++i) { // the third is absorbed
        // Raised before the signal, so the waiter reads at least as many as it took to open the
        // semaphore. It may read 2 or 3, depending on how far this loop has got, hence the check
        // for at least 2.
        signalsSent->fetch_add(1);
        copy.signal();
    }
    ASSERT_EQ(signalsSeen.wait_for(30s), std::future_status::ready) << "the copy's signals did not open it";
    EXPECT_GE(signalsSeen.get(), 2);
    EXPECT_TRUE(returnsWithin([semaphore] { semaphore.wait(); })) << "a used-up semaphore stays open";
}

TEST(OnceTest, OnlyTheFirstBlockRunsAlsoWhenItFailed) {
    OnceState state;
    const OnceState copy = state; // made before the flip, reports it
    EXPECT_FALSE(state.isDone());
    int runs = 0;
    EXPECT_THROW(Once::run(
                     [&] {
                         ++runs;
                         throw std::runtime_error("start-up failed");
                     },
                     state),
                 std::runtime_error);
    // Goes through the copy, yet is skipped: the failed first block counts as the run, so runs
    // stays 1 and not 11.
    Once::run([&] { runs += 10; }, copy);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(state.isDone());
    EXPECT_TRUE(copy.isDone());
}

TEST(OnceTest, ExactlyOneOfManyConcurrentCallersRuns) {
    OnceState state;
    std::atomic<int> runs{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&] { Once::run([&] { runs.fetch_add(1); }, state); });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(runs, 1);
}

TEST(OnceTest, ProgramWideFlagRunsTheFirstBlockOnly) {
    int runs = 0;
    // Uses the flag of the whole process, so it must be the first such call in it for the block to
    // run.
    Once::run([&] { runs += 1; });
    Once::run([&] { runs += 10; });
    EXPECT_EQ(runs, 1);
}

TEST(WaitTypeTest, DescriptionIsTheCaseName) {
    EXPECT_EQ(description(WaitType::cancelAll), "cancelAll");
    EXPECT_EQ(description(WaitType::waitForAll), "waitForAll");
}

class CountingWaitDeathTest : public testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(CountingWaitDeathTest, CountsBelowOneStopTheProgramWithTheirMessages) {
    EXPECT_DEATH(Barrier(0), "Fatal error: Cannot initialize an instance of Barrier with count of 0");
    EXPECT_DEATH(Barrier(-3), "Fatal error: Cannot initialize an instance of Barrier with count of 0");
    EXPECT_DEATH(Latch(0), "Fatal error: Cannot initialize an instance of Latch with count of 0");
    // Unlike the barrier and the latch, a semaphore accepts 0, so the first refused count is -1.
    EXPECT_DEATH(Semaphore(-1), "Fatal error");
}

} // namespace
} // namespace primitives
