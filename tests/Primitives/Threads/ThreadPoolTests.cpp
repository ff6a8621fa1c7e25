/*
 * Asks a one-thread pool and a several-worker pool the same questions: which blocks run and on
 * which threads, when waiting returns, and what cancelling or destroying a pool does with queued
 * blocks. Blocks held at a gate make the timing certain: a test submits one, queues more behind
 * it, acts on the pool and only then opens the gate. The helpers are templates over the pool or
 * its maker, so both kinds go through the same steps. Blocks capture test locals by reference, so
 * the pool must be waited for, cancelled or destroyed before those locals go.
 */
#include "Primitives/CountingWaits/Latch.hpp"
#include "Primitives/Threads/NamedThread.hpp"
#include "Primitives/Threads/SingleThread.hpp"
#include "Primitives/Threads/WorkerPool.hpp"
#include "Primitives/Threads/WorkerThread.hpp"

#include "Primitives/BlockingChecks.hpp"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace primitives {
namespace {

using namespace std::chrono_literals;
using primitivestest::blocksUntil;

/// A block that signals when it has started and then holds its thread until the gate opens.
struct GatedBlock {
    // Shared pointers let the block on the worker and the test see the same latches and counter,
    // and keep them alive as long as either still uses them.
    std::shared_ptr<Latch> started = std::make_shared<Latch>(1);
    std::shared_ptr<Latch> gate = std::make_shared<Latch>(1);
    std::shared_ptr<std::atomic<int>> finished = std::make_shared<std::atomic<int>>(0);

