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
// A caller that owes its requester an answer either way gives a `dropped` handler, called on the
// main queue in place of the delivery once a superseded or cancelled task has ended. What the
// body reports while it runs (progress) is checked against the `Ticket` that `start` returns.
// The slot keeps no owner alive: the handlers are dropped with the task, so they should hold
// their owner weakly, and the body should hold no owner at all (the last reference would then
// drop on the worker). Main thread only (the worker runs the body).

#include <cstdint>
#include <functional>
#include <memory>
#include <stop_token>
#include <utility>

#include "Platform/Concurrency/Task.hpp"

namespace platform {

template <class T>
class LatestTask {
    struct State {
        std::uint64_t generation = 0;
        bool running = false;
    };

public:
    using Result = TaskResult<T>;
    using Handler = std::function<void(const Result&)>;

    LatestTask() : state_(std::make_shared<State>()) {}
    ~LatestTask() { cancel(); }
    LatestTask(const LatestTask&) = delete;
    LatestTask& operator=(const LatestTask&) = delete;

    /// Names one started task; outlives the slot harmlessly.
    class Ticket {
    public:
        Ticket() = default;
        /// Whether the task is still the newest and has not delivered yet. Main thread.
        bool isCurrent() const {
            const auto state = state_.lock();
            return state && state->generation == generation_ && state->running;
        }

    private:
        friend class LatestTask;
        Ticket(std::weak_ptr<State> state, std::uint64_t generation)
            : state_(std::move(state)), generation_(generation) {}
        std::weak_ptr<State> state_;
        std::uint64_t generation_ = 0;
    };

    /// Cancels the running task and starts `body` (taking a `std::stop_token`, or nothing) on
    /// `executor`; `deliver` gets its result on the main queue unless a newer start or `cancel()`
    /// came first, and `dropped` (when given) is called then instead, once the task has ended.
    template <class Body>
    Ticket start(Body body, Handler deliver, std::shared_ptr<Executor> executor = workerExecutor(),
                 std::function<void()> dropped = nullptr) {
        cancel();
        const std::uint64_t generation = ++state_->generation;
        state_->running = true;
        task_ = startTask(std::move(executor), std::move(body));
        std::weak_ptr<State> weak = state_;
        task_.onCompletion([weak, generation, deliver = std::move(deliver),
                            dropped = std::move(dropped)](const Result& result) {
            const auto state = weak.lock();
            if (!state || state->generation != generation) {
                if (dropped) dropped();
                return;
            }
            state->running = false;
            deliver(result);
        });
        return Ticket(weak, generation);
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
    std::shared_ptr<State> state_;
    Task<T> task_;
};

} // namespace platform
