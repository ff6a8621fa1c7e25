#include "Platform/Concurrency/Task.hpp"
#include "Platform/Concurrency/TestExecutor.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "ThreadExecutor.hpp"

namespace platform {
namespace {

TEST(TestExecutor, RunsBlocksInDueOrderOnTheVirtualClock) {
    auto executor = TestExecutor::install();
    std::vector<std::string> log;
    const auto record = [&](std::string what) {
        return [&, what] { log.push_back(what + "@" + std::to_string(executor->now())); };
    };
    executor->executeAfter(0.3, record("c"));
    executor->executeAfter(0.1, record("a"));
    executor->executeAfter(0.1, record("b")); // same due time: queue order
    executor->execute([&] {
        log.push_back("now");
        executor->executeAfter(0.2, record("d")); // due at 0.2, queued at 0
    });
    EXPECT_EQ(executor->runUntilIdle(), 1u);
    EXPECT_EQ(log, std::vector<std::string>{"now"});
    executor->advance(0.25);
    EXPECT_DOUBLE_EQ(executor->now(), 0.25);
    executor->advance(1.0);
    EXPECT_EQ(log, (std::vector<std::string>{"now", "a@0.100000", "b@0.100000", "d@0.200000", "c@0.300000"}));
    EXPECT_EQ(executor->pendingCount(), 0u);
    EXPECT_TRUE(executor->isMainThread());
}

TEST(Task, ValueOrErrorDeliveredOnTheMainQueue) {
    auto executor = TestExecutor::install();
    std::vector<std::string> log;
    auto good = startTask(workerExecutor(), [] { return 42; });
    auto bad = startTask(workerExecutor(), []() -> int { throw std::runtime_error("no data"); });
    good.onCompletion([&](const TaskResult<int>& result) { log.push_back(std::to_string(result.value())); });
    bad.onCompletion([&](const TaskResult<int>& result) {
        EXPECT_FALSE(result.succeeded());
        EXPECT_FALSE(result.wasCancelled());
        try {
            result.value();
        } catch (const std::runtime_error& error) {
            log.push_back(error.what());
        }
    });
    EXPECT_TRUE(log.empty()); // nothing runs before the test lets the executor run
    executor->runUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"42", "no data"}));
    // Awaiting a finished task delivers as well, still through the queue.
    good.onCompletion([&](const TaskResult<int>&) { log.push_back("again"); });
    EXPECT_EQ(log.size(), 2u);
    executor->runUntilIdle();
    EXPECT_EQ(log.back(), "again");
    EXPECT_EQ(good.value(), 42);
    EXPECT_THROW(bad.value(), std::runtime_error);
}

TEST(Task, CancellationBeforeDuringAndAfterTheRun) {
    auto executor = TestExecutor::install();

    // Before: the body never runs.
    bool ran = false;
    auto before = startTask(workerExecutor(), [&] { ran = true; });
    before.cancel();
    executor->runUntilIdle();
    EXPECT_FALSE(ran);
    EXPECT_TRUE(before.result().wasCancelled());

    // During: the body sees the stop at its next cancellation point.
    std::vector<int> steps;
    Task<int> during;
    during = startTask(workerExecutor(), [&](std::stop_token stop) {
        steps.push_back(1);
        during.cancel(); // as if the user cancelled while step 1 ran
        checkCancellation(stop);
        steps.push_back(2);
        return 2;
    });
    executor->runUntilIdle();
    EXPECT_EQ(steps, std::vector<int>{1});
    EXPECT_TRUE(during.result().wasCancelled());
    EXPECT_THROW(during.value(), CancellationError);

    // After: the result stays.
    auto after = startTask(workerExecutor(), [] { return std::string("done"); });
    executor->runUntilIdle();
    after.cancel();
    EXPECT_TRUE(after.isCancelled());
    EXPECT_EQ(after.value(), "done");
}

