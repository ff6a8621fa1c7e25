#pragma once

// One operation at a time: a queue of main-thread operations that may await background work
// before they call their `done`. An operation added while another runs waits until that one has
// called `done`, so no two of them read, change and write the same data interleaved.
//
//     queue.add([weak](platform::SerialOperationQueue::Done done) {
//         auto self = weak.lock();
//         if (!self) return done();
//         self->startRefit(std::move(done));      // calls done() once its result is applied
//     });
//
// `cancelAll()` drops the waiting operations (the running one finishes); a queue that goes away
// drops them too and never starts another. The queue keeps nothing alive but its operations,
// which should hold their owners weakly. Main thread only.

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>

namespace platform {

class SerialOperationQueue {
public:
    using Done = std::function<void()>;
    using Operation = std::function<void(Done)>;

    SerialOperationQueue();
    ~SerialOperationQueue();
    SerialOperationQueue(const SerialOperationQueue&) = delete;
    SerialOperationQueue& operator=(const SerialOperationQueue&) = delete;

    /// Runs `operation` now when none runs, else after those added before it.
    void add(Operation operation);
    /// Drops the operations that wait; the running one is not interrupted.
    void cancelAll();
    /// Whether an operation runs or waits.
    bool isBusy() const noexcept;
    /// The number of operations that wait.
    std::size_t pendingCount() const noexcept;

private:
    struct State;
    static void runNext(const std::shared_ptr<State>& state);
    std::shared_ptr<State> state_;
};

} // namespace platform
