#pragma once

#include "Primitives/CountingWaits/Once.hpp"
#include "Primitives/Threads/ThreadPool.hpp"
#include "Primitives/Threads/WaitType.hpp"
#include "Primitives/Threads/WorkerThread.hpp"

#include <memory>
#include <string>

namespace primitives {

/// A pool of one worker thread: blocks run one at a time, in submission order. The thread starts
/// with the first submission. On destruction the queued blocks are run first (`waitForAll`) or
/// dropped (`cancelAll`), and the destructor returns once the thread has ended.
class SingleThread : public ThreadPool {
public:
    SingleThread(std::string name, WaitType waitType);
    ~SingleThread() override;
    SingleThread(const SingleThread&) = delete;
    SingleThread& operator=(const SingleThread&) = delete;

    void submit(Block block) override;
    void execute(Block block) override { submit(std::move(block)); }
    /// Drops the queued blocks; the thread keeps running and later submissions run.
    void cancelAll() override;
    bool isBusy() const override { return handle_->isBusy(); }
    /// Several callers may wait at once; each returns once the blocks queued before its own
    /// call have run, or were dropped by `cancelAll`.
    void waitForAll() override;

    /// "Single Thread of <wait type> type"
    std::string description() const;
    /// The description followed by " of name: " and the thread's name.
    std::string debugDescription() const;

private:
    std::unique_ptr<WorkerThread> handle_;
    WaitType waitType_;
    OnceState started_;
};

} // namespace primitives
