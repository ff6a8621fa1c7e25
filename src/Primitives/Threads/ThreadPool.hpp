#pragma once

#include <functional>

namespace primitives {

/// A pool of threads that runs blocks of work.
class ThreadPool {
public:
    using Block = std::function<void()>;

    virtual ~ThreadPool() = default;

    /// Queues the block; the pool's threads are started on the first call.
    virtual void submit(Block block) = 0;
    /// The same as `submit`.
    virtual void execute(Block block) = 0;
    /// Drops the blocks that wait in the queue.
    virtual void cancelAll() = 0;
    virtual bool isBusy() const = 0;
    /// Returns once every block queued before the call has run (or was dropped by `cancelAll`);
    /// at once when the pool was never started.
    virtual void waitForAll() = 0;
};

} // namespace primitives
