#pragma once

// The owner of background work: an executor over another one (the shared worker pool) that
// counts every block it is handed from then until the block has run and let go of what it held,
// and that can stop and join all of it. The program installs one as its worker executor, so that
// every task, task group, latest task and plain block (the frees of projects and records) of
// every module belongs to it without naming it:
//
//     auto tasks = std::make_shared<platform::OwningExecutor>(pool, [] { endPoolThreads(); });
//     platform::installExecutors({mainQueue, tasks});
//     ...                                          // the event loop
//     tasks->cancel();                             // every task's stop token is requested
//     if (!tasks->join(std::chrono::seconds(30)))  // no block runs or waits; threads ended
//         ...                                      // work that would not stop: say so
//
// Cancelling requests the stop of every task started on it (their tokens stop, see
// `Executor::stopToken`); a task started afterwards is cancelled before its body starts.
// Plain blocks have no token: they run to their end, so that what waits for them (a parent
// task waiting for its children, a free) is not left waiting. Once joined, the executor runs
// what it is still handed on the calling thread (a task's body is skipped then): nothing is
// queued where no thread would take it. Safe from any thread; `join` from any thread but the
// inner executor's.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>

#include "Platform/Concurrency/Executor.hpp"

namespace platform {

class OwningExecutor : public Executor, public std::enable_shared_from_this<OwningExecutor> {
public:
    /// Made with `std::make_shared`. `inner` runs the blocks; `endThreads` (when given) ends its
    /// threads once `join` found no block left.
    explicit OwningExecutor(std::shared_ptr<Executor> inner, std::function<void()> endThreads = nullptr);

    void execute(Block block) override;
    bool runPendingBlock() override;
    std::stop_token stopToken() const override { return stop_.get_token(); }

    /// Requests the stop of every task started on this executor, for good.
    void cancel();
    bool isCancelled() const { return stop_.stop_requested(); }
    /// Cancels, waits up to `bound` until no block handed over runs or waits to run, then ends
    /// the inner executor's threads. True when that was reached; false when work still ran at
    /// the bound (the threads are left as they are, and a later call may try again).
    bool join(std::chrono::milliseconds bound);
    /// The blocks handed over that have not yet run to their end.
    std::size_t unfinished() const;

private:
    void finished();

    std::shared_ptr<Executor> inner_;
    std::function<void()> endThreads_;
    std::stop_source stop_;
    mutable std::mutex mutex_;
    std::condition_variable idle_;
    std::size_t unfinished_ = 0;
    bool joined_ = false;
};

} // namespace platform
