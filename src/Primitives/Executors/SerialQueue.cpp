#include "Primitives/Executors/SerialQueue.hpp"

#include "Platform/Foundation/Error.hpp"
#include "Primitives/Threads/SingleThread.hpp"

namespace primitives {

SerialQueue::SerialQueue(std::string label) : label_(std::move(label)) {}

SerialQueue::~SerialQueue() {
    // The worker runs what is queued before it ends; the blocks still need the turn state.
    worker_.reset();
}

SerialQueue::Turn::Turn(const SerialQueue& queue) : queue_(queue) {
    if (queue_.owner_.load(std::memory_order_relaxed) == std::this_thread::get_id()) {
        platform::fatalError("SerialQueue.sync(_:): nested synchronous dispatch onto \"" + queue_.label_ + "\"");
    }
    std::unique_lock hold(queue_.mutex_);
    waitFor(hold, queue_.nextTicket_++);
}

SerialQueue::Turn::Turn(const SerialQueue& queue, std::uint64_t ticket) : queue_(queue) {
    std::unique_lock hold(queue_.mutex_);
    waitFor(hold, ticket);
}

void SerialQueue::Turn::waitFor(std::unique_lock<std::mutex>& hold, std::uint64_t ticket) {
    if (queue_.servedTicket_ != ticket) {
        // The blocks queued with `async` take their tickets before their worker asks for the turn,
        // so the list is not in ticket order.
        Waiter self{ticket, {}, queue_.waiting_};
        queue_.waiting_ = &self;
        // The thread that passes the turn on takes this waiter off the list before it wakes it.
        // Plain wait: for the turn on a serial queue, whose blocks are short reads and writes.
        self.turnCame.wait(hold, [&] { return queue_.servedTicket_ == ticket; });
    }
    queue_.owner_.store(std::this_thread::get_id(), std::memory_order_relaxed);
}

SerialQueue::Turn::~Turn() {
    std::lock_guard hold(queue_.mutex_);
    queue_.owner_.store(std::thread::id(), std::memory_order_relaxed);
    const std::uint64_t next = ++queue_.servedTicket_;
    for (Waiter** link = &queue_.waiting_; *link; link = &(*link)->next) {
        Waiter* waiter = *link;
        if (waiter->ticket != next) continue;
        *link = waiter->next;
        // Woken under the hold: the waiter cannot leave (and take its condition variable with it)
        // before this call has returned.
        waiter->turnCame.notify_one();
        break;
    }
    // No waiter holds the next ticket: its holder has not asked for the turn yet and finds it free.
}

void SerialQueue::checkRunningOnCallingThread(const char* what) const {
    if (!isRunningOnCallingThread()) {
        platform::fatalError(std::string(what) + ": not called from a block running on \"" + label_ + "\"");
    }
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
