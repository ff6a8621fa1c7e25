#include "Primitives/Threads/SingleThread.hpp"

#include "Primitives/CountingWaits/Latch.hpp"

namespace primitives {

SingleThread::SingleThread(std::string name, WaitType waitType)
    : handle_(std::make_unique<WorkerThread>(std::move(name))), waitType_(waitType) {}

SingleThread::~SingleThread() {
    if (!started_.isDone()) {
        return;
    }
    if (waitType_ == WaitType::waitForAll) {
        waitForAll();
    }
    handle_->cancel();
    // Plain wait: for the end of the thread's own queue, which was cancelled or drained.
    handle_->latch().wait();
}

void SingleThread::submit(Block block) {
    Once::run([this] { handle_->start(); }, started_);
    handle_->queue().send(std::move(block));
}

void SingleThread::cancelAll() {
    if (started_.isDone()) {
        handle_->clearPending();
    }
}

namespace {

/// Releases one waiter when the worker lets its marker block go: after running it (and clearing
/// its busy flag), or when the block is dropped unrun (cleared, or refused by a closed channel),
/// so that no waiter is left behind.
struct Arrival {
    std::shared_ptr<Latch> latch;
    ~Arrival() { latch->countDown(); }
};

} // namespace

void SingleThread::waitForAll() {
    if (!started_.isDone()) {
        return;
    }
    // Each call waits on a latch of its own, so concurrent callers cannot release each other.
    auto latch = std::make_shared<Latch>(1);
    handle_->queue().send([arrival = std::make_shared<Arrival>(latch)] {});
    // Plain wait: for the thread's queue to run what was queued before.
    latch->wait();
}

std::string SingleThread::description() const {
    return "Single Thread of " + std::string(primitives::description(waitType_)) + " type";
}

std::string SingleThread::debugDescription() const {
    return description() + " of name: " + handle_->name();
}

} // namespace primitives
