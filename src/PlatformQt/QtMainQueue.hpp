#pragma once

#include <chrono>
#include <memory>

#include "Platform/Concurrency/Executor.hpp"

class QThread;

namespace platformqt {

/// The program's main queue: blocks run on the Qt GUI thread through its event loop, delays
/// through Qt timers. Made on the GUI thread once the application object exists; safe to use
/// from any thread afterwards. Blocks given after the application object is gone are dropped.
/// A block waits in the queue's own list, handed over under its mutex; only a plain event crosses
/// Qt's queue to say that one waits. So the thread checkers see what orders a worker's block
/// (and all it captured) with its run on the main thread, which Qt's own locks do not show them.
class QtMainQueue : public platform::MainQueue {
public:
    QtMainQueue();

    void execute(Block block) override;
    void executeAfter(double seconds, Block block) override;
    double now() const override;
    bool isMainThread() const override;

    struct Waiting;

private:
    QThread* mainThread_;
    std::shared_ptr<Waiting> waiting_;
};

/// Installs a `QtMainQueue` and, as the worker executor, the application's task group (a
/// `platform::OwningExecutor` over the shared worker pool) as the program's executors and gives
/// back those installed before. Called at start-up on the GUI thread, after the application
/// object is made.
platform::Executors installApplicationExecutors();

/// Requests the stop of every task of the application's task group; tasks started later are
/// cancelled before they run. Nothing before `installApplicationExecutors`.
void cancelApplicationTasks();

/// Cancels the application's task group and waits, up to `bound`, until none of its work runs
/// or waits, then ends the worker pool's threads. True when that was reached (also when no group
/// was installed). Main thread, after the event loop and before the application object, the
/// reference database or any static object the work uses goes.
bool joinApplicationTasks(std::chrono::milliseconds bound);

} // namespace platformqt
