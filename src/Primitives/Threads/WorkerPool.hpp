#pragma once

#include "Primitives/Channels/UnboundedChannel.hpp"
#include "Primitives/CountingWaits/Barrier.hpp"
#include "Primitives/CountingWaits/Once.hpp"
#include "Primitives/Threads/NamedThread.hpp"
#include "Primitives/Threads/ThreadPool.hpp"
#include "Primitives/Threads/WaitType.hpp"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

namespace primitives {

/// Runs blocks on a fixed set of named threads ("WorkerPool #0", "WorkerPool #1", ...) that
/// share one channel of work. The threads start with the first submission. On destruction the
/// queued blocks are run first (`waitForAll`) or dropped (`cancelAll`), and the destructor returns
/// once every thread has ended.
class WorkerPool : public ThreadPool {
public:
    /// A block to run.
    struct Ready {
        Block block;
    };

    /// A turn at a barrier: the worker that takes it arrives and waits there. A turn that is
    /// dropped unused (the pool was cancelled) still counts as an arrival, so that nobody waits
    /// at the barrier for ever.
    class Wait {
    public:
        explicit Wait(std::shared_ptr<Barrier> barrier) : barrier_(std::move(barrier)) {}
        Wait(Wait&&) noexcept = default;
        Wait& operator=(Wait&& other) noexcept {
            arriveIfUnused();
            barrier_ = std::move(other.barrier_);
            return *this;
        }
        ~Wait() { arriveIfUnused(); }

        void arriveAndWait() {
            std::shared_ptr<Barrier> barrier = std::move(barrier_);
            barrier->arriveAndWait();
        }

    private:
        void arriveIfUnused() {
            if (barrier_) {
                std::exchange(barrier_, nullptr)->arrive();
            }
        }
        std::shared_ptr<Barrier> barrier_;
    };

    using QueueOperations = std::variant<Ready, Wait>;

    /// How the pool's threads are scheduled beside the program's others: `background` threads
    /// run at a lower priority (on Linux: batch scheduling, niceness 10), so that a thread that
    /// answers the user (the main thread) gets a processor at once while the pool is busy.
    enum class Priority { normal, background };

    /// A thread count below 1 stops the program. The threads are not started.
    WorkerPool(std::int64_t threadCount, WaitType waitType, Priority priority = Priority::normal);
    ~WorkerPool() override;
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    /// The program-wide pool: one thread per active processor, wait type `waitForAll`, at the
    /// background priority (its work is the program's background work); created on first use
    /// and never destroyed (the program ends its threads with `cancelAndJoin`, once
    /// its task group has no work left).
    static WorkerPool& shared();

    /// Queues the block; dropped without a report after `cancelAll`.
    void submit(Block block) override;
    void execute(Block block) override { submit(std::move(block)); }
    /// Drops the queued blocks and stops the pool for good: running blocks finish, the threads
    /// end, later submissions are dropped.
    void cancelAll() override;
    /// `cancelAll`, then waits until every thread has ended (running blocks finish first); at once
    /// when the pool was never started. Never from one of the pool's own threads.
    void cancelAndJoin();
    /// True while any block runs.
    bool isBusy() const override { return runningBlocks_.load(std::memory_order_acquire) > 0; }
    /// Returns once every block queued before the call has run; at once when the pool was never
    /// started or is cancelled. Concurrent callers take their turns one after another.
    void waitForAll() override;

    /// "WorkerPool of <wait type> type with <n> thread(s)"
    std::string description() const;
    /// The description, ":\n", then " - <thread name>\n" for every thread.
    std::string debugDescription() const;

private:
    void workerLoop();

    WaitType waitType_;
    Priority priority_;
    UnboundedChannel<QueueOperations> queue_;
    std::vector<std::unique_ptr<NamedThread>> handles_;
    OnceState started_;
    std::atomic<std::int64_t> runningBlocks_{0};
    std::mutex waitForAllMutex_;
};

} // namespace primitives
