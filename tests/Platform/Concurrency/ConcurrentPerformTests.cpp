/*
 * Runs concurrentPerform against two extremes of worker, real threads and one that keeps its
 * blocks without running them, and in places with no worker at all. The loop hands out work
 * through the globally installed executors, so each test first swaps its worker in with a scoped
 * guard. What must hold everywhere is that the calling thread can finish the loop alone. The later
 * tests use the overload with a producer, which announces through a callback how far the body may
 * go.
 */
#include "Platform/Concurrency/ConcurrentPerform.hpp"
#include "Platform/Concurrency/Executor.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "ThreadExecutor.hpp"

namespace platform {
namespace {

/// Keeps what it gets and never runs it: every worker busy for ever.
struct Stalled : Executor {
    void execute(Block block) override {
        std::lock_guard lock(mutex);
        blocks.push_back(std::move(block));
    }
    std::mutex mutex;
    // Filled under the mutex; the test reads it unlocked, after the loop has returned.
    std::vector<Block> blocks;
};

// Puts the given worker in place for a scope, with no main executor, and restores the earlier pair
// at the end, also when an ASSERT leaves the test early.
struct Installed {
    explicit Installed(std::shared_ptr<Executor> worker) : previous(installExecutors({nullptr, std::move(worker)})) {}
    ~Installed() { installExecutors(previous); }
    Executors previous;
};

TEST(ConcurrentPerform, RunsEveryIterationOnceOnSeveralThreads) {
    Installed pool(std::make_shared<testsupport::ThreadExecutor>(4));
    constexpr std::size_t count = 2000;
    std::vector<std::atomic<int>> runs(count);
    std::mutex mutex;
    std::vector<std::thread::id> threads;
    concurrentPerform(count, [&](std::size_t i) {
        runs[i].fetch_add(1);
        std::lock_guard lock(mutex);
        if (std::find(threads.begin(), threads.end(), std::this_thread::get_id()) == threads.end())
            threads.push_back(std::this_thread::get_id());
    });
    for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(runs[i].load(), 1) << i;
    EXPECT_GE(threads.size(), 1u);

    // Inside an iteration: the inner loop completes as well.
    std::atomic<int> inner{0};
    // With 8 outer iterations on 4 threads, an inner loop cannot count on a free worker: its
    // caller has to make progress itself. 8 times 10 gives 80.
    concurrentPerform(8, [&](std::size_t) { concurrentPerform(10, [&](std::size_t) { inner.fetch_add(1); }); });
    EXPECT_EQ(inner.load(), 80);
}

TEST(ConcurrentPerform, CompletesOnTheCallingThreadAloneWhenNoWorkerRuns) {
    // Declared outside the block so that the kept helper blocks outlive the loop and `order`,
    // which the body captures by reference.
    const auto stalled = std::make_shared<Stalled>();
    {
        Installed busy(stalled);
        std::vector<int> order;
        // No lock around `order`: nothing but the calling thread runs the body here, in ascending
        // order.
        concurrentPerform(5, [&](std::size_t i) { order.push_back(static_cast<int>(i)); });
        EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    }
    // Helpers that start after the loop has ended leave without touching the body.
    for (auto& block : stalled->blocks) block();

    Installed none(nullptr);
    int sum = 0;
    concurrentPerform(4, [&](std::size_t i) { sum += static_cast<int>(i); });
    EXPECT_EQ(sum, 6);
    concurrentPerform(0, [](std::size_t) { FAIL(); });
}

TEST(ConcurrentPerform, RethrowsTheErrorOfTheLowestFailingIndex) {
    for (const auto& worker : {std::shared_ptr<Executor>(std::make_shared<testsupport::ThreadExecutor>(4)),
                               std::shared_ptr<Executor>(std::make_shared<Stalled>())}) {
        Installed installed(worker);
        try {
            concurrentPerform(500, [](std::size_t i) {
                // On threads, 377 may fail before 123 has run; the lower index must still win.
                if (i == 123 || i == 377) throw std::runtime_error("failed at " + std::to_string(i));
            });
            FAIL() << "no error";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "failed at 123");
        }
    }
}

// Iterations prepared by the calling thread while they run: none runs before it is ready, each
// runs once, and the loop completes also when no worker runs.
TEST(ConcurrentPerform, RunsIterationsAsTheCallingThreadReadiesThem) {
    for (const auto& worker : {std::shared_ptr<Executor>(std::make_shared<testsupport::ThreadExecutor>(4)),
                               std::shared_ptr<Executor>(std::make_shared<Stalled>())}) {
        Installed installed(worker);
        constexpr std::size_t count = 300;
        // Plain ints, so the body may read an entry only because `ready` publishes it first.
        std::vector<int> prepared(count, 0); // written by the producer only, before it readies
        std::vector<std::atomic<int>> runs(count);
        std::atomic<int> early{0};
        const auto caller = std::this_thread::get_id();
        std::atomic<bool> producedElsewhere{false};
        concurrentPerform(
            count,
            [&](const std::function<void(std::size_t)>& ready) {
                if (std::this_thread::get_id() != caller) producedElsewhere = true;
                for (std::size_t i = 0; i < count; ++i) {
                    prepared[i] = 1;
                    // The argument is a count, not an index: at i = 6, ready(7) frees 0 to 6. The
                    // last call is ready(294), so 294 to 299 are freed only by the producer's
                    // return.
                    if (i % 7 == 6) {
                        ready(i + 1);
                        std::this_thread::yield();
                    }
                }
            },
            [&](std::size_t i) {
                if (prepared[i] != 1) early.fetch_add(1);
                runs[i].fetch_add(1);
            });
        for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(runs[i].load(), 1) << i;
        EXPECT_EQ(early.load(), 0);
        EXPECT_FALSE(producedElsewhere.load());
    }
}

TEST(ConcurrentPerform, AFailingProducerStopsTheLoopAndItsErrorReachesTheCaller) {
    for (const auto& worker : {std::shared_ptr<Executor>(std::make_shared<testsupport::ThreadExecutor>(4)),
                               std::shared_ptr<Executor>(std::make_shared<Stalled>()), std::shared_ptr<Executor>()}) {
        Installed installed(worker);
        std::vector<std::atomic<int>> runs(100);
        try {
            concurrentPerform(
                100,
                [](const std::function<void(std::size_t)>& ready) {
                    // Frees 0 to 9 before the error. Whether these still run depends on timing,
                    // hence at most once below, while 10 and up must stay at zero.
                    ready(10);
                    throw std::runtime_error("no more rows");
                },
                [&](std::size_t i) { runs[i].fetch_add(1); });
            FAIL() << "no error";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "no more rows");
        }
        for (std::size_t i = 10; i < 100; ++i) ASSERT_EQ(runs[i].load(), 0) << "not ready, never run: " << i;
        for (std::size_t i = 0; i < 10; ++i) ASSERT_LE(runs[i].load(), 1) << i;
    }
}

} // namespace
} // namespace platform
