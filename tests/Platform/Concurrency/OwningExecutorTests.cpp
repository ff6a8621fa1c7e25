#include "Platform/Concurrency/OwningExecutor.hpp"
#include "Platform/Concurrency/Task.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ThreadExecutor.hpp"

namespace platform {
namespace {

using namespace std::chrono_literals;

/// An owner over four real threads, which `join` ends; `threadsEnded` tells when that happened
/// and whether every job had ended by then.
struct Owner {
    std::shared_ptr<testsupport::ThreadExecutor> threads = std::make_shared<testsupport::ThreadExecutor>(4);
    std::atomic<int> ended{0};
    int endedWhenThreadsEnded = -1;
    std::shared_ptr<OwningExecutor> tasks = std::make_shared<OwningExecutor>(threads, [this] {
        endedWhenThreadsEnded = ended.load();
        // The executor holds the threads too: they end here, on the joining thread, not when its
        // last holder goes, which may be a block on one of them.
        threads->end();
        threads.reset();
    });
};

/// Work that runs until its stop is requested, checking every millisecond, then takes a while
/// longer to end, as a study that winds down.
int untilStopped(const std::stop_token& stop, std::atomic<int>& ended) {
    while (!stop.stop_requested()) std::this_thread::sleep_for(1ms);
    std::this_thread::sleep_for(30ms);
    ++ended;
    return 1;
}

TEST(OwningExecutor, StopsEveryKindOfRunningJobAndJoinsItBeforeJoinReturns) {
    Owner owner;
    std::atomic<int> started{0};
    auto task = startTask(owner.tasks, [&](std::stop_token stop) {
        ++started;
        return untilStopped(stop, owner.ended);
    });
    auto group = std::make_unique<TaskGroup<int>>(std::stop_token{}, owner.tasks);
    group->addTask([&](std::stop_token stop) {
        ++started;
        return untilStopped(stop, owner.ended);
    });
    // Children of children: a task that maps over items waits for them on its worker.
    auto mapping = startTask(owner.tasks, [&](std::stop_token stop) {
        const auto results = mapConcurrently(
            std::vector<int>{1}, [&](const int&, std::stop_token child) {
                ++started;
                return untilStopped(child, owner.ended);
            },
            stop, owner.tasks);
        ++owner.ended;
        return static_cast<int>(results.size());
    });
    // A free handed to a worker: what the block holds goes on the worker, slowly.
    struct Slow {
        explicit Slow(std::atomic<int>& counter) : ended(&counter) {}
        Slow(const Slow&) = delete;
        std::atomic<int>* ended;
        ~Slow() {
            std::this_thread::sleep_for(30ms);
            ++*ended;
        }
    };
    owner.tasks->execute([held = std::make_shared<Slow>(owner.ended)] {});
    while (started < 3) std::this_thread::sleep_for(1ms);

    ASSERT_TRUE(owner.tasks->join(10s));
    EXPECT_EQ(owner.ended.load(), 5) << "every job ended before join returned";
    EXPECT_EQ(owner.endedWhenThreadsEnded, 5) << "the threads ended only after the jobs";
    EXPECT_EQ(owner.tasks->unfinished(), 0u);
    EXPECT_FALSE(owner.threads);
    EXPECT_TRUE(task.isDone());
    EXPECT_EQ(mapping.value(), 1);
}

TEST(OwningExecutor, NeverRunsTheBodyOfAJobStartedOnceItWasCancelled) {
    Owner owner;
    std::atomic<int> bodies{0};
    const auto body = [&] { ++bodies; return 1; };
    // After the cancel while the threads still run, then after the join on the calling thread.
    for (const bool joined : {false, true}) {
        if (joined)
            ASSERT_TRUE(owner.tasks->join(10s));
        else
            owner.tasks->cancel();
        const auto task = startTask(owner.tasks, body);
        EXPECT_TRUE(task.result().wasCancelled()) << joined;
        TaskGroup<int> group(std::stop_token{}, owner.tasks);
        group.addTask(body);
        const auto child = group.next();
        ASSERT_TRUE(child) << joined;
        EXPECT_TRUE(child->wasCancelled()) << joined;
        const auto mapped = mapConcurrently(std::vector<int>{1, 2}, [&](const int&) { return body(); }, {}, owner.tasks);
        for (const auto& result : mapped) EXPECT_TRUE(result.wasCancelled()) << joined;
        // A plain block still runs: what waits for it is not left waiting.
        std::atomic<bool> ran{false};
        owner.tasks->execute([&] { ran = true; });
        while (!ran) std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(bodies.load(), 0);
}

TEST(OwningExecutor, JoinGivesUpAtItsBoundWhileAJobIgnoresItsStop) {
    Owner owner;
    std::atomic<bool> release{false}, running{false};
    owner.tasks->execute([&] {
        running = true;
        while (!release) std::this_thread::sleep_for(1ms);
        ++owner.ended;
    });
    while (!running) std::this_thread::sleep_for(1ms);
    EXPECT_FALSE(owner.tasks->join(20ms));
    EXPECT_TRUE(owner.tasks->isCancelled());
    EXPECT_TRUE(owner.threads) << "the threads are left running";
    EXPECT_EQ(owner.tasks->unfinished(), 1u);
    release = true;
    EXPECT_TRUE(owner.tasks->join(10s));
    EXPECT_EQ(owner.endedWhenThreadsEnded, 1);
}

} // namespace
} // namespace platform
