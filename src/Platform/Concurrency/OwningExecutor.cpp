#include "Platform/Concurrency/OwningExecutor.hpp"

#include <utility>

namespace platform {

OwningExecutor::OwningExecutor(std::shared_ptr<Executor> inner, std::function<void()> endThreads)
    : inner_(std::move(inner)), endThreads_(std::move(endThreads)) {}

void OwningExecutor::execute(Block block) {
    bool joined;
    {
        std::lock_guard lock(mutex_);
        joined = joined_;
        // Counted before it is queued: a join that begins now waits for it.
        if (!joined) ++unfinished_;
    }
    if (joined) {
        block();
        return;
    }
    inner_->execute([self = shared_from_this(), block = std::move(block)]() mutable {
        block();
        // What the block held goes before it counts as finished: a free is joined too.
        block = nullptr;
        self->finished();
    });
}

bool OwningExecutor::runPendingBlock() { return inner_->runPendingBlock(); }

void OwningExecutor::finished() {
    {
        std::lock_guard lock(mutex_);
        --unfinished_;
        if (unfinished_ > 0) return;
    }
    idle_.notify_all();
}

void OwningExecutor::cancel() { stop_.request_stop(); }

bool OwningExecutor::join(std::chrono::milliseconds bound) {
    cancel();
    std::function<void()> endThreads;
    {
        std::unique_lock lock(mutex_);
        if (joined_) return true;
        // Plain wait: the quit's own join, bounded.
        if (!idle_.wait_for(lock, bound, [this] { return unfinished_ == 0; })) return false;
        joined_ = true;
        endThreads = std::exchange(endThreads_, nullptr);
    }
    if (endThreads) endThreads();
    return true;
}

std::size_t OwningExecutor::unfinished() const {
    std::lock_guard lock(mutex_);
    return unfinished_;
}

} // namespace platform
