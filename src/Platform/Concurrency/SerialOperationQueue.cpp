/*
 * Chains operations through their own completion: calling `done` re-enters `runNext`, which starts
 * the next one. The queue owns the state and each `done` refers to it weakly, so a late `done`
 * finds nothing to continue.
 */
#include "Platform/Concurrency/SerialOperationQueue.hpp"

#include <utility>

#include "Platform/Concurrency/Executor.hpp"

namespace platform {

struct SerialOperationQueue::State {
    std::deque<Operation> pending;
    bool running = false;
    bool closed = false;
};

SerialOperationQueue::SerialOperationQueue() : state_(std::make_shared<State>()) {}

SerialOperationQueue::~SerialOperationQueue() {
    // A `runNext` further up the stack may still hold the state when an operation destroys the
    // queue; the flag ends the chain there.
    state_->closed = true;
    state_->pending.clear();
}

void SerialOperationQueue::add(Operation operation) {
    assertMainThread();
    state_->pending.push_back(std::move(operation));
    if (!state_->running) runNext(state_);
}

void SerialOperationQueue::cancelAll() { state_->pending.clear(); }

bool SerialOperationQueue::isBusy() const noexcept { return state_->running || !state_->pending.empty(); }

std::size_t SerialOperationQueue::pendingCount() const noexcept { return state_->pending.size(); }

void SerialOperationQueue::runNext(const std::shared_ptr<State>& state) {
    if (state->closed || state->pending.empty()) {
        state->running = false;
        return;
    }
    state->running = true;
    // Taken out before the call, because the operation may itself call `add`, `cancelAll` or
    // `done`, which change `pending`.
    auto operation = std::move(state->pending.front());
    state->pending.pop_front();
    // The queue is held weakly: an operation that outlives its queue finishes without starting
    // another. `done` counts once, however often it is called.
    auto finished = std::make_shared<bool>(false);
    operation([weak = std::weak_ptr<State>(state), finished] {
        if (std::exchange(*finished, true)) return;
        if (auto state = weak.lock()) runNext(state);
    });
}

} // namespace platform
