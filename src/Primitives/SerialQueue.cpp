#include "Primitives/SerialQueue.hpp"

#include "Platform/Foundation/Error.hpp"
#include "Primitives/SingleThread.hpp"

namespace primitives {

SerialQueue::SerialQueue(std::string label) : label_(std::move(label)) {}

SerialQueue::~SerialQueue() {
    // The worker runs what is queued before it ends; the blocks still need the turn state.
    worker_.reset();
}

std::uint64_t SerialQueue::takeTicket() const {
    if (owner_.load(std::memory_order_relaxed) == std::this_thread::get_id()) {
        platform::fatalError("SerialQueue.sync(_:): nested synchronous dispatch onto \"" + label_ + "\"");
    }
    std::lock_guard guard(mutex_);
    return nextTicket_++;
}

SerialQueue::Turn::Turn(const SerialQueue& queue, std::uint64_t ticket) : queue_(queue) {
    std::unique_lock guard(queue_.mutex_);
    queue_.turnPassed_.wait(guard, [&] { return queue_.servedTicket_ == ticket; });
    queue_.owner_.store(std::this_thread::get_id(), std::memory_order_relaxed);
}

SerialQueue::Turn::~Turn() {
    {
        std::lock_guard guard(queue_.mutex_);
        queue_.owner_.store(std::thread::id(), std::memory_order_relaxed);
        ++queue_.servedTicket_;
    }
    queue_.turnPassed_.notify_all();
}

void SerialQueue::async(ThreadPool::Block block) const {
    // Ticket and hand-over under one hold, so the worker receives the blocks in ticket order.
    std::lock_guard guard(mutex_);
    if (!worker_) {
        worker_ = std::make_unique<SingleThread>(label_, WaitType::waitForAll);
    }
    const std::uint64_t ticket = nextTicket_++;
    worker_->submit([this, ticket, block = std::move(block)] {
        Turn turn(*this, ticket);
        block();
    });
}

} // namespace primitives
