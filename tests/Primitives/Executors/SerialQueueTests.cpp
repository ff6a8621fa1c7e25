/*
 * Tests that a serial queue runs asynchronous and synchronous blocks one at a time, in the order
 * they were given. Blocks write to plain variables that nothing but the queue's turn-taking
 * protects, while an atomic counter of running blocks reveals any overlap. Gates hold the queue's
 * worker so that a backlog builds up, and results are read through a final synchronous block or
 * after the queue is gone. Other cases cover results, errors, destruction and the checks that stop
 * the program on misuse.
 */
#include "Primitives/Executors/SerialQueue.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <latch>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace primitives {
namespace {

TEST(SerialQueueTest, SyncAndAsyncBlocksRunOneAtATimeInTheOrderGiven) {
    SerialQueue queue("test.serial.queue");
    std::latch gate(1);
    std::vector<int> order; // touched only by blocks of the queue
    std::atomic<int> running{0};
    std::atomic<int> overlaps{0};
    auto block = [&](int number) {
        return [&, number] {
            // A previous value other than 0 means that another block has entered and not yet left.
            if (running.fetch_add(1) != 0) overlaps.fetch_add(1);
            order.push_back(number);
            running.fetch_sub(1);
        };
    };
    // Holds the worker, so blocks 1 and 2 are still queued when the synchronous block is handed
    // in, unless the gate opens first.
    queue.async([&] { gate.wait(); });
    queue.async(block(1));
    queue.async(block(2));
    // A synchronous block given after them waits for them although it runs on this thread.
    std::thread later([&] { queue.sync(block(3)); });
    gate.count_down();
    later.join();
    // Copies the vector inside a block, after the earlier ones have finished, so the read cannot
    // race with their writes.
    const auto seen = queue.sync([&] { return order; });
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));

    std::vector<std::thread> callers;
    for (int t = 0; t < 4; ++t) {
        callers.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                if (i % 2) {
                    queue.async(block(i));
                } else {
                    queue.sync(block(i));
                }
            }
        });
    }
    for (auto& caller : callers) caller.join();
    // The 3 blocks from above plus 4 callers with 200 each make 803. All callers are joined, so
    // this block comes behind every one of theirs.
    EXPECT_EQ(queue.sync([&] { return order.size(); }), 3u + 4u * 200u);
    EXPECT_EQ(overlaps.load(), 0);
}

TEST(SerialQueueTest, ManyContendingThreadsKeepTicketOrderAndNoneIsLost) {
    // Each thread queues a block and then waits for one of its own: the worker asks for the turn
    // of the queued block after later synchronous callers have lined up, so the turn must pass
    // by ticket, not by who waits first.
    SerialQueue queue("contended");
    constexpr int threads = 16, rounds = 300;
    // Starts at -1 so that round 0 finds its expected predecessor, k - 1.
    std::vector<int> lastQueued(threads, -1); // touched only by blocks of the queue
    int syncRuns = 0, asyncRuns = 0, outOfOrder = 0;
    std::atomic<int> running{0}, overlaps{0};
    std::latch start(threads);
    std::vector<std::thread> callers;
    for (int t = 0; t < threads; ++t) {
        callers.emplace_back([&, t] {
            // Lets no thread begin before all 16 are there, for as much contention as possible.
            start.arrive_and_wait();
            for (int k = 0; k < rounds; ++k) {
                queue.async([&, t, k] {
                    if (running.fetch_add(1) != 0) overlaps.fetch_add(1);
                    // Checks the order within one calling thread: its block for round 5 must find
                    // 4, whatever the other threads have put in between.
                    if (lastQueued[t] != k - 1) ++outOfOrder;
                    lastQueued[t] = k;
                    ++asyncRuns;
                    running.fetch_sub(1);
                });
                queue.sync([&, t, k] {
                    if (running.fetch_add(1) != 0) overlaps.fetch_add(1);
                    // The synchronous block was given after the queued one of the same round, so
                    // it must already see k.
                    if (lastQueued[t] != k) ++outOfOrder;
                    ++syncRuns;
                    running.fetch_sub(1);
                });
            }
        });
    }
    for (auto& caller : callers) caller.join();
    // Ticketed after all blocks of the joined callers, so both counts must have reached 16 times
    // 300, which is 4800.
    queue.sync([&] {
        EXPECT_EQ(syncRuns, threads * rounds);
        EXPECT_EQ(asyncRuns, threads * rounds);
    });
    EXPECT_EQ(outOfOrder, 0);
    EXPECT_EQ(overlaps.load(), 0);
}

TEST(SerialQueueTest, SyncGivesTheResultOrTheErrorAndPassesTheTurnOn) {
    SerialQueue queue("results");
    EXPECT_EQ(queue.label(), "results");
    EXPECT_EQ(queue.sync([] { return std::string("value"); }), "value");
    // The error reaches the caller, and the blocks below show that the turn was handed on: if it
    // were kept, the queued block would not run.
    EXPECT_THROW(queue.sync([]() -> int { throw std::runtime_error("failed"); }), std::runtime_error);
    std::promise<void> ran;
    auto done = ran.get_future();
    queue.async([&] { ran.set_value(); });
    EXPECT_EQ(done.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_EQ(queue.sync([] { return 7; }), 7);
}

TEST(SerialQueueTest, DestructionRunsTheQueuedBlocksFirst) {
    auto counter = std::make_shared<std::atomic<int>>(0);
    std::latch gate(1);
    {
        SerialQueue queue("drained");
        // Keeps the worker busy, so the ten increments pile up behind it.
        queue.async([&] { gate.wait(); });
        for (int i = 0; i < 10; ++i) queue.async([counter] { counter->fetch_add(1); });
        // Opened before the queue leaves its scope; its destructor runs the queued blocks first
        // and would wait for ever on a closed gate.
        gate.count_down();
    }
    EXPECT_EQ(counter->load(), 10);
}

TEST(SerialQueueDeathTest, OnlyItsOwnBlocksCountAsRunningOnTheQueue) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    SerialQueue queue("owner"), other("other");
    EXPECT_FALSE(queue.isRunningOnCallingThread());
    // The check tells queues apart, not merely whether some block is running.
    EXPECT_TRUE(queue.sync([&] { return queue.isRunningOnCallingThread() && !other.isRunningOnCallingThread(); }));
    std::promise<bool> onWorker;
    queue.async([&] { onWorker.set_value(queue.isRunningOnCallingThread()); });
    EXPECT_TRUE(onWorker.get_future().get());
    queue.sync([&] { queue.checkRunningOnCallingThread("reading"); });
    // Being inside a block of another queue is not enough, and the message names the queue that
    // was expected.
    EXPECT_DEATH(other.sync([&] { queue.checkRunningOnCallingThread("reading"); }),
                 "reading: not called from a block running on \"owner\"");
}

TEST(SerialQueueDeathTest, SyncFromABlockOfTheSameQueueStops) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    SerialQueue queue("nested");
    EXPECT_DEATH(queue.sync([&] { queue.sync([] {}); }), "nested synchronous dispatch onto \"nested\"");
    // The same misuse from a block on the queue's worker, where the outer block is not itself a
    // synchronous one.
    EXPECT_DEATH(
        {
            queue.async([&] { queue.sync([] {}); });
            queue.sync([] {}); // waits for the worker's block, which stops the program
        },
        "nested synchronous dispatch");
}

} // namespace
} // namespace primitives
