#include "Primitives/CountingWaits/Latch.hpp"
#include "Primitives/Executors/PoolExecutor.hpp"
#include "Primitives/Threads/WorkerPool.hpp"

#include "Platform/Concurrency/Task.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

namespace primitives {
namespace {

/// Tasks on real pool threads, installed as the worker executor (no main queue: the test thread
/// waits like a worker).
class PoolExecutorTest : public ::testing::Test {
protected:
    explicit PoolExecutorTest(std::int64_t threads = 3)
        : pool_(threads, WaitType::waitForAll),
          executor_(std::make_shared<PoolExecutor>(pool_)),
          previous_(platform::installExecutors({nullptr, executor_})) {}
    ~PoolExecutorTest() override {
        pool_.waitForAll();
        platform::installExecutors(std::move(previous_));
    }

    WorkerPool pool_;
    std::shared_ptr<PoolExecutor> executor_;
    platform::Executors previous_;
};

TEST_F(PoolExecutorTest, ChildResultsArriveInCompletionOrder) {
    constexpr int children = 3;
    Latch started(children);
    std::vector<std::unique_ptr<Latch>> release;
    for (int i = 0; i < children; ++i) release.push_back(std::make_unique<Latch>(1));
    platform::TaskGroup<int> group;
    for (int i = 0; i < children; ++i) {
        group.addTask([&, i] {
            started.countDown();
            release[static_cast<std::size_t>(i)]->wait();
            return i;
        });
    }
    started.wait(); // every child runs on its own thread and waits for its release
    for (int i : {2, 0, 1}) {
        release[static_cast<std::size_t>(i)]->countDown();
        const auto result = group.next();
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(result->value(), i);
    }
    EXPECT_FALSE(group.next().has_value());
}

TEST_F(PoolExecutorTest, CancellationWhileRunningReachesTheBody) {
    Latch running(1);
    Latch cancelled(1);
    auto task = platform::startTask(platform::workerExecutor(), [&](std::stop_token stop) {
        running.countDown();
        cancelled.wait();
        platform::checkCancellation(stop);
        return 1;
    });
    running.wait();
    task.cancel();
    cancelled.countDown();
    EXPECT_TRUE(task.result().wasCancelled());
}

class SmallPoolTest : public PoolExecutorTest {
protected:
    SmallPoolTest() : PoolExecutorTest(2) {}
};

// More parents waiting for their children than the pool has threads: the waiting threads run the
// queued children themselves, so this finishes instead of holding every thread for ever.
TEST_F(SmallPoolTest, ParentsWaitingForChildrenDoNotStarveThePool) {
    constexpr int parents = 6;
    constexpr int childrenPerParent = 5;
    std::vector<platform::Task<int>> tasks;
    for (int p = 0; p < parents; ++p) {
        tasks.push_back(platform::startTask(platform::workerExecutor(), [p](std::stop_token stop) {
            platform::TaskGroup<int> group(stop);
            for (int c = 0; c < childrenPerParent; ++c) group.addTask([p, c] { return p * 100 + c; });
            int sum = 0;
            while (auto result = group.next()) sum += result->value();
            return sum;
        }));
    }
    for (int p = 0; p < parents; ++p)
        EXPECT_EQ(tasks[static_cast<std::size_t>(p)].value(), p * 100 * childrenPerParent + 10);
}

} // namespace
} // namespace primitives