    ThreadPool::Block block() const {
        // The block reports its start, then waits, then counts itself finished, so finished is 1
        // only when the gate was opened and the block ran to its end; a block dropped from the
        // queue leaves it at 0.
        return [started = started, gate = gate, finished = finished] {
            started->countDown();
            gate->wait();
            finished->fetch_add(1);
        };
    }
    void open() const { gate->countDown(); }
};

/// Two threads waiting for all blocks of `pool`, to which the gated block was submitted: neither
/// is released before the gate opens, both are afterwards.
template <class Pool>
void expectWaitersHeldUntilTheGateOpens(Pool& pool, const GatedBlock& gated) {
    std::atomic<int> released{0};
    EXPECT_TRUE(blocksUntil(
        [&] {
            std::thread other([&] {
                pool.waitForAll();
                released.fetch_add(1);
            });
            pool.waitForAll();
            released.fetch_add(1);
            other.join();
        },
        [&] {
            // Read before the gate opens: a waiter let go too early has already raised the count
            // to 1 or 2.
            EXPECT_EQ(released, 0);
            gated.open();
        }));
    EXPECT_EQ(released, 2);
}

/// For each wait type, a pool from `makePool` whose worker is held by a gated block while
/// `queued` more blocks wait: releasing the pool returns only once its workers have ended, with
/// the queued blocks run (waitForAll) or dropped (cancelAll).
template <class MakePool>
void expectReleaseRunsOrDropsQueuedBlocks(MakePool makePool, int queued) {
    for (WaitType waitType : {WaitType::waitForAll, WaitType::cancelAll}) {
        auto pool = makePool(waitType);
        GatedBlock gated;
        std::atomic<int> ran{0};
        pool->submit(gated.block());
        for (int i = 0; i < queued; ++i) {
            pool->submit([&] { ran.fetch_add(1); });
        }
        // The gated block must be on the worker before the release, or cancelAll could drop it
        // with the rest and finished would stay 0.
        gated.started->wait();
        // Another thread opens the gate because the release blocks this one. The 20 ms give the
        // release time to begin while the worker is still held; with the gate open too soon,
        // queued blocks could run before cancelAll drops them.
        std::thread opener([&] {
            std::this_thread::sleep_for(20ms);
            gated.open();
        });
        pool.reset();
        EXPECT_EQ(*gated.finished, 1);
        EXPECT_EQ(ran, waitType == WaitType::waitForAll ? queued : 0) << description(waitType);
        opener.join();
    }
}

/// For a release that takes effect only once the waiter has queued its turn (cancelAll drops
/// queued turns): true when `waitForAll` blocks at first and returns once cancelAll is repeated
/// until it does (at most ten seconds). The gate is opened in any case, so nothing hangs.
template <class Pool>
bool waiterReleasedByCancelAll(Pool& pool, const GatedBlock& gated) {
    auto result = std::async(std::launch::async, [&] { pool.waitForAll(); });
    const bool blocked = result.wait_for(30ms) == std::future_status::timeout;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    do {
        pool.cancelAll();
    } while (result.wait_for(1ms) == std::future_status::timeout && std::chrono::steady_clock::now() < deadline);
    // Recorded while the gate is still shut, so a return counts only when cancelAll caused it.
    // Opening the gate afterwards lets a waiter that was not released finish too, which the last
    // wait needs.
    const bool returned = result.wait_for(0s) == std::future_status::ready;
    gated.open();
    result.wait();
    return blocked && returned;
}

TEST(ThreadNameTest, NameIsFixedAtCreation) {
    WorkerThread worker("worker");
    worker.setName("renamed");
    EXPECT_EQ(worker.name(), "worker");
    NamedThread named("named", [] {});
    named.setName("renamed");
    EXPECT_EQ(named.name(), "named");
}

TEST(SingleThreadTest, DescriptionsNameTheWaitTypeAndTheThread) {
    SingleThread pool("Loader", WaitType::cancelAll);
    EXPECT_EQ(pool.description(), "Single Thread of cancelAll type");
    EXPECT_EQ(pool.debugDescription(), "Single Thread of cancelAll type of name: Loader");
    EXPECT_EQ(SingleThread("x", WaitType::waitForAll).description(), "Single Thread of waitForAll type");
}

TEST(SingleThreadTest, NeverStartedPoolReturnsAtOnce) {
    SingleThread pool("idle", WaitType::waitForAll);
    pool.waitForAll();
    pool.cancelAll();
    EXPECT_FALSE(pool.isBusy());
}

TEST(SingleThreadTest, BlocksFromSeveralThreadsRunOneAtATimeInOrderOnTheNamedThread) {
    SingleThread pool("serial worker", WaitType::waitForAll);
    std::mutex mutex;
    std::vector<int> order;
    std::set<std::thread::id> threadIds;
    std::set<std::string> names;
    std::atomic<int> inFlight{0};
    std::atomic<bool> overlapped{false};

    std::vector<std::thread> submitters;
    for (int s = 0; s < 3; ++s) {
        submitters.emplace_back([&, s] {
            for (int i = 0; i < 100; ++i) {
                // The value carries submitter and position: submitter 2 at position 57 gives 2057,
                // which 2057 / 1000 = 2 and 2057 % 1000 = 57 take apart again below.
                pool.submit([&, value = s * 1000 + i] {
                    // fetch_add returns the count before the addition, so anything but 0 means
                    // another block is still between here and the fetch_sub.
                    if (inFlight.fetch_add(1) != 0) {
                        overlapped = true;
                    }
                    // Linux thread names hold at most 15 characters and a closing zero; "serial
                    // worker" has 13 and comes back whole.
                    char platformName[16] = {};
                    pthread_getname_np(pthread_self(), platformName, sizeof platformName);
                    {
                        std::lock_guard guard(mutex);
                        order.push_back(value);
                        threadIds.insert(std::this_thread::get_id());
                        names.insert(Thread::current()->name());
                        names.insert(platformName);
                    }
                    inFlight.fetch_sub(1);
                });
            }
        });
    }
    for (auto& thread : submitters) {
        thread.join();
    }
    pool.waitForAll();

    std::lock_guard guard(mutex);
    ASSERT_EQ(order.size(), 300u);
    EXPECT_FALSE(overlapped);
    EXPECT_EQ(threadIds.size(), 1u);
    // The pool's own name and the platform's went into one set, so a single entry shows that both
    // agree on each run.
    EXPECT_EQ(names, (std::set<std::string>{"serial worker"}));
    // Blocks of different submitters may interleave freely, so order is checked for each submitter
    // alone. The -1 start lets position 0 pass the strict comparison.
    std::array<int, 3> last{-1, -1, -1};
    for (int value : order) {
        EXPECT_GT(value % 1000, last[value / 1000]);
        last[value / 1000] = value % 1000;
    }
}

TEST(SingleThreadTest, CancelAllDropsQueuedBlocksLetsTheRunningOneFinishAndKeepsWorking) {
    SingleThread pool("cancelling", WaitType::cancelAll);
    GatedBlock gated;
    std::atomic<int> ran{0};
    pool.submit(gated.block());
    for (int i = 0; i < 5; ++i) {
        pool.submit([&] { ran.fetch_add(1); });
    }
    // cancelAll must find the gated block running, not queued; with the only worker held, the five
    // others are surely still in the queue.
    gated.started->wait();
    EXPECT_TRUE(pool.isBusy());
    pool.cancelAll();
    gated.open();
    pool.submit([&] { ran.fetch_add(10); });
    pool.waitForAll();
    EXPECT_EQ(*gated.finished, 1);
    // Each of the five queued blocks would have added 1, so exactly 10 means that none of them ran
    // and that the block submitted after cancelAll did.
    EXPECT_EQ(ran, 10);
    EXPECT_FALSE(pool.isBusy());
}

TEST(SingleThreadTest, ConcurrentWaitersAreNotReleasedBeforeTheirBlocksRan) {
    SingleThread pool("waited on", WaitType::cancelAll);
    GatedBlock gated;
    pool.submit(gated.block());
    expectWaitersHeldUntilTheGateOpens(pool, gated);
}

TEST(SingleThreadTest, WaiterWhoseTurnIsDroppedByCancelAllReturns) {
    SingleThread pool("dropping", WaitType::cancelAll);
    GatedBlock gated;
    pool.submit(gated.block());
    gated.started->wait();
    EXPECT_TRUE(waiterReleasedByCancelAll(pool, gated));
}

TEST(SingleThreadTest, ReleaseRunsOrDropsTheQueuedBlocksByItsWaitType) {
    expectReleaseRunsOrDropsQueuedBlocks(
        [](WaitType waitType) { return std::make_unique<SingleThread>("released", waitType); }, 5);
}

TEST(WorkerPoolTest, Descriptions) {
    struct Case {
        std::int64_t threads;
        WaitType waitType;
        const char* description;
    };
    const Case cases[] = {
        {4, WaitType::waitForAll, "WorkerPool of waitForAll type with 4 threads"},
        {1, WaitType::waitForAll, "WorkerPool of waitForAll type with 1 thread"},
        {2, WaitType::cancelAll, "WorkerPool of cancelAll type with 2 threads"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WorkerPool(c.threads, c.waitType).description(), c.description);
    }
    EXPECT_EQ(WorkerPool(4, WaitType::waitForAll).debugDescription(),
              "WorkerPool of waitForAll type with 4 threads:\n"
              " - WorkerPool #0\n - WorkerPool #1\n - WorkerPool #2\n - WorkerPool #3\n");
}

TEST(WorkerPoolTest, NeverStartedPoolReturnsAtOnceAndStillWorks) {
    WorkerPool pool(2, WaitType::cancelAll);
    pool.waitForAll();
    pool.cancelAll();
    EXPECT_FALSE(pool.isBusy());
    std::atomic<int> ran{0};
    pool.submit([&] { ran.fetch_add(1); });
    pool.waitForAll();
    EXPECT_EQ(ran, 1);
}

TEST(WorkerPoolTest, RunsEveryBlockOnceOnItsNamedThreadsAndKeepsWorking) {
    WorkerPool pool(4, WaitType::cancelAll);
    constexpr int blocks = 1000;
    // One counter per block shows a lost block as 0 and a repeated one as 2, which a single total
    // could hide. Atomics cannot be moved, so the vector gets its full size at once.
    std::vector<std::atomic<int>> runs(blocks);
    std::mutex mutex;
    std::set<std::string> names;
    for (int i = 0; i < blocks; ++i) {
        pool.execute([&, i] {
            runs[i].fetch_add(1);
            const std::string name = Thread::current()->name();
            std::lock_guard guard(mutex);
            names.insert(name);
        });
    }
    pool.waitForAll();
    for (int i = 0; i < blocks; ++i) {
        ASSERT_EQ(runs[i], 1) << i;
    }
    // How many distinct names appear is left open, because a quick worker may take the blocks of
    // the others; only the prefix is certain.
    for (const std::string& name : names) {
        EXPECT_TRUE(name.starts_with("WorkerPool #")) << name;
    }

    std::atomic<int> later{0};
    for (int i = 0; i < 10; ++i) {
        pool.submit([&] { later.fetch_add(1); });
    }
    pool.waitForAll();
    EXPECT_EQ(later, 10);
}

TEST(WorkerPoolTest, IsBusyWhileABlockRuns) {
    WorkerPool pool(2, WaitType::cancelAll);
    GatedBlock gated;
    pool.submit(gated.block());
    gated.started->wait();
    EXPECT_TRUE(pool.isBusy());
    gated.open();
    pool.waitForAll();
    EXPECT_FALSE(pool.isBusy());
}

TEST(WorkerPoolTest, CancelAllDropsQueuedBlocksAndLaterSubmissionsAndStopsWaitsBlocking) {
    WorkerPool pool(2, WaitType::waitForAll);
    GatedBlock first;
    GatedBlock second;
    pool.submit(first.block());
    pool.submit(second.block());
    std::atomic<int> ran{0};
    for (int i = 0; i < 10; ++i) {
        pool.submit([&] { ran.fetch_add(1); });
    }
    // Both workers must be held, otherwise a free one could take some of the ten blocks before
    // cancelAll.
    first.started->wait();
    second.started->wait();
    pool.cancelAll();
    first.open();
    second.open();
    // Unlike the one-thread pool above, which ran a block submitted after cancelAll, this pool
    // drops it: running it would make ran 100.
    pool.submit([&] { ran.fetch_add(100); });
    pool.waitForAll(); // returns at once once cancelled
    pool.cancelAll();
    EXPECT_EQ(ran, 0);
    // The destructor (wait type waitForAll, after an explicit cancelAll) must not block either;
    // it returns once the running blocks have finished.
}

TEST(WorkerPoolTest, ConcurrentWaitersAreNotReleasedBeforeTheirBlocksRan) {
    WorkerPool pool(2, WaitType::cancelAll);
    GatedBlock gated;
    pool.submit(gated.block());
    gated.started->wait();
    expectWaitersHeldUntilTheGateOpens(pool, gated);
    EXPECT_EQ(*gated.finished, 1);
}

TEST(WorkerPoolTest, CancelAllReleasesAWaiterAndTheWorkersHeldAtItsBarrier) {
    WorkerPool pool(3, WaitType::waitForAll);
    GatedBlock gated;
    pool.submit(gated.block());
    gated.started->wait();
    // Two idle workers take their turns and hold at the barrier; the busy worker's turn stays
    // queued until cancelAll drops it.
    EXPECT_TRUE(waiterReleasedByCancelAll(pool, gated));
}

TEST(WorkerPoolTest, ReleaseRunsOrDropsTheQueuedBlocksByItsWaitType) {
    // A single worker, so the gated block holds up all 20 queued ones; a second worker could run
    // them before the release.
    expectReleaseRunsOrDropsQueuedBlocks(
        [](WaitType waitType) { return std::make_unique<WorkerPool>(1, waitType); }, 20);
}

TEST(WorkerPoolTest, SharedPoolHasOneThreadPerActiveProcessor) {
    const long processors = sysconf(_SC_NPROCESSORS_ONLN);
    WorkerPool& shared = WorkerPool::shared();
    EXPECT_EQ(&shared, &WorkerPool::shared());
    EXPECT_EQ(shared.description(), "WorkerPool of waitForAll type with " + std::to_string(processors) +
                                        (processors == 1 ? " thread" : " threads"));
    std::atomic<bool> ran{false};
    shared.submit([&] { ran = true; });
    shared.waitForAll();
    EXPECT_TRUE(ran);
}

// The shared pool's work is the program's background work: its threads yield the processor to
// the main thread (batch scheduling, a higher niceness); a pool made otherwise keeps the
// caller's scheduling.
TEST(WorkerPoolTest, TheSharedPoolRunsAtBackgroundPriorityAndOthersAsTheirCaller) {
    struct Scheduling {
        int policy = -1;
        int niceness = 0;
    };
    const auto schedulingOn = [](ThreadPool& pool) {
        Scheduling seen;
        // The block writes into seen by reference without a lock; waitForAll returns only after
        // the block has run, so the read that follows is ordered behind the write.
        pool.submit([&seen] {
            sched_param parameter{};
            pthread_getschedparam(pthread_self(), &seen.policy, &parameter);
            // On Linux niceness belongs to the thread, so the kernel's thread id is passed; the
            // process id would name the main thread.
            seen.niceness = getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
        });
        pool.waitForAll();
        return seen;
    };
    const int callerNiceness = getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
    const auto shared = schedulingOn(WorkerPool::shared());
    EXPECT_EQ(shared.policy, SCHED_BATCH);
    // A caller at niceness 0 gives 10, one already at 15 stays at 15.
    EXPECT_EQ(shared.niceness, std::max(callerNiceness, 10)) << "lowered, never raised";
    WorkerPool plain(2, WaitType::waitForAll);
    const auto normal = schedulingOn(plain);
    EXPECT_EQ(normal.policy, SCHED_OTHER);
    EXPECT_EQ(normal.niceness, callerNiceness);
}

TEST(WorkerPoolDeathTest, ThreadCountBelowOneStopsTheProgram) {
    // The threadsafe style runs the test binary afresh for the dying statement, so the child does
    // not inherit locks held by threads of earlier tests, such as those of the shared pool.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(WorkerPool(0, WaitType::cancelAll), "Fatal error");
}

} // namespace
} // namespace primitives
