#pragma once

// The newest request wins: a slot for one background task at a time, for work whose older
// requests are worthless once a newer one exists (loading the selected spectrum, building the
// plot, computing the inspector's fractions).
//
//     platform::LatestTask<Rows> loading;
//     loading.start([snapshot](std::stop_token stop) { return makeRows(snapshot, stop); },
//                   [weak](const platform::TaskResult<Rows>& rows) {
//                       if (auto self = weak.lock()) self->show(rows);
//                   });
//
// Starting cancels the task started before; only the result of the task started last is
// delivered, on the main queue, and never a result after `cancel()` or after the slot is gone.
// The slot keeps no owner alive: the delivery handler is dropped with the task, so it should hold
// its owner weakly. Main thread only (the worker runs the body).

#include <cstdint>
#include <functional>
#include <memory>
#include <stop_token>
#include <utility>

#include "Platform/Concurrency/Task.hpp"

namespace platform {

template <class T>
class LatestTask {
public:
    using Result = TaskResult<T>;
    using Handler = std::function<void(const Result&)>;

    LatestTask() : state_(std::make_shared<State>()) {}
    ~LatestTask() { cancel(); }
    LatestTask(const LatestTask&) = delete;
    LatestTask& operator=(const LatestTask&) = delete;

    /// Cancels the running task and starts `body` (taking a `std::stop_token`, or nothing) on
    /// `executor`; `deliver` gets its result on the main queue unless a newer start or `cancel()`
    /// came first.
    template <class Body>
    void start(Body body, Handler deliver, std::shared_ptr<Executor> executor = workerExecutor()) {
        cancel();
        const std::uint64_t generation = ++state_->generation;
        state_->running = true;
        task_ = startTask(std::move(executor), std::move(body));
        std::weak_ptr<State> weak = state_;
        task_.onCompletion([weak, generation, deliver = std::move(deliver)](const Result& result) {
            const auto state = weak.lock();
            if (!state || state->generation != generation) return;
            state->running = false;
            deliver(result);
        });
    }

    /// Cancels the running task; its result is not delivered.
    void cancel() {
        if (task_) task_.cancel();
        task_ = Task<T>();
        ++state_->generation;
        state_->running = false;
    }

    /// Whether a started task has not yet delivered its result.
    bool isRunning() const noexcept { return state_->running; }

private:
    struct State {
        std::uint64_t generation = 0;
        bool running = false;
    };
    std::shared_ptr<State> state_;
    Task<T> task_;
};

} // namespace platform
