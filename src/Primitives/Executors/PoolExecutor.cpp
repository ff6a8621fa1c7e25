/*
 * Queues each block in a mutex-guarded deque before submitting a pool turn for it, so a turn comes
 * up empty only when another `runPendingBlock` caller has already taken a block.
 */
#include "Primitives/Executors/PoolExecutor.hpp"

#include "Primitives/Threads/WorkerPool.hpp"

#include <utility>

namespace primitives {

std::shared_ptr<PoolExecutor> PoolExecutor::shared() {
    static const std::shared_ptr<PoolExecutor> executor = std::make_shared<PoolExecutor>(WorkerPool::shared());
    return executor;
}

void PoolExecutor::execute(Block block) {
    {
        std::lock_guard lock(mutex_);
        blocks_.push_back(std::move(block));
    }
    // The turn keeps the executor alive until it has run.
    pool_.submit([self = shared_from_this()] { self->runPendingBlock(); });
}

bool PoolExecutor::runPendingBlock() {
    Block block;
    {
        std::lock_guard lock(mutex_);
        if (blocks_.empty()) return false;
        block = std::move(blocks_.front());
        blocks_.pop_front();
    }
    // Runs with the mutex released, so the block may itself call `execute` or `runPendingBlock`.
    block();
    return true;
}

} // namespace primitives
