/*
 * Drives barriers, latches, wait groups, semaphores and run-once states from real threads, and
 * checks the names given to the wait types. In the threaded cases a worker records its progress in
 * an atomic before it arrives, counts down or reports done, so a waiter that has been released can
 * read the atomic and tell whether it was let go too soon. Short sleeps steer which thread comes
 * first. Threads capture the test's locals by reference, so they are joined before those locals
 * are destroyed. The death tests cover counts that the constructors refuse.
 */
#include "Primitives/Barrier.hpp"
#include "Primitives/Latch.hpp"
#include "Primitives/Once.hpp"
#include "Primitives/Semaphore.hpp"
#include "Primitives/WaitGroup.hpp"
#include "Primitives/WaitType.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace primitives {
namespace {

using namespace std::chrono_literals;

// With a count of 1 each arrival completes a cycle by itself, so none of the four calls may block.
// There is no expectation to fail: a wait that blocked would hang the test.
TEST(BarrierTest, BarrierForOneNeverWaits) {
    Barrier barrier(1);
    barrier.arriveAndWait();
    barrier.arriveAndWait();
    barrier.arrive();
    barrier.arriveAndWait();
}

TEST(BarrierTest, WaiterReturnsOnlyAfterTheOtherArrivalWhicheverComesFirst) {
    for (bool workerFirst : {false, true}) {
        Barrier barrier(2);
        std::atomic<bool> arrived{false};
        std::thread worker([&] {
            if (!workerFirst) {
                std::this_thread::sleep_for(20ms);
            }
            // Set before the arrival. The main thread needs both arrivals to get through, so once
            // it is released it must read true in either order.
            arrived = true;
            barrier.arrive();
        });
        if (workerFirst) {
            std::this_thread::sleep_for(20ms);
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
                barrier.arriveAndWait();
                passed.fetch_add(1);
            }
        });
    }
    for (auto& thread : pool) {
        thread.join();
    }
    // 4 threads times 300 rounds gives 1200 passes. A waiter lost between cycles would show as a
    // hanging join, not as a smaller number.
    EXPECT_EQ(passed, threads * rounds);
}

TEST(LatchTest, LatchForOneOpensForGood) {
    Latch latch(1);
    latch.countDownAndWait();
    // The count is already 0 here; counting down again must neither block nor close the latch for
    // the waits that follow.
    latch.countDown();
    latch.wait();
    latch.countDownAndWait();
}

TEST(LatchTest, NoneReturnsBeforeTheLastCountDown) {
    Latch latch(3);
    std::atomic<int> countedDown{0};
    std::atomic<int> returnedEarly{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 3; ++i) {
        threads.emplace_back([&, i] {
            std::this_thread::sleep_for(std::chrono::milliseconds(10 * i));
            // Raised before the latch is counted down, so an opened latch implies a value of 3. A
            // thread that reads less after its wait was released early.
            countedDown.fetch_add(1);
            latch.countDownAndWait();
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
    std::vector<std::thread> workers;
    for (int i = 0; i < 3; ++i) {
        // Added here and not inside the worker: otherwise wait() could find nothing outstanding
        // before the workers have started.
        group.add();
        workers.emplace_back([&] {
            std::this_thread::sleep_for(10ms);
            finished.fetch_add(1);
            group.done();
        });
    }
    group.wait();
    EXPECT_EQ(finished, 3);
    for (auto& worker : workers) {
        worker.join();
    }
}

TEST(SemaphoreTest, CountOfZeroIsOpenAndCopiesShareTheCount) {
    Semaphore(0).wait();

    Semaphore semaphore(2);
    const Semaphore copy = semaphore;
    std::thread signaller([copy] {
        std::this_thread::sleep_for(10ms);
        copy.signal();
        copy.signal();
        copy.signal(); // absorbed
    });
    // Needs two of the three signals, all sent through the copy. The second wait comes after the
    // join and shows that the semaphore stays open.
    semaphore.wait();
    signaller.join();
    semaphore.wait();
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
    // The block that threw has used up the state shared with the copy, so this one is skipped and
    // runs stays 1 instead of becoming 11.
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
    // Without a state argument the flag is shared by the whole process, so this expects that no
    // earlier code in the process has used it; otherwise runs would stay 0.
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
    // This style runs the death test's statement in a freshly started test program instead of a
    // plain fork, which matters where threads are in use.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(CountingWaitDeathTest, CountsBelowOneStopTheProgramWithTheirMessages) {
    EXPECT_DEATH(Barrier(0), "Fatal error: Cannot initialize an instance of Barrier with count of 0");
    // The message reads "count of 0" for -3 as well: it does not carry the value that was passed.
    EXPECT_DEATH(Barrier(-3), "Fatal error: Cannot initialize an instance of Barrier with count of 0");
    EXPECT_DEATH(Latch(0), "Fatal error: Cannot initialize an instance of Latch with count of 0");
    EXPECT_DEATH(Semaphore(-1), "Fatal error");
}

} // namespace
} // namespace primitives
