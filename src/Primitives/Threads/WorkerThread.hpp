#pragma once

#include "Primitives/Channels/UnboundedChannel.hpp"
#include "Primitives/CountingWaits/Latch.hpp"
#include "Primitives/Threads/Thread.hpp"
#include "Primitives/Threads/ThreadPool.hpp"

#include <atomic>
#include <string>

namespace primitives {

/// A thread that runs the blocks it receives through its own channel, one after another, until
/// it is cancelled. Its name is fixed at creation.
class WorkerThread : public Thread {
public:
    using Block = ThreadPool::Block;

    /// The thread is not started.
    explicit WorkerThread(std::string name);
    ~WorkerThread() override;

    /// Closes the channel, drops the blocks waiting there and cancels the thread; a block that is
    /// running finishes, then the thread ends.
    void cancel() override;
    /// Drops the blocks waiting in the channel; the channel stays open.
    void clearPending();

    std::string name() const override { return threadName_; }
    /// The name cannot be changed.
    void setName(std::string) override {}

    /// True while the thread runs a block.
    bool isBusy() const { return isBusy_.load(std::memory_order_acquire); }
    const UnboundedChannel<Block>& queue() const { return queue_; }
    /// Counted down when the thread leaves its run loop.
    Latch& latch() { return latch_; }

protected:
    void main() override;

private:
    Latch latch_{1};
    UnboundedChannel<Block> queue_;
    std::string threadName_;
    std::atomic<bool> isBusy_{false};
};

} // namespace primitives
