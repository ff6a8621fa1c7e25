#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "Platform/Concurrency/Executor.hpp"

namespace platform {

/// The executor of tests: main queue and worker executor in one, running every block on the
/// test's own thread when the test says so, on a virtual clock that only the test moves. Tasks,
/// delays and debounce thereby run deterministically and no test sleeps:
///
///     auto executor = platform::TestExecutor::install();
///     subject.publisher().debounce(0.05).sink(...);
///     subject.send(1);
///     executor->advance(0.04);   // nothing delivered yet
///     executor->advance(0.01);   // delivered at 0.05
///
/// Blocks may be queued from any thread; they run only inside `runUntilIdle`, `advance` and the
/// blocking waits of tasks on the test thread. Blocks due at the same time run in queue order.
class TestExecutor : public MainQueue {
public:
    /// The constructing thread is the main thread; the clock starts at 0.
    TestExecutor();

    void execute(Block block) override;
    void executeAfter(double seconds, Block block) override;
    double now() const override;
    bool isMainThread() const override;
    /// Runs the first block due by now; on the main thread only (false elsewhere).
    bool runPendingBlock() override;

    /// Runs every block due by now, including those they queue for now; gives their count.
    std::size_t runUntilIdle();
    /// Moves the clock forward by `seconds`, running each block at its due time in due order.
    void advance(double seconds);
    /// Number of queued blocks, due or not.
    std::size_t pendingCount() const;

    /// A test executor installed as main queue and worker executor for the installation's
    /// lifetime; the executors installed before come back afterwards.
    class Installation {
    public:
        Installation();
        ~Installation();
        Installation(const Installation&) = delete;
        Installation& operator=(const Installation&) = delete;

        TestExecutor& operator*() const { return *executor_; }
        TestExecutor* operator->() const { return executor_.get(); }
        const std::shared_ptr<TestExecutor>& executor() const { return executor_; }

    private:
        std::shared_ptr<TestExecutor> executor_;
        Executors previous_;
    };
    static Installation install() { return Installation(); }

private:
    using Key = std::pair<double, std::uint64_t>; // due time, queue order

    mutable std::mutex mutex_;
    std::map<Key, Block> blocks_;
    std::uint64_t nextSequence_ = 0;
    double now_ = 0.0;
    std::thread::id mainThread_;
};

} // namespace platform