TEST(Task, ATaskWhoseBodyNeverRunsLeavesNothingBehind) {
    auto held = std::make_shared<int>(1);
    const std::weak_ptr<int> watched = held;
    std::weak_ptr<TestExecutor> executorWatched;
    {
        auto executor = TestExecutor::install();
        executorWatched = executor.executor();
        startTask(workerExecutor(), [held] { return *held; }).onCompletion([held](const TaskResult<int>&) {});
        held.reset();
    } // the executor goes away with the body still queued
    EXPECT_TRUE(watched.expired()) << "body and handler are freed";
    EXPECT_TRUE(executorWatched.expired()) << "the waiting handler does not keep the executor";
}

/// Runs each block on a thread of its own and waits until it has run and been let go there.
class ElsewhereExecutor final : public Executor {
public:
    void execute(Block block) override {
        std::thread([this, block = std::move(block)]() mutable {
            thread = std::this_thread::get_id();
            const auto run = std::move(block);
            run();
        }).join();
    }
    std::atomic<std::thread::id> thread{};
};

// A handler may hold the last share of what must end on its executor's thread (a requester's
// answer, say): it is let go there, whether the task finishes on a worker after the handler was
// given or had finished before.
TEST(Task, ACompletionHandlerIsLetGoOnTheExecutorItRunsOn) {
    struct Share {
        std::atomic<std::thread::id>* releasedOn;
        ~Share() { *releasedOn = std::this_thread::get_id(); }
    };
    const auto target = std::make_shared<ElsewhereExecutor>();
    std::atomic<std::thread::id> releasedOn{}, releasedLateOn{};
    std::mutex gate;
    std::unique_lock closed(gate);
    const auto worker = std::make_shared<testsupport::ThreadExecutor>(1);
    auto task = startTask(worker, [&gate] {
        const std::lock_guard waitForTheHandler(gate);
        return 1;
    });
    task.onCompletion(target, [share = std::make_shared<Share>(&releasedOn)](const TaskResult<int>&) {});
    closed.unlock();
    for (int i = 0; i < 5000 && releasedOn.load() == std::thread::id(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(releasedOn.load(), target->thread.load()) << "not on the worker that finished the task";

    task.onCompletion(target, [share = std::make_shared<Share>(&releasedLateOn)](const TaskResult<int>&) {});
    EXPECT_EQ(releasedLateOn.load(), target->thread.load()) << "not on the thread that asked";
}

TEST(Task, DelayedStartRunsAtItsTimeUnlessCancelled) {
    auto executor = TestExecutor::install();
    std::vector<double> startedAt;
    auto task = startTask(mainQueue(), [&] { startedAt.push_back(executor->now()); }, 0.5);
    auto cancelled = startTask(mainQueue(), [&] { startedAt.push_back(-1); }, 0.5);
    cancelled.cancel();
    executor->advance(0.49);
    EXPECT_FALSE(task.isDone());
    executor->advance(0.01);
    EXPECT_EQ(startedAt, std::vector<double>{0.5});
    EXPECT_TRUE(task.isDone());
    EXPECT_TRUE(cancelled.result().wasCancelled());
}

TEST(Task, AwaitOnTheMainThreadRunsTheTestQueue) {
    auto executor = TestExecutor::install();
    auto inner = startTask(workerExecutor(), [] { return 20; });
    // A task that waits for another one: the wait drives the single test thread.
    auto outer = startTask(workerExecutor(), [inner] { return inner.value() + 1; });
    EXPECT_EQ(outer.value(), 21);
}

/// An executor that never runs what it gets: work the main thread could wait for for ever.
struct Stalled : Executor {
    void execute(Block block) override { blocks.push_back(std::move(block)); }
    std::vector<Block> blocks;
};

TEST(TaskDeathTest, BlockingTheMainThreadForWorkThatCannotRunStops) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            auto executor = TestExecutor::install();
            installExecutors({executor.executor(), std::make_shared<Stalled>()});
            startTask(workerExecutor(), [] { return 1; }).value();
        },
        "must not block");
}

