#pragma once

#include "Primitives/Threads/ThreadPool.hpp"

#include "Platform/Concurrency/Executor.hpp"

#include <deque>
#include <memory>
#include <mutex>

namespace primitives {

/// The worker executor of the task layer over a thread pool (the program's shared `WorkerPool`).
///
/// Blocks wait in a queue of their own; for each one the pool gets a turn that runs the oldest
/// waiting block. A thread that waits for a task's result runs waiting blocks itself meanwhile
/// (`runPendingBlock`), so tasks that wait for their children cannot take up every pool thread
/// while the children sit in the queue: the turn of a block run that way finds nothing and ends.
class PoolExecutor : public platform::Executor, public std::enable_shared_from_this<PoolExecutor> {
public:
    /// Made with `std::make_shared`; the pool must outlive the executor's queued work.
    explicit PoolExecutor(ThreadPool& pool) : pool_(pool) {}

    /// An executor over `WorkerPool::shared()`.
    static std::shared_ptr<PoolExecutor> shared();

    void execute(Block block) override;
    bool runPendingBlock() override;

private:
    ThreadPool& pool_;
    std::mutex mutex_;
    std::deque<Block> blocks_;
};

} // namespace primitives
