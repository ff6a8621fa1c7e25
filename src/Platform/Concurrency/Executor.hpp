#pragma once

// Where work runs: the main queue (the program's main thread) and the worker executor shared by
// every background task.
//
// Model code never starts threads of its own; it hands blocks to the installed executors:
//
//     platform::mainQueue()->execute([model] { model->apply(result); });
//     platform::mainQueue()->executeAfter(0.05, [] { ... });
//
// The program installs a main queue over its event loop and, as the worker executor, the
// application's task group (`OwningExecutor`) over the shared worker pool at start-up, and ends
// the group before anything the work uses goes; tests install a `TestExecutor` for both, which runs everything on the
// test's thread in virtual time. Using an executor before one is installed stops the program.

#include <functional>
#include <memory>
#include <stop_token>

namespace platform {

/// Runs blocks somewhere. Blocks must not throw.
class Executor {
public:
    using Block = std::function<void()>;

    virtual ~Executor() = default;
    /// Queues `block`; returns at once. Safe from any thread.
    virtual void execute(Block block) = 0;
    /// Runs one queued block on the calling thread when this executor lends its work to a thread
    /// that waits (a worker waiting for its child tasks, the test thread driving virtual time);
    /// false when there was none to run.
    virtual bool runPendingBlock() { return false; }
    /// The stop of the executor's owner: every task and task group started on this executor
    /// (`startTask`, `TaskGroup`, `LatestTask`, `mapConcurrently`) also stops when it is
    /// requested, and starts stopped once it has been. None by default.
    virtual std::stop_token stopToken() const { return {}; }
};

/// The queue of the program's main thread, which also keeps the time for delays and debounce.
/// Blocks run one at a time in the order queued; blocks queued with a delay run in the order of
/// their due times.
class MainQueue : public Executor {
public:
    /// Queues `block` to run once `seconds` have passed. Safe from any thread.
    virtual void executeAfter(double seconds, Block block) = 0;
    /// Seconds on the queue's monotonic clock.
    virtual double now() const = 0;
    /// Whether the calling thread is the main thread.
    virtual bool isMainThread() const = 0;
};

/// The installed main queue; stops the program when none is installed.
std::shared_ptr<MainQueue> mainQueue();
/// The installed worker executor; stops the program when none is installed.
std::shared_ptr<Executor> workerExecutor();
/// The installed main queue, or none.
std::shared_ptr<MainQueue> installedMainQueue();
/// The installed worker executor, or none.
std::shared_ptr<Executor> installedWorkerExecutor();

/// Installs the executors (either may be none) and gives back the ones installed before.
struct Executors {
    std::shared_ptr<MainQueue> main;
    std::shared_ptr<Executor> worker;
};
Executors installExecutors(Executors executors);

/// Stops the program when the calling thread is not the main thread (or no main queue is
/// installed): the guard of code that must run on the main thread.
void assertMainThread();

} // namespace platform