TEST(TaskGroup, ResultsInCompletionOrderAndCancellation) {
    auto executor = TestExecutor::install();
    // Children finish in the order the executor runs them; a child that throws is one result.
    auto sum = startTask(workerExecutor(), [](std::stop_token stop) {
        TaskGroup<int> group(stop);
        for (int i = 1; i <= 4; ++i) {
            group.addTask([i] {
                if (i == 3) throw std::runtime_error("child failed");
                return i * 10;
            });
        }
        std::vector<int> order;
        int failures = 0;
        while (auto result = group.next()) {
            if (result->succeeded())
                order.push_back(result->value());
            else
                ++failures;
        }
        EXPECT_EQ(order, (std::vector<int>{10, 20, 40}));
        EXPECT_EQ(failures, 1);
        EXPECT_TRUE(group.isEmpty());
        return order.size();
    });
    std::size_t delivered = 0;
    sum.onCompletion([&](const TaskResult<std::size_t>& result) { delivered = result.value(); });
    executor->runUntilIdle();
    EXPECT_EQ(delivered, 3u);

    // Cancelling the parent cancels the group's children, also those added afterwards.
    std::stop_source parent;
    TaskGroup<int> group(parent.get_token());
    int ran = 0;
    group.addTask([&] { return ++ran; });
    parent.request_stop();
    EXPECT_TRUE(group.isCancelled());
    group.addTask([&] { return ++ran; });
    int cancelled = 0;
    while (auto result = group.next()) cancelled += result->wasCancelled() ? 1 : 0;
    EXPECT_EQ(cancelled, 2);
    EXPECT_EQ(ran, 0);

    // A group that goes away cancels the children it never took.
    {
        TaskGroup<int> dropped;
        dropped.addTask([&] { return ++ran; });
    }
    executor->runUntilIdle();
    EXPECT_EQ(ran, 0);
}


// Runs the blocks last-queued-first on the thread that waits: children finish in reverse order.
class ReversingExecutor : public Executor {
public:
    void execute(Block block) override {
        std::lock_guard lock(mutex_);
        blocks_.push_back(std::move(block));
    }
    bool runPendingBlock() override {
        Block block;
        {
            std::lock_guard lock(mutex_);
            if (blocks_.empty()) return false;
            block = std::move(blocks_.back());
            blocks_.pop_back();
        }
        block();
        return true;
    }

private:
    std::mutex mutex_;
    std::vector<Block> blocks_;
};

TEST(MapConcurrently, ResultsInTheOrderOfTheItemsWhateverOrderTheyFinish) {
    auto reversing = std::make_shared<ReversingExecutor>();
    const auto before = installExecutors({nullptr, reversing});
    std::vector<int> finished;
    const std::vector<int> items{1, 2, 3, 4, 5};
    const auto results = mapConcurrently(items, [&](int i) {
        finished.push_back(i);
        if (i == 2) throw std::runtime_error("item failed");
        return i * 10;
    }, {}, reversing);
    EXPECT_EQ(finished, (std::vector<int>{5, 4, 3, 2, 1}));
    ASSERT_EQ(results.size(), items.size());
    for (std::size_t k = 0; k < items.size(); ++k) {
        if (items[k] == 2) {
            EXPECT_THROW(results[k].value(), std::runtime_error);
        } else {
            EXPECT_EQ(results[k].value(), items[k] * 10);
        }
    }

    // A stop before the children start cancels every one of them; the body sees a token.
    std::stop_source stop;
    stop.request_stop();
    int ran = 0;
    const auto cancelled = mapConcurrently(items, [&](int, std::stop_token) { return ++ran; }, stop.get_token(),
                                           reversing);
    EXPECT_EQ(ran, 0);
    for (const auto& result : cancelled) EXPECT_TRUE(result.wasCancelled());
    EXPECT_TRUE(mapConcurrently(std::vector<int>{}, [](int i) { return i; }, {}, reversing).empty());
    installExecutors(before);
}

} // namespace
} // namespace platform
